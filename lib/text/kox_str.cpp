/*
 * Supplies the string helpers for fixed-width report text, blank trimming, file paths, separated
 * fields, German yes/no words, numbers, settings formats and command-line switches. The width
 * functions build on PadLeftChar and PadRightChar; the field functions split on a separator
 * through GetField, and the list variants fix that separator to ';'. Only the space character
 * counts as a blank. Path functions resolve their PathStyle through ResolvePathStyle, and all
 * integer parsing goes through parseDecimalInt. FontToText and TextToFont share one ';'-separated
 * format, and ParamPresent and ParamValue match command-line parameters by case-insensitive
 * prefix.
 */
#include "text/kox_str.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QFont>

#include <climits>
#include <optional>

namespace kol {

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kListSeparator = QLatin1Char(';');

bool isPathSeparator(QChar c, PathStyle style)
{
    // The colon counts as a separator in Windows style, so "C:a.txt" splits after the drive.
    if (ResolvePathStyle(style) == PathStyle::Windows)
        return c == QLatin1Char('\\') || c == QLatin1Char(':');
    return c == QLatin1Char('/');
}

// Index (0-based) of the last path separator of the style, -1 if none.
qsizetype lastSeparatorIndex(const QString &path, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isPathSeparator(path.at(i), style))
            return i;
    return -1;
}

// Index (0-based) of the dot that starts the extension, -1 if the name has none.
qsizetype extensionDotIndex(const QString &path, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.'))
            return i;
        // A separator ends the search, so a dot in a folder name such as "dir.v1\name" is not an
        // extension; a leading dot, as in ".profile", makes the whole name the extension.
        if (isPathSeparator(c, style))
            return -1;
    }
    return -1;
}

// A decimal integer: optional sign and ASCII digits, nothing else, within the int range.
std::optional<int> parseDecimalInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    // At most one leading sign is accepted.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Empty text or a lone sign is not a number.
    if (i >= text.size())
        return std::nullopt;
    // Accumulating in 64 bits lets an overflow of int be seen before it happens.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // INT_MAX + 1 is let through so "-2147483648" parses; stopping here also keeps a long run
        // of digits from overflowing qint64.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches "+2147483648", which passed the loop check.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

int strictInt(const QString &field)
{
    const std::optional<int> v = parseDecimalInt(field);
    // Used by TextToFont, so a malformed font text raises EConvertError instead of taking a
    // default.
    if (!v)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(field));
    return *v;
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    // Only a to z are changed; letters such as ä stay as they are.
    for (QChar &c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Fill and width

QString PadRightBlank(const QString &text, int width)
{
    // Argument order differs: PadRightChar takes (text, fill, width), PadLeftChar takes (text,
    // width, fill).
    return PadRightChar(text, kBlank, width);
}

QString PadLeftBlank(const QString &text, int width)
{
    return PadLeftChar(text, width, kBlank);
}

QString PadRightChar(const QString &text, QChar fill, int width)
{
    // A longer text is returned whole, never cut; FixWidthLeft and FixWidthRight cut.
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), fill);
}

QString PadLeftChar(const QString &text, int width, QChar fill)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), fill) + text;
}

QString PadLeftZero(const QString &text, int width)
{
    return PadLeftChar(text, width, QLatin1Char('0'));
}

QString RepeatChar(QChar fill, int count)
{
    // A zero or negative count gives empty text.
    return count <= 0 ? QString() : QString(count, fill);
}

QString CenterChar(const QString &text, int width, QChar fill)
{
    // The extra character of an odd difference goes to the left.
    QString out = text;
    // Example: "ab" to width 5 becomes " ab", " ab ", then "  ab " and stops. A text already as
    // wide or wider is returned unchanged.
    while (out.size() < width) {
        out.prepend(fill);
        if (out.size() == width)
            break;
        out.append(fill);
    }
    return out;
}

QString CenterBlank(const QString &text, int width)
{
    return CenterChar(text, width, kBlank);
}

QString FixWidthLeft(const QString &text, int width, QChar fill)
{
    if (width <= 0)
        return QString();
    // Pads, then cuts: "ab" at width 4 gives "ab  ", "abcdef" gives "abcd".
    return PadRightChar(text, fill, width).left(width);
}

QString FixWidthRight(const QString &text, int width, QChar fill)
{
    if (width <= 0)
        return QString();
    // Cutting keeps the first width characters, so "abcdef" at width 4 also gives "abcd".
    return PadLeftChar(text, width, fill).left(width);
}

QString IntToStr2(qint64 value)
{
    // Negative and wider values are not cut: -5 gives "-5", 123 gives "123".
    return PadLeftZero(QString::number(value), 2);
}

QString IntToStr4(qint64 value)
{
    return PadLeftZero(QString::number(value), 4);
}

// ---------------------------------------------------------------------------------------------------
// Blanks

QString TrimRightBlank(const QString &text)
{
    qsizetype end = text.size();
    // Only ' ' is removed; tabs and line breaks stay.
    while (end > 0 && text.at(end - 1) == kBlank)
        --end;
    return text.left(end);
}

QString TrimLeftBlank(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == kBlank)
        ++start;
    return text.mid(start);
}

QString TrimBlank(const QString &text)
{
    return TrimLeftBlank(TrimRightBlank(text));
}

bool IsBlank(const QString &text)
{
    return TrimBlank(text).isEmpty();
}

bool SameTrimmedText(const QString &a, const QString &b)
{
    // Compared without regard to case after trimming: " ja" and "JA " are the same.
    return TrimBlank(a).toUpper() == TrimBlank(b).toUpper();
}

bool NotSameTrimmedText(const QString &a, const QString &b)
{
    return !SameTrimmedText(a, b);
}

QString CutAtLastBlank(const QString &text)
{
    // The last character itself is never the break point.
    for (qsizetype i = text.size() - 2; i >= 0; --i)
        if (text.at(i) == kBlank)
            return text.left(i + 1);
    return text.isEmpty() ? QString() : text.left(text.size() - 1);
}

// ---------------------------------------------------------------------------------------------------
// Characters and paths

QChar FirstChar(const QString &text)
{
    return text.isEmpty() ? QChar() : text.front();
}

QChar LastChar(const QString &text)
{
    return text.isEmpty() ? QChar() : text.back();
}

QString RemoveTrailingChar(const QString &text, QChar c)
{
    if (!text.isEmpty() && text.back() == c)
        return text.left(text.size() - 1);
    return text;
}

QString IncludeBackslash(const QString &path, PathStyle style)
{
    const QChar sep = SeparatorOf(style);
    // An empty path stays empty instead of becoming a bare separator taken from SeparatorOf.
    if (path.isEmpty() || path.back() == sep)
        return path;
    return path + sep;
}

QString EnsureTrailingChar(const QString &text, QChar c)
{
    if (!text.isEmpty() && text.back() == c)
        return text;
    return text + c;
}

QString FilePathOf(const QString &path, PathStyle style)
{
    const qsizetype i = lastSeparatorIndex(path, style);
    // The trailing separator is kept: "C:\dir\a.txt" gives "C:\dir\"; no separator gives empty
    // text.
    return i < 0 ? QString() : path.left(i + 1);
}

QString FileExtOf(const QString &path, PathStyle style)
{
    const qsizetype dot = extensionDotIndex(path, style);
    return dot < 0 ? QString() : path.mid(dot);
}

QString FileNameOnly(const QString &path, PathStyle style)
{
    // With no separator the index is -1, so mid(0) takes the whole path.
    const QString name = path.mid(lastSeparatorIndex(path, style) + 1);
    const qsizetype dot = extensionDotIndex(name, style);
    return dot < 0 ? name : name.left(dot);
}

QString TextAfterColon(const QString &text, PathStyle style)
{
    // Other styles have no drive prefix, so the text is returned as it is; on Windows only the
    // first colon counts.
    if (ResolvePathStyle(style) != PathStyle::Windows)
        return text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.mid(colon + 1);
}

QString ReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    QString out = text;
    out.replace(search, replacement, Qt::CaseSensitive);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Separated fields

QString GetField(const QString &text, QChar separator, int index)
{
    if (index < 0)
        return QString();
    if (index == 0) {
        const qsizetype first = text.indexOf(separator);
        // Field 0 is returned untrimmed, while later fields are trimmed.
        return first < 0 ? text : text.left(first);
    }
    qsizetype pos = -1;
    for (int n = 0; n < index; ++n) {
        pos = text.indexOf(separator, pos + 1);
        // Fewer separators than index gives empty text: ("a;b", ';', 2) needs two and finds one.
        if (pos < 0)
            return QString();
    }
    QString rest = text.mid(pos + 1);
    const qsizetype next = rest.indexOf(separator);
    if (next >= 0)
        rest.truncate(next);
    return TrimBlank(rest);
}

QString GetListField(const QString &text, int index)
{
    return GetField(text, kListSeparator, index);
}

int GetFieldInt(const QString &text, QChar separator, int index, int defaultValue)
{
    // Field 0 is untrimmed, so " 5" there gives the default while " 5" in a later field gives 5.
    return parseDecimalInt(GetField(text, separator, index)).value_or(defaultValue);
}

int GetListFieldInt(const QString &text, int index, int defaultValue)
{
    return GetFieldInt(text, kListSeparator, index, defaultValue);
}

QString MakeField(const QString &text, QChar separator)
{
    QString out = text;
    // A separator inside the text becomes a blank so the field cannot split: "a;b " with ';' gives
    // "a b;".
    out.replace(separator, kBlank);
    return TrimBlank(out) + separator;
}

QString MakeListField(const QString &text)
{
    return MakeField(text, kListSeparator);
}

int CountChar(const QString &text, QChar c)
{
    return int(text.count(c));
}

int CountListSeparators(const QString &text)
{
    return CountChar(text, kListSeparator);
}

QString JoinNonEmpty(const QString &a, const QString &b, const QString &separator)
{
    const QString ta = TrimBlank(a);
    const QString tb = TrimBlank(b);
    // Both parts are trimmed first: (" x ", "", ", ") gives "x".
    if (!ta.isEmpty() && !tb.isEmpty())
        return ta + separator + tb;
    return ta.isEmpty() ? tb : ta;
}

// ---------------------------------------------------------------------------------------------------
// Yes/no words

QString BoolToJaNein(bool value)
{
    return value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

bool TextIsTrue(const QString &text)
{
    const QString u = asciiUpper(text);
    // The text is not trimmed, so " ja" is false; "YES" and "1" are accepted here but not by
    // TextToBoolDef.
    return u == u"J" || u == u"JA" || u == u"TRUE" || u == u"WAHR" || u == u"YES" || u == u"1";
}

bool TextToBoolDef(const QString &text, bool defaultValue)
{
    const QString u = asciiUpper(text);
    if (u == u"J" || u == u"JA" || u == u"TRUE" || u == u"WAHR")
        return true;
    if (u == u"N" || u == u"NEIN" || u == u"FALSE" || u == u"FALSCH")
        return false;
    // Anything else, including empty text, gives the default.
    return defaultValue;
}

// ---------------------------------------------------------------------------------------------------
// Numbers

int IntMax(int a, int b)
{
    return a > b ? a : b;
}

int IntMin(int a, int b)
{
    return a < b ? a : b;
}

QString CountWithNoun(qint64 count, const QString &singular, const QString &plural)
{
    if (count == 1)
        return QStringLiteral("1 ") + singular;
    // The %n format groups thousands, and 0 gives the plural: "0 " plus plural.
    return Format(QStringLiteral("%.0n"), { double(count) }) + kBlank + plural;
}

QString FormatCount6(qint64 value)
{
    // Right-aligned in at least six characters, thousands grouped, no decimals.
    return Format(QStringLiteral("%6.0n"), { double(value) });
}

QString FormatAmount10(double value)
{
    return Format(QStringLiteral("%10.2n"), { value });
}

double StrToAmount(const QString &text)
{
    const QString trimmed = TrimBlank(text);
    if (trimmed.isEmpty() || trimmed == u"+" || trimmed == u"-")
        return 0.0;
    // Dots are taken as thousands separators in every locale.
    const QString withoutDots = ReplaceAll(text, QStringLiteral("."), QString());
    double value = 0.0;
    // A failed conversion gives 0.0 like empty text, so callers cannot tell the two apart.
    if (!TryStrToFloat(withoutDots, value))
        return 0.0;
    return value;
}

QString ReplaceNumberField(const QString &text, int position, int width, qint64 value)
{
    // position is 1-based: ("AB0007X", 3, 4, 8) keeps "AB", takes "X" from position 7 and gives
    // "AB0008X". A value wider than width is not cut, so the text grows.
    const QString before = position > 1 ? text.left(position - 1) : QString();
    qint64 afterStart = qint64(position) + width; // 1-based
    // A sum below 1 is clamped so mid never gets a negative start.
    if (afterStart < 1)
        afterStart = 1;
    const QString after = afterStart - 1 < text.size() ? text.mid(afterStart - 1) : QString();
    return before + PadLeftZero(QString::number(value), width) + after;
}

QString IncrementNumberField(const QString &text, int position, int width)
{
    qint64 number = 0;
    if (!text.isEmpty() && width > 0) {
        const qsizetype start = position > 1 ? position - 1 : 0;
        // A non-numeric or blank-padded field counts as 0, so the field becomes 1 padded to width.
        number = parseDecimalInt(text.mid(start, width)).value_or(0);
    }
    return ReplaceNumberField(text, position, width, number + 1);
}

// ---------------------------------------------------------------------------------------------------
// Settings formats

QString FontToText(const QFont *font, int color)
{
    // A null font gives a default text that GetListField parses like any other.
    if (!font)
        return QStringLiteral("Arial;10;0;0;");
    // Bit flags: 1 bold, 2 italic, 4 underline, 8 strike-out; bold plus underline gives 5.
    int style = 0;
    if (font->bold())
        style |= 1;
    if (font->italic())
        style |= 2;
    if (font->underline())
        style |= 4;
    if (font->strikeOut())
        style |= 8;
    // pointSize can be -1 for a font sized in pixels; TextToFont ignores sizes of 0 and below, so
    // such a size does not change the font.
    return font->family() + kListSeparator + QString::number(font->pointSize()) + kListSeparator
        + QString::number(style) + kListSeparator + QString::number(color);
}

void TextToFont(const QString &text, QFont *font, int *color)
{
    // Nothing is changed, the color included, when the font is null or the text empty.
    if (!font || text.isEmpty())
        return;
    font->setFamily(GetListField(text, 0));
    // The family is already set when a bad size raises, so a failed call can leave the font partly
    // changed.
    const int size = strictInt(GetListField(text, 1));
    if (size > 0)
        font->setPointSize(size);
    // Styles are only added: those already on the font stay on.
    const int style = strictInt(GetListField(text, 2));
    if (style & 1)
        font->setBold(true);
    if (style & 2)
        font->setItalic(true);
    if (style & 4)
        font->setUnderline(true);
    if (style & 8)
        font->setStrikeOut(true);
    // The color field is parsed even when no color pointer is given, so a bad color still raises.
    const int c = strictInt(GetListField(text, 3));
    if (color)
        *color = c;
}

QString ScrambleToHex(const QString &text, const QString &key)
{
    // An empty key returns the text unchanged, not as hex.
    if (key.isEmpty())
        return text;
    static const char hexDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    qsizetype k = 0;
    for (const QChar c : text) {
        // Only the low 8 bits of each character and key character are used, so only characters up
        // to U+00FF come back unchanged. Example: "A" with key "B" gives 0x41 ^ 0x42 = 0x03,
        // written "03".
        const int b = (c.unicode() & 0xFF) ^ (key.at(k).unicode() & 0xFF);
        out += QLatin1Char(hexDigits[b >> 4]);
        out += QLatin1Char(hexDigits[b & 0x0F]);
        // The key repeats from its start when the text is longer.
        k = (k + 1) % key.size();
    }
    return out;
}

QString UnscrambleFromHex(const QString &hex, const QString &key)
{
    if (key.isEmpty())
        return hex;
    QString out;
    qsizetype k = 0;
    int high = 0;
    for (qsizetype i = 0; i < hex.size(); ++i) {
        const int v = HexDigitValue(hex.at(i));
        // Any non-hex character makes the whole result empty.
        if (v == 255)
            return QString();
        // Even positions hold the high digit; a trailing odd digit is dropped.
        if (i % 2 == 0) {
            high = v;
        } else {
            out += QChar(char16_t((high * 16 + v) ^ (key.at(k).unicode() & 0xFF)));
            k = (k + 1) % key.size();
        }
    }
    return out;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    // 255 marks a character that is not a hex digit, in either case.
    return 255;
}

// ---------------------------------------------------------------------------------------------------
// Command line

bool ParamPresent(const QString &prefix)
{
    if (prefix.isEmpty())
        return false;
    const QString upperPrefix = prefix.toUpper();
    const QStringList params = CommandLineParameters();
    // Both sides are uppercased, so "/8x6" matches "/8X6"; any parameter starting with the prefix
    // counts, such as "/8X6FOO".
    for (const QString &p : params)
        if (p.toUpper().startsWith(upperPrefix))
            return true;
    return false;
}

QString ParamValue(const QString &prefix)
{
    if (prefix.isEmpty())
        return QString();
    const QString upperPrefix = prefix.toUpper();
    QString result;
    const QStringList params = CommandLineParameters();
    for (const QString &p : params) {
        const QString upper = p.toUpper();
        if (upper.startsWith(upperPrefix))
            result = upper.mid(upperPrefix.size());
    }
    return TrimBlank(result);
}

bool Has8X6Switch()
{
    // The switch is accepted with or without the leading slash.
    return ParamPresent(QStringLiteral("/8X6")) || ParamPresent(QStringLiteral("8X6"));
}

} // namespace kol
