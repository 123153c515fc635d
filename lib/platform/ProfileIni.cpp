/*
 * Keeps an INI file as its own lines, grouped into sections, and changes only the lines that a
 * write or delete touches. Data::load reads the bytes, and parse detects the encoding from a byte
 * order mark or from UTF-8 validity, then splits the text into Section objects with case-folded
 * indexes of first occurrences. The read methods look names up through find and findKey; the write
 * methods edit lines and keep those indexes current. Flush serializes with the file's first line
 * end, encodes back to the detected encoding and replaces the file through QSaveFile. The free
 * profile functions each open, act on and flush the file in one call.
 */
#include "platform/ProfileIni.h"

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>

#include <vector>

namespace kol {

namespace {

// The encoding parse found; encode writes the same one back, except that Windows1252 text falls
// back to UTF-8 where needed.
enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// Windows-1252 code points of the bytes 0x80..0x9F (the five undefined ones map to themselves).
constexpr char16_t kCp1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Bytes below 0x80 and from 0xA0 up equal their Unicode code points, so only 0x80..0x9F go through
// the table.
char16_t cp1252ToUnicode(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
}

// The Windows-1252 byte of a character, or -1 if it has none.
int unicodeToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The way back for the 0x80..0x9F range is a linear search of the 32 table entries.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

// Length of a valid UTF-8 sequence at p (at most n bytes available), 0 if the bytes are not one.
int utf8SequenceLength(const unsigned char *p, qsizetype n, char32_t &cp)
{
    const unsigned char b = p[0];
    int len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is not valid.
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Example: C0 80 decodes to 0, below min 0x80, so the overlong form is rejected; so are values
    // past U+10FFFF and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Checks from `from`, so a byte order mark in front is skipped; an empty rest counts as valid.
bool isValidUtf8(const QByteArray &bytes, qsizetype from)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = utf8SequenceLength(p + i, n - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

QString decode1252(const QByteArray &bytes, qsizetype from)
{
    // One output character per input byte, written straight into the uninitialized buffer.
    QString out(bytes.size() - from, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = from; i < bytes.size(); ++i)
        o[i - from] = cp1252ToUnicode(p[i]);
    return out;
}

// The line end of the first line break: CRLF, LF or CR (LF when there is none).
QString detectLineEnd(const QString &text)
{
    // Only the first break counts: serialize ends every line with this one, so a file mixing CRLF
    // and LF is written back with the first kind everywhere.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            return QStringLiteral("\n");
        if (text.at(i) == QLatin1Char('\r'))
            return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? QStringLiteral("\r\n")
                                                                              : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

QString decodeUtf16(const QByteArray &bytes, bool bigEndian)
{
    // The two byte order mark bytes are skipped, and each pair is combined in the mark's byte
    // order; for example FF FE 41 00 gives "A".
    const qsizetype units = (bytes.size() - 2) / 2; // a trailing odd byte is dropped
    QString out(units, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + 2;
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = p[2 * i], b = p[2 * i + 1];
        o[i] = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    return out;
}

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs count as blanks, unlike QString::trimmed, which would also drop line breaks
// and other whitespace.
QString trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankChar(s[b]))
        ++b;
    while (e > b && isBlankChar(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

bool isBlankLine(QStringView s)
{
    for (QChar c : s)
        if (!isBlankChar(c))
            return false;
    return true;
}

// The text itself (shared, no copy) when it has no blanks to drop.
QString trimBlanks(const QString &s)
{
    if (s.isEmpty() || (!isBlankChar(s.front()) && !isBlankChar(s.back())))
        return s;
    return trimBlanks(QStringView(s));
}

// Names compare after trimming blanks and case folding, so a lookup of " main " finds a section
// whose header reads "[Main]".
QString fold(const QString &name)
{
    return trimBlanks(name).toCaseFolded();
}

// Line breaks would split a line and change the file's structure; they are written as blanks.
QString singleLine(const QString &s)
{
    if (!s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    // Example: "a\r\nb" becomes "a  b", with one blank for each break character.
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// One line of the file, kept as its exact text; foldedKey and eq are set only when parseLine finds
// a key in it.
struct Line
{
    QString text;
    QString foldedKey; // empty: no key (blank line, comment, garbage)
    qsizetype eq = -1; // position of "=" in text
};

// A header and the lines up to the next header; sections[0] has no header and holds the lines
// before the first one.
struct Section
{
    bool hasHeader = false;
    QString name; // as spelled in the header
    QString folded; // for comparison
    QString headerText; // the header line as it stood in the file
    std::vector<Line> lines;
    QHash<QString, qsizetype> keyIndex; // first occurrence of each key

    // Rebuilds keyIndex from scratch; needed after any insertion or removal that shifts line
    // positions, because the index stores positions.
    void reindex()
    {
        keyIndex.clear();
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
            if (!lines[i].foldedKey.isEmpty() && !keyIndex.contains(lines[i].foldedKey))
                keyIndex.insert(lines[i].foldedKey, i);
    }
};

Line parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // eq > 0 rules out a line that starts with "="; a key that trims to empty or starts with ";"
    // leaves the line keyless, and it is still kept as it stood. Example: "Name = v" gets
    // foldedKey "name" and eq 5.
    if (eq > 0) {
        const QString key = trimBlanks(QStringView(text).left(eq));
        if (!key.isEmpty() && !key.startsWith(QLatin1Char(';'))) {
            line.foldedKey = key.toCaseFolded();
            line.eq = eq;
        }
    }
    return line;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The stored text after "=", blanks dropped; whether one pair of enclosing quotes stands around it.
bool isQuotedValue(QStringView trimmed)
{
    return trimmed.size() >= 2 && isQuote(trimmed.front()) && trimmed.back() == trimmed.front();
}

QString valueOf(const Line &line)
{
    // Example: the text after "=" in 'k =  "a b" ' trims to "a b" in its quotes and is read as a b
    // with both inner blanks.
    QString v = trimBlanks(QStringView(line.text).mid(line.eq + 1));
    // A quoted value is one this program wrote so that it reads back exactly: it is read whole. An
    // unquoted one is cut to the profile functions' buffer, as they read it.
    if (isQuotedValue(v))
        return v.mid(1, v.size() - 2);
    if (v.size() > kMaxProfileValueLength)
        v.truncate(kMaxProfileValueLength);
    return v;
}

// Quotes are needed just where valueOf would otherwise change the value: blanks at its ends that
// it would trim, an enclosing pair it would strip, a length it would cut. Example: 'x', with its
// single quotes, is stored as "'x'" and reads back as 'x'.
bool valueNeedsQuotes(const QString &v)
{
    if (v.isEmpty())
        return false;
    return isBlankChar(v.front()) || isBlankChar(v.back()) || isQuotedValue(v)
        || v.size() > kMaxProfileValueLength;
}

// The text written after "=": the value itself, or the value inside one pair of double quotes where the
// reader would otherwise change it (blanks at its ends, enclosing quotes, more than 2047 characters).
QString storedForm(const QString &value, bool forceQuotes)
{
    if (!forceQuotes && !valueNeedsQuotes(value))
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

// All state of one ProfileIni; sections owns the Section objects through unique_ptr, so the raw
// pointers in sectionIndex and lastSection stay valid until a section is erased or the file is
// loaded again.
struct ProfileIni::Data
{
    QString fileName;
    Encoding encoding = Encoding::Utf8;
    QString eol = QStringLiteral("\n");
    bool existed = false;
    bool unreadable = false; // exists but could not be read: never overwrite it
    bool modified = false;
    std::vector<std::unique_ptr<Section>> sections; // sections[0]: lines before the first header
    QHash<QString, Section *> sectionIndex; // first occurrence of each name
    // Cache for find, keyed by the name exactly as the caller spelled it; mutable because lookups
    // are const.
    mutable QString lastSectionName;
    mutable Section *lastSection = nullptr;

    void clear()
    {
        // Leaves exactly one headerless section, so parse can always start at sections.front().
        sections.clear();
        sectionIndex.clear();
        // The cached pointer would dangle once the sections are destroyed.
        forgetLastSection();
        sections.push_back(std::make_unique<Section>());
        modified = false;
        existed = false;
        unreadable = false;
        encoding = Encoding::Utf8;
        eol = QStringLiteral("\n");
    }

    void load()
    {
        clear();
        QFile file(fileName);
        // A missing file is an empty profile that Flush may create; an unreadable one sets
        // unreadable, so Flush refuses to replace it.
        if (!file.exists())
            return;
        existed = true;
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable = true;
            return;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            unreadable = true;
            return;
        }
        parse(bytes);
    }

    void parse(const QByteArray &bytes)
    {
        QString text;
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
        const qsizetype n = bytes.size();
        // Only a byte order mark marks a file as UTF-16; without one the bytes go through the
        // UTF-8 and Windows-1252 test.
        if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
            encoding = Encoding::Utf16LE;
            text = decodeUtf16(bytes, false);
        } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
            encoding = Encoding::Utf16BE;
            text = decodeUtf16(bytes, true);
        } else {
            // The UTF-8 byte order mark is left out of the text and remembered as Utf8Bom, so
            // encode writes it back.
            const bool bom = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
            const qsizetype from = bom ? 3 : 0;
            if (isValidUtf8(bytes, from)) {
                text = QString::fromUtf8(bytes.constData() + from, n - from);
                encoding = bom ? Encoding::Utf8Bom : Encoding::Utf8;
            } else {
                // Not UTF-8 as a whole: every byte is a Windows-1252 character, also where two of them
                // happen to form a valid UTF-8 sequence ("\xDF\x80" is "ß€", not one letter).
                text = decode1252(bytes, from);
                encoding = Encoding::Windows1252;
            }
        }
        eol = detectLineEnd(text);

        Section *current = sections.front().get();
        qsizetype start = 0;
        const qsizetype len = text.size();
        while (start < len) {
            // CR, LF and CRLF each end a line.
            qsizetype end = start;
            while (end < len && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
                ++end;
            const QString lineText = text.mid(start, end - start);
            start = end;
            // CRLF is consumed as one break, and a lone CR or LF also ends a line: "a\r\rb" yields
            // a, an empty line and b. A final break adds no empty last line, because the loop
            // stops at len.
            if (start < len && text.at(start) == QLatin1Char('\r'))
                ++start;
            if (start < len && text.at(start) == QLatin1Char('\n'))
                ++start;
            qsizetype lead = 0;
            while (lead < lineText.size() && isBlankChar(lineText.at(lead)))
                ++lead;
            // Blanks may stand before "["; a missing "]" takes the rest of the line as the name,
            // and text after "]" is left out of the name but kept in headerText.
            if (lead < lineText.size() && lineText.at(lead) == QLatin1Char('[')) {
                qsizetype close = lineText.indexOf(QLatin1Char(']'), lead + 1);
                if (close < 0)
                    close = lineText.size();
                auto section = std::make_unique<Section>();
                section->hasHeader = true;
                section->name = trimBlanks(QStringView(lineText).mid(lead + 1, close - lead - 1));
                section->folded = section->name.toCaseFolded();
                section->headerText = lineText;
                current = section.get();
                // Only the first section of a name is indexed; later ones of the same name keep
                // their lines and are written back, but lookups never reach them.
                if (!sectionIndex.contains(section->folded))
                    sectionIndex.insert(section->folded, current);
                sections.push_back(std::move(section));
                continue;
            }
            Line line = parseLine(lineText);
            // Likewise for keys: the first occurrence in a section is the one found, and later
            // ones stay in the text.
            if (!line.foldedKey.isEmpty() && !current->keyIndex.contains(line.foldedKey))
                current->keyIndex.insert(line.foldedKey, qsizetype(current->lines.size()));
            current->lines.push_back(std::move(line));
        }
    }

    Section *find(const QString &section) const
    {
        // Callers ask for the same section many times in a row; the last answer saves the folding.
        if (lastSection && section == lastSectionName)
            return lastSection;
        // Only hits are cached, so a missing section is folded again on each call; names that
        // differ only in case each fold once.
        Section *found = sectionIndex.value(fold(section), nullptr);
        if (found) {
            lastSectionName = section;
            lastSection = found;
        }
        return found;
    }

    void forgetLastSection() const
    {
        lastSection = nullptr;
        lastSectionName.clear();
    }

    // The result points into the section's lines vector and holds only until that section is
    // changed.
    const Line *findKey(const QString &section, const QString &key) const
    {
        const Section *s = find(section);
        if (!s)
            return nullptr;
        const auto it = s->keyIndex.constFind(fold(key));
        return it == s->keyIndex.constEnd() ? nullptr : &s->lines[*it];
    }

    QString serialize() const
    {
        QString out;
        qsizetype size = 0;
        for (const auto &s : sections) {
            // Two extra characters per line leave room for a CRLF line end.
            size += s->headerText.size() + 2;
            for (const Line &l : s->lines)
                size += l.text.size() + 2;
        }
        out.reserve(size);
        for (const auto &s : sections) {
            // The headerless first section writes no header; every line, the last one too, ends
            // with eol, so a file without a final break gains one.
            if (s->hasHeader) {
                out += s->headerText;
                out += eol;
            }
            for (const Line &l : s->lines) {
                out += l.text;
                out += eol;
            }
        }
        return out;
    }

    QByteArray encode() const
    {
        const QString text = serialize();
        QByteArray bytes;
        switch (encoding) {
        case Encoding::Utf16LE:
        case Encoding::Utf16BE: {
            const bool be = encoding == Encoding::Utf16BE;
            // The byte order mark is written back, then the code units in the same byte order; for
            // example "A" is 41 00 after FF FE in little-endian.
            bytes.resize(2 + 2 * text.size());
            auto *o = reinterpret_cast<unsigned char *>(bytes.data());
            o[0] = be ? 0xFE : 0xFF;
            o[1] = be ? 0xFF : 0xFE;
            const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
            for (qsizetype i = 0; i < text.size(); ++i) {
                const unsigned char hi = u[i] >> 8, lo = u[i] & 0xFF;
                o[2 + 2 * i] = be ? hi : lo;
                o[3 + 2 * i] = be ? lo : hi;
            }
            return bytes;
        }
        case Encoding::Windows1252: {
            bytes.resize(text.size());
            const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
            bool high = false;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int c = unicodeToCp1252(u[i]);
                if (c < 0) // a character the code page cannot hold: keep it, write the file as UTF-8
                    return text.toUtf8();
                high = high || c >= 0x80;
                bytes[i] = char(c);
            }
            // Bytes that are valid UTF-8 as a whole would be read back as UTF-8 ("ß€" as one letter):
            // such a text is written as UTF-8, which reads back as it is.
            if (high && isValidUtf8(bytes, 0))
                return text.toUtf8();
            return bytes;
        }
        case Encoding::Utf8Bom:
            // The three byte order mark bytes go back in front of the UTF-8 text.
            return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
        case Encoding::Utf8:
            break;
        }
        return text.toUtf8();
    }
};

// Loads at once; a missing or unreadable file gives an empty profile, and the error shows only
// when Flush must write a change.
ProfileIni::ProfileIni(const QString &fileName)
    : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    d->load();
}

ProfileIni::~ProfileIni() = default;

const QString &ProfileIni::FileName() const
{
    return d->fileName;
}

// Discards unflushed changes, since load starts with clear.
void ProfileIni::Reload()
{
    d->load();
}

// A missing section or key gives defaultValue; a key with an empty value gives an empty string,
// not the default.
QString ProfileIni::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *line = d->findKey(section, key);
    return line ? valueOf(*line) : defaultValue;
}

bool ProfileIni::ValueExists(const QString &section, const QString &key) const
{
    return d->findKey(section, key) != nullptr;
}

// Keys in file order, spelled as written, each once: a line is listed only where keyIndex points
// to it, that is, at its key's first occurrence.
QStringList ProfileIni::ReadSection(const QString &section) const
{
    QStringList keys;
    const Section *s = d->find(section);
    if (!s)
        return keys;
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i) {
        const Line &l = s->lines[i];
        if (!l.foldedKey.isEmpty() && s->keyIndex.value(l.foldedKey, -1) == i)
            keys.append(trimBlanks(QStringView(l.text).left(l.eq)));
    }
    return keys;
}

// Picks the same lines as ReadSection and joins each name with its value as ReadString returns it,
// as "name=value".
QStringList ProfileIni::ReadSectionValues(const QString &section) const
{
    QStringList out;
    const Section *s = d->find(section);
    if (!s)
        return out;
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i) {
        const Line &l = s->lines[i];
        if (!l.foldedKey.isEmpty() && s->keyIndex.value(l.foldedKey, -1) == i)
            out.append(trimBlanks(QStringView(l.text).left(l.eq)) + QLatin1Char('=') + valueOf(l));
    }
    return out;
}

// Only the first of same-named sections is listed, and never the headerless first section.
QStringList ProfileIni::ReadSections() const
{
    QStringList names;
    for (const auto &s : d->sections)
        if (s->hasHeader && d->sectionIndex.value(s->folded) == s.get())
            names.append(s->name);
    return names;
}

// A section counts as existing only if it has a key; a header followed only by comments or blank
// lines does not, although ReadSections lists it.
bool ProfileIni::SectionExists(const QString &section) const
{
    const Section *s = d->find(section);
    return s && !s->keyIndex.isEmpty();
}

bool ProfileIni::IsQuoted(const QString &section, const QString &key) const
{
    const Line *line = d->findKey(section, key);
    // Tells whether the stored text has an enclosing pair of quotes, which valueOf strips.
    return line && isQuotedValue(trimBlanks(QStringView(line->text).mid(line->eq + 1)));
}

void ProfileIni::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteString(section, key, value, false);
}

void ProfileIni::WriteString(
    const QString &section, const QString &key, const QString &value, bool forceQuotes)
{
    // Line breaks in the key become blanks and blanks at its ends are dropped, so the name written
    // is the one a later lookup folds to.
    const QString keyName = trimBlanks(singleLine(key));
    // A key line that begins with "[" would open a section, one that begins with ";" is a comment, and a
    // "]" in a section name ends the header early: such a name would be written and never found again.
    if (keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';')))
        throw EIniFileException(IniNameErrorText(d->fileName, keyName));
    if (section.contains(QLatin1Char(']')))
        throw EIniFileException(IniNameErrorText(d->fileName, section));
    // The value is stored on one line, quoted where valueOf would otherwise change it or where
    // forceQuotes asks for it.
    const QString val = storedForm(singleLine(value), forceQuotes);
    Section *s = d->find(section);
    // A new section gets a plain "[name]" header and goes after all others, at the end of the
    // file.
    if (!s) {
        auto created = std::make_unique<Section>();
        created->hasHeader = true;
        created->name = trimBlanks(singleLine(section));
        created->folded = created->name.toCaseFolded();
        created->headerText = QLatin1Char('[') + created->name + QLatin1Char(']');
        s = created.get();
        d->sectionIndex.insert(s->folded, s);
        d->sections.push_back(std::move(created));
    }
    d->modified = true;
    const QString folded = keyName.toCaseFolded();
    const auto it = s->keyIndex.constFind(folded);
    // Only the first occurrence of the key changes; its text up to and including "=" is kept, so
    // the key's spelling and spacing stay and only the value is replaced.
    if (it != s->keyIndex.constEnd()) {
        Line &l = s->lines[*it];
        l.text = l.text.left(l.eq + 1) + val;
        return;
    }
    // At the end of the section: after its last non-blank line, so blank separator lines stay in front of
    // the next header.
    qsizetype pos = qsizetype(s->lines.size());
    // Example: for lines "a=1", "" and "", pos stops at 1, so the new line goes in before the two
    // blank lines.
    while (pos > 0 && isBlankLine(s->lines[pos - 1].text))
        --pos;
    Line line;
    line.text.reserve(keyName.size() + 1 + val.size());
    line.text += keyName;
    line.text += QLatin1Char('=');
    line.text += val;
    line.foldedKey = folded;
    line.eq = keyName.size();
    if (keyName.contains(QLatin1Char('='))) { // read back as the part before its first "="
        // Example: key "a=b" with value 1 gives the line "a=b=1", which reads back as key a with
        // value b=1; parseLine sets foldedKey and eq to match that reading, and a key that would
        // read back as empty is not written.
        line = parseLine(line.text);
        if (line.foldedKey.isEmpty())
            return;
    }
    // Appending keeps every earlier position, so the index only gains this key if it is new;
    // inserting before the trailing blanks shifts their positions and needs a full reindex.
    if (pos == qsizetype(s->lines.size())) {
        if (!s->keyIndex.contains(line.foldedKey))
            s->keyIndex.insert(line.foldedKey, pos);
        s->lines.push_back(std::move(line));
    } else {
        s->lines.insert(s->lines.begin() + pos, std::move(line));
        s->reindex();
    }
}

void ProfileIni::DeleteKey(const QString &section, const QString &key)
{
    Section *s = d->find(section);
    if (!s)
        return;
    const QString folded = fold(key);
    if (!s->keyIndex.contains(folded))
        return;
    // Removes every line with this key, including duplicates that lookups never reach; an absent
    // key changes nothing and leaves modified as it was.
    std::erase_if(s->lines, [&](const Line &l) { return l.foldedKey == folded; });
    s->reindex();
    d->modified = true;
}

void ProfileIni::EraseSection(const QString &section)
{
    const QString folded = fold(section);
    if (!d->sectionIndex.contains(folded))
        return;
    // Every section with this name is removed, duplicates included, but never the headerless first
    // one; the cache is dropped first because it may point at one of them.
    d->forgetLastSection();
    std::erase_if(
        d->sections, [&](const std::unique_ptr<Section> &s) { return s->hasHeader && s->folded == folded; });
    d->sectionIndex.remove(folded);
    d->modified = true;
}

bool ProfileIni::Modified() const
{
    return d->modified;
}

QByteArray ProfileIni::ToBytes() const
{
    return d->encode();
}

void ProfileIni::Flush()
{
    // An unmodified profile is never written, so a load followed by Flush leaves an untouched file
    // as it is.
    if (!d->modified)
        return;
    // Each failure throws EIniFileException and leaves modified set, so the changes stay in
    // memory.
    const auto fail = [this] { throw EIniFileException(IniWriteErrorText(d->fileName)); };
    if (d->unreadable || d->fileName.isEmpty())
        fail(); // never replace a file whose contents we could not read
    const QByteArray bytes = d->encode();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled write leaves the old file as it was.
    QSaveFile file(d->fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit())
        fail();
    d->modified = false;
    d->existed = true;
}

QString IniNameErrorText(const QString &fileName, const QString &name)
{
    // The message names the absolute path; an empty file name is used as it stands.
    const QString full = fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
    return Format(QStringLiteral("In %s kann nicht geschrieben werden: der Name \u201E%s\u201C ist ungültig "
                                 "(ein Schlüssel darf nicht mit \u201E[\u201C oder \u201E;\u201C beginnen, "
                                 "ein Abschnitt kein \u201E]\u201C enthalten)"),
        { full, name });
}

QString IniWriteErrorText(const QString &fileName)
{
    const QString full = fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
    return Format(QStringLiteral("In %s kann nicht geschrieben werden"), { full });
}

QString GetPrivateProfileString(
    const QString &section, const QString &key, const QString &defaultValue, const QString &fileName)
{
    // Each call loads and parses the whole file again.
    return ProfileIni(fileName).ReadString(section, key, defaultValue);
}

void WritePrivateProfileString(
    const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    // Load, change and Flush in one step; the name check in WriteString and any write failure in
    // Flush both throw EIniFileException.
    ProfileIni ini(fileName);
    ini.WriteString(section, key, value);
    ini.Flush();
}

void DeletePrivateProfileKey(const QString &section, const QString &key, const QString &fileName)
{
    // Flush writes only when the key was there, since DeleteKey otherwise leaves modified unset.
    ProfileIni ini(fileName);
    ini.DeleteKey(section, key);
    ini.Flush();
}

void ErasePrivateProfileSection(const QString &section, const QString &fileName)
{
    // As with keys, the file is rewritten only when a section of that name existed.
    ProfileIni ini(fileName);
    ini.EraseSection(section);
    ini.Flush();
}

QStringList GetPrivateProfileSectionKeys(const QString &section, const QString &fileName)
{
    return ProfileIni(fileName).ReadSection(section);
}

QStringList GetPrivateProfileSectionNames(const QString &fileName)
{
    return ProfileIni(fileName).ReadSections();
}

} // namespace kol
