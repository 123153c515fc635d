/*
 * Qt Test cases for the platform layer: printf-style Format with locale separators, day-serial
 * date arithmetic and parsing, reading the local clock under several TZ values, DOS timestamp
 * conversion, byte-exact path decoding and encoding, and the message HandleException shows. Each
 * data function fills named columns row by row, and its test function fetches them with QFETCH.
 * init runs before every test function and installs German number and date settings, so every
 * expected string uses "." for thousands, "," for decimals and day.month.year dates.
 */
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/PathEncoding.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace kol;

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so no test depends on the locale a previous one
    // left behind.
    void init()
    {
        SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
    }

    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands without decimals") << "%.0n" << QVariantList { 1234 } << "1.234";
        // Without a precision %n gives two decimals: 1234.5 becomes "1.234,50".
        QTest::newRow("two decimals by default") << "%n" << QVariantList { 1234.5 } << "1.234,50";
        QTest::newRow("width right-aligns") << "%6.0n" << QVariantList { 1234 } << " 1.234";
        // The width 10 is narrower than the 13 characters of "-1.234.567,89", so nothing is
        // padded; the value is rounded to two decimals.
        QTest::newRow("amount") << "%10.2n" << QVariantList { -1234567.891 } << "-1.234.567,89";
        // Rounding -0.2 to no decimals must give "0" without a minus sign.
        QTest::newRow("negative zero is zero") << "%.0n" << QVariantList { -0.2 } << "0";
        QTest::newRow("strings and ints")
            << "%s: %d / %d = %n %%" << QVariantList { QStringLiteral("a"), 3, 4, 75.0 }
            << "a: 3 / 4 = 75,00 %";
        QTest::newRow("left justified") << "[%-4d]" << QVariantList { 7 } << "[7   ]";
        QTest::newRow("digits of %d") << "%.3d" << QVariantList { 7 } << "007";
        // A field with no argument left prints nothing, and the literal "|" after it remains.
        QTest::newRow("missing argument is empty") << "%s|" << QVariantList {} << "|";
    }
    void format()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(format, args), expected);
    }

    void dates()
    {
        // Serial dates count days from 1899-12-30 as day 0, so 2016-04-04 is day 42464.
        QCOMPARE(EncodeDate(1899, 12, 30), 0.0);
        QCOMPARE(EncodeDate(2016, 4, 4), 42464.0);
        // DayOfWeek numbers Sunday as 1.
        QCOMPARE(DayOfWeek(EncodeDate(2016, 4, 3)), 1); // Sunday
        // IncMonth clamps the day to the length of the target month: 31 Jan 2016 plus one month is
        // 29 Feb in the leap year, 31 Mar 2016 minus 13 months is 28 Feb 2015, and a time-of-day
        // fraction such as +0.5 is kept.
        QCOMPARE(IncMonth(EncodeDate(2016, 1, 31), 1), EncodeDate(2016, 2, 29));
        QCOMPARE(IncMonth(EncodeDate(2016, 3, 31), -13), EncodeDate(2015, 2, 28));
        QCOMPARE(IncMonth(EncodeDate(2016, 12, 15) + 0.5, 1), EncodeDate(2017, 1, 15) + 0.5);
        int y, m, d;
        DecodeDate(EncodeDate(2107, 12, 31), y, m, d);
        QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2107, 12, 31 }));
        QCOMPARE(DateToStr(EncodeDate(2016, 2, 1)), QStringLiteral("01.02.2016"));
        TDateTime parsed = 0;
        // Day and month may lack leading zeros; text that is no date and an impossible day such as
        // 31 February both return false.
        QVERIFY(TryStrToDate(QStringLiteral("1.2.2016"), parsed));
        QCOMPARE(parsed, EncodeDate(2016, 2, 1));
        QVERIFY(!TryStrToDate(QStringLiteral("morgen"), parsed));
        QVERIFY(!TryStrToDate(QStringLiteral("31.02.2016"), parsed));
    }

    // The system clock's local time, read without Qt, lies between two readings through Qt, in any zone
    // (POSIX zone texts, so that no zone database is needed), also right after the zone changed.
    void nowIsTheLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("central Europe") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
        QTest::newRow("half hour behind") << QByteArray("NST3:30NDT,M3.2.0,M11.1.0");
        QTest::newRow("three quarters ahead") << QByteArray("NPT-5:45");
        QTest::newRow("a day apart from UTC") << QByteArray("LINT-14");
        QTest::newRow("far behind") << QByteArray("BIT12");
    }
    void nowIsTheLocalTime()
    {
        QFETCH(QByteArray, zone);
        // The value and whether TZ was set at all are saved separately, so the guard can unset TZ
        // again instead of leaving it empty; without it, later tests would run in the last row's
        // zone.
        const QByteArray old = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", old);
            else
                qunsetenv("TZ");
        });
        // The clock is set to an empty value before Now is read, so Now reads the system clock in
        // the zone just set.
        SetClock({});
        // Now must lie between two Qt readings taken just before and after it; the failure text
        // prints nine decimals of the day, where one unit is about 86 microseconds.
        const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
        const TDateTime now = Now();
        const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
        QVERIFY2(before <= now && now <= after,
            qPrintable(QStringLiteral("%1 <= %2 <= %3")
                           .arg(before, 0, 'f', 9)
                           .arg(now, 0, 'f', 9)
                           .arg(after, 0, 'f', 9)));
    }

    void dosTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("expected");
        // DOS times store seconds in steps of two, so 09.9 s falls to 08 s; moments before 1980 or
        // after 2107 give 0.
        QTest::newRow("odd second floors") << QDateTime(QDate(2016, 4, 4), QTime(14, 5, 9, 900))
                                           << EncodeDate(2016, 4, 4) + EncodeTime(14, 5, 8);
        QTest::newRow("before 1980") << QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59)) << 0.0;
        QTest::newRow("after 2107") << QDateTime(QDate(2108, 1, 1), QTime(0, 0)) << 0.0;
        // 00:00:01 on the first representable day floors to midnight, the bare date.
        QTest::newRow("first day") << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)) << EncodeDate(1980, 1, 1);
    }
    void dosTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, expected);
        QCOMPARE(DosDateTimeOf(time), expected);
    }

    void pathEncodingRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Valid UTF-8 rows stand beside bytes that are not valid UTF-8 (a lone Latin-1 byte, a cut
        // sequence, an overlong form, an encoded surrogate); every row must come back byte for
        // byte after decoding and encoding.
        QTest::newRow("ascii") << QByteArray("/tmp/a.txt");
        QTest::newRow("utf-8 umlaut") << QByteArray("/tmp/\xc3\xa4.txt");
        QTest::newRow("latin-1 byte") << QByteArray("/tmp/\xe4.txt");
        QTest::newRow("truncated sequence") << QByteArray("a\xe2\x82");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80");
    }
    void pathEncodingRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodePath(DecodePath(bytes)), bytes);
    }

    void handleExceptionShowsMessageButNotForAbort()
    {
        // The script collects the message requests made while it exists, which is where
        // HandleException's output is counted.
        test::DialogScript script;
        try {
            throw EAbort();
        } catch (...) {
            // HandleException is called inside catch (...), where the exception just thrown is the
            // current one.
            HandleException();
        }
        // EAbort produces no message; EWriteError then shows its own text as an Error message.
        QCOMPARE(script.Messages().size(), 0);
        try {
            throw EWriteError(QStringLiteral("Schreibfehler"));
        } catch (...) {
            HandleException();
        }
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().at(0).text, QStringLiteral("Schreibfehler"));
        QCOMPARE(script.Messages().at(0).type, MsgDlgType::Error);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this source.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
