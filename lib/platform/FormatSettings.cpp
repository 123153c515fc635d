/*
 * Formats and parses numbers, dates and times using the separators and formats of one process-wide
 * FormatSettings, built from the system locale on first use and replaceable as a whole. Format
 * implements a printf-like specifier language, and FormatDateTime a pattern language of d, m, y,
 * h, n, s and z. The parsing functions report failure through a bool rather than guessing;
 * StrToDate and StrToInt throw EConvertError instead.
 */
#include "platform/FormatSettings.h"

#include "platform/Exceptions.h"

#include <cmath>

namespace kol {

namespace {

// Copies d and y, turns M into m, drops quotes, letters other than d, M and y, and spaces, and
// turns any other character into a "/" placeholder while reporting the first such character as the
// separator: "dd.MM.yy" gives "dd/mm/yy" with '.'.
QString delphiDateFormatOf(const QString &qtFormat, QChar &separator)
{
    // Qt: d dd M MM yy yyyy -> d dd m mm yy yyyy; everything else between fields is the separator.
    QString out;
    separator = QChar();
    for (const QChar c : qtFormat) {
        if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            out += c;
        } else if (c == QLatin1Char('M')) {
            out += QLatin1Char('m');
        } else if (c == QLatin1Char('\'')) {
            continue;
        } else if (!c.isLetter() && !c.isSpace()) {
            if (separator.isNull())
                separator = c;
            // Adjacent separator characters such as "-." collapse into one placeholder.
            if (!out.endsWith(QLatin1Char('/')))
                out += QLatin1Char('/');
        }
    }
    // A format with no separator character falls back to '.'.
    if (separator.isNull())
        separator = QLatin1Char('.');
    return out;
}

// The separator goes before each position whose count of remaining digits is a multiple of three:
// "1234567" with '.' gives "1.234.567"; a null separator turns grouping off.
QString groupThousands(const QString &digits, QChar sep)
{
    if (sep.isNull())
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

// The absolute value is formatted and the sign added last, so the minus stays outside the
// grouping. A value that rounds to all zeros, such as -0.001 at precision 2, loses its sign.
QString formatNumber(double value, int precision, bool thousands)
{
    const FormatSettings &fs = GlobalFormatSettings();
    const bool negative = value < 0;
    // QString::number with 'f' always writes '.', which is why the split looks for '.' before the
    // settings' decimal separator is put in.
    QString text = QString::number(std::fabs(value), 'f', precision);
    QString intPart = text;
    QString fracPart;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = text.left(dot);
        fracPart = text.mid(dot + 1);
    }
    if (thousands)
        intPart = groupThousands(intPart, fs.thousandSeparator);
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += fs.decimalSeparator + fracPart;
    bool allZero = true;
    for (QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (negative && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

FormatSettings FormatSettings::FromLocale(const QLocale &locale)
{
    FormatSettings fs;
    fs.shortDateFormat = delphiDateFormatOf(locale.dateFormat(QLocale::ShortFormat), fs.dateSeparator);
    // Four-digit years make dates unambiguous; a locale that writes "yy" is widened.
    if (!fs.shortDateFormat.contains(QStringLiteral("yyyy")))
        fs.shortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // The time format is fixed rather than taken from the locale; in FormatDateTime "nn" is the
    // minutes.
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    fs.timeSeparator = QLatin1Char(':');
    // Only the first character of each locale separator string is kept; an empty group separator
    // gives a null character, which disables grouping.
    fs.thousandSeparator = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    fs.decimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    return fs;
}

FormatSettings &GlobalFormatSettings()
{
    // Built once, on the first call; SetGlobalFormatSettings overwrites this object in place, so
    // references taken earlier see the new values.
    static FormatSettings settings = FormatSettings::FromLocale(QLocale::system());
    return settings;
}

void SetGlobalFormatSettings(const FormatSettings &settings)
{
    GlobalFormatSettings() = settings;
}

// Walks the format and consumes one argument per specifier; a missing argument becomes an empty
// QVariant, which gives 0 or an empty string.
QString Format(const QString &format, const QVariantList &args)
{
    QString out;
    int argIndex = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // "%%" gives a literal percent sign without consuming an argument.
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int j = i + 1;
        bool left = false;
        if (j < n && format.at(j) == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = -1;
        while (j < n && format.at(j).isDigit()) {
            // A width of -1 means none, and the first digit replaces it with that digit.
            width = (width < 0 ? 0 : width * 10) + format.at(j).digitValue();
            ++j;
        }
        int precision = -1;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            precision = 0;
            while (j < n && format.at(j).isDigit()) {
                precision = precision * 10 + format.at(j).digitValue();
                ++j;
            }
        }
        // A specifier cut off by the end of the format is copied as it stands, e.g. the tail "%-3"
        // of "50%-3".
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar type = format.at(j).toLower();
        const QVariant arg = argIndex < args.size() ? args.at(argIndex) : QVariant();
        ++argIndex;
        QString piece;
        switch (type.unicode()) {
        case 's':
            piece = arg.toString();
            if (precision >= 0)
                piece = piece.left(precision);
            break;
        case 'd':
        case 'u': {
            const qint64 v = arg.toLongLong();
            // The digits of the absolute value are padded to precision before the minus is added:
            // "%.3d" with -7 gives "-007".
            piece = QString::number(v < 0 ? -v : v);
            if (precision > piece.size())
                piece = QString(precision - piece.size(), QLatin1Char('0')) + piece;
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'x':
            // Hex digits are upper case and padded with zeros to precision: "%.4x" with 255 gives
            // "00FF".
            piece = QString::number(arg.toLongLong(), 16).toUpper();
            if (precision > piece.size())
                piece = QString(precision - piece.size(), QLatin1Char('0')) + piece;
            break;
        case 'n':
            // Both n and f default to two decimals and use the settings' decimal separator; only n
            // groups thousands.
            piece = formatNumber(arg.toDouble(), precision < 0 ? 2 : precision, true);
            break;
        case 'f':
            piece = formatNumber(arg.toDouble(), precision < 0 ? 2 : precision, false);
            break;
        case 'e':
            // The 'e' form keeps Qt's '.' decimal point, while 'g' below puts in the settings'
            // separator.
            piece = QString::number(arg.toDouble(), 'E', precision < 0 ? 15 : precision);
            break;
        case 'g':
            piece = QString::number(arg.toDouble(), 'g', precision < 0 ? 15 : precision);
            piece.replace(QLatin1Char('.'), GlobalFormatSettings().decimalSeparator);
            break;
        default:
            // An unknown type letter is copied with its flags and gives back the argument it took,
            // so the next specifier still receives it.
            piece = format.mid(i, j - i + 1);
            --argIndex;
            break;
        }
        // Pads with spaces to width, on the left by default or on the right after '-': "%-5s" with
        // "ab" gives "ab   ".
        if (width > piece.size())
            piece = left ? piece + QString(width - piece.size(), QLatin1Char(' '))
                         : QString(width - piece.size(), QLatin1Char(' ')) + piece;
        out += piece;
        i = j;
    }
    return out;
}

// Letters are matched case-insensitively, and each run of one letter is measured by count. Quoted
// text is copied literally, and '/' and ':' become the settings' date and time separators.
QString FormatDateTime(const QString &format, TDateTime dateTime)
{
    static const char *const monthNames[] = { "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
        "August", "September", "Oktober", "November", "Dezember" };
    static const char *const dayNames[]
        = { "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag" };
    const FormatSettings &fs = GlobalFormatSettings();
    int y, m, d, h, n, s, ms;
    DecodeDate(dateTime, y, m, d);
    DecodeTime(dateTime, h, n, s, ms);
    QString out;
    const int len = format.size();
    auto count = [&](int i, QChar c) {
        int k = i;
        while (k < len && format.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    bool lastWasHour = false;
    for (int i = 0; i < len;) {
        const QChar c = format.at(i).toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote copies the rest of the format literally.
            const int end = format.indexOf(format.at(i), i + 1);
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? len : end + 1;
            continue;
        }
        const int k = count(i, c);
        if (c == QLatin1Char('d')) {
            if (k == 1)
                out += QString::number(d);
            else if (k == 2)
                out += QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            else if (k == 3)
                out += QString::fromUtf8(dayNames[DayOfWeek(dateTime) - 1]).left(2);
            else
                out += QString::fromUtf8(dayNames[DayOfWeek(dateTime) - 1]);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            // An m run right after an h run means minutes. Because the separator and literal
            // branches leave lastWasHour alone, "hh:mm" gives minutes while "dd/mm" gives the
            // month.
            if (lastWasHour) {
                out += k >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
            } else if (k == 1) {
                out += QString::number(m);
            } else if (k == 2) {
                out += QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            } else if (k == 3) {
                out += QString::fromUtf8(monthNames[m - 1]).left(3);
            } else {
                out += QString::fromUtf8(monthNames[m - 1]);
            }
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            // One or two y give the last two digits and three or more the padded four-digit year:
            // 2024 with "yy" gives "24".
            out += k <= 2 ? QStringLiteral("%1").arg(y % 100, 2, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += k >= 2 ? QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) : QString::number(h);
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            out += k >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            out += k >= 2 ? QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')) : QString::number(s);
            lastWasHour = false;
        } else if (c == QLatin1Char('z')) {
            out += k >= 3 ? QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')) : QString::number(ms);
        } else if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            i += 1;
            continue;
        } else if (c == QLatin1Char(':')) {
            out += fs.timeSeparator;
            i += 1;
            continue;
        } else {
            out += format.at(i);
            i += 1;
            continue;
        }
        i += k;
    }
    return out;
}

QString DateToStr(TDateTime date)
{
    return FormatDateTime(GlobalFormatSettings().shortDateFormat, date);
}

QString TimeToStr(TDateTime time)
{
    return FormatDateTime(GlobalFormatSettings().longTimeFormat, time);
}

QString DateTimeToStr(TDateTime dateTime)
{
    QString out = DateToStr(dateTime);
    // The time is appended only for a nonzero fraction, so exactly midnight prints the date alone.
    if (TimeOf(dateTime) != 0.0)
        out += QLatin1Char(' ') + TimeToStr(dateTime);
    return out;
}

bool TryStrToDate(const QString &text, TDateTime &result, const FormatSettings &settings)
{
    // Up to three numbers separated by the date separator, in the order of the short date format.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QStringList parts = t.split(settings.dateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = { 0, 0, 0 };
    int digitsOfYear = 0;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const QString p = parts.at(i).trimmed();
        values[i] = p.toInt(&ok);
        // Signed parts are refused explicitly because toInt accepts a leading sign.
        if (!ok || p.isEmpty() || p.startsWith(QLatin1Char('-')) || p.startsWith(QLatin1Char('+')))
            return false;
    }
    // Order of day, month and year from the format.
    QString order;
    // The order comes from the first appearance of each letter: "dd/mm/yyyy" gives "dmy" and
    // "yyyy/mm/dd" gives "ymd"; a format missing one of them falls back to "dmy".
    for (QChar c : settings.shortDateFormat) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int y = 0, m = 0, d = 0;
    if (parts.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            if (order.at(i) == QLatin1Char('d'))
                d = values[i];
            else if (order.at(i) == QLatin1Char('m'))
                m = values[i];
            else {
                y = values[i];
                digitsOfYear = parts.at(i).trimmed().size();
            }
        }
    } else {
        // Two numbers: day and month in the format's order, the current year.
        const QString dm = QString(order).remove(QLatin1Char('y'));
        for (int i = 0; i < 2; ++i) {
            if (dm.at(i) == QLatin1Char('d'))
                d = values[i];
            else
                m = values[i];
        }
        y = CurrentDateTime().date().year();
        digitsOfYear = 4;
    }
    // The digit count is the length of the year part as typed, so "024" counts as three digits and
    // stays year 24.
    if (digitsOfYear <= 2) {
        // Two-digit years fall into the century window around the current year (50 years back).
        const int current = CurrentDateTime().date().year();
        // With current year 2024, the century is 2000, and the window is 1974 to 2073: "75" gives
        // 2075, which is above 2073, so 1975; "10" gives 2010.
        int century = current - current % 100;
        y += century;
        if (y > current + 49)
            y -= 100;
        else if (y < current - 50)
            y += 100;
    }
    // Impossible combinations such as 31 February are refused here, and result is then left
    // untouched.
    return TryEncodeDate(y, m, d, result);
}

bool TryStrToDate(const QString &text, TDateTime &result)
{
    return TryStrToDate(text, result, GlobalFormatSettings());
}

TDateTime StrToDate(const QString &text)
{
    TDateTime r = 0;
    if (!TryStrToDate(text, r))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return r;
}

bool TryStrToTime(const QString &text, TDateTime &result)
{
    // "8:30" gives two parts and 08:30:00; a missing seconds part stays 0, and more than three
    // parts fail.
    const QStringList parts = text.trimmed().split(GlobalFormatSettings().timeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = { 0, 0, 0 };
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        // A negative part is refused; hours above 23 and minutes or seconds above 59 are refused
        // below.
        if (!ok || v[i] < 0)
            return false;
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return false;
    result = EncodeTime(v[0], v[1], v[2]);
    return true;
}

QString FloatToStr(double value)
{
    // At 15 significant digits, very large or very small values come out in exponent form, with
    // the settings' decimal separator.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), GlobalFormatSettings().decimalSeparator);
    return s;
}

namespace {

// Sign, digits, the decimal separator with digits, an exponent: nothing else (no group separators, no
// "nan" or "inf"), with at least one digit before the exponent.
bool isPlainNumber(QStringView t, QChar dec)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && t[i] == dec) {
        ++i;
        mantissa += digits();
    }
    // ".5" and "5." pass because digits on either side of the separator count; "." alone or "e5"
    // fail.
    if (mantissa == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

bool tryPlainToFloat(const QString &text, QChar dec, double &result)
{
    QString t = text.trimmed();
    if (!isPlainNumber(t, dec))
        return false;
    // Turning the separator into '.' lets the C locale parse it regardless of the system locale;
    // the check above allows at most one separator.
    if (dec != QLatin1Char('.'))
        t.replace(dec, QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Values that give no finite double are refused, and result is then left untouched.
    if (!ok || !std::isfinite(v))
        return false;
    result = v;
    return true;
}

} // namespace

bool TryStrToFloat(const QString &text, double &result)
{
    return tryPlainToFloat(text, GlobalFormatSettings().decimalSeparator, result);
}

QString FloatToStrFixed(double value)
{
    // Always writes '.', independent of the settings; TryStrToFloatFixed reads this form back.
    return QString::number(value, 'g', 15);
}

bool TryStrToFloatFixed(const QString &text, double &result)
{
    return tryPlainToFloat(text, QLatin1Char('.'), result);
}

// Accepts an optional sign and then a "$" or "0x" hex prefix, so "-$FF" gives -255; a prefix with
// no digits after it fails.
bool TryStrToInt(const QString &text, qint64 &result)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) || c.unicode() > 127)
            return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    result = negative ? -v : v;
    return true;
}

int StrToInt(const QString &text)
{
    qint64 v = 0;
    // Values outside the int range are refused with the same error as text that is not a number.
    if (!TryStrToInt(text, v) || v < INT_MIN || v > INT_MAX)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return int(v);
}

} // namespace kol
