/*
 * Turns paths into bytes and back so that any byte sequence read from disk survives the round
 * trip. EncodePath writes UTF-16 as UTF-8, except that a lone surrogate in U+DC80..U+DCFF becomes
 * the single byte it stands for. DecodePath reads UTF-8 and maps every byte outside a valid,
 * shortest-form sequence to such a surrogate, which EncodePath later turns back into that byte.
 */
#include "platform/PathEncoding.h"

namespace kol {

QByteArray EncodePath(const QString &path)
{
    QByteArray out;
    out.reserve(path.size() * 3 / 2 + 4);
    const char16_t *s = reinterpret_cast<const char16_t *>(path.utf16());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        // A high surrogate followed by a low one is joined into one code point; a lone high
        // surrogate falls through and is written as the three-byte form of its own value.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.append(char(c - 0xDC00)); // an escaped raw byte
            continue;
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QString DecodePath(const char *bytes, qsizetype length)
{
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
    // Fast path: plain ASCII.
    qsizetype i = 0;
    // A byte below 0x80 means the same in Latin-1 and in UTF-8, so a name made only of such bytes
    // needs no UTF-8 decoding.
    while (i < length && b[i] < 0x80)
        ++i;
    if (i == length)
        return QString::fromLatin1(bytes, length);

    QString out;
    out.reserve(length);
    out.append(QLatin1String(bytes, i));
    while (i < length) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            out.append(QLatin1Char(char(c)));
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms and 0xF5 and above only values
        // past U+10FFFF, so they keep need at 0 and are escaped.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        // i + need < length checks that every continuation byte is present; a sequence cut off at
        // the end escapes only its lead byte, and decoding resumes with the next byte.
        bool valid = need > 0 && i + need < length;
        if (valid) {
            for (int k = 1; k <= need; ++k) {
                if ((b[i + k] & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (b[i + k] & 0x3F);
            }
        }
        // Overlong forms (E0 80 80 gives 0, below min 0x800), values past U+10FFFF and encoded
        // surrogates are rejected, so a surrogate in the output can only come from an escaped
        // byte.
        if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            // Example: a lone 0xE9 becomes U+DCE9, which EncodePath writes back as 0xE9.
            out.append(QChar(char16_t(0xDC00 + c)));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600, giving the pair D83D DE00.
            out.append(QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10))));
            out.append(QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += need + 1;
    }
    return out;
}

} // namespace kol
