// The free-range dialog: its window, the close checks with their two messages (answered through the
// message seam), "Speichern" by button and F2, cancelling and closing, and the one instance per process.

#include "controls/kox_EingabeVonBis.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kol;

namespace {

// Expected when the start field is empty, blank or not a valid date.
const QString kNoValue = QStringLiteral("Es muss ein Wert eingegeben werden.");
// Expected when the end is empty or is not strictly after the start.
const QString kNoRange = QStringLiteral("Es muss ein gültiger Zeitraum eingegeben werden.");

QPushButton *dialogButton(TkoxEingabeVonBis *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

// result is the return value of the modal call. stayedOpen records whether drive left the dialog
// visible. driven records whether the timer found the dialog shown at all.
struct Outcome
{
    bool result = false;
    bool stayedOpen = false;
    bool driven = false;
};

// Opens the dialog for von and bis, lets drive act on it while it is shown modally, and cancels it when
// drive left it open.
Outcome runDialog(TDateTime &von, TDateTime &bis, const std::function<void(TkoxEingabeVonBis *)> &drive)
{
    Outcome outcome;
    // The zero-delay timer is queued before the modal call, so it fires inside the dialog's own
    // event loop once the dialog is shown. The references it captures stay valid because runDialog
    // does not return until the modal call does.
    QTimer::singleShot(0, [&] {
        TkoxEingabeVonBis *dialog = TkoxEingabeVonBis::Instance();
        // If the dialog is not shown when the timer fires, drive is skipped and driven stays
        // false.
        if (!dialog || !dialog->isVisible())
            return;
        outcome.driven = true;
        drive(dialog);
        outcome.stayedOpen = dialog->isVisible();
        // Cancelling whatever is still open lets the modal call return, so a failing drive cannot
        // leave the test blocked.
        if (dialog->isVisible())
            QTest::mouseClick(dialogButton(dialog, "bb_Cancel"), Qt::LeftButton);
    });
    outcome.result = TkoxEingabeVonBis::EingabeDatumButtonFreierZeitraum(von, bis);
    return outcome;
}

} // namespace

class tst_kox_EingabeVonBis : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;

private slots:
    void initTestCase() { QVERIFY(m_env.Start()); }

    void windowAndPrefill()
    {
        test::DialogScript script;
        TDateTime von = EncodeDate(2016, 4, 1);
        // An end value of 0 is expected to appear as an empty field.
        TDateTime bis = 0;
        QString title, vonText, bisText, label1, label2, ok, cancel;
        QSize size;
        QPoint pos;
        QWidget *focus = nullptr;
        QWidget *edVon = nullptr;
        const Outcome outcome = runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) {
            title = dialog->windowTitle();
            vonText = dialog->EdVon()->text();
            bisText = dialog->EdBis()->text();
            label1 = dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            label2 = dialog->findChild<QLabel *>(QStringLiteral("Label2"))->text();
            ok = dialogButton(dialog, "bb_OK")->text();
            cancel = dialogButton(dialog, "bb_Cancel")->text();
            size = dialog->size();
            pos = dialog->pos();
            edVon = dialog->EdVon();
            focus = dialog->focusWidget();
        });
        QVERIFY(outcome.driven);
        QCOMPARE(title, QStringLiteral("Zeitraum festlegen"));
        QCOMPARE(vonText, QStringLiteral("01.04.2016"));
        QCOMPARE(bisText, QString()); // 0 is an empty field
        QCOMPARE(label1, QStringLiteral("von"));
        QCOMPARE(label2, QStringLiteral("bis"));
        QCOMPARE(ok, QStringLiteral("Speichern"));
        QCOMPARE(cancel, QStringLiteral("Abbruch"));
        // A fixed size, with the top-left corner placed at the mouse cursor.
        QCOMPARE(size, QSize(304, 106));
        QCOMPARE(pos, QCursor::pos());
        QCOMPARE(focus, edVon);
        // runDialog cancelled the dialog, so the result is false and both inputs keep their
        // values.
        QVERIFY(!outcome.result);
        QCOMPARE(von, EncodeDate(2016, 4, 1));
        QCOMPARE(bis, 0.0);
        QVERIFY(script.Messages().isEmpty());
    }

    void closeChecks_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("message"); // empty: closes with the range
        QTest::newRow("valid range") << "01.04.2016"
                                     << "30.04.2016"
                                     << "";
        QTest::newRow("two days") << "29.02.2016"
                                  << "01.03.2016"
                                  << "";
        QTest::newRow("empty start") << ""
                                     << "30.04.2016" << kNoValue;
        QTest::newRow("blanks only") << "   "
                                     << "30.04.2016" << kNoValue;
        // 31.02 is no real date, so it is reported as a missing value rather than as a bad range.
        QTest::newRow("no date") << "31.02.2016"
                                 << "30.04.2016" << kNoValue;
        // A range of a single day is rejected, so the end must come strictly after the start.
        QTest::newRow("a single day") << "15.04.2016"
                                      << "15.04.2016" << kNoRange;
        QTest::newRow("end before start") << "15.04.2016"
                                          << "14.04.2016" << kNoRange;
        // An empty end gives the range message. Only the start field reports a missing value.
        QTest::newRow("empty end") << "15.04.2016"
                                   << "" << kNoRange;
    }

    void closeChecks()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, message);
        test::DialogScript script;
        TDateTime aVon = EncodeDate(2000, 1, 1);
        TDateTime aBis = EncodeDate(2000, 12, 31);
        QWidget *focusAfter = nullptr;
        QWidget *edVon = nullptr;
        const Outcome outcome = runDialog(aVon, aBis, [&](TkoxEingabeVonBis *dialog) {
            // Focus starts in EdBis so that the expected move back to EdVon after the
            // missing-value message can be observed.
            dialog->EdBis()->setFocus();
            dialog->EdVon()->setText(von);
            dialog->EdBis()->setText(bis);
            QTest::mouseClick(dialogButton(dialog, "bb_OK"), Qt::LeftButton);
            focusAfter = dialog->focusWidget();
            edVon = dialog->EdVon();
        });
        QVERIFY(outcome.driven);
        if (message.isEmpty()) {
            QVERIFY(!outcome.stayedOpen);
            QVERIFY(outcome.result);
            QCOMPARE(DateToStr(aVon), von);
            QCOMPARE(DateToStr(aBis), bis);
            QVERIFY(script.Messages().isEmpty());
            return;
        }
        QVERIFY(outcome.stayedOpen);
        QVERIFY(!outcome.result); // cancelled afterwards: nothing taken over
        QCOMPARE(aVon, EncodeDate(2000, 1, 1));
        QCOMPARE(aBis, EncodeDate(2000, 12, 31));
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().first().text, message);
        QCOMPARE(script.Messages().first().type, MsgDlgType::Information);
        // Focus is checked only for the missing-value case. The range message makes no claim about
        // focus.
        if (message == kNoValue)
            QCOMPARE(focusAfter, edVon);
    }

    void correctedInputCloses()
    {
        test::DialogScript script;
        TDateTime von = 0, bis = 0;
        const Outcome outcome = runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) {
            dialog->EdVon()->setText(QStringLiteral("10.04.2016"));
            dialog->EdBis()->setText(QStringLiteral("10.04.2016"));
            QTest::mouseClick(dialogButton(dialog, "bb_OK"), Qt::LeftButton);
            // The first OK showed the range message and left the dialog open. The corrected end
            // date then lets the second OK close it, so exactly one message is recorded.
            dialog->EdBis()->setText(QStringLiteral("11.04.2016"));
            QTest::mouseClick(dialogButton(dialog, "bb_OK"), Qt::LeftButton);
        });
        QVERIFY(!outcome.stayedOpen);
        QVERIFY(outcome.result);
        QCOMPARE(von, EncodeDate(2016, 4, 10));
        QCOMPARE(bis, EncodeDate(2016, 4, 11));
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().first().text, kNoRange);
    }

    void f2Saves()
    {
        test::DialogScript script;
        TDateTime von = 0, bis = 0;
        const Outcome outcome = runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) {
            dialog->EdVon()->setText(QStringLiteral("01.01.2017"));
            dialog->EdBis()->setText(QStringLiteral("31.01.2017"));
            // F2 in the end field saves the same way as the Speichern button.
            QTest::keyClick(dialog->EdBis(), Qt::Key_F2);
        });
        QVERIFY(!outcome.stayedOpen);
        QVERIFY(outcome.result);
        QCOMPARE(von, EncodeDate(2017, 1, 1));
        QCOMPARE(bis, EncodeDate(2017, 1, 31));
    }

    void cancelAndCloseChangeNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Abbruch") << false;
        QTest::newRow("window closed") << true;
    }

    void cancelAndCloseChangeNothing()
    {
        QFETCH(bool, closeBox);
        test::DialogScript script;
        TDateTime von = EncodeDate(2016, 4, 1), bis = EncodeDate(2016, 4, 30);
        const Outcome outcome = runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) {
            // Invalid input does not keep a cancelled dialog open.
            dialog->EdVon()->setText(QString());
            if (closeBox)
                dialog->close();
            else
                QTest::mouseClick(dialogButton(dialog, "bb_Cancel"), Qt::LeftButton);
        });
        QVERIFY(!outcome.stayedOpen);
        QVERIFY(!outcome.result);
        QCOMPARE(von, EncodeDate(2016, 4, 1));
        QCOMPARE(bis, EncodeDate(2016, 4, 30));
        QVERIFY(script.Messages().isEmpty());
    }

    void oneInstancePerProcess()
    {
        TDateTime von = 0, bis = 0;
        TkoxEingabeVonBis *first = nullptr;
        TkoxEingabeVonBis *second = nullptr;
        runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) { first = dialog; });
        // The second run is expected to get the same dialog object, and Instance() still returns
        // it. That shows the closed dialog is kept hidden rather than destroyed.
        runDialog(von, bis, [&](TkoxEingabeVonBis *dialog) { second = dialog; });
        QVERIFY(first);
        QCOMPARE(second, first);
        QCOMPARE(TkoxEingabeVonBis::Instance(), first);
        QVERIFY(!first->isVisible());
    }

    void dateField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("date");
        QTest::newRow("date") << "04.04.2016" << EncodeDate(2016, 4, 4);
        QTest::newRow("blanks around") << " 04.04.2016 " << EncodeDate(2016, 4, 4);
        // Empty text, text that is not a date and impossible days all read back as 0.0. Blanks
        // around a date are trimmed.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a date") << "4x4" << 0.0;
        QTest::newRow("no such day") << "30.02.2016" << 0.0;
    }

    void dateField()
    {
        QFETCH(QString, text);
        QFETCH(double, date);
        TkoxDatumEdit edit;
        edit.setText(text);
        QCOMPARE(edit.Date(), date);
        edit.SetDate(EncodeDate(2016, 12, 24));
        QCOMPARE(edit.text(), QStringLiteral("24.12.2016"));
        // SetDate(0) clears the text, which matches the empty end field shown when bis is 0.
        edit.SetDate(0);
        QCOMPARE(edit.text(), QString());
    }
};

QTEST_MAIN(tst_kox_EingabeVonBis)
#include "tst_kox_EingabeVonBis.moc"
