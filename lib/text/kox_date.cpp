/*
 * Works out the effective today, ISO week numbers, period boundaries and German texts naming
 * periods, all from TDateTime values. Heute is cached in a function-local HeuteState that
 * InitializeKoxDate fills, on first use if no one called it earlier; GetSystemdatum takes the date
 * from the "/Systemdatum=" parameter via ParamValue and StrToDatumDef, falling back to the clock.
 * Most functions split the date into a Ymd through DecodeDate, so only year, month and day count,
 * and rebuild boundaries with EncodeDate and IncMonth. The text functions format those boundaries
 * with IntToStr2, IntToStr4, MonatSlashJahr and DateToStr. The Kita-year functions pass a fixed 1
 * August anchor to PeriodenAnfang and PeriodenEnde.
 */
#include "text/kox_date.h"

#include "platform/FormatSettings.h"
#include "text/kox_str.h"

namespace kol {

namespace {

// Stored blank-filled to nine characters, as the fixed-width reports need; used trimmed.
const char16_t *const kMonatsNamen[12]
    = { u"Januar   ", u"Februar  ", u"März     ", u"April    ", u"Mai      ", u"Juni     ", u"Juli     ",
          u"August   ", u"September", u"Oktober  ", u"November ", u"Dezember " };
// Indexed by QuartalOf minus one, so quarter 3 gives "III".
const char *const kQuartalZiffern[4] = { "I", "II", "III", "IV" };

// The kindergarten year turns on 1 August.
TDateTime kitaAnker()
{
    // PeriodenAnfang and PeriodenEnde read only the month and day of the anchor; the year 1999 is
    // never used.
    return EncodeDate(1999, 8, 1);
}

// initialized is kept apart from heute so that a date value of 0 is never taken as "not yet
// fixed".
struct HeuteState
{
    bool initialized = false;
    TDateTime heute = 0;
};

HeuteState &heuteState()
{
    // A function-local static is built on first use, so Heute works even when called during the
    // start-up of other static objects.
    static HeuteState state;
    return state;
}

struct Ymd
{
    int y, m, d;
};

// Decodes once into a struct so callers needing several parts call DecodeDate a single time.
Ymd decode(TDateTime date)
{
    Ymd r {};
    DecodeDate(date, r.y, r.m, r.d);
    return r;
}

// A date that always exists: the day is clipped to the month's length.
TDateTime encodeClipped(int y, int m, int d)
{
    // Example: 31 February 2023 gives TageImMonat 28, so the result is 28 February 2023.
    const int last = TageImMonat(y, m);
    return EncodeDate(y, m, d > last ? last : d);
}

QString between(const QString &a, const QString &separator, const QString &b)
{
    return a + separator + b;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Today

void InitializeKoxDate()
{
    HeuteState &state = heuteState();
    // Recomputed on every call, so a second call picks up a changed switch or a new clock date.
    state.heute = GetSystemdatum();
    state.initialized = true;
}

TDateTime GetSystemdatum()
{
    // Taken first so it serves as the fallback both when the switch is absent and when its value
    // does not parse.
    const TDateTime today = Date();
    // ParamValue yields the value of the last matching parameter, trimmed.
    const QString value = ParamValue(QStringLiteral("/Systemdatum="));
    if (value.isEmpty())
        return today;
    return StrToDatumDef(value, today);
}

TDateTime Heute()
{
    // Only the first call fixes the date; the value stays the same even after midnight.
    if (!heuteState().initialized)
        InitializeKoxDate();
    return heuteState().heute;
}

TDateTime Jetzt()
{
    const TDateTime now = Now();
    // now minus DateOf(now) is the fraction of the day, so with Heute on 10 March and the clock at
    // 14:30 the result is 10 March 14:30, even when the switch moved the date.
    return Heute() + (now - DateOf(now));
}

TDateTime StrToDatumDef(const QString &text, TDateTime defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    TDateTime result = 0;
    if (!TryStrToDate(text, result))
        return defaultValue;
    return result;
}

bool DatumVor(TDateTime limit, TDateTime date)
{
    const TDateTime d = DateOf(date);
    // Only whole days are compared, so a date on the limit's own day is not before it; 0 and below
    // count as not set.
    return d > 0 && d < DateOf(limit);
}

bool DatumZwischen(TDateTime bis, TDateTime von, TDateTime date)
{
    const TDateTime d = DateOf(date);
    // Inclusive at both ends, with the time of day dropped from all three values.
    return DateOf(von) <= d && d <= DateOf(bis);
}

// ---------------------------------------------------------------------------------------------------
// Parts of a date

int JahrOf(TDateTime date)
{
    return decode(date).y;
}

int MonatOf(TDateTime date)
{
    return decode(date).m;
}

int TagOf(TDateTime date)
{
    return decode(date).d;
}

int HalbjahrOf(TDateTime date)
{
    return MonatOf(date) <= 6 ? 1 : 2;
}

int QuartalOf(TDateTime date)
{
    // Example: month 8 gives (7 / 3) + 1 = 3.
    return (MonatOf(date) - 1) / 3 + 1;
}

void JahrUndKalenderwocheOf(TDateTime date, int &jahr, int &woche)
{
    const TDateTime day = DateOf(date);
    // DayOfWeek counts Sunday as 1, so Sunday maps to (1 - 2 + 7) % 7 = 6 and Monday to 0.
    const int sinceMonday = (DayOfWeek(day) - 2 + 7) % 7; // Monday 0 ... Sunday 6
    // The Thursday of the same Monday-based week decides the ISO year and week.
    const TDateTime thursday = day - sinceMonday + 7 - 4;
    jahr = JahrOf(thursday);
    // Example: Friday 1 January 2016 has sinceMonday 4, so thursday is 31 December 2015, jahr
    // 2015, and woche is 364 / 7 + 1 = 53.
    woche = int(thursday - EncodeDate(jahr, 1, 1)) / 7 + 1;
}

int KalenderwocheOf(TDateTime date)
{
    int jahr = 0;
    int woche = 0;
    // The week's year is dropped; it may differ from the date's calendar year.
    JahrUndKalenderwocheOf(date, jahr, woche);
    return woche;
}

// ---------------------------------------------------------------------------------------------------
// Calendar arithmetic

bool IstSchaltjahr(int jahr)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
}

int TageImJahr(int jahr)
{
    return IstSchaltjahr(jahr) ? 366 : 365;
}

int TageImMonat(int jahr, int monat)
{
    // Months 4, 6, 9 and 11 fall through to the default of 30.
    switch (monat) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return IstSchaltjahr(jahr) ? 29 : 28;
    default:
        return 30;
    }
}

int TagDesJahres(int jahr, int monat, int tag)
{
    int result = tag;
    // Adds the lengths of all earlier months: 1 March 2024 gives 31 + 29 + 1 = 61.
    for (int m = 1; m < monat; ++m)
        result += TageImMonat(jahr, m);
    return result;
}

int WochentagDesTages(int jahr, int tagDesJahres)
{
    // DayOfWeek counts Sunday as 1, so subtracting one gives Sunday 0 to Saturday 6.
    return DayOfWeek(DatumAusTagDesJahres(jahr, tagDesJahres)) - 1;
}

TDateTime DatumAusTagDesJahres(int jahr, int tagDesJahres)
{
    // Plain addition, so day 366 of 2023 gives 1 January 2024.
    return EncodeDate(jahr, 1, 1) + tagDesJahres - 1;
}

// ---------------------------------------------------------------------------------------------------
// Period boundaries

TDateTime ErsterDesMonats(TDateTime date)
{
    const Ymd d = decode(date);
    return EncodeDate(d.y, d.m, 1);
}

TDateTime LetzterDesMonats(TDateTime date)
{
    const Ymd d = decode(date);
    return EncodeDate(d.y, d.m, TageImMonat(d.y, d.m));
}

TDateTime ErsterDesFolgemonats(TDateTime date)
{
    // The day after the month's last day rolls over months and years: 31 December gives 1 January.
    return LetzterDesMonats(date) + 1;
}

TDateTime ErsterDesQuartals(TDateTime date)
{
    const Ymd d = decode(date);
    // Quarters 1 to 4 start in months 1, 4, 7 and 10.
    return EncodeDate(d.y, (QuartalOf(date) - 1) * 3 + 1, 1);
}

TDateTime LetzterDesQuartals(TDateTime date)
{
    // Example: 1 April plus three months is 1 July; one day back is 30 June.
    return IncMonth(ErsterDesQuartals(date), 3) - 1;
}

TDateTime ErsterDesHalbjahres(TDateTime date)
{
    return EncodeDate(JahrOf(date), HalbjahrOf(date) == 1 ? 1 : 7, 1);
}

TDateTime LetzterDesHalbjahres(TDateTime date)
{
    return IncMonth(ErsterDesHalbjahres(date), 6) - 1;
}

TDateTime ErsterDesJahres(TDateTime date)
{
    return EncodeDate(JahrOf(date), 1, 1);
}

TDateTime LetzterDesJahres(TDateTime date)
{
    return EncodeDate(JahrOf(date), 12, 31);
}

TDateTime ErsterDesFolgejahres(TDateTime date)
{
    return EncodeDate(JahrOf(date) + 1, 1, 1);
}

TDateTime LetzterDesFolgejahres(TDateTime date)
{
    return EncodeDate(JahrOf(date) + 1, 12, 31);
}

TDateTime ErsterDerWoche(TDateTime date)
{
    const TDateTime day = DateOf(date);
    // Same Monday offset as in JahrUndKalenderwocheOf: a Sunday steps back six days.
    return day - (DayOfWeek(day) - 2 + 7) % 7;
}

TDateTime LetzterDerWoche(TDateTime date)
{
    return ErsterDerWoche(date) + 6;
}

TDateTime PeriodenAnfang(TDateTime date, TDateTime anchor)
{
    const Ymd d = decode(date);
    const Ymd a = decode(anchor);
    // Only months are compared: with a 1 August anchor, 15 March 2024 belongs to the period from 1
    // August 2023, and 10 August 2024 to the one from 1 August 2024.
    const int jahr = d.m < a.m ? d.y - 1 : d.y;
    // Clipping lets an anchor on 29 February give 28 February in other years.
    return encodeClipped(jahr, a.m, a.d);
}

TDateTime PeriodenEnde(TDateTime date, TDateTime anchor)
{
    const Ymd d = decode(date);
    const Ymd a = decode(anchor);
    // With a 1 August anchor, 10 August 2024 gives 31 July 2025 and 15 March 2024 gives 31 July
    // 2024.
    const int jahr = d.m >= a.m ? d.y + 1 : d.y;
    // The day before the first of the anchor's month.
    return EncodeDate(jahr, a.m, 1) - 1;
}

TDateTime ErsterDesKitaJahres(TDateTime date)
{
    return PeriodenAnfang(date, kitaAnker());
}

TDateTime LetzterDesKitaJahres(TDateTime date)
{
    return PeriodenEnde(date, kitaAnker());
}

TDateTime ErsterDesFolgeKitaJahres(TDateTime date)
{
    // Twelve months after the start is the next Kita year's start.
    return IncMonth(ErsterDesKitaJahres(date), 12);
}

TDateTime LetzterDesFolgeKitaJahres(TDateTime date)
{
    // Example: a start of 1 August 2023 gives 1 August 2025 minus one day, 31 July 2025.
    return IncMonth(ErsterDesKitaJahres(date), 24) - 1;
}

TDateTime ErsterDesSchulhalbjahres(TDateTime date)
{
    const Ymd d = decode(date);
    return EncodeDate(d.y, d.m >= 8 ? 8 : 1, 1);
}

TDateTime LetzterDesSchulhalbjahres(TDateTime date)
{
    const Ymd d = decode(date);
    return d.m >= 8 ? EncodeDate(d.y, 12, 31) : EncodeDate(d.y, 7, 31);
}

TDateTime SchulhalbjahrVerschieben(int n, TDateTime date)
{
    const int h = n / 2; // truncated toward zero
    const int r = n % 2; // sign of n
    const Ymd d = decode(date);
    TDateTime result = DateOf(date);
    // An odd n first steps to the next or previous half-year start; an even n keeps the date's own
    // day and moves only by whole years. Example: n = 3 on 10 March 2024 gives 1 August 2024, then
    // 1 August 2025; n = -1 gives 1 August 2023.
    if (r == 1)
        result = d.m <= 7 ? EncodeDate(d.y, 8, 1) : EncodeDate(d.y + 1, 1, 1);
    else if (r == -1)
        result = d.m <= 7 ? EncodeDate(d.y - 1, 8, 1) : EncodeDate(d.y, 1, 1);
    return IncMonth(result, 12 * h);
}

// ---------------------------------------------------------------------------------------------------
// Period texts

QString MonatsName(int monat)
{
    if (monat < 1 || monat > 12)
        return QString();
    // The stored names are blank-filled, so they are trimmed here.
    return TrimBlank(QString::fromUtf16(kMonatsNamen[monat - 1]));
}

QString MonatJahrText(TDateTime date)
{
    const Ymd d = decode(date);
    return MonatsName(d.m) + QLatin1Char(' ') + IntToStr4(d.y);
}

QString MonatJahrTextLeer(TDateTime date)
{
    // A date of 0 or below counts as not set and gives empty text.
    return date <= 0 ? QString() : MonatJahrText(date);
}

QString JahrMonatText(const QString &separator, TDateTime date)
{
    const Ymd d = decode(date);
    return IntToStr4(d.y) + separator + IntToStr2(d.m);
}

QString JahrMonatZiffern(TDateTime date)
{
    const Ymd d = decode(date);
    // The year is not padded, unlike in JahrMonatText: March 2024 gives "202403".
    return QString::number(d.y) + IntToStr2(d.m);
}

QString MonatSlashJahr(TDateTime date)
{
    if (date <= 0)
        return QString();
    const Ymd d = decode(date);
    return IntToStr2(d.m) + QLatin1Char('/') + IntToStr4(d.y);
}

QString JahrText(TDateTime date)
{
    return QString::number(JahrOf(date));
}

QString SchuljahrText(TDateTime date)
{
    const Ymd d = decode(date);
    // School years start in August: 10 March 2024 gives "2023/2024", 10 August 2024 gives
    // "2024/2025".
    const int y = d.m <= 7 ? d.y - 1 : d.y;
    return QString::number(y) + QLatin1Char('/') + QString::number(y + 1);
}

QString SchulhalbjahrText(TDateTime date)
{
    const Ymd d = decode(date);
    const QString year = QString::number(d.y);
    if (d.m >= 8)
        return QStringLiteral("08/") + year + QStringLiteral(" - 12/") + year;
    return QStringLiteral("01/") + year + QStringLiteral(" - 07/") + year;
}

QString QuartalText(const QString &separator, TDateTime date)
{
    // Example: 15 May 2024 with "." gives "II.2024"; QuartalLangText gives "II.Quartal 2024".
    return QLatin1String(kQuartalZiffern[QuartalOf(date) - 1]) + separator + IntToStr4(JahrOf(date));
}

QString QuartalLangText(TDateTime date)
{
    return QuartalText(QStringLiteral(".Quartal "), date);
}

QString HalbjahrText(const QString &separator, TDateTime date)
{
    return QString::number(HalbjahrOf(date)) + separator + IntToStr4(JahrOf(date));
}

QString HalbjahrLangText(TDateTime date)
{
    return HalbjahrText(QStringLiteral(". Halbjahr "), date);
}

QString KalenderwocheText(const QString &separator, TDateTime date)
{
    // The calendar year of the date, not the week's year: 1 January 2016 is week 53 "of 2016".
    return IntToStr2(KalenderwocheOf(date)) + separator + IntToStr4(JahrOf(date));
}

QString KalenderwocheLangText(TDateTime date)
{
    return KalenderwocheText(QStringLiteral(". Kalenderwoche "), date);
}

QString ZwoelfMonateText(TDateTime date)
{
    const TDateTime first = ErsterDesMonats(date);
    // Twelve months from the month's first day: 15 March 2024 gives "03/2024 - 02/2025".
    return between(MonatSlashJahr(first), QStringLiteral(" - "), MonatSlashJahr(IncMonth(first, 12) - 1));
}

QString ZwoelfMonateTextKurz(TDateTime date)
{
    const TDateTime first = ErsterDesMonats(date);
    return between(MonatSlashJahr(first), QStringLiteral("-"), MonatSlashJahr(IncMonth(first, 12) - 1));
}

QString DreizehnMonateText(TDateTime date)
{
    const TDateTime first = ErsterDesMonats(date);
    // Thirteen months: 15 March 2024 gives "03/2024 - 03/2025".
    return between(MonatSlashJahr(first), QStringLiteral(" - "), MonatSlashJahr(IncMonth(first, 13) - 1));
}

QString DreizehnMonateTextKurz(TDateTime date)
{
    const TDateTime first = ErsterDesMonats(date);
    return between(MonatSlashJahr(first), QStringLiteral("-"), MonatSlashJahr(IncMonth(first, 13) - 1));
}

QString MonatsZeitraumText(TDateTime date)
{
    // From the 2nd of the month to the 1st of the next, in DateToStr's short date format: 15 March
    // 2024 gives 2 March to 1 April.
    return between(
        DateToStr(ErsterDesMonats(date) + 1), QStringLiteral(" - "), DateToStr(ErsterDesFolgemonats(date)));
}

QString MonatsZeitraumTextKurz(TDateTime date)
{
    return between(
        DateToStr(ErsterDesMonats(date) + 1), QStringLiteral("-"), DateToStr(ErsterDesFolgemonats(date)));
}

QString MonatsMitteZeitraumText(TDateTime date)
{
    // From the 15th of the month to the 14th of the next month.
    return between(DateToStr(ErsterDesMonats(date) + 14), QStringLiteral(" - "),
        DateToStr(ErsterDesFolgemonats(date) + 13));
}

QString MonatsMitteZeitraumTextKurz(TDateTime date)
{
    return between(DateToStr(ErsterDesMonats(date) + 14), QStringLiteral("-"),
        DateToStr(ErsterDesFolgemonats(date) + 13));
}

QString DateToSlashText(const QString &quote, TDateTime date)
{
    const Ymd d = decode(date);
    return quote + IntToStr4(d.y) + QLatin1Char('/') + IntToStr2(d.m) + QLatin1Char('/') + IntToStr2(d.d)
        + quote;
}

// ---------------------------------------------------------------------------------------------------
// Time texts

QString UhrzeitText(TDateTime dateTime)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(dateTime, h, m, s, ms);
    // Milliseconds are dropped, not rounded.
    return IntToStr2(h) + QLatin1Char(':') + IntToStr2(m) + QLatin1Char(':') + IntToStr2(s);
}

QString MinutenAsHH_MM(int minuten)
{
    // Hours are not cut to two digits: 6000 minutes gives "100:00".
    return IntToStr2(minuten / 60) + QLatin1Char(':') + IntToStr2(minuten % 60);
}

} // namespace kol
