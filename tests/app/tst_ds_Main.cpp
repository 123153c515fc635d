// The main window driven as a user drives it: lists typed and dropped, the backup folder chosen in the
// dialog, "Weiter >" and "Sichern" pressed; the backup folder and the status lines are checked.

#include "MainWindowFixture.h"
#include "window/ds_Main.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/MemoLines.h"
#include "platform/ProfileIni.h"
#include "progress/kox_Tacho.h"
#include "settings/Mev_ini.h"
#include "support/TestSupport.h"
#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "platform/Shell.h"
#include "support/LibraryEnvironment.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

using namespace Qt::StringLiterals;

using kol::test::DialogScript;
using kol::test::TestTree;

// Each slot drives the real main window as a user would. init deletes the shared ini and makes
// fresh source and backup folders, so every test starts like a first start. cleanup closes the
// window inside a DialogScript, because closing saves and must not wait on a dialog.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase; its Home() is the root of the ini path and of the run folders.
    kol::test::LibraryEnvironment m_env;
    // Filled by MakeRunFolders in each init, together with m_dst.
    QString m_src;
    QString m_dst;
    // A QPointer, so a window deleted on close reads as null instead of dangling.
    QPointer<Tam_Main> m_window;

    // initTestCase checks that this path lies under the test home before any test deletes it.
    QString iniPath() const { return kol::SharedIniFileName(); }

    bool openWindow() { return kol::test::OpenMainWindow(m_window); }
    bool closeWindow() { return kol::test::CloseMainWindow(m_window); }

    // The wizard's forward button; on page 2 its caption is "Sichern", and pressing it starts the
    // run.
    QPushButton *nextButton() const { return m_window->wz->BtnNext()->Button(); }
    QPushButton *backButton() const { return m_window->wz->BtnBack()->Button(); }

    // Chooses the backup folder through the "..." button, answering the dialog.
    void chooseTarget(DialogScript &script, const QString &folder)
    {
        kol::test::ChooseBackupFolder(m_window, script, folder);
    }

    // Types each line key by key and ends it with Return, as a user would. The memo therefore ends
    // with a line break, and the window counts the lists as edited (Geaendert).
    void typeLines(TMemo *memo, const QStringList &lines)
    {
        memo->setFocus();
        for (const QString &line : lines) {
            QTest::keyClicks(memo, line);
            QTest::keyClick(memo, Qt::Key_Return);
        }
    }

    // Next on page 1, then "Sichern" on page 2.
    void runBackup()
    {
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        // A failed compare here returns only from this helper; the caller goes on, but the test is
        // already marked failed.
        QCOMPARE(m_window->wz->ActivePageIndex(), 1);
        QCOMPARE(nextButton()->text(), QStringLiteral("Sichern"));
        QTest::mouseClick(nextButton(), Qt::LeftButton);
    }

    QStringList status() const { return m_window->me_Status->Lines(); }

    // The backup mirrors the absolute source path under m_dst. For example, m_dst "/h/backup" and
    // source "/h/src/a.txt" give "/h/backup//h/src/a.txt", which the file system reads as
    // "/h/backup/h/src/a.txt".
    QString target(const QString &source) const { return m_dst + QLatin1Char('/') + source; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Start());
        // Guards the real user settings: the ini that init removes must be the one inside the test
        // home.
        QVERIFY(iniPath().startsWith(m_env.Home() + QStringLiteral("/share/Velmora/")));
        QVERIFY(iniPath().endsWith(QStringLiteral("/Pelomar.ini")));
    }

    void init()
    {
        // With no ini the window opens empty, which firstStartIsEmptyAndCaptioned relies on.
        QFile::remove(iniPath());
        QVERIFY(kol::test::MakeRunFolders(m_env.Home(), m_src, m_dst));
    }

    void cleanup()
    {
        DialogScript script; // closing saves; nothing may block
        QVERIFY(closeWindow());
    }

    void firstStartIsEmptyAndCaptioned()
    {
        DialogScript script;
        QVERIFY(openWindow());
        Tam_Main *w = m_window;
        // The caption ends with the local computer's name.
        QCOMPARE(w->windowTitle(), QStringLiteral("Pelomar 2016.04.15 auf ") + kol::LocalComputerName());
        for (TMemo *memo : { w->me_Einzel, w->me_Dir, w->me_Ext, w->me_Blacklist, w->me_Status })
            QVERIFY(memo->Lines().isEmpty());
        // Opening without settings counts as no edit.
        QVERIFY(!w->Geaendert());
        QCOMPARE(w->wz->ActivePageIndex(), 0);
        // The ampersands in the group titles mark mnemonic letters.
        QCOMPARE(w->gb_Ziel->title(), QStringLiteral("Zie&lverzeichnis wählen"));
        QCOMPARE(w->gb_WichtigeVerzeichnisse->title(), QStringLiteral("W&ichtige Verzeichnisse"));
        QCOMPARE(w->gb_Einzel->title(), QStringLiteral("&Einzeldateien, die Gesichert werden sollen"));
        QCOMPARE(w->gb_Dir->title(), QStringLiteral("&Verzeichnisse, die gesichert werden sollen"));
        QCOMPARE(
            w->gb_Ext->title(), QStringLiteral("&Dateierweiterungen, die nicht gesichert werden sollen"));
        QCOMPARE(w->gb_Status->title(), QStringLiteral("&Meldungen"));
        QCOMPARE(w->gb_Blacklist->title(),
            QStringLiteral(
                "Dateien und &Pfade die folgende Zeichenkette enthalten werden nicht mit gesichert"));
        QCOMPARE(script.Messages().size(), 0);
    }

    void toolBarWrapsAndBoxGrows()
    {
        DialogScript script;
        QVERIFY(openWindow());
        Tam_Main *w = m_window;
        auto *bar = w->tb_WichtigeDateien;
        // At full width the buttons fit in two rows, and the group box is the bar's height plus 20
        // pixels.
        QCOMPARE(bar->height(), 2 * bar->ButtonSize().height());
        QCOMPARE(w->gb_WichtigeVerzeichnisse->height(), bar->height() + 20);
        const QStringList captions
            = { u"Eigene Dokumente"_s, u"Eigene Bilder"_s, u"Eigene Musik"_s, u"Eigene Videos"_s,
                  u"Anwendungsdaten"_s, u"Virtual Store"_s, u"Temporäre Dateien"_s, u"Alle Laufwerke"_s };
        // This relies on findChildren returning the buttons in the order of the captions.
        const auto buttons = bar->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(buttons.at(i)->text(), captions.at(i));
        // At the minimum width the eight buttons wrap onto four rows or more. QTRY waits for the
        // layout, and the group box must still be the bar's height plus 20.
        w->resize(w->minimumWidth(), w->height());
        QTRY_COMPARE(w->gb_WichtigeVerzeichnisse->height(), bar->height() + 20);
        QVERIFY(bar->height() >= 4 * bar->ButtonSize().height());
    }

    void folderButtonsStartTheFileManager()
    {
        DialogScript script;
        QList<kol::ShellRequest> requests;
        // The fake launcher records each request and returns 42 without starting anything.
        // SetShellLauncher returns the previous launcher, which is put back before the checks, so
        // a failing compare cannot leave the fake in place.
        auto old = kol::SetShellLauncher([&](const kol::ShellRequest &r) {
            requests << r;
            return 42;
        });
        QVERIFY(openWindow());
        Tam_Main *w = m_window;
        w->ax_TempDir->trigger();
        w->ax_AlleLaufwerke->trigger();
        kol::SetShellLauncher(old);
        QCOMPARE(requests.size(), 2);
        // The temp-folder action opens the file manager on the temp directory.
        QCOMPARE(requests.at(0).parameters, kol::TempDirectory());
        QVERIFY(requests.at(0).file.endsWith(QStringLiteral("EXPLORER.EXE")));
        QCOMPARE(requests.at(1).parameters, QStringLiteral("/")); // the file manager on the root
    }

    void drops()
    {
        DialogScript script;
        QVERIFY(openWindow());
        Tam_Main *w = m_window;
        const QString a = m_src + QStringLiteral("/a.txt");
        const QString b = m_src + QStringLiteral("/b.doc");
        const QString c = m_src + QStringLiteral("/README");
        QVERIFY(TestTree::createFile(a, "a"));
        QVERIFY(TestTree::createFile(b, "b"));
        QVERIFY(TestTree::createFile(c, "c"));
        const QString folder = m_src + QStringLiteral("/sub");
        QDir().mkpath(folder);

        // The single-files list takes only files, in drop order; the dropped folder is left out.
        w->me_Einzel->DropFiles({ a, b, c, folder });
        QCOMPARE(w->me_Einzel->Lines(), QStringList({ a, b, c }));
        QVERIFY(w->Geaendert());

        // The folder list turns each file into its folder with a trailing slash, so a and b both
        // give m_src + "/" and the duplicate is kept. The folder stays as it is, and the missing
        // path is dropped.
        w->me_Dir->DropFiles({ a, b, folder, m_src + QStringLiteral("/missing") });
        QCOMPARE(w->me_Dir->Lines(), QStringList({ m_src + u"/"_s, m_src + u"/"_s, folder }));

        // The extension list takes each file's suffix: b.doc gives ".doc", README gives an empty
        // line, and the folder is dropped.
        w->me_Ext->DropFiles({ b, c, folder });
        QCOMPARE(w->me_Ext->Lines(), QStringList({ u".doc"_s, u""_s }));

        // A real drop event: file URLs land as lines, plain text does not.
        QMimeData files;
        files.setUrls({ QUrl::fromLocalFile(a) });
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        // The enter event must be accepted before the drop, as in a real drag; the dropped URL is
        // appended as the last line.
        QApplication::sendEvent(w->me_Einzel->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QApplication::sendEvent(w->me_Einzel->viewport(), &drop);
        QCOMPARE(w->me_Einzel->Lines().last(), a);

        QMimeData text;
        text.setText(QStringLiteral("kein Dateiname"));
        QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->me_Einzel->viewport(), &textEnter);
        // Plain text without URLs is refused already on enter.
        QVERIFY(!textEnter.isAccepted());

        // The blacklist and the log refuse even file URLs.
        QDragEnterEvent blackEnter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->me_Blacklist->viewport(), &blackEnter);
        QVERIFY(!blackEnter.isAccepted());
        QDragEnterEvent statusEnter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->me_Status->viewport(), &statusEnter);
        QVERIFY(!statusEnter.isAccepted());
    }

    void pageOneCheck_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no folder chosen")
            << false << QStringLiteral("Das Verzeichnis\r\rwurde nicht gefunden.");
    }
    void pageOneCheck()
    {
        // The "choose" column is declared but not read; the only row covers Next with no backup
        // folder set.
        QFETCH(QString, expected);
        DialogScript script;
        QVERIFY(openWindow());
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        // The check on page 1 keeps the wizard on page 0 and shows one error message.
        QCOMPARE(m_window->wz->ActivePageIndex(), 0);
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().at(0).text, expected);
        QCOMPARE(script.Messages().at(0).type, kol::MsgDlgType::Error);
        // Focus goes back to the folder field. It may sit on a child of the field, hence the
        // ancestor test.
        QVERIFY(m_window->ed_ZielDir->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_window->ed_ZielDir);
    }

    // Tab goes from the backup folder's field to its "..." button, Shift+Tab back.
    void tabReachesTheFolderButton()
    {
        DialogScript script;
        QVERIFY(openWindow());
        // Keyboard focus and Tab only work once the window is active, so the test waits for that
        // first.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_window->ed_ZielDir->ComboBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_window->ed_ZielDir->ComboBox()));
        // Tab goes to whichever widget really holds focus, not to a chosen one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(
            QApplication::focusWidget(), static_cast<QWidget *>(m_window->ed_ZielDir->BrowseButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab may land on the combo box's inner editor, so a child of it is also accepted.
        QTRY_VERIFY(m_window->ed_ZielDir->ComboBox()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_window->ed_ZielDir->ComboBox());
    }

    void emptyListsGiveOnlyTheSummary()
    {
        DialogScript script;
        QVERIFY(openWindow());
        chooseTarget(script, m_dst);
        // The chosen folder is stored as a key with a trailing slash.
        QCOMPARE(m_window->ed_ZielDir->Key(), m_dst + QLatin1Char('/'));
        runBackup();
        // With all lists empty, the log holds only the dashed ruler, the count and the closing
        // ruler of equals signs.
        QCOMPARE(status(),
            QStringList({ QString(80, u'-'), u"0 Dateien wurden gesichert."_s, QString(80, u'=') }));
        // After a run the cancel button reads "Beenden", and Next stays enabled for another run.
        QCOMPARE(m_window->wz->BtnCancel()->Button()->text(), QStringLiteral("Beenden"));
        QVERIFY(nextButton()->isEnabled());
        QCOMPARE(script.Messages().size(), 0);
    }

    void backupCopiesNewerFilesOnly()
    {
        // single.txt and a.txt get this old time; the other files get the current time.
        const QDateTime old(QDate(2016, 4, 15), QTime(10, 0, 1));
        QVERIFY(TestTree::createFile(m_src + u"/single.txt"_s, "single", old));
        QVERIFY(TestTree::createFile(m_src + u"/tree/a.txt"_s, "aaa", old));
        QVERIFY(TestTree::createFile(m_src + u"/tree/sub/b.dat"_s, "bbb"));
        // ".TMP" is skipped by the typed ".tmp", so the extension match ignores case.
        QVERIFY(TestTree::createFile(m_src + u"/tree/skip.TMP"_s, "tmp"));
        QVERIFY(TestTree::createFile(m_src + u"/tree/Temp/c.txt"_s, "c"));
        // The blacklist entry "Temp/" skips Temp/c.txt but not TEMP2/d.txt, because "TEMP2/" does
        // not contain "temp/" in any case.
        QVERIFY(TestTree::createFile(m_src + u"/tree/TEMP2/d.txt"_s, "d"));
        // The hidden folder is not copied and gives the line about one hidden entry.
        QVERIFY(TestTree::createFile(m_src + u"/tree/.hidden/e.txt"_s, "e"));

        DialogScript script;
        QVERIFY(openWindow());
        chooseTarget(script, m_dst);
        typeLines(m_window->me_Einzel, { m_src + u"/single.txt"_s });
        typeLines(m_window->me_Dir, { m_src + u"/tree"_s });
        typeLines(m_window->me_Ext, { u".tmp"_s });
        typeLines(m_window->me_Blacklist, { u"Temp/"_s });
        QVERIFY(m_window->Geaendert());
        runBackup();
        QCOMPARE(script.Messages().size(), 0);

        // The settings file comes first because a list was edited; then the single file, then the folder.
        // The log shows backup folder and source path joined by one separator.
        const QString base = m_dst;
        // Five copies: ini, single.txt, b.dat, d.txt and a.txt. The folder line appears bare,
        // without the backup prefix, and the files in subfolders are logged before the folder's
        // own a.txt.
        const QStringList expected = { base + iniPath(), base + m_src + u"/single.txt"_s, m_src + u"/tree"_s,
            base + m_src + u"/tree/sub/b.dat"_s, base + m_src + u"/tree/TEMP2/d.txt"_s,
            base + m_src + u"/tree/a.txt"_s, QString(80, u'-'), u"5 Dateien wurden gesichert."_s,
            u"1 versteckter Eintrag wurde nicht gesichert."_s, QString(80, u'=') };
        QCOMPARE(status(), expected);
        QCOMPARE(TestTree::readFile(target(m_src + u"/tree/sub/b.dat"_s)), QByteArray("bbb"));
        QCOMPARE(TestTree::readFile(target(m_src + u"/single.txt"_s)), QByteArray("single"));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/tree/skip.TMP"_s)));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/tree/Temp/c.txt"_s)));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/tree/.hidden/e.txt"_s)));
        // The copy keeps the source's modification time, and that time is what the next run
        // compares.
        QCOMPARE(
            kol::FileDateTime(target(m_src + u"/tree/a.txt"_s)), kol::FileDateTime(m_src + u"/tree/a.txt"_s));
        // The run saved the settings, so the lists no longer count as edited.
        QVERIFY(!m_window->Geaendert());

        // A second run: equal times copy nothing; its lines follow the first run's closing line.
        QTest::mouseClick(backButton(), Qt::LeftButton);
        // Back returns to page 1 and turns "Beenden" back into "Abbrechen".
        QCOMPARE(m_window->wz->BtnCancel()->Button()->text(), QStringLiteral("Abbrechen"));
        // Only a.txt gets a newer time (60 seconds later), so it alone is copied. single.txt is
        // unchanged, and the ini is not copied because nothing was edited.
        QVERIFY(TestTree::createFile(m_src + u"/tree/a.txt"_s, "changed", old.addSecs(60)));
        runBackup();
        // Skips the first run's ten lines; the log is appended to, not cleared.
        const QStringList second = status().mid(expected.size());
        QCOMPARE(second,
            QStringList({ m_src + u"/tree"_s, base + m_src + u"/tree/a.txt"_s, QString(80, u'-'),
                u"1 Datei wurde gesichert."_s, u"1 versteckter Eintrag wurde nicht gesichert."_s,
                QString(80, u'=') }));
        QCOMPARE(TestTree::readFile(target(m_src + u"/tree/a.txt"_s)), QByteArray("changed"));
    }

    void readOnlyTargetStopsTheRunWithoutSummary()
    {
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "new"));
        QVERIFY(TestTree::createFile(
            target(m_src + u"/a.txt"_s), "old", QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
        // The read-only older copy makes overwriting a.txt fail. b.txt comes after it in the list.
        QVERIFY(::chmod(QFile::encodeName(target(m_src + u"/a.txt"_s)).constData(), 0444) == 0);
        QVERIFY(TestTree::createFile(m_src + u"/b.txt"_s, "b"));

        DialogScript script;
        QVERIFY(openWindow());
        chooseTarget(script, m_dst);
        typeLines(m_window->me_Einzel, { m_src + u"/a.txt"_s, m_src + u"/b.txt"_s });
        runBackup();
        // The failure shows one error that names the target, and the run stops. b.txt is never
        // copied, no summary is written, the button stays "Abbrechen" and the progress window is
        // hidden.
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().at(0).type, kol::MsgDlgType::Error);
        QVERIFY(script.Messages().at(0).text.contains(target(m_src + u"/a.txt"_s)));
        QCOMPARE(TestTree::readFile(target(m_src + u"/a.txt"_s)), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/b.txt"_s)));
        const QStringList lines = status();
        QVERIFY(!lines.contains(QString(80, u'-')));
        QCOMPARE(m_window->wz->BtnCancel()->Button()->text(), QStringLiteral("Abbrechen"));
        QVERIFY(nextButton()->isEnabled());
        QVERIFY(!kol::TkolTacho::Form() || !kol::TkolTacho::Form()->isVisible());
        ::chmod(QFile::encodeName(target(m_src + u"/a.txt"_s)).constData(), 0644);
    }

    void restartRestoresListsFolderHistoryAndGeometry()
    {
        // A second folder chosen first, so the folder history holds two keys.
        const QString other = m_env.Home() + QStringLiteral("/other");
        QDir().mkpath(other);
        {
            DialogScript script;
            QVERIFY(openWindow());
            chooseTarget(script, other);
            chooseTarget(script, m_dst);
            // Surrounding blanks and an empty line are typed so that the test can check they come
            // back unchanged.
            typeLines(m_window->me_Einzel, { u"/x/einzel.txt"_s, u"  blanks  "_s });
            typeLines(m_window->me_Dir, { u"/x/dir"_s });
            typeLines(m_window->me_Ext, { u".bak"_s, u""_s });
            typeLines(m_window->me_Blacklist, { u"cache"_s });
            m_window->setGeometry(40, 50, 600, 700);
            QVERIFY(closeWindow());
        }
        // Checks the saved section's keys in exact order: geometry first, then the folder and its
        // history, then each list line as name_index, then the two version settings.
        kol::ProfileIni ini(iniPath());
        const QStringList keys = ini.ReadSection(QStringLiteral("Tam_Main"));
        const QStringList expectedKeys = { u"__MAXIMIZED"_s, u"__ALIGNLEFT"_s, u"__ALIGNRIGHT"_s, u"__TOP"_s,
            u"__LEFT"_s, u"__WIDTH"_s, u"__HEIGHT"_s, u"ed_ZielDir"_s, u"ed_ZielDir_Keys_00"_s,
            u"ed_ZielDir_Keys_01"_s, u"me_Ext_0"_s, u"me_Ext_1"_s, u"me_Dir_0"_s, u"me_Einzel_0"_s,
            u"me_Einzel_1"_s, u"me_Blacklist_0"_s, u"cb_Versionen"_s, u"se_VersionenTage"_s };
        // Prints the whole key list before the compare, for diagnosis.
        if (keys != expectedKeys)
            qDebug() << keys;
        QCOMPARE(keys, expectedKeys);

        DialogScript script;
        QVERIFY(openWindow());
        Tam_Main *w = m_window;
        QCOMPARE(w->me_Einzel->Lines(), QStringList({ u"/x/einzel.txt"_s, u"  blanks  "_s })); // as typed
        QCOMPARE(w->me_Dir->Lines(), QStringList({ u"/x/dir"_s }));
        QCOMPARE(w->me_Ext->Lines(), QStringList({ u".bak"_s, u""_s }));
        QCOMPARE(w->me_Blacklist->Lines(), QStringList({ u"cache"_s }));
        QCOMPARE(w->ed_ZielDir->Key(), m_dst + QLatin1Char('/'));
        // The history keeps the order of choosing, each key with a trailing slash.
        QCOMPARE(w->ed_ZielDir->KeyList(), QStringList({ other + u"/"_s, m_dst + u"/"_s }));
        QCOMPARE(w->size(), QSize(600, 700));
        // Restoring the settings does not count as an edit.
        QVERIFY(!w->Geaendert());
    }

    // Pictures of both pages for a look by eye, saved beside the test executable.
    void screenshotsOfBothPages()
    {
        QVERIFY(TestTree::createFile(m_src + u"/tree/a.txt"_s, "a"));
        DialogScript script;
        QVERIFY(openWindow());
        chooseTarget(script, m_dst);
        typeLines(m_window->me_Dir, { m_src + u"/tree"_s });
        typeLines(m_window->me_Ext, { u".tmp"_s, u".bak"_s });
        typeLines(m_window->me_Blacklist, { u"/cache/"_s });
        const QString dir = QCoreApplication::applicationDirPath();
        QVERIFY(m_window->grab().save(dir + QStringLiteral("/Pelomar-Seite1.png")));
        runBackup();
        QVERIFY(m_window->grab().save(dir + QStringLiteral("/Pelomar-Seite2.png")));
        // Nothing of page 1 lies outside the window.
        for (QWidget *child : m_window->wz_1->findChildren<QWidget *>()) {
            // Hidden widgets of page 1 are not checked.
            if (!child->isVisibleTo(m_window))
                continue;
            // The child's rectangle in window coordinates, which must lie inside the window's own
            // rectangle.
            const QRect r(child->mapTo(m_window, QPoint(0, 0)), child->size());
            QVERIFY2(m_window->rect().contains(r), qPrintable(child->objectName()));
        }
    }

    void cancelInTheMiddleStillWalksTheFolders()
    {
        // 400 files, so that the run is still copying "one" when the cancel arrives.
        for (int i = 0; i < 400; ++i)
            QVERIFY(TestTree::createFile(m_src + QStringLiteral("/one/f%1.txt").arg(i), "x"));
        QVERIFY(TestTree::createFile(m_src + u"/two/g.txt"_s, "g"));
        DialogScript script;
        QVERIFY(openWindow());
        chooseTarget(script, m_dst);
        typeLines(m_window->me_Dir, { m_src + u"/one"_s, m_src + u"/two"_s });
        // This first click only moves to page 1; the second click below starts the run.
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        // The progress window's cancel button is pressed as soon as the run pumps events; the question
        // "Soll die Verarbeitung wirklich abgebrochen werden ?" is answered Ja.
        script.QueueMessageAnswer(kol::mrYes);
        bool clicked = false;
        // The zero timer fires once the run pumps events and presses each visible, enabled button
        // of the progress form, answering the queued question with Ja.
        QTimer::singleShot(0, this, [&] {
            QWidget *form = kol::TkolTacho::Form();
            QVERIFY(form);
            for (QPushButton *b : form->findChildren<QPushButton *>()) {
                if (b->isVisible() && b->isEnabled()) {
                    b->click();
                    clicked = true;
                }
            }
        });
        // Returns only after the run has ended, so the checks below see its final log.
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QVERIFY(clicked);
        const QStringList lines = status();
        // The same folder that target() gives, written without the extra slash.
        const int copied = int(QDir(m_dst + m_src + u"/one"_s).entryList(QDir::Files).size());
        QVERIFY(copied < 400);
        // After the cancel the walk still reaches "two" and logs it, but copies nothing from it.
        QVERIFY(lines.contains(m_src + u"/two"_s));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/two/g.txt"_s)));
        // The third line from the end is the count, singular for one file. For example, 37 copies
        // give "37 Dateien wurden gesichert.", followed by the abort line.
        QCOMPARE(lines.at(lines.size() - 3),
            copied == 1 ? QStringLiteral("1 Datei wurde gesichert.")
                        : QStringLiteral("%1 Dateien wurden gesichert.").arg(copied));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Die Sicherung wurde abgebrochen."));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_ds_Main.moc"
