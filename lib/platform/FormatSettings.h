#pragma once

#include "platform/DateTime.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace kol {

// The process-wide format settings, filled from the system locale at first use.
// Date and time formats use the original notation: d dd m mm mmm mmmm yy yyyy, h hh n nn s ss,
// "/" for the date separator and ":" for the time separator.
struct FormatSettings
{
    QString shortDateFormat;
    QChar dateSeparator;
    QString longTimeFormat;
    QChar timeSeparator;
    QChar thousandSeparator;
    QChar decimalSeparator;

    static FormatSettings FromLocale(const QLocale &locale);
};

FormatSettings &GlobalFormatSettings();
void SetGlobalFormatSettings(const FormatSettings &settings);

// Formats like the original: %s %d %u %x %n %f %e %g with [-][width][.precision], and %%.
// %n: thousands separators, default 2 decimals; %d with a precision: at least that many digits.
QString Format(const QString &format, const QVariantList &args);
inline QString Format(const QString &format, std::initializer_list<QVariant> args)
{
    return Format(format, QVariantList(args));
}

QString FormatDateTime(const QString &format, TDateTime dateTime);
QString DateToStr(TDateTime date);
QString TimeToStr(TDateTime time);
QString DateTimeToStr(TDateTime dateTime);
bool TryStrToDate(const QString &text, TDateTime &result, const FormatSettings &settings);
bool TryStrToDate(const QString &text, TDateTime &result);
TDateTime StrToDate(const QString &text); // raises EConvertError
bool TryStrToTime(const QString &text, TDateTime &result);

// Numbers with the settings' decimal separator. Reading takes only a plain number in that format (sign,
// digits, separator, exponent): group separators, "nan", "inf" and overflow fail.
QString FloatToStr(double value);
bool TryStrToFloat(const QString &text, double &result);
// The same in one fixed format for every locale: "." as decimal separator, no group separators.
QString FloatToStrFixed(double value);
bool TryStrToFloatFixed(const QString &text, double &result);
bool TryStrToInt(const QString &text, qint64 &result); // decimal, or hex with "$" or "0x"
int StrToInt(const QString &text); // raises EConvertError "'%s' ist kein gültiger Integerwert"

} // namespace kol
