// The main window as a Linux desktop user meets it: it fits the screen, works from the keyboard, opens
// the important folders in the file manager with German failures, and shows the status log readably.

#include "MainWindowFixture.h"
#include "window/ds_Main.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_KeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/ProfileIni.h"
#include "platform/Shell.h"
#include "settings/Mev_ini.h"
#include "support/TestSupport.h"
#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "platform/PathEncoding.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

using kol::test::DialogScript;

namespace {

// The letter after a single "&" of a caption, upper case; none for a caption without one.
QChar mnemonicOf(const QString &text)
{
    // The bound i + 1 < size ignores a trailing '&', and "&&" is skipped as a literal ampersand.
    // For example, "A && &Bild" skips the pair at "&&", then returns 'B' from "&Bild".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

QString withoutMnemonic(QString text)
{
    // The lookahead removes only an '&' followed by a non-'&' character. For example, "A&&B" keeps
    // the first '&' (followed by '&') and drops the second, giving "A&B"; "&Weiter >" gives
    // "Weiter >".
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}

// Records the folders the real launcher hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // The slot's name must match the "open" given to QDesktopServices::setUrlHandler, which calls
    // it for each file URL.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// One temporary home serves all tests. The shared ini file is removed before each test, and the
// window is closed after each.
class TestDesktopWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // QPointer turns null once the window is destroyed, which is how escapeActsAsCancel sees the
    // window close.
    QPointer<Tam_Main> m_window;

    // The opened window, or null when it did not open.
    Tam_Main *openWindow() { return kol::test::OpenMainWindow(m_window) ? m_window.data() : nullptr; }

    // Every kind other than back and next falls through to the cancel button.
    QPushButton *button(kol::TmevWizardBtnKind kind) const
    {
        switch (kind) {
        case kol::bkBack:
            return m_window->wz->BtnBack()->Button();
        case kol::bkNext:
            return m_window->wz->BtnNext()->Button();
        default:
            return m_window->wz->BtnCancel()->Button();
        }
    }

    // Maps the widget's top-left corner into the window's coordinates, so its rectangle can be
    // tested against w->rect().
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size()); }

    void chooseTarget(DialogScript &script, const QString &folder)
    {
        kol::test::ChooseBackupFolder(m_window, script, folder);
    }

    // These are all tool buttons below the folder bar, found by child search;
    // folderButtonsShareOneFontAndGrowToTheirText expects 8 of them.
    QList<QToolButton *> folderButtons() const
    {
        return m_window->tb_WichtigeDateien->findChildren<QToolButton *>();
    }

private slots:
    // The home folder is redirected before the library is initialized, and m_home keeps it alive
    // for the whole test object.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        kol::test::UseHomeFolder(m_home.path(), QStringLiteral("Pelomar"));
        kol::InitializeLibrary();
    }

    // Without the shared ini file, each test starts with no saved geometry unless it writes one
    // itself.
    void init() { QFile::remove(kol::SharedIniFileName()); }

    void cleanup()
    {
        DialogScript script;
        QVERIFY(kol::test::CloseMainWindow(m_window));
    }

    // ---- 1: fits the screen -------------------------------------------------------------------------

    void minimumSizeFitsASmallScreen()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        // With a frame of a usual window manager the minimum fits 1024 x 700.
        QVERIFY(w->minimumWidth() + 8 <= 1024);
        QVERIFY(w->minimumHeight() + 34 <= 700);
        QVERIFY(w->minimumSizeHint().height() <= w->minimumHeight());
        // Resizing is asynchronous on a real window system, so QTRY waits for the size to arrive.
        w->resize(w->minimumSize());
        QTRY_COMPARE(w->size(), w->minimumSize());
        // At the minimum every list still shows some lines and the wizard's buttons lie inside.
        for (TMemo *memo : { w->me_Einzel, w->me_Dir, w->me_Ext, w->me_Blacklist }) {
            QVERIFY2(memo->height() >= 40, qPrintable(memo->objectName()));
            QVERIFY(w->rect().contains(inWindow(memo)));
        }
        for (auto kind : { kol::bkBack, kol::bkNext, kol::bkCancel })
            QVERIFY(w->rect().contains(inWindow(button(kind))));
    }

    void geometryIsClampedToTheScreen_data()
    {
        QTest::addColumn<QRect>("saved"); // empty: no saved geometry
        QTest::newRow("first start with the design size") << QRect();
        QTest::newRow("saved on a larger screen") << QRect(100, 80, 1600, 1400);
        QTest::newRow("saved below the screen's end") << QRect(500, 700, 545, 560);
        QTest::newRow("saved left of and above the screen") << QRect(-900, -300, 545, 560);
    }

    // The saved rectangle is written under the Tam_Main section before the window opens, and it is
    // read while the window opens.
    void geometryIsClampedToTheScreen()
    {
        QFETCH(QRect, saved);
        if (!saved.isEmpty()) {
            kol::ProfileIni ini(kol::SharedIniFileName());
            const QString section = QStringLiteral("Tam_Main");
            ini.WriteString(section, QStringLiteral("__LEFT"), QString::number(saved.left()));
            ini.WriteString(section, QStringLiteral("__TOP"), QString::number(saved.top()));
            ini.WriteString(section, QStringLiteral("__WIDTH"), QString::number(saved.width()));
            ini.WriteString(section, QStringLiteral("__HEIGHT"), QString::number(saved.height()));
            ini.Flush();
        }
        DialogScript script;
        Tam_Main *w = openWindow();
        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(area.contains(w->frameGeometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                           .arg(w->frameGeometry().x())
                           .arg(w->frameGeometry().y())
                           .arg(w->frameGeometry().width())
                           .arg(w->frameGeometry().height())
                           .arg(area.width())
                           .arg(area.height())));
        // The window keeps its wanted size (545 x 757 when nothing was saved) if that size plus
        // its frame fits. Otherwise it is bounded to the screen. For example, an area of 1024 x
        // 720 with an 8 x 34 frame turns a saved 1600 x 1400 into a 1016 x 686 window, framed 1024
        // x 720.
        const QSize wanted = saved.isEmpty() ? QSize(545, 757) : saved.size();
        const QSize frame = w->frameGeometry().size() - w->size();
        if (wanted.width() + frame.width() <= area.width()
            && wanted.height() + frame.height() <= area.height())
            QCOMPARE(w->size(), wanted); // only moved, not shrunk
        else
            QCOMPARE(w->frameGeometry().size(), wanted.boundedTo(area.size() - frame) + frame);
    }

    // At minimum height, the four splitter parts may differ by at most 4 pixels. At 900 pixels,
    // the upper three keep 120 each, and the fourth gets the rest.
    void listsShareTheHeight()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        // Short: the four lists share what is left, none is squeezed to nothing.
        w->resize(545, w->minimumHeight());
        QTRY_COMPARE(w->height(), w->minimumHeight());
        QList<int> sizes = w->sp_Listen->sizes();
        QCOMPARE(sizes.size(), 4);
        const auto [low, high] = std::minmax_element(sizes.cbegin(), sizes.cend());
        QVERIFY2(*high - *low <= 4, qPrintable(QString::number(*high - *low)));
        // Tall: the three upper lists keep 120 pixels, the fragment list takes the rest.
        w->resize(545, 900);
        QTRY_COMPARE(w->height(), 900);
        sizes = w->sp_Listen->sizes();
        QCOMPARE(sizes.mid(0, 3), QList<int>({ 120, 120, 120 }));
        QVERIFY(sizes.at(3) > 120);
    }

    // ---- 2: keyboard -----------------------------------------------------------------------------------

    void statusLogIsReadOnlyWithACursor()
    {
        // Typed letters, Alt+S, Delete and Backspace must leave the text unchanged. Ctrl+Home then
        // Shift+End selects exactly the first line, and a nonzero cursor width keeps the cursor
        // visible.
        DialogScript script;
        Tam_Main *w = openWindow();
        w->wz->SetActivePageIndex(1);
        w->me_Status->AddLines({ u"/backup/home/a.txt"_s, u"/backup/home/b.txt"_s });
        const QString before = w->me_Status->toPlainText();
        w->me_Status->setFocus();
        QTest::keyClicks(w->me_Status, u"s"_s);
        QTest::keyClick(w->me_Status, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(w->me_Status, Qt::Key_Delete);
        QTest::keyClick(w->me_Status, Qt::Key_Backspace);
        QCOMPARE(w->me_Status->toPlainText(), before);
        QVERIFY(w->me_Status->isReadOnly());
        // The keyboard moves a visible cursor and selects.
        QVERIFY(w->me_Status->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        QTest::keyClick(w->me_Status, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(w->me_Status, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(w->me_Status->textCursor().selectedText(), u"/backup/home/a.txt"_s);
        QVERIFY(w->me_Status->cursorWidth() > 0);
    }

    void escapeActsAsCancel_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("page 1") << 0;
        QTest::newRow("page 2") << 1;
    }

    // Escape goes to whichever widget holds the focus, or to the window if none does, and the
    // window must close on either page.
    void escapeActsAsCancel()
    {
        QFETCH(int, page);
        DialogScript script;
        Tam_Main *w = openWindow();
        w->wz->SetActivePageIndex(page);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->me_Dir->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        QTRY_VERIFY(m_window.isNull());
    }

    // Page 2 is reached by choosing a backup folder and clicking Next. value(1) gives an empty
    // string until the summary exists, so QTRY keeps waiting instead of indexing past the end.
    void enterOnPageTwo()
    {
        QTemporaryDir target;
        DialogScript script;
        Tam_Main *w = openWindow();
        chooseTarget(script, target.path());
        QTest::mouseClick(button(kol::bkNext), Qt::LeftButton);
        QCOMPARE(w->wz->ActivePageIndex(), 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // In the status log Enter does nothing.
        w->me_Status->setFocus();
        QTest::keyClick(w->me_Status, Qt::Key_Return);
        // Return in the focused status log must not start a run, so no lines appear.
        QVERIFY(w->me_Status->Lines().isEmpty());
        // Elsewhere it starts "Sichern".
        w->me_Status->clearFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE(w->me_Status->Lines().value(1), u"0 Dateien wurden gesichert."_s);
        QCOMPARE(button(kol::bkCancel)->text(), u"Beenden"_s);
        // Enter on a focused button presses that button.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(button(kol::bkBack)->isEnabled());
        button(kol::bkBack)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button(kol::bkBack));
        QTest::keyClick(button(kol::bkBack), Qt::Key_Enter);
        QCOMPARE(w->wz->ActivePageIndex(), 0);
        // Enter on page 1 starts nothing.
        w->me_Dir->setFocus();
        QTest::keyClick(w->me_Dir, Qt::Key_Return);
        QCOMPARE(w->wz->ActivePageIndex(), 0);
    }

    // Tabbing starts at the target folder box and stops when focus comes back there. The limit of
    // 30 presses ends the loop even if focus never returns.
    void tabReachesEveryControlOfPageOne()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->ed_ZielDir->ComboBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->ed_ZielDir->ComboBox());
        QStringList order;
        for (int i = 0; i < 30; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            order << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == w->ed_ZielDir->ComboBox())
                break;
        }
        // The days of kept versions are skipped while keeping them is off.
        const QStringList expected
            = { u"fcb"_s, u"fbb"_s, u"cb_Versionen"_s, u"me_Dir"_s, u"me_Ext"_s, u"me_Einzel"_s,
                  u"me_Blacklist"_s, u"ToolButton1"_s, u"ToolButton2"_s, u"ToolButton3"_s, u"ToolButton4"_s,
                  u"ToolButton5"_s, /* Virtual Store is disabled */ u"ToolButton7"_s, u"ToolButton8"_s };
        QCOMPARE(order.mid(0, expected.size()), expected);
        // Then the wizard's enabled buttons, and round to the start.
        const QStringList rest = order.mid(expected.size());
        // After the page's controls, exactly two buttons follow: Next and Cancel; Back is not
        // among them.
        QVERIFY2(rest.size() == 2, qPrintable(rest.join(u' ')));
        QVERIFY(rest.contains(button(kol::bkNext)->objectName()));
        QVERIFY(rest.contains(button(kol::bkCancel)->objectName()));
    }

    // Every accelerator of each page, and that each caption's accelerator moves to its list.
    void acceleratorsOfEachPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("accelerators"); // letter, then the caption without "&"
        QTest::newRow("page 1")
            << 0
            << QStringList({ u"L Zielverzeichnis wählen"_s, u"I Wichtige Verzeichnisse"_s,
                   u"E Einzeldateien, die Gesichert werden sollen"_s,
                   u"V Verzeichnisse, die gesichert werden sollen"_s,
                   u"D Dateierweiterungen, die nicht gesichert werden sollen"_s,
                   u"P Dateien und Pfade die folgende Zeichenkette enthalten werden nicht "
                   "mit gesichert"_s,
                   u"W Weiter >"_s, u"Z < Zurück"_s });
        QTest::newRow("page 2") << 1 << QStringList({ u"M Meldungen"_s, u"Z < Zurück"_s });
    }

    // Only group boxes and buttons visible on the chosen page are examined. A box without an
    // accelerator, or two captions sharing a letter, fails the test. Both lists are sorted so that
    // widget order does not matter.
    void acceleratorsOfEachPage()
    {
        QFETCH(int, page);
        QFETCH(QStringList, accelerators);
        DialogScript script;
        Tam_Main *w = openWindow();
        w->wz->SetActivePageIndex(page);
        QStringList found;
        QHash<QChar, QString> byLetter;
        QStringList clashes;
        QStringList boxesWithout;
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(w))
                continue;
            QString text;
            if (auto *box = qobject_cast<QGroupBox *>(widget)) {
                text = box->title();
                if (mnemonicOf(text).isNull())
                    boxesWithout << text;
            } else if (auto *b = qobject_cast<QAbstractButton *>(widget)) {
                text = b->text();
            } else {
                continue;
            }
            const QChar letter = mnemonicOf(text);
            if (letter.isNull())
                continue;
            if (byLetter.contains(letter))
                clashes << byLetter.value(letter) + u" / "_s + text;
            byLetter.insert(letter, text);
            found << letter + u" "_s + withoutMnemonic(text);
        }
        QVERIFY2(boxesWithout.isEmpty(), qPrintable(boxesWithout.join(u'\n')));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        found.sort();
        accelerators.sort();
        QCOMPARE(found, accelerators);

        // Alt + a caption's letter puts the focus into its list.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Each accelerated box is paired with the widget that should receive focus. The
        // important-folders box leads to its first tool button.
        const QList<QPair<QGroupBox *, QWidget *>> targets = page == 0
            ? QList<QPair<QGroupBox *, QWidget *>>(
                { { w->gb_Dir, w->me_Dir }, { w->gb_Ext, w->me_Ext }, { w->gb_Einzel, w->me_Einzel },
                    { w->gb_Blacklist, w->me_Blacklist }, { w->gb_Ziel, w->ed_ZielDir->ComboBox() },
                    { w->gb_WichtigeVerzeichnisse, folderButtons().first() } })
            : QList<QPair<QGroupBox *, QWidget *>>({ { w->gb_Status, w->me_Status } });
        for (const auto &[box, list] : targets) {
            // Focus starts on Cancel each time, so a pass cannot come from focus already being in
            // the list.
            button(kol::bkCancel)->setFocus();
            const QChar letter = mnemonicOf(box->title());
            // keyClick takes a Latin-1 character, so the upper-case mnemonic letter is lowered and
            // converted.
            QTest::keyClick(w, letter.toLower().toLatin1(), Qt::AltModifier);
            QTRY_VERIFY2(list->hasFocus(), qPrintable(box->title()));
        }
        // Alt+S no longer types into the status log.
        QCOMPARE(w->me_Status->toPlainText(), QString());
    }

    // ---- 4: the folder buttons' font ----------------------------------------------------------------

    void folderButtonsShareOneFontAndGrowToTheirText()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        // The checks run at a small and a large font size. The window is widened to at least 900
        // pixels so the buttons have room.
        for (int pointSize : { 8, 14 }) {
            QFont font = w->font();
            font.setPointSize(pointSize);
            w->setFont(font);
            w->resize(qMax(w->width(), 900), w->height());
            QTRY_VERIFY(w->tb_WichtigeDateien->ButtonSize().height() >= QFontMetrics(font).height());
            const QList<QToolButton *> buttons = folderButtons();
            // Inside the box and below its title.
            auto inBox = [&](QToolButton *b) {
                const QRect r(b->mapTo(w->gb_WichtigeVerzeichnisse, QPoint(0, 0)), b->size());
                return w->gb_WichtigeVerzeichnisse->rect().contains(r)
                    && r.top() >= w->gb_WichtigeVerzeichnisse->contentsRect().top();
            };
            QTRY_VERIFY(std::all_of(buttons.cbegin(), buttons.cend(), inBox));
            QCOMPARE(buttons.size(), 8);
            for (QToolButton *b : buttons) {
                QCOMPARE(b->font(), buttons.first()->font());
                QCOMPARE(b->font().pointSize(), pointSize);
                // Each button's text plus 4 pixels must fit its width. Buttons must also stay at
                // least kButtonWidth wide and must not overlap.
                QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 4 <= b->width(),
                    qPrintable(b->text()));
                QVERIFY(b->width() >= TFolderButtonBar::kButtonWidth);
                for (QToolButton *other : buttons) {
                    if (other != b)
                        QVERIFY(!b->geometry().intersects(other->geometry()));
                }
            }
        }
    }

    // ---- 6: the folder buttons on Linux --------------------------------------------------------------

    void eachButtonOpensItsOwnFolder_data()
    {
        // Each row pairs an action's object name with the folder it must hand to the launcher;
        // "all drives" maps to the root "/".
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Eigene Dokumente") << u"ax_EigeneDateien"_s << kol::MyDocumentsDirectory();
        QTest::newRow("Eigene Bilder") << u"ax_EigeneBilder"_s << kol::MyPicturesDirectory();
        QTest::newRow("Eigene Musik") << u"ax_EigeneMusik"_s << kol::MyMusicDirectory();
        QTest::newRow("Eigene Videos") << u"ax_EigeneVideos"_s << kol::MyVideosDirectory();
        QTest::newRow("Anwendungsdaten") << u"ax_Anwendungsdaten"_s << kol::AppDataDirectory();
        QTest::newRow("Temporäre Dateien") << u"ax_TempDir"_s << kol::TempDirectory();
        QTest::newRow("Alle Laufwerke") << u"ax_AlleLaufwerke"_s << u"/"_s;
    }

    // The folder is created first so that no creation prompt appears. The fake launcher returns
    // 42, which must cause no message. It is restored right after the trigger, before any check
    // can return early.
    void eachButtonOpensItsOwnFolder()
    {
        QFETCH(QString, action);
        QFETCH(QString, folder);
        QVERIFY(QDir().mkpath(folder));
        DialogScript script;
        QList<kol::ShellRequest> requests;
        auto old = kol::SetShellLauncher([&](const kol::ShellRequest &r) {
            requests << r;
            return 42;
        });
        Tam_Main *w = openWindow();
        w->findChild<QAction *>(action)->trigger();
        kol::SetShellLauncher(old);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).parameters, folder);
        QCOMPARE(script.Messages().size(), 0);
    }

    void virtualStoreIsDisabledOnLinux()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        // Both the action and its tool button are disabled, and the tooltip explains why.
        QVERIFY(!w->ax_VirtualStore->isEnabled());
        QToolButton *b = w->findChild<QToolButton *>(u"ToolButton6"_s);
        QCOMPARE(b->text(), u"Virtual Store"_s);
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->toolTip(), u"Den Virtual Store gibt es nur unter Windows."_s);
    }

    // Each row pairs a launcher result with the German reason shown for it. An unlisted result
    // falls back to a text naming the number.
    void failureNamesTheFolderInGerman_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file manager")
            << 31 << u"Es ist kein Dateimanager eingerichtet, der Verzeichnisse öffnen kann."_s;
        QTest::newRow("access denied") << 5 << u"Der Zugriff auf das Verzeichnis wurde verweigert."_s;
        QTest::newRow("not found") << 3 << u"Das Verzeichnis existiert nicht."_s;
        QTest::newRow("other") << 7 << u"Unbekannter Fehler (7)."_s;
    }

    void failureNamesTheFolderInGerman()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        DialogScript script;
        auto old = kol::SetShellLauncher([&](const kol::ShellRequest &) { return code; });
        Tam_Main *w = openWindow();
        w->ax_TempDir->trigger();
        kol::SetShellLauncher(old);
        QCOMPARE(script.Messages().size(), 1);
        const QString text = script.Messages().at(0).text;
        // The message's parts are separated by '\r', and it must not mention EXPLORER.
        QCOMPARE(text,
            u"Das Verzeichnis\r"_s + kol::TempDirectory() + u"\rkonnte nicht geöffnet werden:\r"_s + reason);
        QCOMPARE(script.Messages().at(0).type, kol::MsgDlgType::Error);
        QVERIFY(!text.contains(u"EXPLORER"_s, Qt::CaseInsensitive));
    }

    void missingUserFolderIsOfferedToBeCreated_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("created and opened") << int(kol::mrYes);
        QTest::newRow("left alone") << int(kol::mrNo);
    }

    // The music folder is removed so that triggering the action asks first. Yes creates the folder
    // and launches once; No creates nothing and launches nothing.
    void missingUserFolderIsOfferedToBeCreated()
    {
        QFETCH(int, answer);
        const QString folder = kol::MyMusicDirectory();
        QDir(folder).removeRecursively();
        QVERIFY(!QFileInfo::exists(folder));
        DialogScript script;
        script.QueueMessageAnswer(answer);
        QList<kol::ShellRequest> requests;
        auto old = kol::SetShellLauncher([&](const kol::ShellRequest &r) {
            requests << r;
            return 42;
        });
        Tam_Main *w = openWindow();
        w->ax_EigeneMusik->trigger();
        kol::SetShellLauncher(old);
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().at(0).text,
            u"Das Verzeichnis "_s + QDir::cleanPath(folder)
                + u" existiert nicht. Soll es angelegt werden?"_s);
        QCOMPARE(script.Messages().at(0).type, kol::MsgDlgType::Confirmation);
        QCOMPARE(QFileInfo(folder).isDir(), answer == kol::mrYes);
        QCOMPARE(requests.size(), answer == kol::mrYes ? 1 : 0);
    }

    // The desktop's own launcher opens each folder it is given, also one whose path holds "select";
    // Explorer's all-drives switches open the root.
    void realLauncherOpensTheFolderItIsGiven()
    {
        // No fake launcher is used here. The file-URL handler catches what reaches the desktop, in
        // order: the folder named "select" must open as itself, and the switch string must open
        // "/".
        const QString folder = m_home.path() + u"/Dokumente/select"_s;
        QVERIFY(QDir().mkpath(folder));
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
        DialogScript script;
        Tam_Main *w = openWindow();
        Q_UNUSED(w);
        kol::kolDateiStarten(kol::WindowsDirectory() + u"EXPLORER.EXE"_s, folder, QString(), true);
        kol::kolDateiStarten(
            kol::WindowsDirectory() + u"EXPLORER.EXE"_s, u"/n, /e, /select, c:\\"_s, QString(), true);
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(recorder.urls, QList<QUrl>({ QUrl::fromLocalFile(folder), QUrl::fromLocalFile(u"/"_s) }));
        QCOMPARE(script.Messages().size(), 0);
    }

    // ---- 7: the status log ---------------------------------------------------------------------------

    void statusLineShown_data()
    {
        // Only the doubled separator right after the backup prefix is collapsed. Other paths and
        // lines are unchanged. Undecodable bytes and line breaks become U+FFFD, while a valid
        // non-BMP character is kept.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        const QString invalid = kol::DecodePath(QByteArray("/src/caf\xe9.txt"));
        QTest::newRow("doubled separator at the join") << u"/backup//home/a.txt"_s << u"/backup/home/a.txt"_s;
        QTest::newRow("only the join") << u"/backup//home//a.txt"_s << u"/backup/home//a.txt"_s;
        QTest::newRow("a folder line stays") << u"/home/anna/Bilder"_s << u"/home/anna/Bilder"_s;
        QTest::newRow("another folder's path stays") << u"/backupx//a"_s << u"/backupx//a"_s;
        QTest::newRow("summary stays")
            << u"3 Dateien wurden gesichert."_s << u"3 Dateien wurden gesichert."_s;
        QTest::newRow("name that is not UTF-8") << u"/backup/"_s + invalid << u"/backup/src/caf\uFFFD.txt"_s;
        QTest::newRow("valid non-BMP character stays")
            << u"/backup//a/\U0001F600.txt"_s << u"/backup/a/\U0001F600.txt"_s;
        QTest::newRow("line break in a name") << u"/backup//a\nb"_s << u"/backup/a\uFFFDb"_s;
    }

    void statusLineShown()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(StatusLineShown(line, u"/backup/"_s), shown);
    }

    // The 80-character rulers are drawn fitted to the log at any width, so no horizontal scroll
    // range appears. The stored lines stay exactly as given, and a 200-character line still makes
    // the log scroll.
    void rulersAreNoWiderThanTheLog()
    {
        DialogScript script;
        Tam_Main *w = openWindow();
        w->wz->SetActivePageIndex(1);
        w->resize(w->minimumWidth(), w->height());
        QTRY_COMPARE(w->width(), w->minimumWidth());
        const QStringList closing = { QString(80, u'-'), u"1 Datei wurde gesichert."_s, QString(80, u'=') };
        w->me_Status->AddLines(closing);
        // The text stays as the run gave it; only the drawing fits.
        QCOMPARE(w->me_Status->Lines(), closing);
        QVERIFY(QFontMetrics(w->me_Status->font()).horizontalAdvance(closing.at(2))
            > w->me_Status->viewport()->width());
        QTRY_COMPARE(w->me_Status->horizontalScrollBar()->maximum(), 0);
        // Narrower still after a resize, and wider again.
        w->resize(w->minimumWidth() + 300, w->height());
        QTRY_COMPARE(w->me_Status->horizontalScrollBar()->maximum(), 0);
        w->resize(w->minimumWidth(), w->height());
        QTRY_COMPARE(w->me_Status->horizontalScrollBar()->maximum(), 0);
        // A long path still scrolls.
        w->me_Status->AddLine(QString(200, u'x'));
        QTRY_VERIFY(w->me_Status->horizontalScrollBar()->maximum() > 0);
    }

    // This runs a whole backup through the window. The first Next click moves to page 2 and the
    // second starts the run, which has ended once Cancel reads "Beenden".
    void runShowsSingleSeparatorsAndReplacementCharacters()
    {
        QTemporaryDir src;
        QTemporaryDir target;
        const QByteArray badName = QFile::encodeName(src.path()) + "/caf\xe9.txt";
        const QByteArray copied = QFile::encodeName(target.path()) + badName;
        // Qt cannot name these files to remove them with their folders.
        auto removeBadNames = qScopeGuard([&] {
            ::unlink(badName.constData());
            ::unlink(copied.constData());
        });
        {
            FILE *raw = std::fopen(badName.constData(), "w");
            QVERIFY(raw);
            std::fputs("x", raw);
            std::fclose(raw);
        }
        DialogScript script;
        Tam_Main *w = openWindow();
        chooseTarget(script, target.path());
        w->me_Dir->setPlainText(src.path());
        QTest::mouseClick(button(kol::bkNext), Qt::LeftButton);
        QTest::mouseClick(button(kol::bkNext), Qt::LeftButton);
        QTRY_COMPARE(button(kol::bkCancel)->text(), u"Beenden"_s);
        const QStringList lines = w->me_Status->Lines();
        // The copied file's line must show U+FFFD in place of the undecodable byte. No line may
        // contain "//" or any surrogate code unit.
        QVERIFY2(
            lines.contains(target.path() + src.path() + u"/caf\uFFFD.txt"_s), qPrintable(lines.join(u'\n')));
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(u"//"_s), qPrintable(line));
            for (const QChar c : line)
                QVERIFY(!c.isSurrogate());
        }
        // The file itself landed under its own bytes.
        QVERIFY(::access(copied.constData(), F_OK) == 0);
    }
};

// The window tests need a full widget application, unlike the GUI-less engine tests.
QTEST_MAIN(TestDesktopWindow)
#include "tst_DesktopWindow.moc"
