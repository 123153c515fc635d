// The window's backup run when the settings file it saves first cannot be written: the run stops with the
// settings file's write error before it copies anything, and the settings file on disk stays as it was.

#include "MainWindowFixture.h"
#include "window/ds_Main.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/MemoLines.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "support/TestSupport.h"

#include "platform/Application.h"
#include "support/LibraryEnvironment.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using kol::test::DialogScript;
using kol::test::TestTree;

namespace {
// Returns the program's exit code as QProcess::execute gives it, which is negative when the
// program cannot be started or crashes, so a missing chattr counts as a failure too.
int run(const QString &program, const QStringList &args)
{
    return QProcess::execute(program, args);
}

} // namespace

// Each data row first has a settings file saved with a backup folder, then blocks its rewrite
// (read-only modes, an immutable flag for root, or a removed folder) and starts a run through the
// wizard's Next button.
class TestMainWindowFaults : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;
    QString m_src;
    QString m_dst;
    QPointer<Tam_Main> m_window;
    QString m_immutable; // a file made immutable, undone in cleanup()

    // initTestCase checks that this path lies inside the test's own home, so the chmod, chattr and
    // removals here never touch a real settings file.
    QString iniPath() const { return kol::SharedIniFileName(); }

    bool openWindow() { return kol::test::OpenMainWindow(m_window); }
    bool closeWindow() { return kol::test::CloseMainWindow(m_window); }

    // Dereferences m_window, so it is only called while the window is open.
    QPushButton *nextButton() const { return m_window->wz->BtnNext()->Button(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Start());
        QVERIFY(iniPath().startsWith(m_env.Home() + QStringLiteral("/share/")));
    }

    void init() { QVERIFY(kol::test::MakeRunFolders(m_env.Home(), m_src, m_dst)); }

    void cleanup()
    {
        // The immutable flag is cleared first: until then neither the restored modes nor the save
        // on closing could change the file.
        if (!m_immutable.isEmpty()) {
            run(QStringLiteral("chattr"), { QStringLiteral("-i"), m_immutable });
            m_immutable.clear();
        }
        // Undoes both rows: the "folder" row removed this folder and the "file" row made file and
        // folder read-only; the window saves when it closes, so this must happen before
        // closeWindow().
        QDir().mkpath(QFileInfo(iniPath()).path());
        ::chmod(QFile::encodeName(QFileInfo(iniPath()).path()).constData(), 0755);
        ::chmod(QFile::encodeName(iniPath()).constData(), 0644);
        DialogScript script; // closing saves; nothing may block
        QVERIFY(closeWindow());
        // Each test then starts with no settings file.
        QFile::remove(iniPath());
    }

    void settingsFileCannotBeWritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("settings file not writable") << QStringLiteral("file");
        QTest::newRow("settings folder missing") << QStringLiteral("folder");
    }
    void settingsFileCannotBeWritten()
    {
        QFETCH(QString, how);
        const QString single = m_src + QStringLiteral("/a.txt");
        QVERIFY(TestTree::createFile(single, "a"));
        // The settings as an earlier session left them: this backup folder, no lists.
        QFile::remove(iniPath());
        DialogScript script;
        // Opening, choosing the backup folder and closing saves the settings file; its bytes are
        // kept in before for the comparison at the end.
        QVERIFY(openWindow());
        kol::test::ChooseBackupFolder(m_window, script, m_dst);
        QVERIFY(closeWindow());
        const QByteArray before = TestTree::readFile(iniPath());
        QVERIFY(before.contains("ed_ZielDir="));

        QVERIFY(openWindow());
        // The key is stored with a trailing slash, so it differs from m_dst by that one character.
        QCOMPARE(m_window->ed_ZielDir->Key(), m_dst + QLatin1Char('/'));
        m_window->me_Einzel->setFocus();
        // Typing a single file marks the window as changed, which is what makes the run save the
        // settings first.
        QTest::keyClicks(m_window->me_Einzel, single);
        QVERIFY(m_window->Geaendert());

        const QString folder = QFileInfo(iniPath()).path();
        if (how == QLatin1String("file")) {
            if (::geteuid() == 0) {
                // Root writes through permissions: an immutable file refuses even root.
                if (run(QStringLiteral("chattr"), { QStringLiteral("+i"), iniPath() }) != 0)
                    QSKIP("chattr +i is not possible here, and root writes through permissions.");
                m_immutable = iniPath();
            } else {
                // The folder is made read-only as well, so the file can neither be rewritten in
                // place nor replaced by a new file beside it.
                QVERIFY(::chmod(QFile::encodeName(iniPath()).constData(), 0444) == 0);
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            }
        } else {
            QVERIFY(QDir(folder).removeRecursively());
        }

        // The first click only moves to page 1; the second one starts the run.
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QCOMPARE(m_window->wz->ActivePageIndex(), 1);
        QTest::mouseClick(nextButton(), Qt::LeftButton);

        // Exactly one message is shown, and it is the write error, so no later copy step reported
        // anything.
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().at(0).type, kol::MsgDlgType::Error);
        QCOMPARE(script.Messages().at(0).text,
            QStringLiteral("In ") + iniPath() + QStringLiteral(" kann nicht geschrieben werden"));
        // In the "file" row the old bytes stay untouched; in the "folder" row no file was made.
        if (how == QLatin1String("file"))
            QCOMPARE(TestTree::readFile(iniPath()), before);
        else
            QVERIFY(!QFileInfo::exists(iniPath()));
        // Nothing was copied, the log says why the run ended, and the window can try again.
        QCOMPARE(
            QDir(m_dst).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(m_window->me_Status->Lines(),
            QStringList { QStringLiteral("Die Sicherung wurde wegen eines Fehlers beendet: In ") + iniPath()
                + QStringLiteral(" kann nicht geschrieben werden") });
        // Geaendert() stays true because the settings were never saved, and the enabled button
        // lets the user try the run again.
        QVERIFY(nextButton()->isEnabled());
        QVERIFY(m_window->Geaendert());
    }
};

// QTEST_MAIN builds a full widget application, which the main window needs.
QTEST_MAIN(TestMainWindowFaults)
#include "tst_MainWindowFaults.moc"
