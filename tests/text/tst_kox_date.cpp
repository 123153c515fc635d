/*
 * Tests the date helpers declared in text/kox_date.h, which work on TDateTime values whose whole
 * part counts days (the day-zero rows pin 0 to 30 December 1899) and whose fraction is the time of
 * day. Most slots take data rows. The boundary and text helpers are looked up by name in the
 * static tables boundaryFunctions and textFunctions, so one slot can cover many functions. Several
 * helpers read global state: the format settings, the command-line parameters and a
 * test::FixedClock, and cleanup resets the first two after each slot. Heute is captured by
 * InitializeKoxDate, so the Heute tests set the clock and the parameters first and initialize
 * afterwards.
 */
#include "text/kox_date.h"

#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// Short builder for whole-day TDateTime values used throughout the data rows.
TDateTime d(int y, int m, int day)
{
    return EncodeDate(y, m, day);
}

// Renders a value as its ISO date plus the leftover fraction of a day, so a failed compare shows
// both the day and any time-of-day part; for example, noon on 1 April 2016 prints "2016-04-01
// 0.5".
QString dateText(TDateTime date)
{
    return ToQDate(date).toString(Qt::ISODate) + QStringLiteral(" ") + QString::number(date - DateOf(date));
}

// The German expectations (day.month.year parsing, German period texts) need these format
// settings; cleanup switches back to the system locale after the slot.
void useGermanLocale()
{
    SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
}

using DateFunction = TDateTime (*)(TDateTime);

// Name-to-function table for the period boundary helpers. The keys match the function column of
// boundaries_data, and boundariesDropTimeOfDay iterates over every entry. The static local is
// built once, on first use.
const std::map<QString, DateFunction> &boundaryFunctions()
{
    static const std::map<QString, DateFunction> functions = {
        { QStringLiteral("ErsterDesMonats"), &ErsterDesMonats },
        { QStringLiteral("LetzterDesMonats"), &LetzterDesMonats },
        { QStringLiteral("ErsterDesFolgemonats"), &ErsterDesFolgemonats },
        { QStringLiteral("ErsterDesQuartals"), &ErsterDesQuartals },
        { QStringLiteral("LetzterDesQuartals"), &LetzterDesQuartals },
        { QStringLiteral("ErsterDesHalbjahres"), &ErsterDesHalbjahres },
        { QStringLiteral("LetzterDesHalbjahres"), &LetzterDesHalbjahres },
        { QStringLiteral("ErsterDesJahres"), &ErsterDesJahres },
        { QStringLiteral("LetzterDesJahres"), &LetzterDesJahres },
        { QStringLiteral("ErsterDesFolgejahres"), &ErsterDesFolgejahres },
        { QStringLiteral("LetzterDesFolgejahres"), &LetzterDesFolgejahres },
        { QStringLiteral("ErsterDerWoche"), &ErsterDerWoche },
        { QStringLiteral("LetzterDerWoche"), &LetzterDerWoche },
        { QStringLiteral("ErsterDesKitaJahres"), &ErsterDesKitaJahres },
        { QStringLiteral("LetzterDesKitaJahres"), &LetzterDesKitaJahres },
        { QStringLiteral("ErsterDesFolgeKitaJahres"), &ErsterDesFolgeKitaJahres },
        { QStringLiteral("LetzterDesFolgeKitaJahres"), &LetzterDesFolgeKitaJahres },
        { QStringLiteral("ErsterDesSchulhalbjahres"), &ErsterDesSchulhalbjahres },
        { QStringLiteral("LetzterDesSchulhalbjahres"), &LetzterDesSchulhalbjahres },
    };
    return functions;
}

using TextFunction = std::function<QString(TDateTime)>;

// Same kind of table for the formatting helpers. std::function lets lambdas bind a separator or
// quote argument, and the key then carries that argument after a blank, for example "QuartalText
// -".
const std::map<QString, TextFunction> &textFunctions()
{
    static const std::map<QString, TextFunction> functions = {
        { QStringLiteral("MonatJahrText"), &MonatJahrText },
        { QStringLiteral("MonatJahrTextLeer"), &MonatJahrTextLeer },
        { QStringLiteral("JahrMonatText /"),
            [](TDateTime t) { return JahrMonatText(QStringLiteral("/"), t); } },
        { QStringLiteral("JahrMonatZiffern"), &JahrMonatZiffern },
        { QStringLiteral("MonatSlashJahr"), &MonatSlashJahr },
        { QStringLiteral("JahrText"), &JahrText },
        { QStringLiteral("SchuljahrText"), &SchuljahrText },
        { QStringLiteral("SchulhalbjahrText"), &SchulhalbjahrText },
        { QStringLiteral("QuartalText -"), [](TDateTime t) { return QuartalText(QStringLiteral("-"), t); } },
        { QStringLiteral("QuartalLangText"), &QuartalLangText },
        { QStringLiteral("HalbjahrText /"),
            [](TDateTime t) { return HalbjahrText(QStringLiteral("/"), t); } },
        { QStringLiteral("HalbjahrLangText"), &HalbjahrLangText },
        { QStringLiteral("KalenderwocheText /"),
            [](TDateTime t) { return KalenderwocheText(QStringLiteral("/"), t); } },
        { QStringLiteral("KalenderwocheLangText"), &KalenderwocheLangText },
        { QStringLiteral("ZwoelfMonateText"), &ZwoelfMonateText },
        { QStringLiteral("ZwoelfMonateTextKurz"), &ZwoelfMonateTextKurz },
        { QStringLiteral("DreizehnMonateText"), &DreizehnMonateText },
        { QStringLiteral("DreizehnMonateTextKurz"), &DreizehnMonateTextKurz },
        { QStringLiteral("MonatsZeitraumText"), &MonatsZeitraumText },
        { QStringLiteral("MonatsZeitraumTextKurz"), &MonatsZeitraumTextKurz },
        { QStringLiteral("MonatsMitteZeitraumText"), &MonatsMitteZeitraumText },
        { QStringLiteral("MonatsMitteZeitraumTextKurz"), &MonatsMitteZeitraumTextKurz },
        { QStringLiteral("DateToSlashText '"),
            [](TDateTime t) { return DateToSlashText(QStringLiteral("'"), t); } },
        { QStringLiteral("DateToSlashText none"), [](TDateTime t) { return DateToSlashText(QString(), t); } },
        { QStringLiteral("UhrzeitText"), &UhrzeitText },
    };
    return functions;
}

} // namespace

class TestKoxDate : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls cleanup after each slot. Resetting the parameters to std::nullopt and going back to
    // the system locale stops a switch or locale set in one slot from reaching the next.
    void cleanup()
    {
        SetCommandLineParameters(std::nullopt);
        SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale::system()));
    }

    void heuteFromStartUp_data();
    void heuteFromStartUp();
    void heuteStaysFixedAndJetztAddsLiveTime();
    void strToDatumDef_data();
    void strToDatumDef();
    void comparisons_data();
    void comparisons();
    void partsOfADate_data();
    void partsOfADate();
    void isoWeek_data();
    void isoWeek();
    void isoWeekAgreesWithQDateOverYears();
    void calendarArithmetic();
    void dayOfYearRoundTrip_data();
    void dayOfYearRoundTrip();
    void boundaries_data();
    void boundaries();
    void boundariesDropTimeOfDay();
    void weekBoundariesOverAYear();
    void periodsWithOtherAnchor_data();
    void periodsWithOtherAnchor();
    void schulhalbjahrVerschieben_data();
    void schulhalbjahrVerschieben();
    void texts_data();
    void texts();
    void monthNames();
    void minutenAsHH_MM_data();
    void minutenAsHH_MM();
};

// Each row gives the locale, the simulated command line and the date GetSystemdatum and Heute
// should yield. The fixed clock in heuteFromStartUp reads 15 June 2020, which is the expected
// result whenever no usable /Systemdatum switch is present.
void TestKoxDate::heuteFromStartUp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<double>("expected");

    const double clockDate = d(2020, 6, 15);
    QTest::newRow("no switch: the clock's date") << "de" << QStringList {} << clockDate;
    QTest::newRow("other parameters only")
        << u"de"_s << QStringList { u"/8X6"_s, u"datei.txt"_s } << clockDate;
    QTest::newRow("upper-case switch")
        << u"de"_s << QStringList { u"/SYSTEMDATUM=31.12.2015"_s } << d(2015, 12, 31);
    QTest::newRow("lower-case switch")
        << u"de"_s << QStringList { u"/systemdatum=01.02.2016"_s } << d(2016, 2, 1);
    // Values that do not parse in the active short-date format fall back to the clock's date
    // instead of failing: a word, 31 February and an empty value all give 15 June 2020.
    QTest::newRow("not a date: the clock's date")
        << u"de"_s << QStringList { u"/Systemdatum=morgen"_s } << clockDate;
    QTest::newRow("impossible date: the clock's date")
        << u"de"_s << QStringList { u"/Systemdatum=31.02.2016"_s } << clockDate;
    QTest::newRow("empty value: the clock's date")
        << u"de"_s << QStringList { u"/Systemdatum="_s } << clockDate;
    // Blanks around the value are expected to be tolerated, and 29.02.2016 is accepted because
    // 2016 is a leap year.
    QTest::newRow("blanks around the value")
        << u"de"_s << QStringList { u"/Systemdatum= 29.02.2016 "_s } << d(2016, 2, 29);
    // When the switch appears twice, the value from the last one is used.
    QTest::newRow("the later switch wins")
        << u"de"_s << QStringList { u"/Systemdatum=01.01.2010"_s, u"/Systemdatum=02.03.2011"_s }
        << d(2011, 3, 2);
    // The user's own short date format: month first in the United States.
    QTest::newRow("us format") << u"us"_s << QStringList { u"/Systemdatum=2/1/2016"_s } << d(2016, 2, 1);
    // Parsing follows the active format, so the German dot notation is rejected under the United
    // States format and the clock's date is used instead.
    QTest::newRow("german text in us format")
        << u"us"_s << QStringList { u"/Systemdatum=31.12.2015"_s } << clockDate;
}

void TestKoxDate::heuteFromStartUp()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, params);
    QFETCH(double, expected);
    // Any locale other than "de" selects English/United States settings, which is what the "us"
    // rows need.
    if (locale == u"de")
        useGermanLocale();
    else
        SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    // The clock's 9:30 does not appear in the expected values, which are whole days, so Heute
    // carries no time of day.
    test::FixedClock clock(QDateTime(QDate(2020, 6, 15), QTime(9, 30, 0)));
    SetCommandLineParameters(params);
    // GetSystemdatum is checked directly first; InitializeKoxDate must then store the same value
    // as Heute.
    QCOMPARE(GetSystemdatum(), expected);
    InitializeKoxDate();
    QCOMPARE(Heute(), expected);
}

// Heute is captured once by InitializeKoxDate, while GetSystemdatum and Jetzt read the clock and
// the parameters each time they are called.
void TestKoxDate::heuteStaysFixedAndJetztAddsLiveTime()
{
    useGermanLocale();
    test::FixedClock clock(QDateTime(QDate(2020, 6, 15), QTime(9, 30, 0)));
    SetCommandLineParameters(QStringList { u"/Systemdatum=01.02.2016"_s });
    InitializeKoxDate();
    QCOMPARE(Heute(), d(2016, 2, 1));

    // Later changes of the clock and the parameters do not move Heute; Jetzt takes the live time.
    clock.Set(QDateTime(QDate(2021, 1, 3), QTime(14, 5, 9)));
    SetCommandLineParameters(QStringList {});
    QCOMPARE(Heute(), d(2016, 2, 1));
    QCOMPARE(GetSystemdatum(), d(2021, 1, 3));
    // Jetzt combines the stored Heute date with the live clock time: 1 February 2016 plus
    // 14:05:09, not the clock's 3 January 2021. dateText shows the day and the fraction
    // separately.
    QCOMPARE(dateText(Jetzt()), dateText(d(2016, 2, 1) + EncodeTime(14, 5, 9)));
    QCOMPARE(UhrzeitText(Jetzt()), QStringLiteral("14:05:09"));

    // A new start-up takes the switch and the clock afresh.
    InitializeKoxDate();
    // The switch is gone now, so the second initialization takes the clock's date.
    QCOMPARE(Heute(), d(2021, 1, 3));
}

// Each row is parsed with the default 12345, so an expected value of def marks text that
// StrToDatumDef rejects: an impossible date, empty text, a word, ISO dashes or month 13.
void TestKoxDate::strToDatumDef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const double def = 12345;
    QTest::newRow("short date") << "04.04.2016" << d(2016, 4, 4);
    QTest::newRow("one-digit day and month") << "4.4.2016" << d(2016, 4, 4);
    QTest::newRow("leap day") << "29.02.2016" << d(2016, 2, 29);
    QTest::newRow("no leap day") << "29.02.2015" << def;
    QTest::newRow("empty") << "" << def;
    QTest::newRow("word") << "heute" << def;
    QTest::newRow("wrong separator") << "2016-04-04" << def;
    QTest::newRow("month 13") << "01.13.2016" << def;
}

void TestKoxDate::strToDatumDef()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    useGermanLocale();
    QCOMPARE(StrToDatumDef(text, 12345), expected);
}

// Each row feeds the same pair to DatumVor(limit, date) and DatumZwischen(to, from, date);
// limitOrTo is the limit for the first call and the upper end for the second.
void TestKoxDate::comparisons_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("limitOrTo");
    QTest::addColumn<double>("from");
    QTest::addColumn<bool>("vor");
    QTest::addColumn<bool>("zwischen");

    const double from = d(2016, 4, 1);
    const double to = d(2016, 4, 30);
    QTest::newRow("inside") << d(2016, 4, 15) << to << from << true << true;
    QTest::newRow("on the lower boundary") << from << to << from << true << true;
    // On the upper bound DatumZwischen is true but DatumVor is false, so DatumVor is strictly
    // before its limit.
    QTest::newRow("on the upper boundary") << to << to << from << false << true;
    QTest::newRow("before") << d(2016, 3, 31) << to << from << true << false;
    QTest::newRow("after") << d(2016, 5, 1) << to << from << false << false;
    // A zero or negative date makes DatumVor false in these rows. DatumZwischen still accepts such
    // a date in the next two rows, where from is zero or negative as well.
    QTest::newRow("unset date is never before") << 0.0 << to << from << false << false;
    QTest::newRow("unset date with a limit far ahead") << 0.0 << d(9999, 12, 31) << 0.0 << false << true;
    QTest::newRow("negative date is unset") << -5.0 << to << -10.0 << false << true;
    // A time of day on the last day still counts as inside, so the upper bound covers that whole
    // day.
    QTest::newRow("time of day on the last day") << to + 0.75 << to << from << false << true;
}

void TestKoxDate::comparisons()
{
    QFETCH(double, date);
    QFETCH(double, limitOrTo);
    QFETCH(double, from);
    QFETCH(bool, vor);
    QFETCH(bool, zwischen);
    QCOMPARE(DatumVor(limitOrTo, date), vor);
    QCOMPARE(DatumZwischen(limitOrTo, from, date), zwischen);
}

// Halbjahr changes in July; Quartal changes in April, July and October. The day-zero row fixes
// value 0 as 30 December 1899.
void TestKoxDate::partsOfADate_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<int>("monat");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("halbjahr");
    QTest::addColumn<int>("quartal");

    QTest::newRow("1 January") << d(2016, 1, 1) << 2016 << 1 << 1 << 1 << 1;
    QTest::newRow("31 March") << d(2016, 3, 31) << 2016 << 3 << 31 << 1 << 1;
    QTest::newRow("1 April") << d(2016, 4, 1) << 2016 << 4 << 1 << 1 << 2;
    // A fraction of 0.99 must not roll the date over to 1 July.
    QTest::newRow("30 June with time") << d(2016, 6, 30) + 0.99 << 2016 << 6 << 30 << 1 << 2;
    QTest::newRow("1 July") << d(2016, 7, 1) << 2016 << 7 << 1 << 2 << 3;
    QTest::newRow("30 September") << d(2016, 9, 30) << 2016 << 9 << 30 << 2 << 3;
    QTest::newRow("1 October") << d(2016, 10, 1) << 2016 << 10 << 1 << 2 << 4;
    QTest::newRow("31 December") << d(2016, 12, 31) << 2016 << 12 << 31 << 2 << 4;
    QTest::newRow("day zero") << 0.0 << 1899 << 12 << 30 << 2 << 4;
}

void TestKoxDate::partsOfADate()
{
    QFETCH(double, date);
    QFETCH(int, jahr);
    QFETCH(int, monat);
    QFETCH(int, tag);
    QFETCH(int, halbjahr);
    QFETCH(int, quartal);
    QCOMPARE(JahrOf(date), jahr);
    QCOMPARE(MonatOf(date), monat);
    QCOMPARE(TagOf(date), tag);
    QCOMPARE(HalbjahrOf(date), halbjahr);
    QCOMPARE(QuartalOf(date), quartal);
}

// The rows follow ISO 8601 weeks: weeks start on Monday, and week 1 is the week holding the year's
// first Thursday. So early January can fall in week 53 of the year before, and late December in
// week 1 of the year after.
void TestKoxDate::isoWeek_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<int>("woche");

    QTest::newRow("Friday 1 January 2016 in week 53 of 2015") << d(2016, 1, 1) << 2015 << 53;
    QTest::newRow("Sunday 3 January 2016") << d(2016, 1, 3) << 2015 << 53;
    QTest::newRow("Monday 4 January 2016") << d(2016, 1, 4) << 2016 << 1;
    QTest::newRow("Monday 4 April 2016") << d(2016, 4, 4) << 2016 << 14;
    QTest::newRow("Monday 31 December 2018 in week 1 of 2019") << d(2018, 12, 31) << 2019 << 1;
    QTest::newRow("Monday 29 December 2014") << d(2014, 12, 29) << 2015 << 1;
    QTest::newRow("Thursday 1 January 2015") << d(2015, 1, 1) << 2015 << 1;
    QTest::newRow("Thursday 31 December 2020") << d(2020, 12, 31) << 2020 << 53;
    QTest::newRow("Sunday with time of day") << d(2016, 4, 10) + 0.9 << 2016 << 14;
}

void TestKoxDate::isoWeek()
{
    QFETCH(double, date);
    QFETCH(int, jahr);
    QFETCH(int, woche);
    int j = 0;
    int w = 0;
    JahrUndKalenderwocheOf(date, j, w);
    QCOMPARE(j, jahr);
    QCOMPARE(w, woche);
    // KalenderwocheOf returns only the week number, so it is checked against the same expected
    // week.
    QCOMPARE(KalenderwocheOf(date), woche);
}

// Cross-checks every day from December 1999 to January 2031 against QDate::weekNumber, which
// returns the ISO week and its year; the failure message names the first date that does not match.
void TestKoxDate::isoWeekAgreesWithQDateOverYears()
{
    for (TDateTime t = d(1999, 12, 1); t <= d(2031, 1, 31); t += 1) {
        int qtYear = 0;
        const int qtWeek = ToQDate(t).weekNumber(&qtYear);
        int j = 0;
        int w = 0;
        JahrUndKalenderwocheOf(t, j, w);
        if (j != qtYear || w != qtWeek)
            QFAIL(qPrintable(ToQDate(t).toString(Qt::ISODate)));
    }
}

// Leap years follow the Gregorian rule (divisible by 4, except for centuries not divisible by
// 400), so 2000 is a leap year and 1900 and 2100 are not.
void TestKoxDate::calendarArithmetic()
{
    QVERIFY(IstSchaltjahr(2016));
    QVERIFY(IstSchaltjahr(2000));
    QVERIFY(!IstSchaltjahr(1900));
    QVERIFY(!IstSchaltjahr(2100));
    QVERIFY(!IstSchaltjahr(2015));
    QCOMPARE(TageImJahr(2016), 366);
    QCOMPARE(TageImJahr(1900), 365);
    QCOMPARE(TageImJahr(2000), 366);
    const int lengths2016[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(TageImMonat(2016, m), lengths2016[m - 1]);
        QCOMPARE(TageImMonat(2016, m), QDate(2016, m, 1).daysInMonth());
    }
    QCOMPARE(TageImMonat(2015, 2), 28);
    QCOMPARE(TageImMonat(2100, 2), 28);
    QCOMPARE(TageImMonat(2000, 2), 29);
}

// The rows put wochentag at 0 for Sunday through 6 for Saturday: 3 January 2016, a Sunday, is 0
// and 1 January 2016, a Friday, is 5.
void TestKoxDate::dayOfYearRoundTrip_data()
{
    QTest::addColumn<int>("jahr");
    QTest::addColumn<int>("monat");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("tagDesJahres");
    QTest::addColumn<int>("wochentag");

    QTest::newRow("1 January 2016, Friday") << 2016 << 1 << 1 << 1 << 5;
    QTest::newRow("3 January 2016, Sunday") << 2016 << 1 << 3 << 3 << 0;
    // 29 February 2016 is day 60 (31 + 29), so 1 March is day 61 in a leap year but day 60 in
    // 2015.
    QTest::newRow("29 February 2016, Monday") << 2016 << 2 << 29 << 60 << 1;
    QTest::newRow("1 March 2016, Tuesday") << 2016 << 3 << 1 << 61 << 2;
    QTest::newRow("1 March 2015, Sunday") << 2015 << 3 << 1 << 60 << 0;
    QTest::newRow("31 December 2015, Thursday") << 2015 << 12 << 31 << 365 << 4;
    QTest::newRow("31 December 2016, Saturday") << 2016 << 12 << 31 << 366 << 6;
}

void TestKoxDate::dayOfYearRoundTrip()
{
    QFETCH(int, jahr);
    QFETCH(int, monat);
    QFETCH(int, tag);
    QFETCH(int, tagDesJahres);
    QFETCH(int, wochentag);
    QCOMPARE(TagDesJahres(jahr, monat, tag), tagDesJahres);
    QCOMPARE(DatumAusTagDesJahres(jahr, tagDesJahres), d(jahr, monat, tag));
    QCOMPARE(WochentagDesTages(jahr, tagDesJahres), wochentag);
}

// The function column must be a key of boundaryFunctions; boundaries fails and names the key if it
// is missing.
void TestKoxDate::boundaries_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("expected");

    auto row = [](const char *name, const char *function, double date, double expected) {
        QTest::newRow(name) << QString::fromLatin1(function) << date << expected;
    };
    row("first of month", "ErsterDesMonats", d(2016, 4, 15), d(2016, 4, 1));
    row("last of February in a leap year", "LetzterDesMonats", d(2016, 2, 10), d(2016, 2, 29));
    row("last of February", "LetzterDesMonats", d(2015, 2, 10), d(2015, 2, 28));
    row("last of April", "LetzterDesMonats", d(2016, 4, 1), d(2016, 4, 30));
    row("next month", "ErsterDesFolgemonats", d(2016, 4, 30), d(2016, 5, 1));
    row("next month after December", "ErsterDesFolgemonats", d(2016, 12, 15), d(2017, 1, 1));
    row("first of quarter I", "ErsterDesQuartals", d(2016, 2, 10), d(2016, 1, 1));
    row("first of quarter II", "ErsterDesQuartals", d(2016, 6, 30), d(2016, 4, 1));
    row("first of quarter III", "ErsterDesQuartals", d(2016, 7, 1), d(2016, 7, 1));
    row("first of quarter IV", "ErsterDesQuartals", d(2016, 12, 31), d(2016, 10, 1));
    row("last of quarter I", "LetzterDesQuartals", d(2016, 2, 10), d(2016, 3, 31));
    row("last of quarter II", "LetzterDesQuartals", d(2016, 4, 1), d(2016, 6, 30));
    row("last of quarter III", "LetzterDesQuartals", d(2016, 8, 31), d(2016, 9, 30));
    row("last of quarter IV", "LetzterDesQuartals", d(2016, 10, 1), d(2016, 12, 31));
    row("first of half-year 1", "ErsterDesHalbjahres", d(2016, 6, 30), d(2016, 1, 1));
    row("first of half-year 2", "ErsterDesHalbjahres", d(2016, 7, 1), d(2016, 7, 1));
    row("last of half-year 1", "LetzterDesHalbjahres", d(2016, 1, 1), d(2016, 6, 30));
    row("last of half-year 2", "LetzterDesHalbjahres", d(2016, 7, 1), d(2016, 12, 31));
    row("first of year", "ErsterDesJahres", d(2016, 12, 31), d(2016, 1, 1));
    row("last of year", "LetzterDesJahres", d(2016, 1, 1), d(2016, 12, 31));
    row("first of next year", "ErsterDesFolgejahres", d(2016, 12, 31), d(2017, 1, 1));
    row("last of next year", "LetzterDesFolgejahres", d(2016, 1, 1), d(2017, 12, 31));
    // Weeks run Monday to Sunday. ErsterDerWoche of Sunday 3 January 2016 goes back six days to
    // Monday 28 December 2015, and LetzterDerWoche of that Sunday is the Sunday itself.
    row("week start of a Sunday across the year", "ErsterDerWoche", d(2016, 1, 3), d(2015, 12, 28));
    row("week end of a Sunday", "LetzterDerWoche", d(2016, 1, 3), d(2016, 1, 3));
    row("week start of a Monday", "ErsterDerWoche", d(2016, 4, 4), d(2016, 4, 4));
    row("week end of a Monday", "LetzterDerWoche", d(2016, 4, 4), d(2016, 4, 10));
    row("week start of a Saturday", "ErsterDerWoche", d(2016, 4, 9), d(2016, 4, 4));
    // The kita year runs from 1 August to 31 July, so 31 July 2016 still belongs to the year that
    // began on 1 August 2015.
    row("kita year of 31 July", "ErsterDesKitaJahres", d(2016, 7, 31), d(2015, 8, 1));
    row("kita year of 1 August", "ErsterDesKitaJahres", d(2016, 8, 1), d(2016, 8, 1));
    row("kita year of 31 August", "ErsterDesKitaJahres", d(2016, 8, 31), d(2016, 8, 1));
    row("kita year of January", "ErsterDesKitaJahres", d(2016, 1, 15), d(2015, 8, 1));
    row("kita year end of 1 August", "LetzterDesKitaJahres", d(2016, 8, 1), d(2017, 7, 31));
    row("kita year end of 31 July", "LetzterDesKitaJahres", d(2016, 7, 31), d(2016, 7, 31));
    row("next kita year of July", "ErsterDesFolgeKitaJahres", d(2016, 7, 31), d(2016, 8, 1));
    row("next kita year of August", "ErsterDesFolgeKitaJahres", d(2016, 8, 1), d(2017, 8, 1));
    row("next kita year end of July", "LetzterDesFolgeKitaJahres", d(2016, 7, 31), d(2017, 7, 31));
    // 1 December 2016 lies in the kita year 2016/2017, so the following kita year ends on 31 July
    // 2018.
    row("next kita year end of December", "LetzterDesFolgeKitaJahres", d(2016, 12, 1), d(2018, 7, 31));
    // School half-years split at 1 August, into January to July and August to December.
    row("school half-year start in July", "ErsterDesSchulhalbjahres", d(2016, 7, 31), d(2016, 1, 1));
    row("school half-year start in August", "ErsterDesSchulhalbjahres", d(2016, 8, 1), d(2016, 8, 1));
    row("school half-year end in January", "LetzterDesSchulhalbjahres", d(2016, 1, 1), d(2016, 7, 31));
    row("school half-year end in December", "LetzterDesSchulhalbjahres", d(2016, 12, 31), d(2016, 12, 31));
}

// Both sides go through dateText, so a mismatch shows the date and the leftover fraction instead
// of two raw day numbers.
void TestKoxDate::boundaries()
{
    QFETCH(QString, function);
    QFETCH(double, date);
    QFETCH(double, expected);
    const auto it = boundaryFunctions().find(function);
    QVERIFY2(it != boundaryFunctions().end(), qPrintable(function));
    QCOMPARE(dateText(it->second(date)), dateText(expected));
}

// Every boundary helper must return a whole day for an input that carries 18:30, and the same day
// it returns for midnight of that date.
void TestKoxDate::boundariesDropTimeOfDay()
{
    const TDateTime withTime = d(2016, 1, 3) + EncodeTime(18, 30, 0);
    for (const auto &[name, function] : boundaryFunctions()) {
        const TDateTime result = function(withTime);
        QVERIFY2(result == DateOf(result), qPrintable(name));
        QCOMPARE(result, function(d(2016, 1, 3)));
    }
}

// Over more than a year, each ErsterDerWoche result must give DayOfWeek 2, and every day must lie
// within the seven days from that Monday to LetzterDerWoche.
void TestKoxDate::weekBoundariesOverAYear()
{
    for (TDateTime t = d(2015, 12, 1); t <= d(2017, 1, 31); t += 1) {
        const TDateTime monday = ErsterDerWoche(t);
        QCOMPARE(DayOfWeek(monday), 2);
        QVERIFY(monday <= t && t <= monday + 6);
        QCOMPARE(LetzterDerWoche(t), monday + 6);
    }
}

// The period start takes the anchor's day and month, and the anchor's own year plays no part. The
// year is chosen by month, as the "before day" row shows: 1 April against a 15 April anchor
// already starts 15 April 2016. The end is the last day of the month before the anchor month.
void TestKoxDate::periodsWithOtherAnchor_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("anchor");
    QTest::addColumn<double>("anfang");
    QTest::addColumn<double>("ende");

    const double april15 = d(2000, 4, 15);
    QTest::newRow("april anchor, before") << d(2016, 3, 31) << april15 << d(2015, 4, 15) << d(2016, 3, 31);
    QTest::newRow("april anchor, in anchor month before day")
        << d(2016, 4, 1) << april15 << d(2016, 4, 15) << d(2017, 3, 31);
    QTest::newRow("january anchor") << d(2016, 6, 1) << d(1999, 1, 1) << d(2016, 1, 1) << d(2016, 12, 31);
    QTest::newRow("december anchor, november")
        << d(2016, 11, 30) << d(1999, 12, 1) << d(2015, 12, 1) << d(2016, 11, 30);
    QTest::newRow("december anchor, december")
        << d(2016, 12, 1) << d(1999, 12, 1) << d(2016, 12, 1) << d(2017, 11, 30);
    // The anchor's 29 February becomes 28 February in common-year 2015, and the end is 31 January,
    // the last day of the month before the anchor month.
    QTest::newRow("leap-day anchor in a common year is clipped")
        << d(2015, 3, 1) << d(2016, 2, 29) << d(2015, 2, 28) << d(2016, 1, 31);
}

void TestKoxDate::periodsWithOtherAnchor()
{
    QFETCH(double, date);
    QFETCH(double, anchor);
    QFETCH(double, anfang);
    QFETCH(double, ende);
    QCOMPARE(dateText(PeriodenAnfang(date, anchor)), dateText(anfang));
    QCOMPARE(dateText(PeriodenEnde(date, anchor)), dateText(ende));
}

// An odd n moves to the start (1 January or 1 August) of a later or earlier school half-year. An
// even n shifts by whole years and keeps the month and day. 0 only drops the time of day.
void TestKoxDate::schulhalbjahrVerschieben_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("expected");

    const double april = d(2016, 4, 20);
    const double october = d(2016, 10, 5);
    QTest::newRow("0 keeps the date") << 0 << april + 0.5 << april;
    QTest::newRow("+1 from spring") << 1 << april << d(2016, 8, 1);
    QTest::newRow("+1 from autumn") << 1 << october << d(2017, 1, 1);
    QTest::newRow("-1 from spring") << -1 << april << d(2015, 8, 1);
    QTest::newRow("-1 from autumn") << -1 << october << d(2016, 1, 1);
    QTest::newRow("+2 keeps the day") << 2 << april << d(2017, 4, 20);
    QTest::newRow("-2 keeps the day") << -2 << october << d(2015, 10, 5);
    QTest::newRow("+3 from spring") << 3 << april << d(2017, 8, 1);
    QTest::newRow("-3 from autumn") << -3 << october << d(2015, 1, 1);
    // Two half-years from 29 February 2016 land in a common year, so the day is clipped to 28
    // February 2017.
    QTest::newRow("+2 from leap day is clipped") << 2 << d(2016, 2, 29) << d(2017, 2, 28);
    QTest::newRow("+1 from 31 July") << 1 << d(2016, 7, 31) << d(2016, 8, 1);
    // 1 August already opens the second half-year, so +1 goes to the next 1 January, while 31 July
    // still steps only to 1 August.
    QTest::newRow("+1 from 1 August") << 1 << d(2016, 8, 1) << d(2017, 1, 1);
}

void TestKoxDate::schulhalbjahrVerschieben()
{
    QFETCH(int, n);
    QFETCH(double, date);
    QFETCH(double, expected);
    QCOMPARE(dateText(SchulhalbjahrVerschieben(n, date)), dateText(expected));
}

// Expected texts are decoded from UTF-8 so that umlauts such as "März" compare correctly; texts
// runs every row under the German format settings.
void TestKoxDate::texts_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("expected");

    const double april = d(2016, 4, 4);
    auto row = [](const char *name, const char *function, double date, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(function) << date << QString::fromUtf8(expected);
    };
    row("month and year", "MonatJahrText", april, "April 2016");
    row("month name with umlaut", "MonatJahrText", d(2016, 3, 1), "März 2016");
    row("month name without padding", "MonatJahrText", d(2016, 5, 1), "Mai 2016");
    row("month and year of day zero", "MonatJahrText", 0, "Dezember 1899");
    row("month and year or empty", "MonatJahrTextLeer", april, "April 2016");
    // MonatJahrTextLeer and MonatSlashJahr give an empty string for day zero, while MonatJahrText
    // still prints December 1899.
    row("month and year of day zero is empty", "MonatJahrTextLeer", 0, "");
    row("year and month", "JahrMonatText /", april, "2016/04");
    row("year and month digits", "JahrMonatZiffern", april, "201604");
    row("year and month digits december", "JahrMonatZiffern", d(2016, 12, 1), "201612");
    row("month slash year", "MonatSlashJahr", april, "04/2016");
    row("month slash year of day zero", "MonatSlashJahr", 0, "");
    row("year", "JahrText", april, "2016");
    row("school year in April", "SchuljahrText", april, "2015/2016");
    row("school year on 31 July", "SchuljahrText", d(2016, 7, 31), "2015/2016");
    row("school year on 1 August", "SchuljahrText", d(2016, 8, 1), "2016/2017");
    row("school year in September", "SchuljahrText", d(2016, 9, 1), "2016/2017");
    row("school half-year in April", "SchulhalbjahrText", april, "01/2016 - 07/2016");
    row("school half-year on 1 August", "SchulhalbjahrText", d(2016, 8, 1), "08/2016 - 12/2016");
    row("quarter", "QuartalText -", april, "II-2016");
    row("quarter long", "QuartalLangText", april, "II.Quartal 2016");
    row("quarter IV long", "QuartalLangText", d(2016, 10, 1), "IV.Quartal 2016");
    row("quarter I long", "QuartalLangText", d(2016, 3, 31), "I.Quartal 2016");
    row("quarter III long", "QuartalLangText", d(2016, 7, 1), "III.Quartal 2016");
    row("half-year", "HalbjahrText /", april, "1/2016");
    row("half-year long", "HalbjahrLangText", april, "1. Halbjahr 2016");
    row("second half-year long", "HalbjahrLangText", d(2016, 7, 1), "2. Halbjahr 2016");
    row("week", "KalenderwocheText /", april, "14/2016");
    row("week long", "KalenderwocheLangText", april, "14. Kalenderwoche 2016");
    row("week one-digit", "KalenderwocheLangText", d(2016, 1, 4), "01. Kalenderwoche 2016");
    // KalenderwocheLangText pairs the ISO week with the date's calendar year, giving week 53 with
    // 2016 for 1 January 2016, although JahrUndKalenderwocheOf reports 2015.
    row("week 53 with the calendar year", "KalenderwocheLangText", d(2016, 1, 1), "53. Kalenderwoche 2016");
    row("twelve months", "ZwoelfMonateText", april, "04/2016 - 03/2017");
    row("twelve months short", "ZwoelfMonateTextKurz", april, "04/2016-03/2017");
    row("twelve months from January", "ZwoelfMonateText", d(2016, 1, 31), "01/2016 - 12/2016");
    row("thirteen months", "DreizehnMonateText", april, "04/2016 - 04/2017");
    row("thirteen months short", "DreizehnMonateTextKurz", april, "04/2016-04/2017");
    // MonatsZeitraumText spans from the 2nd of the date's month to the 1st of the next month, and
    // the mid-month variant from the 15th to the 14th; the Kurz forms drop the blanks around the
    // dash.
    row("month span", "MonatsZeitraumText", april, "02.04.2016 - 01.05.2016");
    row("month span short", "MonatsZeitraumTextKurz", april, "02.04.2016-01.05.2016");
    row("month span of December", "MonatsZeitraumText", d(2016, 12, 31), "02.12.2016 - 01.01.2017");
    row("mid-month span", "MonatsMitteZeitraumText", april, "15.04.2016 - 14.05.2016");
    row("mid-month span short", "MonatsMitteZeitraumTextKurz", april, "15.04.2016-14.05.2016");
    row("mid-month span of February", "MonatsMitteZeitraumText", d(2016, 2, 1), "15.02.2016 - 14.03.2016");
    row("slash text with apostrophes", "DateToSlashText '", april, "'2016/04/04'");
    row("slash text without quote", "DateToSlashText none", d(2016, 12, 31), "2016/12/31");
    // The fraction is shown as a 24-hour time with seconds; a bare date prints as midnight.
    row("clock time", "UhrzeitText", april + EncodeTime(14, 5, 9), "14:05:09");
    row("clock time midnight", "UhrzeitText", april, "00:00:00");
    row("clock time last second", "UhrzeitText", april + EncodeTime(23, 59, 59), "23:59:59");
}

void TestKoxDate::texts()
{
    QFETCH(QString, function);
    QFETCH(double, date);
    QFETCH(QString, expected);
    useGermanLocale();
    const auto it = textFunctions().find(function);
    QVERIFY2(it != textFunctions().end(), qPrintable(function));
    QCOMPARE(it->second(date), expected);
}

// This slot sets no locale, so the German names are expected under whatever settings cleanup left
// in place. MonatsName returns an empty string outside 1 to 12.
void TestKoxDate::monthNames()
{
    const QStringList expected = { u"Januar"_s, u"Februar"_s, QString::fromUtf8("März"), u"April"_s, u"Mai"_s,
        u"Juni"_s, u"Juli"_s, u"August"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Dezember"_s };
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(MonatsName(m), expected.at(m - 1));
        QCOMPARE(MonatJahrText(d(2016, m, 1)), expected.at(m - 1) + QStringLiteral(" 2016"));
    }
    QCOMPARE(MonatsName(0), QString());
    QCOMPARE(MonatsName(13), QString());
}

// Hours do not wrap at 24 and can grow past two digits (1500 minutes is 25:00, 6000 is 100:00),
// while the minutes always keep two digits.
void TestKoxDate::minutenAsHH_MM_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("five minutes") << 5 << "00:05";
    QTest::newRow("one hour") << 60 << "01:00";
    QTest::newRow("ninety") << 90 << "01:30";
    QTest::newRow("more than a day") << 1500 << "25:00";
    QTest::newRow("three-digit hours") << 6000 << "100:00";
}

void TestKoxDate::minutenAsHH_MM()
{
    QFETCH(int, minutes);
    QFETCH(QString, expected);
    QCOMPARE(MinutenAsHH_MM(minutes), expected);
}

QTEST_MAIN(TestKoxDate)
#include "tst_kox_date.moc"
