/*
 * Qt Test cases for TkolTacho, a progress window: its layout in each mode, the counter and byte
 * texts under different number settings, time estimates driven by a fixed clock, cancelling
 * through a confirmation, several runs sharing one window, modality over other windows, and
 * readable label colours. The window is reached through the static TkolTacho::Form(), shared by
 * every instance, and NestingLevel() reports -1 once no run is open, 0 for one run and 1 for an
 * inner one. The helpers below look up the window's children by object name, and cleanup after
 * every test checks that each test closed all its runs.
 */
#include "progress/kox_Tacho.h"

#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kol;

namespace {

// Selects how layout opens the window: Start with or without the cancel button, or wait mode
// through WartenEin.
enum class Mode { WithCancel, WithoutCancel, Waiting };

QWidget *form()
{
    return TkolTacho::Form();
}

// Returns nullptr when no window is open instead of dereferencing a null form; findChild searches
// all descendants by object name.
template <class T> T *child(const char *name)
{
    return form() ? form()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

QLabel *label(const char *name)
{
    return child<QLabel>(name);
}

QPushButton *cancelButton()
{
    return child<QPushButton>("FButton");
}

// A fixed starting moment for FixedClock, so every elapsed and remaining time text is exact.
QDateTime baseTime()
{
    return QDateTime(QDate(2024, 3, 4), QTime(10, 0, 0));
}

// Puts the German separators in place for one test.
struct GermanNumbers
{
    GermanNumbers()
    {
        SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
    }
    // The destructor installs the system locale's settings, not whatever was in force before the
    // constructor ran.
    ~GermanNumbers() { SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale::system())); }
};

} // namespace

// Declaring Mode as a metatype lets it serve as a QTest column type in layout_data.
Q_DECLARE_METATYPE(Mode)

class TestKoxTacho : public QObject
{
    Q_OBJECT

private slots:
    // The library environment is started once for all tests; a failing start fails the whole case.
    void initTestCase() { QVERIFY(m_env.Start()); }

    void cleanup()
    {
        // Every test ends its runs: no window may be left behind.
        QCOMPARE(TkolTacho::NestingLevel(), -1);
        QVERIFY(TkolTacho::Form() == nullptr);
        // Resetting the main form keeps a later test from finding a pointer to a window that lived
        // on an earlier test's stack.
        SetMainForm(nullptr);
    }

    void defaults()
    {
        TkolTacho tacho;
        // The OR of all six option flags is 63; the default 47 leaves at least one of them out.
        QCOMPARE(int(tacho.Options()), 47);
        // The interval is in milliseconds, as the FTimer check in optionsAreFixedWhileActive
        // shows.
        QCOMPARE(tacho.Interval(), 1000u);
        QCOMPARE(tacho.Max(), 100);
        QCOMPARE(tacho.Position(), 0);
        QCOMPARE(tacho.Style(), TkolTacho::TFormBorderStyle::bsNone);
        QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstNormal);
        QVERIFY(tacho.AbbruchVisible());
        QVERIFY(!tacho.Active());
        QVERIFY(!tacho.Cancel());
        QVERIFY(tacho.ProgressBar() == nullptr);
        QCOMPARE(int(doCancel | doLabel | doModal | doSmooth | doAutomatic | doZeit), 63);
    }

    void layout_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("barTop");
        QTest::addColumn<int>("buttonTop"); // -1: no button
        QTest::addColumn<bool>("labels");

        // Without the button the window is 30 px lower (127 to 97); wait mode shows the bar alone
        // at top 14 in 43 px and uses the title with a space before the dots.
        QTest::newRow("defaults with cancel button")
            << Mode::WithCancel << QSize(364, 127) << QStringLiteral("Bitte warten...") << 68 << 93 << true;
        QTest::newRow("without cancel button")
            << Mode::WithoutCancel << QSize(364, 97) << QStringLiteral("Bitte warten...") << 68 << -1 << true;
        QTest::newRow("wait mode shows the bar only")
            << Mode::Waiting << QSize(364, 43) << QStringLiteral("Bitte warten ...") << 14 << -1 << false;
    }

    void layout()
    {
        QFETCH(Mode, mode);
        QFETCH(QSize, clientSize);
        QFETCH(QString, title);
        QFETCH(int, barTop);
        QFETCH(int, buttonTop);
        QFETCH(bool, labels);

        TkolTacho tacho;
        if (mode == Mode::Waiting)
            tacho.WartenEin(QString());
        else
            tacho.Start(mode == Mode::WithCancel);

        QVERIFY(form());
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->size(), clientSize);
        QCOMPARE(form()->windowTitle(), title);

        QProgressBar *bar = tacho.ProgressBar();
        QVERIFY(bar);
        // Right after opening, no maximum has been given yet, so the bar runs from 0 to 0.
        QCOMPARE(bar->geometry(), QRect(14, barTop, 337, 15));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 0);

        QPushButton *button = cancelButton();
        QCOMPARE(button != nullptr, buttonTop >= 0);
        if (button) {
            // At x 145 and 75 wide the button's middle is at 182.5, half of the 364 px window.
            QCOMPARE(button->geometry(), QRect(145, buttonTop, 75, 25));
            QCOMPARE(button->text(), QStringLiteral("Abbruch"));
            QVERIFY(button->isEnabled());
            QVERIFY(button->isVisible());
        }

        struct Expected
        {
            const char *name;
            int top;
            QString text;
            QColor color;
        };
        // The three labels are 18 px apart (14, 32, 50), 13 px high; the counter label stays empty
        // until the first step, while both time labels show the preparation text.
        const Expected expected[] = {
            { "FLabel", 14, QString(), QColor(0, 0, 255) },
            { "FLabelZeit", 32, QStringLiteral("Vorbereitung ..."), QColor(128, 0, 0) },
            // Green (0,128,0) has 4.47:1 on the default window colour (239,239,239): a shade darker reads.
            { "FLabelZeit2", 50, QStringLiteral("Vorbereitung ..."), QColor(0, 127, 0) },
        };
        // The expected green shade is chosen for this default window colour, so the background is
        // checked first.
        QCOMPARE(form()->palette().color(QPalette::Window), QColor(239, 239, 239));
        for (const Expected &e : expected) {
            QLabel *l = label(e.name);
            QCOMPARE(l != nullptr, labels);
            if (!l)
                continue;
            QCOMPARE(l->geometry(), QRect(14, e.top, 337, 13));
            QCOMPARE(l->text(), e.text);
            QVERIFY(l->font().bold());
            QCOMPARE(l->palette().color(QPalette::WindowText), e.color);
            QVERIFY(l->alignment().testFlag(Qt::AlignHCenter));
        }
        // Each mode is closed by its own counterpart, WartenAus for wait mode and Stop otherwise;
        // afterwards the bar is gone.
        if (mode == Mode::Waiting) {
            QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstMarquee);
            tacho.WartenAus();
        } else {
            QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstNormal);
            tacho.Stop(false);
        }
        QVERIFY(!tacho.Active());
        QVERIFY(tacho.ProgressBar() == nullptr);
    }

    void windowRefusesToClose()
    {
        TkolTacho tacho;
        tacho.Start(true);
        // With no close button and no system menu, close() is refused and Escape is ignored, so
        // only Stop ends a run.
        QVERIFY(!form()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!form()->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!form()->close());
        QVERIFY(form()->isVisible());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form(), &escape);
        QVERIFY(form()->isVisible());
        tacho.Stop(false);
    }

    void counterText_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("barValue");

        // The counter reads "position / maximum = percent %" with two decimals in the current
        // decimal separator and no grouping in the counts; a maximum of 0 gives 0 percent, and
        // past the maximum the text passes 100 % while the bar stays at its end.
        QTest::newRow("a quarter, German") << true << 200 << 50 << QStringLiteral("50 / 200 = 25,00 %") << 50;
        QTest::newRow("maximum 0 gives 0 percent") << true << 0 << 3 << QStringLiteral("3 / 0 = 0,00 %") << 0;
        QTest::newRow("decimal point of the C locale")
            << false << 3 << 1 << QStringLiteral("1 / 3 = 33.33 %") << 1;
        QTest::newRow("beyond the maximum the bar stays at its end")
            << true << 4 << 5 << QStringLiteral("5 / 4 = 125,00 %") << 4;
        QTest::newRow("counts are written without separators")
            << true << 2000 << 1500 << QStringLiteral("1500 / 2000 = 75,00 %") << 1500;
    }

    void counterText()
    {
        QFETCH(bool, german);
        QFETCH(int, max);
        QFETCH(int, steps);
        QFETCH(QString, text);
        QFETCH(int, barValue);

        // German settings are installed only for German rows and removed when the pointer leaves
        // scope.
        std::unique_ptr<GermanNumbers> numbers;
        if (german)
            numbers = std::make_unique<GermanNumbers>();
        TkolTacho tacho;
        tacho.Start(true);
        // Restart sets the maximum and brings the position back to 0 before the steps are counted.
        tacho.Restart(max);
        for (int i = 0; i < steps; ++i)
            tacho.Skip();
        QCOMPARE(tacho.Position(), steps);
        QCOMPARE(label("FLabel")->text(), text);
        QCOMPARE(tacho.ProgressBar()->value(), barValue);
        tacho.Stop(false);
    }

    void lastStepsArePaintedOnceTheEventLoopRuns()
    {
        TkolTacho tacho;
        tacho.Start(true);
        // Twenty thousand quick steps may leave painting held back; QTRY_VERIFY keeps running the
        // event loop until its timeout, and then both controls must paint again with the last
        // value.
        tacho.Restart(100000);
        for (int i = 0; i < 20000; ++i)
            tacho.Skip();
        QWidget *panel = form()->findChild<QWidget *>(QStringLiteral("FPanel"));
        QVERIFY(panel);
        // Between two pumps the controls may hold back their painting, but not beyond the next pass
        // of the event loop.
        QTRY_VERIFY(panel->updatesEnabled());
        QVERIFY(tacho.ProgressBar()->updatesEnabled());
        QCOMPARE(tacho.ProgressBar()->value(), 20000);
        tacho.Stop(false);
    }

    void stepWithoutOpenWindowChangesNothing()
    {
        TkolTacho tacho;
        // With no window open, StepIt and Skip are ignored; after Stop the position keeps its last
        // value 3.
        tacho.StepIt(5);
        tacho.Skip();
        QCOMPARE(tacho.Position(), 0);
        tacho.Start(true);
        tacho.StepIt(3);
        QCOMPARE(tacho.Position(), 3);
        tacho.Stop(false);
        tacho.Skip();
        QCOMPARE(tacho.Position(), 3);
    }

    void timeLabels()
    {
        // While clock exists, time moves only through AdvanceMSecs.
        test::FixedClock clock(baseTime());
        TkolTacho tacho;
        tacho.Start(true);
        tacho.Restart(200);
        for (int i = 0; i < 49; ++i)
            tacho.Skip();
        // The first step refreshes at once, with no time gone yet.
        QCOMPARE(label("FLabelZeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:00 "));
        // 10 s later the 50th of 200 steps refreshes the labels: 0.2 s per step times the 150
        // steps left gives 30 s.
        clock.AdvanceMSecs(10000);
        tacho.Skip();
        QCOMPARE(label("FLabelZeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:30 "));
        QCOMPARE(label("FLabelZeit2")->text(), QStringLiteral("verstrichene Zeit = 00:00:10 "));

        // Within one second of that refresh nothing changes, but StepDauer still counts.
        clock.AdvanceMSecs(400);
        tacho.Skip();
        // StepDauer is a day fraction; multiplied by seconds per day and 1000 it gives the
        // milliseconds since the last refresh, here 400.
        QCOMPARE(qRound(tacho.StepDauer() * kSecondsPerDay * 1000), 400);
        clock.AdvanceMSecs(600);
        tacho.Skip();
        QCOMPARE(qRound(tacho.StepDauer() * kSecondsPerDay * 1000), 1000);
        // 1000 ms after the refresh is not more than one second, so the labels still show 10 s.
        QCOMPARE(label("FLabelZeit2")->text(), QStringLiteral("verstrichene Zeit = 00:00:10 "));
        // More than one second: refreshed.
        clock.AdvanceMSecs(1);
        tacho.Skip();
        QCOMPARE(label("FLabelZeit2")->text(), QStringLiteral("verstrichene Zeit = 00:00:11 "));
        // The refresh at 1001 ms is the last one, so the next step measures its 100 ms from there.
        QCOMPARE(qRound(tacho.StepDauer() * kSecondsPerDay * 1000), 1001);
        clock.AdvanceMSecs(100);
        tacho.Skip();
        QCOMPARE(qRound(tacho.StepDauer() * kSecondsPerDay * 1000), 100);
        tacho.Stop(false);
    }

    void bytesText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Single bytes read "1 Byte", otherwise "Bytes" below 1000; units step by 1000, with one
        // decimal below 10 of a unit and none from 10 on, so 812.4 MB shows 812 and 999.6 kB
        // rounds up to "1,0 MB".
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 Bytes");
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("1 Byte");
        QTest::newRow("below a kilobyte") << qint64(999) << QStringLiteral("999 Bytes");
        QTest::newRow("one and a half kilobytes") << qint64(1500) << QStringLiteral("1,5 kB");
        QTest::newRow("812 megabytes") << qint64(812'000'000) << QStringLiteral("812 MB");
        QTest::newRow("812.4 megabytes round down") << qint64(812'400'000) << QStringLiteral("812 MB");
        QTest::newRow("one and a half gigabytes") << qint64(1'500'000'000) << QStringLiteral("1,5 GB");
        QTest::newRow("ten megabytes have no decimal") << qint64(10'000'000) << QStringLiteral("10 MB");
        QTest::newRow("999.6 kB is shown as the next unit") << qint64(999'600) << QStringLiteral("1,0 MB");
        QTest::newRow("terabytes") << qint64(2'300'000'000'000) << QStringLiteral("2,3 TB");
    }

    void bytesText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        GermanNumbers german;
        QCOMPARE(TkolTacho::BytesText(bytes), text);
    }

    // One large file after the counter reached its end: the window names the file and its bytes, and the
    // remaining time is the file's rest, not zero.
    void largeFileShowsNameAndBytes()
    {
        GermanNumbers german;
        test::FixedClock clock(baseTime());
        TkolTacho tacho;
        tacho.Start(true);
        // One step fills the counter to 100 % before the file begins, so only the file's bytes can
        // drive the remaining time.
        tacho.Restart(1);
        tacho.Skip();
        QCOMPARE(label("FLabel")->text(), QStringLiteral("1 / 1 = 100,00 %"));
        const QSize before = form()->size();
        const QString name = QStringLiteral("/home/anna/Videos/Urlaub an der Ostsee mit der ganzen Familie "
                                            "und dem Hund im Sommer 2025, ungeschnitten.mkv");
        const qint64 total = 1'500'000'000;
        tacho.DateiFortschritt(name, 0, total);
        clock.AdvanceMSecs(900);
        // After 900 ms, less than a second on the file, no file line exists and the window keeps
        // its size.
        tacho.DateiFortschritt(name, 100'000'000, total);
        // Within the first second nothing more is shown.
        QVERIFY(tacho.DateiLabel() == nullptr);
        QCOMPARE(form()->size(), before);

        clock.AdvanceMSecs(9100); // 10 s on the file, 812 MB done
        tacho.DateiFortschritt(name, 812'000'000, total);
        // The line reads "name: done von total"; the name loses its folder, is shortened in the
        // middle with an ellipsis to fit the label's width, and the full path goes to the tooltip.
        QLabel *line = tacho.DateiLabel();
        QVERIFY(line);
        QVERIFY(line->isVisible());
        QVERIFY2(line->text().endsWith(QStringLiteral(": 812 MB von 1,5 GB")), qPrintable(line->text()));
        // The file's name without its folder, shortened in the middle: its start and its end stay.
        QVERIFY2(line->text().startsWith(QStringLiteral("Urlaub an der")), qPrintable(line->text()));
        QVERIFY(line->text().contains(QStringLiteral("schnitten.mkv: ")));
        QVERIFY(line->text().contains(QChar(0x2026)));
        QVERIFY(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->contentsRect().width());
        QCOMPARE(line->toolTip(), name);
        // One line more; the button moved down with it and stays inside the window.
        QCOMPARE(form()->size(), before + QSize(0, 18));
        // The file line sits 6 px under the bar, and the window grows by its 18 px.
        QCOMPARE(line->geometry().top(), tacho.ProgressBar()->geometry().bottom() + 6);
        QVERIFY(cancelButton()->geometry().top() > line->geometry().bottom());
        QVERIFY(form()->rect().contains(cancelButton()->geometry()));
        // 812 MB in 10 s: the remaining 688 MB take about 8.5 s more.
        QCOMPARE(label("FLabelZeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:08 "));
        QCOMPARE(tacho.BytePosition(), qint64(812'000'000));

        // The file ends: the line empties and its bytes count as done.
        clock.AdvanceMSecs(9000);
        tacho.DateiFortschritt(name, total, total);
        QVERIFY(line->text().isEmpty());
        QCOMPARE(tacho.BytePosition(), total);
        // A short file shows nothing.
        tacho.DateiFortschritt(QStringLiteral("/kurz.txt"), 0, 10);
        tacho.DateiFortschritt(QStringLiteral("/kurz.txt"), 10, 10);
        QVERIFY(line->text().isEmpty());
        // The short file's 10 bytes are added on top of the finished large file, although no line
        // was shown for it.
        QCOMPARE(tacho.BytePosition(), total + 10);
        tacho.Stop(false);
    }

    // With the phase's bytes known, the remaining time follows the bytes, not the steps.
    void remainingTimeFromBytes()
    {
        test::FixedClock clock(baseTime());
        TkolTacho tacho;
        tacho.Start(true);
        tacho.Restart(4);
        // The phase's total is 2 000 000 000 bytes; AddBytes counts each small file's bytes when
        // it is done.
        tacho.SetMaxBytes(2'000'000'000);
        // Three small files first, then the large one is a quarter done after 10 s.
        tacho.Skip();
        tacho.AddBytes(1000);
        tacho.Skip();
        tacho.AddBytes(1000);
        tacho.Skip();
        tacho.AddBytes(1000);
        tacho.Skip();
        tacho.DateiFortschritt(QStringLiteral("/gross.iso"), 0, 2'000'000'000 - 3000);
        clock.AdvanceMSecs(10000);
        // 3000 small-file bytes plus 499 997 000 file bytes make 500 000 000, a quarter of the
        // total after 10 s, so 30 s remain although the counter already stands at 4 of 4.
        tacho.DateiFortschritt(QStringLiteral("/gross.iso"), 500'000'000 - 3000, 2'000'000'000 - 3000);
        QCOMPARE(tacho.BytePosition(), qint64(500'000'000));
        QCOMPARE(label("FLabelZeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:30 "));
        QCOMPARE(label("FLabelZeit2")->text(), QStringLiteral("verstrichene Zeit = 00:00:10 "));
        // A new phase forgets the bytes.
        tacho.Restart(2);
        QCOMPARE(tacho.MaxBytes(), qint64(0));
        QCOMPARE(tacho.BytePosition(), qint64(0));
        tacho.Stop(false);
        // Without an open window the byte calls change nothing.
        tacho.DateiFortschritt(QStringLiteral("/x"), 5, 10);
        QCOMPARE(tacho.BytePosition(), qint64(0));
    }

    void labelColoursReadOnTheBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("partColours"); // the colours stay exactly blue, maroon and green
        QTest::newRow("white") << QColor(255, 255, 255) << true;
        QTest::newRow("dark grey of a dark theme") << QColor(0x2b, 0x2b, 0x2b) << false;
        QTest::newRow("black") << QColor(0, 0, 0) << false;
        QTest::newRow("mid grey") << QColor(128, 128, 128) << false;
    }

    void labelColoursReadOnTheBackground()
    {
        QFETCH(QColor, background);
        QFETCH(bool, partColours);
        // The application palette is replaced for this test and put back at its end; the ordinary
        // text colour is made readable on the background first, and each label's colour must reach
        // a contrast of 4.5 against the window, keeping the exact part colours only on white.
        const QPalette old = QApplication::palette();
        QPalette palette = old;
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, TkolTacho::LesbareFarbe(Qt::black, background));
        QApplication::setPalette(palette);
        TkolTacho tacho;
        tacho.Start(true);
        const QColor part[] = { QColor(0, 0, 255), QColor(128, 0, 0), QColor(0, 128, 0) };
        const char *names[] = { "FLabel", "FLabelZeit", "FLabelZeit2" };
        for (int i = 0; i < 3; ++i) {
            const QColor seen = label(names[i])->palette().color(QPalette::WindowText);
            const double contrast = TkolTacho::Kontrast(seen, form()->palette().color(QPalette::Window));
            QVERIFY2(contrast >= 4.5,
                qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(names[i])).arg(contrast)));
            if (partColours)
                QCOMPARE(seen, part[i]);
        }
        tacho.Stop(false);
        QApplication::setPalette(old);
    }

    void contrast()
    {
        // The ratio runs from 1 for equal colours to 21 for black on white.
        QCOMPARE(qRound(TkolTacho::Kontrast(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(TkolTacho::Kontrast(Qt::red, Qt::red), 1.0);
        // The fault reported from a dark theme: blue and maroon on dark grey.
        QVERIFY(TkolTacho::Kontrast(QColor(0, 0, 255), QColor(0x2b, 0x2b, 0x2b)) < 2.5);
        // LesbareFarbe lightens blue on dark grey until it reaches 4.5 yet keeps it a blue, and
        // returns maroon on white unchanged because it already reads.
        const QColor lighter = TkolTacho::LesbareFarbe(QColor(0, 0, 255), QColor(0x2b, 0x2b, 0x2b));
        QVERIFY(TkolTacho::Kontrast(lighter, QColor(0x2b, 0x2b, 0x2b)) >= 4.5);
        // Still a blue, not white.
        QVERIFY(lighter.blue() > lighter.red() + 40);
        QCOMPARE(TkolTacho::LesbareFarbe(QColor(128, 0, 0), Qt::white), QColor(128, 0, 0));
    }

    void overrunShowsTheEstimatePositive()
    {
        test::FixedClock clock(baseTime());
        TkolTacho tacho;
        tacho.Start(true);
        tacho.Restart(2);
        tacho.Skip();
        clock.AdvanceMSecs(10000);
        tacho.Skip();
        clock.AdvanceMSecs(8000);
        tacho.Skip(); // 18 s for 3 of 2 steps: one step (6 s) too many
        // 18 s for 3 steps is 6 s per step; the one step beyond the maximum of 2 is shown as 6 s
        // remaining, never as a negative time.
        QCOMPARE(label("FLabelZeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:06 "));
        QCOMPARE(label("FLabelZeit2")->text(), QStringLiteral("verstrichene Zeit = 00:00:18 "));
        tacho.Stop(false);
    }

    void elapsedTimeWrapsAtOneDay()
    {
        test::FixedClock clock(baseTime());
        TkolTacho tacho;
        tacho.Start(false);
        // 25 h 2 s elapsed read as 01:00:02: whole days are dropped from the text.
        clock.AdvanceMSecs(qint64(25) * 3600 * 1000 + 2000);
        QCOMPARE(tacho.GetVerstricheneZeitAsString(), QStringLiteral("01:00:02"));
        tacho.Stop(false);
    }

    void cancelQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        // Yes cancels the run, No leaves it running.
        QTest::newRow("Ja cancels") << int(mrYes) << true;
        QTest::newRow("Nein changes nothing") << int(mrNo) << false;
    }

    void cancelQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        test::DialogScript script;
        // The answer is queued before the click, so the confirmation returns it without waiting
        // for a user.
        script.QueueMessageAnswer(answer);
        TkolTacho tacho;
        tacho.Start(true);
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        QCOMPARE(script.Messages().size(), 1);
        const MessageRequest &asked = script.Messages().constFirst();
        QCOMPARE(asked.text, QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"));
        QCOMPARE(asked.type, MsgDlgType::Confirmation);
        QCOMPARE(asked.buttons, MsgDlgButtons(MsgDlgButton::Yes | MsgDlgButton::No));
        QCOMPARE(tacho.Cancel(), cancelled);
        QCOMPARE(tacho.Abbruch(), cancelled);
        QCOMPARE(cancelButton()->isEnabled(), !cancelled);
        tacho.Stop(false);
    }

    void cancelButtonActsInsideTheStepLoop()
    {
        test::DialogScript script;
        script.QueueMessageAnswer(mrYes);
        TkolTacho tacho;
        tacho.Start(true);
        tacho.Restart(1000);
        QPushButton *button = cancelButton();
        // The zero-delay timer posts the click to the event queue, where only a step's pumping can
        // handle it; kLimit makes an unhandled click fail the test instead of hanging, and the
        // step during which the cancel arrives is still counted in Position.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        // The click can only be handled when a step pumps the event queue; the loop must see it long
        // before it runs out.
        constexpr qint64 kLimit = 5'000'000;
        qint64 steps = 0;
        while (steps < kLimit && !tacho.Cancel()) {
            tacho.Skip();
            ++steps;
        }
        QVERIFY(tacho.Cancel());
        QVERIFY2(steps < kLimit, "the cancel click was never handled");
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(tacho.Position(), int(steps));
        QVERIFY(!cancelButton()->isEnabled());
        tacho.Stop(false);
    }

    void restartKeepsTheCancelFlag()
    {
        test::FixedClock clock(baseTime());
        test::DialogScript script;
        script.QueueMessageAnswer(mrYes);
        TkolTacho tacho;
        // Cancelling disables the button; Restart keeps the cancel flag set but enables the button
        // again and shows the new title with a fresh counter.
        tacho.Start(QStringLiteral("Sicherung"), 10, true);
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        QVERIFY(tacho.Cancel());
        QVERIFY(!cancelButton()->isEnabled());

        tacho.Restart(QStringLiteral("Ordner 2"), 20);
        QVERIFY(tacho.Cancel());
        QVERIFY(cancelButton()->isEnabled());
        QCOMPARE(form()->windowTitle(), QStringLiteral("Ordner 2"));
        QCOMPARE(tacho.Position(), 0);
        QCOMPARE(tacho.ProgressBar()->maximum(), 20);

        clock.AdvanceMSecs(65000);
        // Clearing drops the confirmation asked before, so Events holds only the stop message; 65
        // s after the start, a cancelled run reports "abgebrochen" with that time and no beep.
        script.Clear();
        tacho.Stop(true);
        QCOMPARE(script.Events(),
            QStringList { QStringLiteral("message:Informationen:Sicherung nach 00:01:05 abgebrochen.") });
        QCOMPARE(script.Beeps(), 0);

        // The next activation clears the flag.
        tacho.Start(QStringLiteral("Sicherung"), 10, true);
        QVERIFY(!tacho.Cancel());
        script.Clear();
        tacho.Stop(true);
        QCOMPARE(script.Events(),
            QStringList { QStringLiteral("message:Informationen:Sicherung nach 00:00:00 beendet.") });
    }

    void stopMessageWithoutWindowBeeps()
    {
        test::DialogScript script;
        TkolTacho tacho;
        // Stop(false) already closed the window, so the later Stop(true) finds none and beeps
        // before its message.
        tacho.Start(QStringLiteral("Lauf"), 1, false);
        tacho.Stop(false);
        tacho.Stop(true);
        QCOMPARE(script.Events(),
            (QStringList { QStringLiteral("beep"),
                QStringLiteral("message:Informationen:Lauf nach 00:00:00 beendet.") }));
    }

    void stopMessageIsShownWhileTheWindowIsOpen()
    {
        test::DialogScript script;
        bool openDuringMessage = false;
        // SetMessageHandler returns the handler it replaces, which is put back after Stop; this
        // handler records whether the window was still open when the stop message came.
        const MessageHandler recorder = SetMessageHandler([&](const MessageRequest &) {
            openDuringMessage = TkolTacho::Form() && TkolTacho::Form()->isVisible();
            return int(mrOk);
        });
        TkolTacho tacho;
        tacho.Start(true);
        tacho.Stop(true);
        SetMessageHandler(recorder);
        QVERIFY(openDuringMessage);
    }

    void startWhileActiveKeepsTheWindow()
    {
        TkolTacho tacho;
        tacho.SetCaption(QStringLiteral("Dateien"));
        // A second Start on the active instance reuses the window with its first options, so no
        // button appears; it resets the position, takes the new maximum and shows the counter
        // caption as title.
        tacho.Start(QStringLiteral("Erster"), 10, false);
        QWidget *first = form();
        QCOMPARE(first->windowTitle(), QStringLiteral("Erster"));
        QCOMPARE(label("FLabel")->text(), QStringLiteral("Dateien"));
        tacho.StepIt(4);
        tacho.Start(QStringLiteral("Zweiter"), 30, true);
        QCOMPARE(form(), first);
        // The open window keeps its options (no button) and shows the counter caption as title.
        QVERIFY(cancelButton() == nullptr);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Dateien"));
        QCOMPARE(tacho.Position(), 0);
        QCOMPARE(tacho.ProgressBar()->maximum(), 30);
        // The second Start on the same instance does not open a nested run: the level stays 0.
        QCOMPARE(TkolTacho::NestingLevel(), 0);

        tacho.SetCaption(QStringLiteral("Neu"));
        QCOMPARE(label("FLabel")->text(), QStringLiteral("Neu"));
        // SetCaption writes the counter label while the window is open, and Skip with a text sets
        // both the window title and FormCaption.
        tacho.Skip(QStringLiteral("Titel beim Schritt"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Titel beim Schritt"));
        QCOMPARE(tacho.FormCaption(), QStringLiteral("Titel beim Schritt"));
        tacho.Stop(false);
    }

    void maximumZeroAndMarquee()
    {
        TkolTacho tacho;
        tacho.Start(true);
        // Opened with maximum 0: a normal bar with the range 0 to 0.
        QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstNormal);
        tacho.Restart(8);
        tacho.StepIt(3);
        QCOMPARE(tacho.ProgressBar()->value(), 3);
        // A maximum of 0 switches the bar to marquee, a positive one back to normal; the position
        // carries on from 3 to 4, and choosing marquee sets the maximum to 0.
        tacho.SetMax(0);
        QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstMarquee);
        QCOMPARE(tacho.ProgressBar()->maximum(), 0);
        tacho.SetMax(12);
        QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstNormal);
        QCOMPARE(tacho.ProgressBar()->maximum(), 12);
        tacho.Skip();
        QCOMPARE(tacho.ProgressBar()->value(), 4);
        tacho.SetProgressbarStyle(TkolTacho::TProgressBarStyle::pbstMarquee);
        QCOMPARE(tacho.ProgressBar()->maximum(), 0);
        tacho.Stop(false);
        // Without a bar the style reads normal and writing it does nothing.
        tacho.SetProgressbarStyle(TkolTacho::TProgressBarStyle::pbstMarquee);
        QCOMPARE(tacho.ProgressbarStyle(), TkolTacho::TProgressBarStyle::pbstNormal);
    }

    void optionsAreFixedWhileActive()
    {
        TkolTacho tacho;
        tacho.Start(false);
        // The options of an active run stay fixed: SetOptions(doCancel) is ignored, and those of
        // the Start(false) run lack doCancel.
        tacho.SetOptions(doCancel);
        QCOMPARE(int(tacho.Options()), int(doLabel | doModal | doSmooth | doZeit));
        tacho.Stop(false);
        tacho.SetOptions(doCancel | doAutomatic);
        QCOMPARE(int(tacho.Options()), int(doCancel | doAutomatic));
        tacho.SetInterval(50);
        // SetActive(true) opens the window with the options set while inactive; doCancel with
        // doAutomatic gives bar and button only, and FTimer follows every later SetInterval.
        tacho.SetActive(true);
        QCOMPARE(form()->size(), QSize(364, 73)); // bar and button only
        auto *timer = form()->findChild<QTimer *>(QStringLiteral("FTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 50);
        tacho.SetInterval(70);
        QCOMPARE(timer->interval(), 70);
        tacho.SetAbbruchVisible(false);
        QVERIFY(cancelButton()->isHidden());
        tacho.SetActive(false);
    }

    void automaticTimerMovesTheBar()
    {
        TkolTacho tacho;
        // With doAutomatic the timer steps the bar every 1 ms; with a maximum of 2 it reaches 2
        // and then starts again at 0.
        tacho.SetOptions(doAutomatic);
        tacho.SetMax(2);
        tacho.SetInterval(1);
        tacho.SetActive(true);
        QProgressBar *bar = tacho.ProgressBar();
        QTRY_COMPARE(bar->value(), 2);
        QTRY_COMPARE(bar->value(), 0); // at its maximum the bar starts again
        tacho.SetActive(false);
    }

    void waitMode()
    {
        TkolTacho tacho;
        // Wait mode takes its title from the argument, has a timer and no labels; Skip still
        // counts, and WartenAus closes the window.
        tacho.WartenEin(QStringLiteral("Kopiere"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Kopiere"));
        QVERIFY(form()->findChild<QTimer *>(QStringLiteral("FTimer")));
        QVERIFY(label("FLabel") == nullptr);
        tacho.Skip();
        tacho.Skip();
        QCOMPARE(tacho.Position(), 2);
        tacho.WartenAus();
        QVERIFY(form() == nullptr);
    }

    void nesting()
    {
        QWidget mainWindow;
        mainWindow.show();
        TkolTacho first;
        TkolTacho second;
        // Starting a second instance while the first is active nests it at level 1 in the same
        // window, without a bar or title of its own; while it is open, neither instance's steps
        // count and caption changes are ignored.
        first.Start(QStringLiteral("Außen"), 10, true);
        QCOMPARE(TkolTacho::NestingLevel(), 0);
        QWidget *window = form();
        second.Start(QStringLiteral("Innen"), 5, false);
        QCOMPARE(TkolTacho::NestingLevel(), 1);
        QCOMPARE(form(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Außen"));
        QVERIFY(second.ProgressBar() == nullptr);

        first.Skip();
        second.Skip();
        QCOMPARE(first.Position(), 0);
        QCOMPARE(second.Position(), 0);
        first.SetFormCaption(QStringLiteral("ignoriert"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Außen"));

        second.Stop(false);
        QCOMPARE(TkolTacho::NestingLevel(), 0);
        QCOMPARE(form(), window);
        first.Skip();
        QCOMPARE(first.Position(), 1);
        // Only the outer Stop closes the shared window and enables the main window again.
        first.Stop(false);
        QVERIFY(form() == nullptr);
        QVERIFY(mainWindow.isEnabled());
    }

    void nestedRunsEndingOutOfOrderRestoreTheWindows()
    {
        QWidget mainWindow;
        mainWindow.show();
        auto first = std::make_unique<TkolTacho>();
        TkolTacho second;
        first->Start(true);
        second.Start(true);
        QVERIFY(!mainWindow.isEnabled());
        first.reset(); // the builder goes first
        // Destroying the outer instance first ends its run, so the inner run is the only one left
        // and keeps the window until its own Stop.
        QCOMPARE(TkolTacho::NestingLevel(), 0);
        QVERIFY(form());
        second.Stop(false);
        QVERIFY(form() == nullptr);
        QVERIFY(mainWindow.isEnabled());
    }

    void modalDisablesExactlyTheOtherWindows()
    {
        QWidget enabledWindow;
        enabledWindow.show();
        QWidget disabledWindow;
        disabledWindow.setEnabled(false);
        disabledWindow.show();
        QWidget hiddenWindow;
        QVERIFY(QTest::qWaitForWindowExposed(&enabledWindow));

        // Start disables only windows that were enabled and visible at that moment, and Stop
        // enables only those again: disabledWindow stays disabled and hiddenWindow, shown during
        // the run, is left alone.
        TkolTacho tacho(&enabledWindow);
        tacho.Start(true);
        QVERIFY(!enabledWindow.isEnabled());
        QVERIFY(!disabledWindow.isEnabled());
        QVERIFY(hiddenWindow.isEnabled());
        // The progress window itself stays usable, although its owner is disabled.
        QVERIFY(form()->isEnabled());
        QVERIFY(cancelButton()->isEnabled());
        hiddenWindow.show(); // opened during the run: not ours to restore
        tacho.Stop(false);
        QVERIFY(enabledWindow.isEnabled());
        QVERIFY(!disabledWindow.isEnabled());
        QVERIFY(hiddenWindow.isEnabled());

        // Without doModal nothing is disabled.
        tacho.SetOptions(doLabel | doCancel);
        // Without doModal, opening the window disables no other window.
        tacho.SetActive(true);
        QVERIFY(enabledWindow.isEnabled());
        tacho.SetActive(false);
    }

    void ownerDestroyedClosesTheWindow()
    {
        auto owner = std::make_unique<QWidget>();
        QWidget other;
        other.show();
        owner->show();
        // Destroying the owner while the run is open closes the window, ends every run and enables
        // the other window again.
        auto *tacho = new TkolTacho(owner.get());
        tacho->Start(true);
        QVERIFY(!other.isEnabled());
        owner.reset();
        QVERIFY(form() == nullptr);
        QCOMPARE(TkolTacho::NestingLevel(), -1);
        QVERIFY(other.isEnabled());
    }

    void windowIsCentredOverTheMainForm()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 200, 800, 600);
        mainWindow.show();
        SetMainForm(&mainWindow);
        TkolTacho tacho;
        tacho.Start(true);
        // The centres of the two frames are compared, allowing up to 4 px either way.
        const QPoint offset = form()->frameGeometry().center() - mainWindow.frameGeometry().center();
        // Window frames may shift it by a few pixels.
        QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
        tacho.Stop(false);
    }

private:
    kol::test::LibraryEnvironment m_env;
};

QTEST_MAIN(TestKoxTacho)
#include "tst_kox_Tacho.moc"
