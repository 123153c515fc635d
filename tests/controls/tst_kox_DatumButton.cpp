// The period button: the period and caption of every kind, moving with "<" and ">", the menu of kinds and
// its rules, the texts and the SQL filter, the free range through its dialog, and a save and load through
// the parameter store. Today is always fixed through the "/Systemdatum=" switch.

#include "controls/kox_DatumButton.h"
#include "controls/kox_EingabeVonBis.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"
#include "text/kox_date.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kol;

// Checks TkolDatumButton from outside, through its setters, its three child buttons, its popup
// menu and the free-range dialog. Each test compares the reference date, the period bounds
// DatumVon/DatumBis and the texts with fixed expectations. init() runs before every test function
// and every data row and pins today to 15.04.2016, so each expected "today" comes from that date
// unless a row sets its own with setHeute before building the control. Date columns are QDate, so
// an invalid QDate can stand for "not set" or for a bound of 0; fromQDate turns it into a
// TDateTime. The range dialog is driven by withRangeDialog, and the store tests save through
// TkolParameter into the shared ini file, which they remove beforehand, then load into a freshly
// built form. The metatype declaration lets the kind enum serve as a QTest data column.
Q_DECLARE_METATYPE(kol::TkolDatumButtonModus)

namespace {

TDateTime d(int y, int m, int day)
{
    // Expected dates in the checks are built with the same EncodeDate the control is compared
    // through, so a QCOMPARE on TDateTime matches exactly.
    return EncodeDate(y, m, day);
}

TDateTime fromQDate(const QDate &date)
{
    // An invalid QDate maps to 0, the value the control reports for an unset bound, as
    // runtimeCreatedControl checks with 0.0 and the "no period" rows expect.
    return date.isValid() ? EncodeDate(date.year(), date.month(), date.day()) : 0;
}

// Moves the library's today as the command-line switch does.
void setHeute(const QDate &date)
{
    // The whole switch list is replaced, and only then is the date module initialised again; the
    // control built afterwards takes this date as today, e.g. 15.04.2016 from init().
    SetCommandLineParameters(
        QStringList { QStringLiteral("/Systemdatum=") + date.toString(QStringLiteral("dd.MM.yyyy")) });
    InitializeKoxDate();
}

QPushButton *button(TkolDatumButton &db, const char *name)
{
    // The three child buttons are found by object name, fBPrior, fBHeute and fBNext, so these
    // tests depend on those names staying as they are.
    return db.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Runs the free-range dialog that the action opens, letting drive fill and confirm or cancel it. A dialog
// that is still open afterwards is cancelled, so the test never hangs; stillOpen reports it.
void withRangeDialog(const std::function<void(TkoxEingabeVonBis *)> &drive,
    const std::function<void()> &action, bool *stillOpen = nullptr)
{
    // The script is queued with a zero timeout before action() runs, so it fires from the event
    // loop that the opened dialog spins while action() is still blocked inside it.
    QTimer::singleShot(0, [&] {
        TkoxEingabeVonBis *dialog = TkoxEingabeVonBis::Instance();
        // If no visible dialog exists when the timer fires, the script does nothing and drive is
        // never called.
        if (!dialog || !dialog->isVisible())
            return;
        drive(dialog);
        // stillOpen is read before the forced cancel, so the caller learns whether drive itself
        // left the dialog open.
        if (stillOpen)
            *stillOpen = dialog->isVisible();
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bb_Cancel")), Qt::LeftButton);
    });
    // Must come after the singleShot; the opening call does not return until the dialog is closed,
    // by drive's OK or Cancel or by the cancel above.
    action();
}

// An empty form class; the store writes under the section "Tam_Zeitraum", which matches this class
// name, and the store tests read that section back.
class Tam_Zeitraum : public QWidget
{
    Q_OBJECT

public:
    explicit Tam_Zeitraum(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

} // namespace

class tst_kox_DatumButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // All later tests need the started library environment; a failure here aborts the run.
        QVERIFY(m_env.Start());
        // Captions such as "04.04.2016" and the ini date text assume this short date format, so it
        // is checked once before any test.
        QCOMPARE(GlobalFormatSettings().shortDateFormat, QStringLiteral("dd.mm.yyyy"));
    }

    // Runs before each test function and each data row, so a row that calls setHeute itself
    // affects only that row.
    void init() { setHeute(QDate(2016, 4, 15)); }

    void runtimeCreatedControl()
    {
        // Built without a parent and never shown; the checks below are the defaults before any
        // date change.
        TkolDatumButton db;
        QCOMPARE(db.AnzeigeModus(), koldbm_Monat);
        QCOMPARE(db.Datum(), d(2016, 4, 15));
        QCOMPARE(db.DatumVon(), 0.0);
        QCOMPARE(db.DatumBis(), 0.0);
        // Until the first date change the middle caption is just "Heute" and the bounds stay 0,
        // although the kind is already month.
        QCOMPARE(db.CaptionAsString(), QStringLiteral("Heute"));
        QCOMPARE(db.BBHeuteWidth(), 120);
        QCOMPARE(db.Enabled_ZeitraumWechsel(), false);
        QCOMPARE(db.Enabled_OhneZeitraum(), false);
        QCOMPARE(db.Enabled_NextAbHeute(), false);
        QVERIFY(db.MenuItem(koldbm_Monat)->isChecked());
        // Every menu item starts hidden, because all three Enabled switches default to false.
        for (QAction *item : db.PopupMenu()->actions())
            QVERIFY2(!item->isVisible(), qPrintable(item->text()));

        QCOMPARE(button(db, "fBPrior")->text(), QStringLiteral("<"));
        QCOMPARE(button(db, "fBPrior")->toolTip(), QStringLiteral("Zurück"));
        QCOMPARE(button(db, "fBHeute")->toolTip(), QStringLiteral("Heute"));
        QCOMPARE(button(db, "fBNext")->text(), QStringLiteral(">"));
        QCOMPARE(button(db, "fBNext")->toolTip(), QStringLiteral("Vor"));
        QCOMPARE(button(db, "fBPrior")->focusPolicy(), Qt::NoFocus);

        // The first change computes the period.
        db.SetDatum(d(2016, 4, 15));
        // Setting the date to today, which it already is, still computes the month: 15.04.2016
        // gives 01.04.2016 to 30.04.2016 and the short caption MM/yyyy.
        QCOMPARE(db.DatumVon(), d(2016, 4, 1));
        QCOMPARE(db.DatumBis(), d(2016, 4, 30));
        QCOMPARE(db.CaptionAsString(), QStringLiteral("04/2016"));
    }

    void periodAndCaption_data()
    {
        // heute is today for the row and is set before the control is built; reference is the
        // expected Datum(); caption, lang and imZeitraum are the short, long and "in period"
        // texts, compared exactly, including any leading or trailing space.
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<TkolDatumButtonModus>("modus");
        QTest::addColumn<QDate>("datum"); // invalid: only the kind is set (today)
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QDate>("von"); // invalid: 0
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("imZeitraum");
        // arrows is whether both "<" and ">" are enabled; it is false for no period and for the
        // kinds counted from today.
        QTest::addColumn<bool>("arrows");

        const QDate apr15(2016, 4, 15);
        const QDate none;
        // No period: caption "Alles", both bounds 0 and empty long texts, while Datum() stays
        // today.
        QTest::newRow("0 no period") << apr15 << koldbm_Nop << none << apr15 << none << none << "Alles"
                                     << ""
                                     << "" << false;
        QTest::newRow("1 day") << apr15 << koldbm_Tag << QDate(2016, 4, 4) << QDate(2016, 4, 4)
                               << QDate(2016, 4, 4) << QDate(2016, 4, 4) << "04.04.2016"
                               << "04.04.2016"
                               << "am 04.04.2016" << true;
        // 06.04.2016 is a Wednesday; the week runs from Monday 04.04 to Sunday 10.04, calendar
        // week 14.
        QTest::newRow("2 week from Wednesday")
            << apr15 << koldbm_Woche << QDate(2016, 4, 6) << QDate(2016, 4, 6) << QDate(2016, 4, 4)
            << QDate(2016, 4, 10) << "14.KW 2016"
            << "14. Kalenderwoche 2016"
            << "in der Woche 14. Kalenderwoche 2016" << true;
        // 01.01.2016 is a Friday, so its week starts on Monday 28.12.2015; the caption still
        // carries the reference's year 2016 with week 53.
        QTest::newRow("2 week across the year")
            << apr15 << koldbm_Woche << QDate(2016, 1, 1) << QDate(2016, 1, 1) << QDate(2015, 12, 28)
            << QDate(2016, 1, 3) << "53.KW 2016"
            << "53. Kalenderwoche 2016"
            << "in der Woche 53. Kalenderwoche 2016" << true;
        QTest::newRow("3 month on today")
            << apr15 << koldbm_Monat << none << apr15 << QDate(2016, 4, 1) << QDate(2016, 4, 30) << "04/2016"
            << "April 2016"
            << "im Monat April 2016" << true;
        // 2016 is a leap year, so February ends on the 29th.
        QTest::newRow("3 month February of a leap year")
            << apr15 << koldbm_Monat << QDate(2016, 2, 10) << QDate(2016, 2, 10) << QDate(2016, 2, 1)
            << QDate(2016, 2, 29) << "02/2016"
            << "Februar 2016"
            << "im Monat Februar 2016" << true;
        QTest::newRow("4 quarter") << apr15 << koldbm_Quartal << QDate(2016, 5, 15) << QDate(2016, 5, 15)
                                   << QDate(2016, 4, 1) << QDate(2016, 6, 30) << "II/2016"
                                   << "II.Quartal 2016"
                                   << " im II.Quartal 2016" << true;
        QTest::newRow("4 last quarter") << apr15 << koldbm_Quartal << QDate(2016, 10, 1) << QDate(2016, 10, 1)
                                        << QDate(2016, 10, 1) << QDate(2016, 12, 31) << "IV/2016"
                                        << "IV.Quartal 2016"
                                        << " im IV.Quartal 2016" << true;
        // Half-years split at 1 July: April falls into 01.01 to 30.06.
        QTest::newRow("5 first half-year") << apr15 << koldbm_Halbjahr << none << apr15 << QDate(2016, 1, 1)
                                           << QDate(2016, 6, 30) << "1.HJ 2016"
                                           << "1. Halbjahr 2016"
                                           << " im 1. Halbjahr 2016" << true;
        QTest::newRow("5 second half-year")
            << apr15 << koldbm_Halbjahr << QDate(2016, 10, 1) << QDate(2016, 10, 1) << QDate(2016, 7, 1)
            << QDate(2016, 12, 31) << "2.HJ 2016"
            << "2. Halbjahr 2016"
            << " im 2. Halbjahr 2016" << true;
        QTest::newRow("6 year") << apr15 << koldbm_Jahr << none << apr15 << QDate(2016, 1, 1)
                                << QDate(2016, 12, 31) << "2016"
                                << "Jahr 2016"
                                << "im Jahr 2016" << true;
        // The kindergarten year starts on 1 August, so 15.04.2016 belongs to 01.08.2015 to
        // 31.07.2016.
        QTest::newRow("7 kindergarten year before August")
            << apr15 << koldbm_KitaJahr << none << apr15 << QDate(2015, 8, 1) << QDate(2016, 7, 31)
            << "2015/2016"
            << "Kindergartenjahr 2015/2016"
            << "im Kindergartenjahr 2015/2016" << true;
        QTest::newRow("7 kindergarten year from 1 August")
            << apr15 << koldbm_KitaJahr << QDate(2016, 8, 1) << QDate(2016, 8, 1) << QDate(2016, 8, 1)
            << QDate(2017, 7, 31) << "2016/2017"
            << "Kindergartenjahr 2016/2017"
            << "im Kindergartenjahr 2016/2017" << true;
        // Twelve months end at the close of the reference month and start eleven months earlier:
        // 15.04.2016 gives 01.05.2015 to 30.04.2016, and Datum() moves to that start.
        QTest::newRow("8 twelve months on 15 April 2016")
            << apr15 << koldbm_12Monate << none << QDate(2015, 5, 1) << QDate(2015, 5, 1)
            << QDate(2016, 4, 30) << "05/2015-04/2016"
            << "05/2015 - 04/2016"
            << "im Zeitraum 05/2015 - 04/2016" << true;
        // Thirteen months reach back one month further: 01.04.2015 to 30.04.2016, with Datum() on
        // the start again.
        QTest::newRow("9 thirteen months") << apr15 << koldbm_13Monate << none << QDate(2015, 4, 1)
                                           << QDate(2015, 4, 1) << QDate(2016, 4, 30) << "04/2015-04/2016"
                                           << "04/2015 - 04/2016"
                                           << "im Zeitraum 04/2015 - 04/2016" << true;
        // Kindergarten half-years are August to December and January to July.
        QTest::newRow("10 kindergarten half-year in September")
            << apr15 << koldbm_KitaHalbJahr << QDate(2016, 9, 15) << QDate(2016, 9, 15) << QDate(2016, 8, 1)
            << QDate(2016, 12, 31) << "08/2016 - 12/2016"
            << "Kindergartenhalbjahr 08/2016 - 12/2016"
            << "im Kindergartenhalbjahr 08/2016 - 12/2016" << true;
        QTest::newRow("10 kindergarten half-year in April")
            << apr15 << koldbm_KitaHalbJahr << none << apr15 << QDate(2016, 1, 1) << QDate(2016, 7, 31)
            << "01/2016 - 07/2016"
            << "Kindergartenhalbjahr 01/2016 - 07/2016"
            << "im Kindergartenhalbjahr 01/2016 - 07/2016" << true;
        // Kinds counted from today ignore SetDatum: 01.01.2020 is passed but Datum() stays on
        // today 04.04.2016, and seven days end on 11.04.2016.
        QTest::newRow("12 seven days on 4 April 2016, the date ignored")
            << QDate(2016, 4, 4) << koldbm_Next7days << QDate(2020, 1, 1) << QDate(2016, 4, 4)
            << QDate(2016, 4, 4) << QDate(2016, 4, 11) << "7 Tage ab heute "
            << "7 Tage ab heute"
            << "7 Tage ab heute " << false;
        QTest::newRow("13 one month") << apr15 << koldbm_Next1Month << QDate(2016, 1, 1) << apr15 << apr15
                                      << QDate(2016, 5, 15) << "1 Monat ab heute"
                                      << "1 Monat ab heute"
                                      << "1 Monat ab heute" << false;
        // One month from 31 January is clipped to the last day of February, 29.02.2016 in this
        // leap year.
        QTest::newRow("13 one month from 31 January clips")
            << QDate(2016, 1, 31) << koldbm_Next1Month << none << QDate(2016, 1, 31) << QDate(2016, 1, 31)
            << QDate(2016, 2, 29) << "1 Monat ab heute"
            << "1 Monat ab heute"
            << "1 Monat ab heute" << false;
        QTest::newRow("14 two months") << apr15 << koldbm_Next2Month << none << apr15 << apr15
                                       << QDate(2016, 6, 15) << "2 Monate ab heute"
                                       << "2 Monate ab heute"
                                       << "2 Monate ab heute" << false;
        QTest::newRow("15 three months") << apr15 << koldbm_Next3Month << none << apr15 << apr15
                                         << QDate(2016, 7, 15) << "3 Monate ab heute"
                                         << "3 Monate ab heute"
                                         << "3 Monate ab heute" << false;
        QTest::newRow("16 six months") << apr15 << koldbm_Next6Month << none << apr15 << apr15
                                       << QDate(2016, 10, 15) << "6 Monate ab heute"
                                       << "6 Monate ab heute"
                                       << "6 Monate ab heute" << false;
        QTest::newRow("17 twelve months") << apr15 << koldbm_Next12Month << none << apr15 << apr15
                                          << QDate(2017, 4, 15) << "12 Monate ab heute"
                                          << "12 Monate ab heute"
                                          << "12 Monate ab heute" << false;
        QTest::newRow("18 thirteen months") << apr15 << koldbm_Next13Month << none << apr15 << apr15
                                            << QDate(2017, 5, 15) << "13 Monate ab heute"
                                            << "13 Monate ab heute"
                                            << "13 Monate ab heute" << false;
        // For the 2nd-to-1st span, 01.04.2016 still belongs to the span that began on 02.03; the
        // long texts are built from the reference's own month, 02.04 to 01.05, and so differ from
        // the bounds here.
        QTest::newRow("19 on 1 April 2016 starts in March")
            << apr15 << koldbm_02terbis01ter << QDate(2016, 4, 1) << QDate(2016, 4, 1) << QDate(2016, 3, 2)
            << QDate(2016, 4, 1) << "02.03.2016-01.04.2016"
            << "02.04.2016 - 01.05.2016"
            << "im Zeitraum 02.04.2016-01.05.2016" << true;
        QTest::newRow("19 on 2 April 2016")
            << apr15 << koldbm_02terbis01ter << QDate(2016, 4, 2) << QDate(2016, 4, 2) << QDate(2016, 4, 2)
            << QDate(2016, 5, 1) << "02.04.2016-01.05.2016"
            << "02.04.2016 - 01.05.2016"
            << "im Zeitraum 02.04.2016-01.05.2016" << true;
        // In January the span reaches back across the year to 02.12.2015, while the long texts
        // again use January.
        QTest::newRow("19 in January starts in December")
            << apr15 << koldbm_02terbis01ter << QDate(2016, 1, 1) << QDate(2016, 1, 1) << QDate(2015, 12, 2)
            << QDate(2016, 1, 1) << "02.12.2015-01.01.2016"
            << "02.01.2016 - 01.02.2016"
            << "im Zeitraum 02.01.2016-01.02.2016" << true;
        // 14.04 closes the span that started on 15.03; the long texts use 15.04 to 14.05.
        QTest::newRow("20 on 14 April 2016 starts in March")
            << apr15 << koldbm_15terbis14ter << QDate(2016, 4, 14) << QDate(2016, 4, 14) << QDate(2016, 3, 15)
            << QDate(2016, 4, 14) << "15.03.2016-14.04.2016"
            << "15.04.2016 - 14.05.2016"
            << "im Zeitraum 15.04.2016-14.05.2016" << true;
        QTest::newRow("20 on 15 April 2016") << apr15 << koldbm_15terbis14ter << none << apr15 << apr15
                                             << QDate(2016, 5, 14) << "15.04.2016-14.05.2016"
                                             << "15.04.2016 - 14.05.2016"
                                             << "im Zeitraum 15.04.2016-14.05.2016" << true;
        // 31.01 is on or after the 15th, so the span starts on 15.01 and ends on 14.02.
        QTest::newRow("20 on 15 January 2016 ends in February")
            << apr15 << koldbm_15terbis14ter << QDate(2016, 1, 31) << QDate(2016, 1, 31) << QDate(2016, 1, 15)
            << QDate(2016, 2, 14) << "15.01.2016-14.02.2016"
            << "15.01.2016 - 14.02.2016"
            << "im Zeitraum 15.01.2016-14.02.2016" << true;
    }

    void periodAndCaption()
    {
        QFETCH(QDate, heute);
        QFETCH(TkolDatumButtonModus, modus);
        QFETCH(QDate, datum);
        QFETCH(QDate, reference);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QString, caption);
        QFETCH(QString, lang);
        QFETCH(QString, imZeitraum);
        QFETCH(bool, arrows);

        // Today must be set before the control exists, because a new control takes today as its
        // reference date.
        setHeute(heute);
        TkolDatumButton db;
        // The kind is set before the date: setting a kind moves the reference to today, so the
        // reverse order would lose the row's date.
        db.SetAnzeigeModus(modus);
        if (datum.isValid())
            db.SetDatum(fromQDate(datum));

        QCOMPARE(db.AnzeigeModus(), modus);
        QCOMPARE(db.Datum(), fromQDate(reference));
        QCOMPARE(db.DatumVon(), fromQDate(von));
        QCOMPARE(db.DatumBis(), fromQDate(bis));
        QCOMPARE(db.CaptionAsString(), caption);
        QCOMPARE(db.CaptionLangAsString(), lang);
        QCOMPARE(db.CaptionImZeitraum(), imZeitraum);
        QCOMPARE(button(db, "fBPrior")->isEnabled(), arrows);
        QCOMPARE(button(db, "fBNext")->isEnabled(), arrows);
        // Only no period counts as "without a period".
        QCOMPARE(db.isMitZeitraum(), modus != koldbm_Nop);
        // Exactly one menu item is checked, the one for the current kind.
        for (int m = 0; m < koldbm_Count; ++m)
            QCOMPARE(db.MenuItem(TkolDatumButtonModus(m))->isChecked(), m == modus);
    }

    void nextAndPrior_data()
    {
        // Each row sets a kind and a start date, moves once forward (1) or back (-1), and checks
        // the new reference and bounds; today stays 15.04.2016 from init().
        QTest::addColumn<TkolDatumButtonModus>("modus");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QDate>("datum"); // invalid: not checked
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");

        // Day forward across the year end: 31.12.2016 becomes 01.01.2017.
        QTest::newRow("day forward") << koldbm_Tag << QDate(2016, 12, 31) << 1 << QDate(2017, 1, 1)
                                     << QDate(2017, 1, 1) << QDate(2017, 1, 1);
        QTest::newRow("week back") << koldbm_Woche << QDate(2016, 4, 6) << -1 << QDate(2016, 3, 30)
                                   << QDate(2016, 3, 28) << QDate(2016, 4, 3);
        // Month steps keep the day when possible and clip it otherwise: 31.01 + 1 month gives
        // 29.02, and 31.03 - 1 month gives 29.02 as well.
        QTest::newRow("month from 31 January clips to 29 February")
            << koldbm_Monat << QDate(2016, 1, 31) << 1 << QDate(2016, 2, 29) << QDate(2016, 2, 1)
            << QDate(2016, 2, 29);
        QTest::newRow("month back from 31 March")
            << koldbm_Monat << QDate(2016, 3, 31) << -1 << QDate(2016, 2, 29) << QDate(2016, 2, 1)
            << QDate(2016, 2, 29);
        QTest::newRow("quarter forward") << koldbm_Quartal << QDate(2016, 4, 15) << 1 << QDate(2016, 7, 15)
                                         << QDate(2016, 7, 1) << QDate(2016, 9, 30);
        QTest::newRow("half-year back into last year")
            << koldbm_Halbjahr << QDate(2016, 4, 15) << -1 << QDate(2015, 10, 15) << QDate(2015, 7, 1)
            << QDate(2015, 12, 31);
        // A year step from 29.02.2016 lands on 28.02.2017, the last day of that February.
        QTest::newRow("year forward from 29 February")
            << koldbm_Jahr << QDate(2016, 2, 29) << 1 << QDate(2017, 2, 28) << QDate(2017, 1, 1)
            << QDate(2017, 12, 31);
        // The reference moves a year to 15.04.2017, which lies in the kindergarten year 01.08.2016
        // to 31.07.2017.
        QTest::newRow("kindergarten year forward")
            << koldbm_KitaJahr << QDate(2016, 4, 15) << 1 << QDate(2017, 4, 15) << QDate(2016, 8, 1)
            << QDate(2017, 7, 31);
        // The 12 and 13 months move by a whole period in both directions.
        QTest::newRow("twelve months forward")
            << koldbm_12Monate << QDate(2016, 4, 15) << 1 << QDate(2016, 5, 1) << QDate(2016, 5, 1)
            << QDate(2017, 4, 30);
        // Setting 15.04.2016 puts the reference on 01.05.2015; going back twelve months gives
        // 01.05.2014 and the period 01.05.2014 to 30.04.2015.
        QTest::newRow("twelve months back") << koldbm_12Monate << QDate(2016, 4, 15) << -1
                                            << QDate(2014, 5, 1) << QDate(2014, 5, 1) << QDate(2015, 4, 30);
        // The reference 01.04.2015 plus thirteen months is 01.05.2016, so the period runs
        // 01.05.2016 to 31.05.2017.
        QTest::newRow("thirteen months forward")
            << koldbm_13Monate << QDate(2016, 4, 15) << 1 << QDate(2016, 5, 1) << QDate(2016, 5, 1)
            << QDate(2017, 5, 31);
        // 01.04.2015 minus thirteen months is 01.03.2014, giving 01.03.2014 to 31.03.2015.
        QTest::newRow("thirteen months back") << koldbm_13Monate << QDate(2016, 4, 15) << -1
                                              << QDate(2014, 3, 1) << QDate(2014, 3, 1) << QDate(2015, 3, 31);
        // Only the bounds are checked for the kindergarten half-year; an invalid datum skips the
        // reference check.
        QTest::newRow("kindergarten half-year September to January")
            << koldbm_KitaHalbJahr << QDate(2016, 9, 15) << 1 << QDate() << QDate(2017, 1, 1)
            << QDate(2017, 7, 31);
        QTest::newRow("kindergarten half-year January back to August")
            << koldbm_KitaHalbJahr << QDate(2017, 1, 10) << -1 << QDate() << QDate(2016, 8, 1)
            << QDate(2016, 12, 31);
        // The span 02.03 to 01.04 moves one month: reference 01.05.2016, span 02.04 to 01.05.
        QTest::newRow("2nd to 1st forward") << koldbm_02terbis01ter << QDate(2016, 4, 1) << 1
                                            << QDate(2016, 5, 1) << QDate(2016, 4, 2) << QDate(2016, 5, 1);
        // 14.04 lies in 15.03 to 14.04; one month back gives reference 14.03 and span 15.02 to
        // 14.03.
        QTest::newRow("15th to 14th back") << koldbm_15terbis14ter << QDate(2016, 4, 14) << -1
                                           << QDate(2016, 3, 14) << QDate(2016, 2, 15) << QDate(2016, 3, 14);
        // Next() without a period leaves the date where it was and the bounds at 0.
        QTest::newRow("no period stays")
            << koldbm_Nop << QDate(2016, 4, 15) << 1 << QDate(2016, 4, 15) << QDate() << QDate();
        // Calling Prior() or Next() directly on the kinds counted from today moves nothing; the
        // period stays today plus seven days or six months.
        QTest::newRow("seven days stay") << koldbm_Next7days << QDate(2016, 4, 15) << -1 << QDate(2016, 4, 15)
                                         << QDate(2016, 4, 15) << QDate(2016, 4, 22);
        QTest::newRow("six months stay") << koldbm_Next6Month << QDate(2016, 4, 15) << 1 << QDate(2016, 4, 15)
                                         << QDate(2016, 4, 15) << QDate(2016, 10, 15);
    }

    void nextAndPrior()
    {
        QFETCH(TkolDatumButtonModus, modus);
        QFETCH(QDate, start);
        QFETCH(int, direction);
        QFETCH(QDate, datum);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);

        TkolDatumButton db;
        db.SetAnzeigeModus(modus);
        db.SetDatum(fromQDate(start));
        // The sign of direction picks the call; 0 would count as back.
        if (direction > 0)
            db.Next();
        else
            db.Prior();
        // Datum() is checked only when the row gives a valid date.
        if (datum.isValid())
            QCOMPARE(db.Datum(), fromQDate(datum));
        QCOMPARE(db.DatumVon(), fromQDate(von));
        QCOMPARE(db.DatumBis(), fromQDate(bis));
    }

    void buttonsMoveAndReturnToToday()
    {
        TkolDatumButton db;
        db.show();
        db.SetAnzeigeModus(koldbm_Monat);
        // Two clicks on ">" move the month from April to June; one "<" returns to May.
        QTest::mouseClick(button(db, "fBNext"), Qt::LeftButton);
        QTest::mouseClick(button(db, "fBNext"), Qt::LeftButton);
        QCOMPARE(db.CaptionAsString(), QStringLiteral("06/2016"));
        QTest::mouseClick(button(db, "fBPrior"), Qt::LeftButton);
        QCOMPARE(db.CaptionAsString(), QStringLiteral("05/2016"));
        // In month mode the middle button returns to today's month; in free range it opens the
        // range dialog instead, as freeRangeFromTheMenu shows.
        QTest::mouseClick(button(db, "fBHeute"), Qt::LeftButton);
        QCOMPARE(db.Datum(), d(2016, 4, 15));
        QCOMPARE(db.CaptionAsString(), QStringLiteral("04/2016"));

        // Disabled arrows for the kinds counted from today: a click does nothing.
        db.SetAnzeigeModus(koldbm_Next7days);
        // The arrow is disabled for this kind, so the click delivers nothing and the period still
        // starts on today.
        QTest::mouseClick(button(db, "fBNext"), Qt::LeftButton);
        QCOMPARE(db.DatumVon(), d(2016, 4, 15));
    }

    void changingTheKindMovesToToday()
    {
        TkolDatumButton db;
        // The 2010 date is set under the year kind; switching to quarter drops it and moves to
        // today, so the quarter shown is II/2016.
        db.SetAnzeigeModus(koldbm_Jahr);
        db.SetDatum(d(2010, 6, 1));
        db.SetAnzeigeModus(koldbm_Quartal);
        QCOMPARE(db.Datum(), d(2016, 4, 15));
        QCOMPARE(db.CaptionAsString(), QStringLiteral("II/2016"));
    }

    void menuItemsInOrder()
    {
        TkolDatumButton db;
        // The menu order differs from the enum order, so this list and kinds below must be changed
        // together.
        const QStringList expected {
            QStringLiteral("ohne Zeitraum"),
            QStringLiteral("Zeitraum ein Jahr"),
            QStringLiteral("Zeitraum ein halbes Jahr"),
            QStringLiteral("Zeitraum ein Quartal"),
            QStringLiteral("Zeitraum ein Monat"),
            QStringLiteral("Zeitraum vom 02. bis 01."),
            QStringLiteral("Zeitraum vom 15. bis 14."),
            QStringLiteral("Zeitraum eine Woche"),
            QStringLiteral("Zeitraum ein Tag"),
            QStringLiteral("Zeitraum ein Kindergartenhalbjahr"),
            QStringLiteral("Zeitraum ein Kindergartenjahr"),
            QStringLiteral("Zeitraum 12 Monate"),
            QStringLiteral("Zeitraum 13 Monate"),
            QStringLiteral("7 Tage ab heute"),
            QStringLiteral("1 Monat ab heute"),
            QStringLiteral("2 Monate ab heute"),
            QStringLiteral("3 Monate ab heute"),
            QStringLiteral("6 Monate ab heute"),
            QStringLiteral("12 Monate ab heute"),
            QStringLiteral("13 Monate ab heute"),
            QStringLiteral("freier Zeitraum"),
        };
        QStringList captions;
        for (QAction *item : db.PopupMenu()->actions())
            captions << item->text();
        QCOMPARE(captions, expected);

        // Each item sets its kind.
        const TkolDatumButtonModus kinds[]
            = { koldbm_Nop, koldbm_Jahr, koldbm_Halbjahr, koldbm_Quartal, koldbm_Monat, koldbm_02terbis01ter,
                  koldbm_15terbis14ter, koldbm_Woche, koldbm_Tag, koldbm_KitaHalbJahr, koldbm_KitaJahr,
                  koldbm_12Monate, koldbm_13Monate, koldbm_Next7days, koldbm_Next1Month, koldbm_Next2Month,
                  koldbm_Next3Month, koldbm_Next6Month, koldbm_Next12Month, koldbm_Next13Month };
        const QList<QAction *> items = db.PopupMenu()->actions();
        for (int i = 0; i < int(std::size(kinds)); ++i) {
            // Triggering works although the items are hidden by default; MenuItem(kind) must
            // return the very QAction at that menu position.
            items.at(i)->trigger();
            QCOMPARE(db.AnzeigeModus(), kinds[i]);
            QCOMPARE(db.MenuItem(kinds[i]), items.at(i));
            QVERIFY(items.at(i)->isChecked());
        }
    }

    void menuWidensTheMiddleButton_data()
    {
        QTest::addColumn<TkolDatumButtonModus>("modus");
        QTest::addColumn<int>("width");
        // The four kinds with long captions widen the middle button to 100; month and year leave
        // 80.
        QTest::newRow("2nd to 1st") << koldbm_02terbis01ter << 100;
        QTest::newRow("15th to 14th") << koldbm_15terbis14ter << 100;
        QTest::newRow("12 months") << koldbm_12Monate << 100;
        QTest::newRow("13 months") << koldbm_13Monate << 100;
        QTest::newRow("month keeps its width") << koldbm_Monat << 80;
        QTest::newRow("year keeps its width") << koldbm_Jahr << 80;
    }

    void menuWidensTheMiddleButton()
    {
        QFETCH(TkolDatumButtonModus, modus);
        QFETCH(int, width);
        TkolDatumButton db;
        db.show();
        // On a shown control the total width is the middle width plus two arrows of 24, the
        // default height.
        db.SetBBHeuteWidth(80);
        QCOMPARE(db.width(), 80 + 2 * 24);
        db.MenuItem(modus)->trigger();
        QCOMPARE(db.BBHeuteWidth(), width);
        QCOMPARE(db.width(), width + 2 * 24);

        // A wider button is never narrowed.
        db.SetBBHeuteWidth(150);
        db.MenuItem(modus)->trigger();
        QCOMPARE(db.BBHeuteWidth(), 150);
    }

    void menuVisibility_data()
    {
        QTest::addColumn<bool>("wechsel");
        QTest::addColumn<bool>("ohne");
        QTest::addColumn<bool>("nextAbHeute");
        // Each of the three bits is one switch: mask 5 means Wechsel on, OhneZeitraum off,
        // NextAbHeute on.
        for (int mask = 0; mask < 8; ++mask) {
            const bool w = mask & 1, o = mask & 2, n = mask & 4;
            QTest::addRow("Wechsel %d, OhneZeitraum %d, NextAbHeute %d", w, o, n) << w << o << n;
        }
    }

    void menuVisibility()
    {
        QFETCH(bool, wechsel);
        QFETCH(bool, ohne);
        QFETCH(bool, nextAbHeute);
        auto check = [&](TkolDatumButton &db) {
            // The no-period item needs both Wechsel and OhneZeitraum.
            QCOMPARE(db.MenuItem(koldbm_Nop)->isVisible(), wechsel && ohne);
            // Each kind in the enum range from koldbm_Tag to koldbm_FreierZeitraum follows Wechsel
            // alone, as do the two monthly spans.
            for (int m = koldbm_Tag; m <= koldbm_FreierZeitraum; ++m)
                QCOMPARE(db.MenuItem(TkolDatumButtonModus(m))->isVisible(), wechsel);
            QCOMPARE(db.MenuItem(koldbm_02terbis01ter)->isVisible(), wechsel);
            QCOMPARE(db.MenuItem(koldbm_15terbis14ter)->isVisible(), wechsel);
            // The kinds counted from today need both Wechsel and NextAbHeute.
            for (int m = koldbm_Next7days; m <= koldbm_Next13Month; ++m)
                QCOMPARE(db.MenuItem(TkolDatumButtonModus(m))->isVisible(), wechsel && nextAbHeute);
        };
        // The result does not depend on the order in which the host sets the three switches.
        TkolDatumButton first;
        first.SetEnabled_ZeitraumWechsel(wechsel);
        first.SetEnabled_OhneZeitraum(ohne);
        first.SetEnabled_NextAbHeute(nextAbHeute);
        check(first);
        TkolDatumButton last;
        last.SetEnabled_OhneZeitraum(ohne);
        last.SetEnabled_NextAbHeute(nextAbHeute);
        // Wechsel is switched on and then set to its final value last, so switching it off again
        // must hide the items that switching it on showed.
        last.SetEnabled_ZeitraumWechsel(true);
        last.SetEnabled_ZeitraumWechsel(wechsel);
        check(last);
        QCOMPARE(last.Enabled_ZeitraumWechsel(), wechsel);
        QCOMPARE(last.Enabled_OhneZeitraum(), ohne);
        QCOMPARE(last.Enabled_NextAbHeute(), nextAbHeute);
    }

    void disableModusKleiner_data()
    {
        QTest::addColumn<TkolDatumButtonModus>("limit");
        QTest::addColumn<bool>("nextAbHeute");
        // The lists hold enum ordinals, cast back with TkolDatumButtonModus(m); ordinals in
        // neither list are not checked.
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<QList<int>>("disabled");
        QTest::newRow("month, without the kinds from today")
            << koldbm_Monat << false << QList<int> { 4, 5, 6, 7, 8, 9, 10, 11 }
            << QList<int> { 0, 1, 2, 12, 13, 14, 15, 16, 17, 18 };
        QTest::newRow("month, with the kinds from today")
            << koldbm_Monat << true << QList<int> { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }
            << QList<int> { 0, 1, 2 };
        QTest::newRow("year") << koldbm_Jahr << true << QList<int> { 6, 7, 8, 9, 10, 11, 12, 18 }
                              << QList<int> { 0, 1, 2, 4, 5 };
        QTest::newRow("day enables all but no period")
            << koldbm_Tag << true << QList<int> { 1, 2, 4, 5, 11, 12, 18 } << QList<int> { 0 };
        QTest::newRow("free range") << koldbm_FreierZeitraum << false << QList<int> { 11 }
                                    << QList<int> { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 18 };
    }

    void disableModusKleiner()
    {
        QFETCH(TkolDatumButtonModus, limit);
        QFETCH(bool, nextAbHeute);
        QFETCH(QList<int>, enabled);
        QFETCH(QList<int>, disabled);
        TkolDatumButton db;
        // Hidden menu items always read as disabled: show them all.
        db.SetEnabled_ZeitraumWechsel(true);
        db.SetEnabled_OhneZeitraum(true);
        // NextAbHeute comes from the row, so the rows with false expect the kinds counted from
        // today to stay disabled, since they stay hidden.
        db.SetEnabled_NextAbHeute(nextAbHeute);
        // The month and the two monthly spans keep whatever state they had.
        db.MenuItem(koldbm_Monat)->setEnabled(false);
        db.MenuItem(koldbm_02terbis01ter)->setEnabled(true);
        db.MenuItem(koldbm_15terbis14ter)->setEnabled(false);
        // The same three preset states are checked below for every limit, so the call must leave
        // these items untouched.
        db.DisableModusKleiner(limit);
        for (int m : enabled)
            QVERIFY2(db.MenuItem(TkolDatumButtonModus(m))->isEnabled(), qPrintable(QString::number(m)));
        for (int m : disabled)
            QVERIFY2(!db.MenuItem(TkolDatumButtonModus(m))->isEnabled(), qPrintable(QString::number(m)));
        QVERIFY(!db.MenuItem(koldbm_Monat)->isEnabled());
        QVERIFY(db.MenuItem(koldbm_02terbis01ter)->isEnabled());
        QVERIFY(!db.MenuItem(koldbm_15terbis14ter)->isEnabled());
    }

    void onDatumChangedOnlyOnceShown()
    {
        TkolDatumButton db;
        QList<TDateTime> seen;
        // The handler receives the reference date by non-const reference.
        db.SetOnDatumChanged([&](TDateTime &aDatum) { seen << aDatum; });
        db.SetAnzeigeModus(koldbm_Jahr);
        db.SetDatum(d(2015, 3, 1));
        // While the control has never been shown, changes run without calling the handler.
        QVERIFY(seen.isEmpty());

        db.show();
        // A shown control defaults to 24 high and 170 wide, the middle width 120 plus 50.
        QCOMPARE(db.height(), 24);
        QCOMPARE(db.width(), 120 + 50);
        db.SetDatum(d(2014, 3, 1));
        // The handler is called once for each change: 01.03.2014 from SetDatum, then 01.03.2015
        // from one year forward.
        db.Next();
        QCOMPARE(seen, (QList<TDateTime> { d(2014, 3, 1), d(2015, 3, 1) }));

        // The handler may change the reference date; the period stays as computed.
        db.SetOnDatumChanged([](TDateTime &aDatum) { aDatum = EncodeDate(2000, 1, 1); });
        db.SetDatum(d(2016, 5, 5));
        // The handler's 2000 date replaces Datum(), but the bounds were already computed from
        // 05.05.2016, so DatumVon stays 01.01.2016.
        QCOMPARE(db.Datum(), d(2000, 1, 1));
        QCOMPARE(db.DatumVon(), d(2016, 1, 1));
    }

    void arrangement()
    {
        TkolDatumButton db;
        db.show();
        db.resize(200, 30);
        // The arrows are square, with a side equal to the control's height: 30 here.
        QCOMPARE(button(db, "fBPrior")->geometry(), QRect(0, 0, 30, 30));
        QCOMPARE(button(db, "fBNext")->geometry(), QRect(170, 0, 30, 30));
        // The middle button fills the gap with one pixel to each side: 200 - 30 - 30 - 2 = 138
        // wide, starting at x = 31.
        QCOMPARE(button(db, "fBHeute")->geometry(), QRect(31, 0, 200 - 30 - 30 - 2, 30));
        db.SetBBHeuteWidth(150);
        // Setting the middle width resizes the whole control to 150 + 2 * 30 = 210, moving ">" to
        // x = 180.
        QCOMPARE(db.width(), 150 + 2 * 30);
        QCOMPARE(button(db, "fBNext")->geometry(), QRect(180, 0, 30, 30));
    }

    void enabledCoversTheButtons()
    {
        TkolDatumButton db;
        // No period leaves the arrows disabled before SetEnabled is called.
        db.SetAnzeigeModus(koldbm_Nop);
        db.SetEnabled(false);
        QVERIFY(!db.isEnabled());
        // Disabling the control disables its child buttons with it.
        QVERIFY(!button(db, "fBHeute")->isEnabled());
        db.SetEnabled(true);
        // After re-enabling, all three buttons read enabled, including the arrows that the
        // no-period kind otherwise leaves disabled.
        for (const char *name : { "fBPrior", "fBHeute", "fBNext" })
            QVERIFY2(button(db, name)->isEnabled(), name);
    }

    void texts()
    {
        TkolDatumButton db;
        db.SetAnzeigeModus(koldbm_Monat);
        // All texts below derive from the April 2016 period set above; the kindergarten year of
        // 15.04.2016 starts on 01.08.2015.
        QCOMPARE(db.VonBisAsString(), QStringLiteral("01.04.2016 - 30.04.2016"));
        QCOMPARE(db.VonAsJahr(), QStringLiteral("2016"));
        QCOMPARE(db.VonAsJJJJMM(), QStringLiteral("201604"));
        QCOMPARE(db.VonAsJJJJ_MM(), QStringLiteral("2016_04"));
        QCOMPARE(db.VonAsMMJJJJ(), QStringLiteral("04/2016"));
        QCOMPARE(db.VonAsMonat_Jahr(), QStringLiteral("April 2016"));
        QCOMPARE(db.QuartalLang(), QStringLiteral("II.Quartal 2016"));
        QCOMPARE(db.ErsterDiesesJahr(), d(2016, 1, 1));
        QCOMPARE(db.LetzterDiesesJahr(), d(2016, 12, 31));
        QCOMPARE(db.ErsterDiesesKitaJahr(), d(2015, 8, 1));
        // DaysBetween is DatumBis minus DatumVon, 30.04 - 01.04 = 29, so a one-day period gives 0.
        QCOMPARE(db.DaysBetween(), 29);

        db.SetAnzeigeModus(koldbm_Nop);
        // Without a period the month text is empty and the day count is 0.
        QCOMPARE(db.VonAsMonat_Jahr(), QString());
        QCOMPARE(db.DaysBetween(), 0);
    }

    void dateBetween_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("inside");
        // Both bounds of the April period count as inside; the days just outside do not.
        QTest::newRow("first day") << QDate(2016, 4, 1) << true;
        QTest::newRow("last day") << QDate(2016, 4, 30) << true;
        QTest::newRow("day before") << QDate(2016, 3, 31) << false;
        QTest::newRow("day after") << QDate(2016, 5, 1) << false;
    }

    void dateBetween()
    {
        QFETCH(QDate, date);
        QFETCH(bool, inside);
        TkolDatumButton db;
        db.SetAnzeigeModus(koldbm_Monat);
        QCOMPARE(db.DateBetween(fromQDate(date)), inside);
    }

    void sqlFilter_data()
    {
        QTest::addColumn<TkolDatumButtonModus>("modus");
        // Plain double, so a time of day can be added to the date.
        QTest::addColumn<double>("datum");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::newRow("April 2016")
            << koldbm_Monat << d(2016, 4, 15) << "BELEG_DATUM"
            << "(CAST(BELEG_DATUM AS DATE) BETWEEN \"2016/04/01\" AND \"2016/04/30\")";
        // The 0.75-day time part, 18:00, is dropped, so the day period is still 04.04 to 04.04.
        QTest::newRow("a day with a time of day")
            << koldbm_Tag << d(2016, 4, 4) + 0.75 << "b.DATUM"
            << "(CAST(b.DATUM AS DATE) BETWEEN \"2016/04/04\" AND \"2016/04/04\")";
        // The field name is inserted as given, with the bounds as yyyy/MM/dd in double quotes and
        // the field cast to DATE.
        QTest::newRow("year") << koldbm_Jahr << d(2016, 4, 15) << "D"
                              << "(CAST(D AS DATE) BETWEEN \"2016/01/01\" AND \"2016/12/31\")";
        // Without a period the filter is empty, so the caller gets no condition at all.
        QTest::newRow("no period") << koldbm_Nop << d(2016, 4, 15) << "BELEG_DATUM"
                                   << "";
    }

    void sqlFilter()
    {
        QFETCH(TkolDatumButtonModus, modus);
        QFETCH(double, datum);
        QFETCH(QString, field);
        QFETCH(QString, filter);
        TkolDatumButton db;
        db.SetAnzeigeModus(modus);
        db.SetDatum(datum);
        QCOMPARE(db.GetSQLFIBFilterDateBetween(field), filter);
    }

    void freeRangeFromTheMenu()
    {
        // script's Messages() must still be empty after the range is confirmed below.
        test::DialogScript script;
        TkolDatumButton db;
        db.show();
        // Needed so that the free-range menu item is visible.
        db.SetEnabled_ZeitraumWechsel(true);
        QList<TDateTime> seen;
        db.SetOnDatumChanged([&](TDateTime &aDatum) { seen << aDatum; });

        // Cancelling changes nothing.
        QString shownVon = QStringLiteral("<not shown>");
        withRangeDialog(
            [&](TkoxEingabeVonBis *dialog) {
                shownVon = dialog->EdVon()->text();
                dialog->EdVon()->setText(QStringLiteral("01.01.2016"));
                QTest::mouseClick(
                    dialog->findChild<QPushButton *>(QStringLiteral("bb_Cancel")), Qt::LeftButton);
            },
            [&] { db.MenuItem(koldbm_FreierZeitraum)->trigger(); });
        // The first opening shows an empty start field, because no range has been entered yet.
        QCOMPARE(shownVon, QString()); // no range yet: an empty field
        // After Cancel the kind is still the default month, and the handler has not been called.
        QCOMPARE(db.AnzeigeModus(), koldbm_Monat);
        QVERIFY(seen.isEmpty());

        withRangeDialog(
            [&](TkoxEingabeVonBis *dialog) {
                dialog->EdVon()->setText(QStringLiteral("01.04.2016"));
                dialog->EdBis()->setText(QStringLiteral("20.04.2016"));
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bb_OK")), Qt::LeftButton);
            },
            [&] { db.MenuItem(koldbm_FreierZeitraum)->trigger(); });
        QCOMPARE(db.AnzeigeModus(), koldbm_FreierZeitraum);
        QVERIFY(db.MenuItem(koldbm_FreierZeitraum)->isChecked());
        QCOMPARE(db.DatumVon(), d(2016, 4, 1));
        QCOMPARE(db.DatumBis(), d(2016, 4, 20));
        // The reference date follows the range's start, and the arrows are disabled for the free
        // range.
        QCOMPARE(db.Datum(), d(2016, 4, 1));
        QCOMPARE(db.CaptionAsString(), QStringLiteral("01.04.2016-20.04.2016"));
        // The free range has a short caption but no long text.
        QCOMPARE(db.CaptionLangAsString(), QString());
        QVERIFY(!button(db, "fBPrior")->isEnabled());
        // Once for the change of kind (today), once for the new start.
        QCOMPARE(seen, (QList<TDateTime> { d(2016, 4, 15), d(2016, 4, 1) }));
        QVERIFY(script.Messages().isEmpty());

        // The middle button reopens the dialog with the range.
        QString von, bis;
        withRangeDialog(
            [&](TkoxEingabeVonBis *dialog) {
                von = dialog->EdVon()->text();
                bis = dialog->EdBis()->text();
                dialog->EdBis()->setText(QStringLiteral("30.06.2016"));
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bb_OK")), Qt::LeftButton);
            },
            [&] { QTest::mouseClick(button(db, "fBHeute"), Qt::LeftButton); });
        // The dialog opens filled with the current range, and changing only the end moves just
        // DatumBis.
        QCOMPARE(von, QStringLiteral("01.04.2016"));
        QCOMPARE(bis, QStringLiteral("20.04.2016"));
        QCOMPARE(db.AnzeigeModus(), koldbm_FreierZeitraum);
        QCOMPARE(db.DatumBis(), d(2016, 6, 30));
        QCOMPARE(db.CaptionAsString(), QStringLiteral("01.04.2016-30.06.2016"));
        // The filter takes both bounds directly from the free range.
        QCOMPARE(db.GetSQLFIBFilterDateBetween(QStringLiteral("D")),
            QStringLiteral("(CAST(D AS DATE) BETWEEN \"2016/04/01\" AND \"2016/06/30\")"));
    }

    void saveAndLoadThroughTheStore_data()
    {
        QTest::addColumn<TkolDatumButtonModus>("modus");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QDate>("von");
        // Each row pairs a kind and date with the DatumVon expected after loading; for no period
        // the bound is 0.
        QTest::newRow("quarter") << koldbm_Quartal << QDate(2015, 5, 15) << QDate(2015, 4, 1);
        QTest::newRow("no period") << koldbm_Nop << QDate(2014, 2, 2) << QDate();
        QTest::newRow("15th to 14th") << koldbm_15terbis14ter << QDate(2016, 1, 10) << QDate(2015, 12, 15);
    }

    void saveAndLoadThroughTheStore()
    {
        QFETCH(TkolDatumButtonModus, modus);
        QFETCH(QDate, datum);
        QFETCH(QDate, von);
        // The store must know a row for TkolDatumButton, or nothing of the button would be saved.
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolDatumButton")));
        // The shared ini is released and its file deleted, so no value from an earlier row or test
        // is loaded back.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        const QString section = QStringLiteral("Tam_Zeitraum");
        {
            // The first form lives in its own block and is destroyed before the file is read.
            Tam_Zeitraum form;
            auto *par = new TkolParameter(&form);
            // The control carries the same tag, 99, given to SetTagInclusive.
            par->SetTagInclusive(99);
            auto *db = new TkolDatumButton(&form);
            db->setObjectName(QStringLiteral("db_Zeitraum"));
            SetTag(db, 99);
            db->SetAnzeigeModus(modus);
            db->SetDatum(fromQDate(datum));
            par->Speichern();
        }
        ProfileIni ini(SharedIniFileName());
        // The date is stored under the object name as dd.MM.yyyy, and the kind under the object
        // name plus "_AnzeigeModus" as its enum ordinal.
        QCOMPARE(ini.ReadString(section, QStringLiteral("db_Zeitraum"), QString()),
            datum.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(ini.ReadString(section, QStringLiteral("db_Zeitraum_AnzeigeModus"), QString()),
            QString::number(int(modus)));

        Tam_Zeitraum form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *db = new TkolDatumButton(&form);
        db->setObjectName(QStringLiteral("db_Zeitraum"));
        SetTag(db, 99);
        // A fresh form with the same section, object name and tag loads the kind and the date, and
        // the period is computed again from them.
        par->Laden();
        QCOMPARE(db->AnzeigeModus(), modus);
        QCOMPARE(db->Datum(), fromQDate(datum));
        QCOMPARE(db->DatumVon(), fromQDate(von));
    }

    // The store row of every kind: after a save and a load the control shows the same period.
    void everyKindSurvivesARestart_data()
    {
        // Every ordinal from 0 up to koldbm_Count - 1, each with two dates; 31.01.2016 takes the
        // kinds that clip at month ends.
        QTest::addColumn<int>("modus");
        QTest::addColumn<QDate>("datum");
        for (int m = 0; m < koldbm_Count; ++m) {
            QTest::addRow("kind %d, 10.03.2015", m) << m << QDate(2015, 3, 10);
            QTest::addRow("kind %d, 31.01.2016", m) << m << QDate(2016, 1, 31);
        }
    }

    void everyKindSurvivesARestart()
    {
        QFETCH(int, modus);
        QFETCH(QDate, datum);
        // Each row starts from a missing ini file.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        // Everything the user sees of the period; the defaulted == needs C++20.
        struct Shown
        {
            int modus;
            TDateTime von, bis;
            QString caption;
            bool operator==(const Shown &) const = default;
        };
        const auto shown = [](const TkolDatumButton *db) {
            return Shown { int(db->AnzeigeModus()), db->DatumVon(), db->DatumBis(), db->CaptionAsString() };
        };
        // A window of the program with its parameter store and the period button it saves.
        struct Stored
        {
            // form is declared first, so it is built before par and db, which take it as parent,
            // and deleting it at the end deletes both children.
            Tam_Zeitraum form;
            TkolParameter *par = new TkolParameter(&form);
            TkolDatumButton *db = new TkolDatumButton(&form);
            Stored()
            {
                par->SetTagInclusive(99);
                db->setObjectName(QStringLiteral("db_Zeitraum"));
                SetTag(db, 99);
            }
        };
        Shown before;
        {
            Stored first;
            TkolDatumButton *db = first.db;
            // The free range is entered through its menu item and dialog, with an end 200 days
            // after the date; the end is checked before saving.
            if (modus == koldbm_FreierZeitraum) {
                db->SetEnabled_ZeitraumWechsel(true);
                withRangeDialog(
                    [&](TkoxEingabeVonBis *dialog) {
                        dialog->EdVon()->setText(datum.toString(QStringLiteral("dd.MM.yyyy")));
                        dialog->EdBis()->setText(datum.addDays(200).toString(QStringLiteral("dd.MM.yyyy")));
                        QTest::mouseClick(
                            dialog->findChild<QPushButton *>(QStringLiteral("bb_OK")), Qt::LeftButton);
                    },
                    [&] { db->MenuItem(koldbm_FreierZeitraum)->trigger(); });
                QCOMPARE(db->DatumBis(), fromQDate(datum.addDays(200)));
            } else {
                db->SetAnzeigeModus(TkolDatumButtonModus(modus));
                db->SetDatum(fromQDate(datum));
            }
            // Taken before the save, so later checks compare against what was shown, not against
            // the stored text.
            before = shown(db);
            first.par->Speichern();
        }
        Stored restarted;
        restarted.par->Laden();
        const Shown after = shown(restarted.db);
        // Compared field by field first, so a failure names the part that differs.
        QCOMPARE(after.modus, before.modus);
        QCOMPARE(after.caption, before.caption);
        QCOMPARE(after.von, before.von);
        QCOMPARE(after.bis, before.bis);
        // A second restart changes nothing either.
        restarted.par->Speichern();
        Stored again;
        again.par->Laden();
        QVERIFY(shown(again.db) == before);
    }

    void loadKeepsTheKindForAnUnknownOrdinal()
    {
        // The file is removed, then written with only the kind key, holding the ordinal 42 and no
        // date.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        {
            ProfileIni ini(SharedIniFileName());
            ini.WriteString(QStringLiteral("Tam_Zeitraum"), QStringLiteral("db_Zeitraum_AnzeigeModus"),
                QStringLiteral("42"));
        }
        // Released again after writing, so the load below starts from the file as written.
        ReleaseSharedIniFile();
        Tam_Zeitraum form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *db = new TkolDatumButton(&form);
        db->setObjectName(QStringLiteral("db_Zeitraum"));
        SetTag(db, 99);
        // The kind is set before loading, so the expectation shows that an unknown ordinal leaves
        // this year kind in place.
        db->SetAnzeigeModus(koldbm_Jahr);
        par->Laden();
        QCOMPARE(db->AnzeigeModus(), koldbm_Jahr);
        // With no stored date, the reference stays on today, 15.04.2016, and the caption shows its
        // year.
        QCOMPARE(db->Datum(), d(2016, 4, 15));
        QCOMPARE(db->CaptionAsString(), QStringLiteral("2016"));
    }

private:
    // Started in initTestCase and shared by all tests.
    kol::test::LibraryEnvironment m_env;
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include is needed
// because Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(tst_kox_DatumButton)
#include "tst_kox_DatumButton.moc"
