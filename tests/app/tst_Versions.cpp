// Replaced copies kept in the backup folder and the way back: runs of "Pelomar --sichern" with the
// setting on and off, the clean-up of expired run folders, "--versionen" and "--wiederherstellen" on the
// real executable with QTemporaryDir trees, a kill in the middle of a replacing copy, and the setting in
// the main window.

#include "CommandLineFixture.h"
#include "LargeCopy.h"
#include "MainWindowFixture.h"

#include "engine/BackupRun.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/ProfileIni.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using kol::test::CommandLineFixture;
using kol::test::copyReached;
using kol::test::kMiB;
using kol::test::ModificationTime;
using kol::test::ReadFile;
using kol::test::sameContents;
using kol::test::writeLargeFile;
using ProcessResult = kol::test::RunResult;
using kol::test::WriteFile;

namespace {

// Suffix appended to a target's log line when the run moved the target's old copy into the
// versions folder before replacing it.
const QString kKept = u" (alte Fassung aufbewahrt)"_s;
// Name format of a run folder, e.g. "2023-05-03 12-00-00". It is used both to parse folder names
// and to build expected ones. Because the fields go from year down to second, name order equals
// time order.
const QString kStampFormat = u"yyyy-MM-dd hh-mm-ss"_s;

int modeOf(const QString &path)
{
    struct stat st;
    // lstat rather than stat, so for a link this is the link's own mode, not that of what it
    // points to. The result is -1 when the path does not exist.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    // No time spec is given, so the result is in local time, like the times WriteFile and
    // ModificationTime are compared against.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class TestVersions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    CommandLineFixture f;
    // QPointer resets to null when the window object is destroyed, so a window that is already
    // gone is never reached through a dangling pointer.
    QPointer<Tam_Main> m_window;

    QString versions() const { return f.dst + u"/Pelomar-Versionen"_s; }

    // The run folders in the versions folder, oldest first.
    QStringList runFolders() const
    {
        // Sorted by name, which with kStampFormat names is oldest first. Hidden entries are
        // included; "." and ".." are left out.
        return QDir(versions()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The path of source's old copy kept in the run folder.
    QString kept(const QString &runFolder, const QString &source) const
    {
        // source is an absolute path beginning with '/', so it is appended directly. Example: run
        // "2021-03-01 10-00-00" and /x/src/brief.txt give versions()/2021-03-01
        // 10-00-00/x/src/brief.txt.
        return versions() + QLatin1Char('/') + runFolder + source;
    }

    void writeJob(const QStringList &einzel, const QStringList &dirs, bool versionen, int tage = 30)
    {
        // The old settings file is removed first, so the job saved here is all the file holds.
        // Unlike f.WriteJob, this also writes the two version settings; tage defaults to 30.
        QFile::remove(f.ini);
        BackupJob job;
        job.zielDir = f.dst + QLatin1Char('/');
        job.einzel = einzel;
        job.dirs = dirs;
        job.versionen = versionen;
        job.versionenTage = tage;
        kol::TmevIniFile file(f.ini);
        job.Save(file);
    }

    // args is taken by value, so the caller's list is left as it was.
    QStringList withSettings(QStringList args) const { return args << u"--einstellungen"_s << f.ini; }

    // A source backed up in three states over three runs (times t1 < t2 < t3), mode 0640.
    void threeRuns(const QString &source)
    {
        // Times rise from state to state, so each run sees a source newer than its copy and
        // replaces it.
        const QList<QPair<QByteArray, QDateTime>> states = { { "eins", at(2021, 3, 1, 10, 0) },
            { "zwei", at(2022, 4, 2, 11, 0) }, { "drei", at(2023, 5, 3, 12, 0) } };
        writeJob({ source }, {}, true);
        for (int i = 0; i < states.size(); ++i) {
            WriteFile(source, states.at(i).first, states.at(i).second);
            // The mode is set after every write, so each stored state carries 0640.
            QVERIFY(::chmod(QFile::encodeName(source).constData(), 0640) == 0);
            const ProcessResult r = f.Run(f.Job());
            QCOMPARE(r.exitCode, 0);
            // The first run only creates the target. Runs two and three each replace it and report
            // the kept suffix. This leaves "eins" and "zwei" in two run folders and "drei" as the
            // target.
            QCOMPARE(r.out.first(), i == 0 ? f.Target(source) : f.Target(source) + kKept);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        kol::test::UseHomeFolder(m_dir.path() + u"/gui-home"_s, QStringLiteral("Pelomar"));
        kol::InitializeLibrary();
    }

    void init()
    {
        f.Setup(m_dir.path());
        // m_dir lives for the whole test object, so these folders outside the backup are cleared
        // before each test. They are the restore destination, a folder with a file in the way, and
        // the target of the clean-up test's link.
        for (const QString &folder : { u"/zurueck"_s, u"/ordner"_s, u"/anderswo"_s })
            QDir(f.base + folder).removeRecursively();
    }

    void cleanup()
    {
        kol::test::DialogScript script; // closing saves; nothing may block
        QVERIFY(kol::test::CloseMainWindow(m_window));
        // Gives the owner full rights again below m_dir, so files and folders made read-only or
        // restricted in a test block neither later tests nor the removal of the temporary folder.
        QProcess::execute(u"chmod"_s, { u"-R"_s, u"u+rwx"_s, m_dir.path() });
    }

    // ---- runs ---------------------------------------------------------------------------------------

    void threeChangesLeaveTwoVersions()
    {
        const QString source = f.src + u"/brief.txt"_s;
        // 0710 is a mode no default would produce, so the check of the mirrored folder's mode
        // shows that the source folder's mode was copied.
        QVERIFY(::chmod(QFile::encodeName(f.src).constData(), 0710) == 0);
        threeRuns(source);
        const QStringList runs = runFolders();
        // Three runs leave two run folders: run one had nothing to replace, run two kept "eins"
        // and run three kept "zwei".
        QCOMPARE(runs.size(), 2);
        // Run two kept state one, run three state two: contents, time and mode as they were stored.
        QCOMPARE(ReadFile(kept(runs.at(0), source)), QByteArray("eins"));
        QCOMPARE(ModificationTime(kept(runs.at(0), source)), at(2021, 3, 1, 10, 0));
        QCOMPARE(ReadFile(kept(runs.at(1), source)), QByteArray("zwei"));
        QCOMPARE(ModificationTime(kept(runs.at(1), source)), at(2022, 4, 2, 11, 0));
        QCOMPARE(modeOf(kept(runs.at(1), source)), 0640);
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("drei"));
        // The run folders are named after the run's start; the mirrored folders take their source's mode.
        for (const QString &run : runs)
            QVERIFY2(QDateTime::fromString(run, kStampFormat).isValid(), qPrintable(run));
        // The run folder plus f.src is the mirror of the source folder inside the run folder. It
        // must carry the 0710 set above.
        QCOMPARE(modeOf(versions() + QLatin1Char('/') + runs.at(0) + f.src), 0710);
        // Plain string comparison is enough here, because kStampFormat names sort in time order.
        QVERIFY(runs.at(0) < runs.at(1));

        // A fourth run with nothing changed keeps nothing more.
        const ProcessResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        // The separator as the first line means no file line came before it, so nothing was
        // copied.
        QCOMPARE(r.out.first(), QString(80, u'-'));
        QCOMPARE(runFolders().size(), 2);
    }

    // A file listed twice whose source changes between its two copies: the version keeps the state the
    // backup had before the run, not the run's own first copy.
    void fileReplacedTwiceInOneRunKeepsItsFirstOldState()
    {
        const QString source = f.src + u"/zweimal.txt"_s;
        WriteFile(source, "erste Kopie", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(source), "vor dem Lauf", at(2021, 1, 1, 0, 0));
        struct ChangingSource : BackupListener
        {
            // The file the listener changes after the first copy, so the second listing finds a
            // newer source than the copy just made.
            QString source;
            QStringList lines;
            // Set by VersionKept and consumed by the next FileCopied. A line says "kept" only when
            // that copy moved an old copy away first.
            bool kept = false;
            void VersionKept(const QString &, const QString &) override { kept = true; }
            void FileCopied(const QString &target, bool replaced) override
            {
                lines << target + (kept ? u" kept"_s : QString()) + (replaced ? u" replaced"_s : QString());
                kept = false;
                // The source is rewritten only after the first copy. Its time, 2023, is newer than
                // that of the first copy, 2022, so the second listing replaces again.
                if (lines.size() == 1)
                    WriteFile(source, "zweite Kopie", at(2023, 1, 1, 0, 0));
            }
        } listener;
        listener.source = source;
        BackupJob job;
        job.zielDir = f.dst + QLatin1Char('/');
        job.einzel = { source, source };
        job.versionen = true;
        TBackupRun run(job);
        run.flushFileSystem = nullptr;
        const RunResult r = run.Run(listener);
        QCOMPARE(r.copied, 2);
        QCOMPARE(r.versionsKept, 1);
        // Both copies replace, but only the first keeps a version. The second replaces the run's
        // own first copy, which is not kept.
        QCOMPARE(listener.lines,
            QStringList({ f.Target(source) + u" kept replaced"_s, f.Target(source) + u" replaced"_s }));
        QCOMPARE(runFolders().size(), 1);
        // The kept copy holds the state from before the run, "vor dem Lauf", not the run's first
        // copy.
        QCOMPARE(ReadFile(kept(runFolders().first(), source)), QByteArray("vor dem Lauf"));
        QCOMPARE(ModificationTime(kept(runFolders().first(), source)), at(2021, 1, 1, 0, 0));
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("zweite Kopie"));
    }

    void offByDefaultReplacesAsBefore()
    {
        const QString source = f.src + u"/a.txt"_s;
        WriteFile(source, "neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(source), "alt", at(2021, 1, 1, 0, 0));
        f.WriteJob({ source }, {});
        {
            kol::TmevIniFile ini(f.ini);
            // The job file written by f.WriteJob leaves versions off with 30 days. This is what
            // Load gives when the two settings are not set.
            QCOMPARE(BackupJob::Load(ini).versionen, false);
            QCOMPARE(BackupJob::Load(ini).versionenTage, 30);
        }
        // An old expired-looking folder is never touched while the setting is off.
        QDir().mkpath(versions() + u"/2000-01-01 00-00-00"_s);
        const ProcessResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        // Exactly four lines: no kept suffix on the target and no line about removed run folders.
        QCOMPARE(r.out,
            QStringList(
                { f.Target(source), QString(80, u'-'), u"1 Datei wurde gesichert."_s, QString(80, u'=') }));
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("neu"));
        QCOMPARE(runFolders(), QStringList({ u"2000-01-01 00-00-00"_s }));
        QVERIFY(QDir(versions() + u"/2000-01-01 00-00-00"_s).isEmpty());
    }

    void previewNamesTheTargetsThatWouldBeKept()
    {
        const QString replaced = f.src + u"/ersetzt.txt"_s;
        const QString fresh = f.src + u"/neu.txt"_s;
        WriteFile(replaced, "neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(replaced), "alt", at(2021, 1, 1, 0, 0));
        WriteFile(fresh, "n");
        writeJob({ replaced, fresh }, {}, true);
        const ProcessResult r = f.Run({ u"--vorschau"_s, u"--einstellungen"_s, f.ini });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.mid(0, 2),
            QStringList({ f.Target(replaced) + u" (alte Fassung würde aufbewahrt)"_s, f.Target(fresh) }));
        QVERIFY(!QFileInfo::exists(versions()));
        QCOMPARE(ReadFile(f.Target(replaced)), QByteArray("alt"));
    }

    // Only real folders named by a run time stamp and older than the set days go, after a complete run.
    void cleanUpRemovesOnlyExpiredRunFolders()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QString expired1 = u"2000-01-01 00-00-00"_s;
        // With 10 days set, 11 days ago is expired and 9 days ago is recent, so the limit is
        // tested from both sides.
        const QString expired2 = now.addDays(-11).toString(kStampFormat);
        const QString recent = now.addDays(-9).toString(kStampFormat);
        // Names close to the format but not matching it all stay: a suffix, month 13, no stamp at
        // all, and two spaces between date and time.
        const QStringList kept = { recent, u"2000-01-01 00-00-00 Kopie"_s, u"2000-13-01 00-00-00"_s, u"alt"_s,
            u"2000-01-01  00-00-00"_s };
        for (const QString &name : kept + QStringList { expired1, expired2 })
            WriteFile(versions() + QLatin1Char('/') + name + u"/x/datei.txt"_s, "x");
        // A file and a link named like an expired run, and the folder the link leads to.
        WriteFile(versions() + u"/1999-01-01 00-00-00"_s, "Datei");
        WriteFile(f.base + u"/anderswo/wichtig.txt"_s, "wichtig");
        // A link named like an expired run must stay a link. The folder it leads to, outside the
        // backup, must keep its contents.
        QVERIFY(QFile::link(f.base + u"/anderswo"_s, versions() + u"/1998-01-01 00-00-00"_s));
        // A stamp-named folder directly in the backup folder, outside Pelomar-Versionen, is not
        // part of the clean-up.
        WriteFile(f.dst + u"/2000-01-01 00-00-00/y.txt"_s, "im Sicherungsverzeichnis");

        const QString source = f.src + u"/a.txt"_s;
        WriteFile(source, "a");
        writeJob({ source }, {}, true, 10);
        const ProcessResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
            QStringList({ f.Target(source), QString(80, u'-'), u"1 Datei wurde gesichert."_s,
                u"2 alte Sicherungsstände wurden aus Pelomar-Versionen entfernt."_s, QString(80, u'=') }));
        QVERIFY(!QFileInfo::exists(versions() + QLatin1Char('/') + expired1));
        QVERIFY(!QFileInfo::exists(versions() + QLatin1Char('/') + expired2));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(versions() + QLatin1Char('/') + name + u"/x/datei.txt"_s),
                qPrintable(name));
        QCOMPARE(ReadFile(versions() + u"/1999-01-01 00-00-00"_s), QByteArray("Datei"));
        QVERIFY(QFileInfo(versions() + u"/1998-01-01 00-00-00"_s).isSymLink());
        QCOMPARE(ReadFile(f.base + u"/anderswo/wichtig.txt"_s), QByteArray("wichtig"));
        QCOMPARE(ReadFile(f.dst + u"/2000-01-01 00-00-00/y.txt"_s), QByteArray("im Sicherungsverzeichnis"));
    }

    // A failed run keeps the old copies it moved and deletes no expired run folder; the copy that failed
    // leaves its old copy in place.
    void failedRunKeepsItsVersions()
    {
        const QString small = f.src + u"/klein.txt"_s;
        const QString large = f.src + u"/gross.bin"_s;
        WriteFile(small, "klein neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(small), "klein alt", at(2021, 1, 1, 0, 0));
        WriteFile(large, QByteArray(4 * kMiB, 'n'), at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(large), "gross alt", at(2021, 1, 1, 0, 0));
        WriteFile(versions() + u"/2000-01-01 00-00-00/alt.txt"_s, "abgelaufen");
        writeJob({ small, large }, {}, true);
        // The disk is "full" after 1 MiB.
        const ProcessResult r = f.Run(f.Job(), [] {
            // Every file the run writes is capped at 1 MiB, soft and hard limit alike. The small
            // copy fits, but the 4 MiB copy cannot finish. With SIGXFSZ ignored, a write past the
            // limit fails with an error instead of ending the process.
            const struct rlimit limit = { rlim_t(kMiB), rlim_t(kMiB) };
            ::signal(SIGXFSZ, SIG_IGN);
            // 125 is an exit code none of the checks expect, so a failed setrlimit cannot pass as
            // the run's own result.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        });
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out.first(), f.Target(small) + kKept);
        const QStringList runs = runFolders();
        // Two folders: the expired 2000 folder, left in place because the run failed, and the
        // run's own folder holding "klein alt".
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.first(), u"2000-01-01 00-00-00"_s);
        QCOMPARE(ReadFile(kept(runs.last(), small)), QByteArray("klein alt"));
        QCOMPARE(ReadFile(f.Target(small)), QByteArray("klein neu"));
        QCOMPARE(ReadFile(f.Target(large)), QByteArray("gross alt"));
        QCOMPARE(ModificationTime(f.Target(large)), at(2021, 1, 1, 0, 0));
        // The large target keeps its old contents and time, and no kept copy of it exists. Its old
        // copy would have moved only after a complete new copy.
        QVERIFY(!QFileInfo::exists(kept(runs.last(), large)));
    }

    // A cancelled run keeps the old copies it moved and deletes no expired run folder.
    void cancelledRunKeepsItsVersions()
    {
        const QString small = f.src + u"/a-klein.txt"_s;
        const QString large = f.src + u"/b-gross.bin"_s;
        const QString after = f.src + u"/c-danach.txt"_s;
        WriteFile(small, "klein neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(small), "klein alt", at(2021, 1, 1, 0, 0));
        // 300 MiB keeps the copy running long enough to be cancelled after its first MiB.
        QVERIFY(writeLargeFile(large, 300 * kMiB, 'g', at(2022, 1, 1, 0, 0)));
        WriteFile(after, "danach neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(after), "danach alt", at(2021, 1, 1, 0, 0));
        WriteFile(versions() + u"/2000-01-01 00-00-00/alt.txt"_s, "abgelaufen");
        writeJob({ small, large, after }, {}, true);
        QProcess p;
        f.Start(p, f.Job());
        QVERIFY(p.waitForStarted());
        qint64 grownTo = 0;
        // Polls until the large target has grown to 1 MiB. grownTo reports the size reached, and
        // the next check makes sure the cancel came during the copy and not after it.
        QTRY_VERIFY_WITH_TIMEOUT(copyReached(p, f.Target(large), kMiB, &grownTo), 120000);
        QVERIFY2(grownTo >= kMiB, "the copy ended before the cancel");
        ::kill(pid_t(p.processId()), SIGINT);
        const ProcessResult r = CommandLineFixture::Finish(p);
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.out.contains(u"Die Sicherung wurde abgebrochen."_s));
        const QStringList runs = runFolders();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(ReadFile(kept(runs.last(), small)), QByteArray("klein alt"));
        // The file after the large one was never reached, so its old copy stays in place and is
        // not moved to the versions folder.
        QCOMPARE(ReadFile(f.Target(after)), QByteArray("danach alt"));
        // The expired folder survives, because clean-up follows only a complete run.
        QCOMPARE(ReadFile(versions() + u"/2000-01-01 00-00-00/alt.txt"_s), QByteArray("abgelaufen"));
    }

    // A kill in the middle of a replacing copy: the old state is in the versions folder (or in place),
    // never lost, and the next run completes the copy.
    void killDuringAReplacingCopyLosesNoState()
    {
        const QString source = f.src + u"/gross.bin"_s;
        const QString target = f.Target(source);
        const QDateTime old = at(2001, 1, 1, 12, 0);
        // 300 MiB, so the kill at 16 MiB lands in the middle of the copy.
        QVERIFY(writeLargeFile(source, 300 * kMiB, 'a', at(2020, 5, 6, 7, 8, 10)));
        WriteFile(target, "alte Sicherung", old);
        writeJob({ source }, {}, true);
        QProcess p;
        f.Start(p, f.Job());
        QVERIFY(p.waitForStarted());
        qint64 grownTo = 0;
        QTRY_VERIFY_WITH_TIMEOUT(copyReached(p, target, 16 * kMiB, &grownTo), 120000);
        QVERIFY2(grownTo >= 16 * kMiB, "the copy ended before it could be killed");
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // The copy is written beside the target and the old copy moved away only when the new one is
        // complete: killed before, the old copy is still in place (or, killed between the two steps, in
        // the versions folder).
        const QStringList runs = runFolders();
        // At most the killed run's own folder exists, since none existed before.
        QVERIFY(runs.size() <= 1);
        const bool inPlace = ReadFile(target) == "alte Sicherung";
        const bool keptAway = !runs.isEmpty() && ReadFile(kept(runs.first(), source)) == "alte Sicherung";
        QVERIFY2(inPlace || keptAway, "the old state is lost");
        // When the target exists, it must hold the old state. A partial new copy under the
        // target's name would fail this check.
        QVERIFY(!QFileInfo::exists(target) || inPlace);
        if (keptAway)
            QCOMPARE(ModificationTime(kept(runs.first(), source)), old);

        const ProcessResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(sameContents(source, target));
        // One run folder either way. If the old copy was already moved away, the target is gone
        // and the next run has nothing to keep. If it was still in place, the next run keeps it in
        // a new folder.
        QCOMPARE(runFolders().size(), 1);
        QCOMPARE(ReadFile(kept(runFolders().first(), source)), QByteArray("alte Sicherung"));
        // No temporary copy is left anywhere below the backup folder after the completing run.
        QCOMPARE(kol::test::TemporaryCopiesBelow(f.dst), QStringList());
    }

    // ---- the way back -------------------------------------------------------------------------------

    void versionsAreListedNewestFirst()
    {
        const QString source = f.src + u"/brief.txt"_s;
        threeRuns(source);
        const QStringList runs = runFolders();
        const ProcessResult r = f.Run(withSettings({ u"--versionen"_s, source }));
        QCOMPARE(r.exitCode, 0);
        // Turns a run folder's name into the dd.MM.yyyy hh:mm:ss form that --versionen prints.
        const auto runTime = [](const QString &run) {
            return QDateTime::fromString(run, kStampFormat).toString(u"dd.MM.yyyy hh:mm:ss"_s);
        };
        // A header, then the current backup copy, then the kept copies newest first. Each line
        // shows the file's own change time, its size (each of "eins", "zwei" and "drei" is 4
        // bytes) and its path.
        QCOMPARE(r.out,
            QStringList({ u"Gesicherte Stände von "_s + source + u", der neueste zuerst:"_s,
                u"aktuell              geändert 03.05.2023 12:00:00  4 Bytes  "_s + f.Target(source),
                runTime(runs.at(1)) + u"  geändert 02.04.2022 11:00:00  4 Bytes  "_s
                    + kept(runs.at(1), source),
                runTime(runs.at(0)) + u"  geändert 01.03.2021 10:00:00  4 Bytes  "_s
                    + kept(runs.at(0), source) }));

        const ProcessResult none = f.Run(withSettings({ u"--versionen"_s, f.src + u"/fehlt.txt"_s }));
        // A file with no backup copy gives exit code 2 and a message naming the lack of a backup.
        QCOMPARE(none.exitCode, 2);
        QVERIFY(none.err.contains(u"keine Sicherung"_s));
    }

    void restoreGivesBackTheChosenState_data()
    {
        QTest::addColumn<int>("standOf"); // -1: no --stand; 0, 1: the time of that run folder; 2: far back
        QTest::addColumn<int>("secondsAfter");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("backup copy") << -1 << 0 << QByteArray("drei") << at(2023, 5, 3, 12, 0);
        // At exactly the stamp of run folder 0 (run two), the result is "eins", the state that run
        // kept. One second after run three's stamp, the result is already the current "drei", so
        // the boundary is exact to the second.
        QTest::newRow("time of the second run") << 0 << 0 << QByteArray("eins") << at(2021, 3, 1, 10, 0);
        QTest::newRow("time of the third run") << 1 << 0 << QByteArray("zwei") << at(2022, 4, 2, 11, 0);
        QTest::newRow("after the third run") << 1 << 1 << QByteArray("drei") << at(2023, 5, 3, 12, 0);
        // A time before every run still gives the oldest kept state.
        QTest::newRow("long before") << 2 << 0 << QByteArray("eins") << at(2021, 3, 1, 10, 0);
    }
    void restoreGivesBackTheChosenState()
    {
        QFETCH(int, standOf);
        QFETCH(int, secondsAfter);
        QFETCH(QByteArray, contents);
        QFETCH(QDateTime, time);
        const QString source = f.src + u"/brief.txt"_s;
        threeRuns(source);
        const QStringList runs = runFolders();
        const QString to = f.base + u"/zurueck/brief.txt"_s;
        QStringList args = { u"--wiederherstellen"_s, source, u"--nach"_s, to };
        if (standOf >= 0) {
            const QDateTime stand
                = standOf == 2 ? at(1990, 1, 1, 0, 0) : QDateTime::fromString(runs.at(standOf), kStampFormat);
            // --stand takes the same dd.MM.yyyy hh:mm:ss form as the --versionen listing.
            args << u"--stand"_s << stand.addSecs(secondsAfter).toString(u"dd.MM.yyyy hh:mm:ss"_s);
        }
        const ProcessResult r = f.Run(withSettings(args));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(ReadFile(to), contents);
        QCOMPARE(ModificationTime(to), time);
        // The backup itself is unchanged.
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("drei"));
        // Restoring creates no run folder and changes none.
        QCOMPARE(runFolders(), runs);
    }

    void restoreNeverOverwritesWithoutBeingTold()
    {
        const QString source = f.src + u"/brief.txt"_s;
        threeRuns(source);
        WriteFile(source, "kaputt", at(2024, 1, 1, 0, 0));
        const QString folder = f.base + u"/ordner"_s;
        WriteFile(folder + u"/brief.txt"_s, "andere");

        // Without --nach, the destination is the source path itself. Since that file exists, the
        // restore is refused with exit code 2 and the file stays "kaputt".
        ProcessResult r = f.Run(withSettings({ u"--wiederherstellen"_s, source }));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(
            r.err, u"Die Datei "_s + source + u" gibt es schon. Mit --ueberschreiben wird sie ersetzt.\n"_s);
        QCOMPARE(ReadFile(source), QByteArray("kaputt"));
        // A folder as the destination: the file's name in it, refused alike.
        r = f.Run(withSettings({ u"--wiederherstellen"_s, source, u"--nach"_s, folder }));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err,
            u"Die Datei "_s + folder
                + u"/brief.txt gibt es schon. Mit --ueberschreiben wird sie ersetzt.\n"_s);
        QCOMPARE(ReadFile(folder + u"/brief.txt"_s), QByteArray("andere"));
        // The refused restore leaves no other file behind in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({ u"brief.txt"_s }));

        // With --ueberschreiben, the source gets the backup copy's contents and its time.
        r = f.Run(withSettings({ u"--wiederherstellen"_s, source, u"--ueberschreiben"_s }));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(ReadFile(source), QByteArray("drei"));
        QCOMPARE(ModificationTime(source), at(2023, 5, 3, 12, 0));
    }

    void wrongRestoreOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("bad time") << QStringList({ u"--wiederherstellen"_s, u"/x"_s, u"--stand"_s,
            u"gestern"_s }) << u"Die Zeit \"gestern\" ist nicht in der Form TT.MM.JJJJ hh:nn:ss."_s;
        QTest::newRow("stand without restore")
            << QStringList({ u"--versionen"_s, u"/x"_s, u"--stand"_s, u"x"_s })
            << u"Die Option --stand gilt nur mit --wiederherstellen."_s;
        QTest::newRow("two modes") << QStringList({ u"--sichern"_s, u"--versionen"_s, u"/x"_s })
                                   << u"Bitte nur eines von --sichern, --vorschau, --versionen und "
                                      "--wiederherstellen angeben."_s;
        QTest::newRow("no backup copy") << QStringList({ u"--wiederherstellen"_s, u"/nirgends/x"_s })
                                        << u"Von /nirgends/x gibt es in %1/ keine Sicherungskopie."_s;
    }
    void wrongRestoreOptionsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // A job with versions on and no sources, so each refusal comes from the options alone.
        writeJob({}, {}, true);
        const ProcessResult r = f.Run(withSettings(args));
        QCOMPARE(r.exitCode, 2);
        // Only the row about a missing backup copy holds %1, which is filled with the backup
        // folder. The error output need only begin with the expected text.
        QVERIFY2(r.err.startsWith(error.contains(u"%1"_s) ? error.arg(f.dst) : error), qPrintable(r.err));
    }

    // ---- the main window ----------------------------------------------------------------------------

    void checkBoxInTheWindowKeepsTheReplacedCopy()
    {
        const QString source = f.src + u"/fenster.txt"_s;
        WriteFile(source, "neu", at(2022, 1, 1, 0, 0));
        WriteFile(f.Target(source), "alt", at(2021, 1, 1, 0, 0));
        // Removing the shared settings file makes the window start from defaults: the box
        // unchecked and the days field disabled at 30, within 1 to 3650.
        QFile::remove(kol::SharedIniFileName());
        kol::test::DialogScript script;
        QVERIFY(kol::test::OpenMainWindow(m_window));
        QVERIFY(!m_window->cb_Versionen->isChecked());
        QVERIFY(!m_window->se_VersionenTage->isEnabled());
        QCOMPARE(m_window->se_VersionenTage->value(), 30);
        QCOMPARE(m_window->se_VersionenTage->minimum(), 1);
        QCOMPARE(m_window->se_VersionenTage->maximum(), 3650);
        m_window->ed_ZielDir->AddKey(f.dst + QLatin1Char('/'), f.dst + QLatin1Char('/'));
        m_window->ed_ZielDir->SetKey(f.dst + QLatin1Char('/'));
        m_window->me_Einzel->setPlainText(source);
        QTest::mouseClick(
            m_window->cb_Versionen, Qt::LeftButton, {}, QPoint(5, m_window->cb_Versionen->height() / 2));
        QVERIFY(m_window->cb_Versionen->isChecked());
        QVERIFY(m_window->se_VersionenTage->isEnabled());
        m_window->se_VersionenTage->setFocus();
        // Selecting all first makes the typed "14" replace the 30 instead of being added to it.
        m_window->se_VersionenTage->selectAll();
        QTest::keyClicks(m_window->se_VersionenTage, u"14"_s);
        QCOMPARE(m_window->se_VersionenTage->value(), 14);

        QPushButton *next = m_window->wz->BtnNext()->Button();
        QTest::mouseClick(next, Qt::LeftButton);
        // The first click leads to page 1. The second click is expected to start the run.
        // QTRY_VERIFY keeps processing events until the log shows the target with the kept suffix.
        QCOMPARE(m_window->wz->ActivePageIndex(), 1);
        QTest::mouseClick(next, Qt::LeftButton);
        // The log shows the target with a single separator where the backup folder and the path meet.
        QTRY_VERIFY(m_window->me_Status->Lines().contains(f.dst + source + kKept));
        const QStringList runs = runFolders();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(ReadFile(kept(runs.first(), source)), QByteArray("alt"));
        QCOMPARE(ModificationTime(kept(runs.first(), source)), at(2021, 1, 1, 0, 0));
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("neu"));

        // Saved with the window, read by the command line's job.
        QVERIFY(kol::test::CloseMainWindow(m_window));
        // The window has been closed, so the shared file now holds what it saved. BackupJob::Load
        // must read the same two settings from it.
        kol::TmevIniFile ini(kol::SharedIniFileName());
        const BackupJob job = BackupJob::Load(ini);
        QVERIFY(job.versionen);
        QCOMPARE(job.versionenTage, 14);
    }

    // A settings file written before the setting existed loads unchanged, and its keys keep their order
    // with the two new keys after them.
    void olderSettingsFileKeepsItsKeyOrder()
    {
        const QString file = kol::SharedIniFileName();
        QFile::remove(file);
        const QStringList older
            = { u"ed_ZielDir"_s, u"me_Ext_0"_s, u"me_Dir_0"_s, u"me_Einzel_0"_s, u"me_Blacklist_0"_s };
        {
            // Five keys in a fixed order, with no version keys, written as an older settings file
            // would hold them.
            kol::ProfileIni ini(file);
            ini.WriteString(u"Tam_Main"_s, u"ed_ZielDir"_s, f.dst + QLatin1Char('/'));
            ini.WriteString(u"Tam_Main"_s, u"me_Ext_0"_s, u".tmp"_s);
            ini.WriteString(u"Tam_Main"_s, u"me_Dir_0"_s, f.src);
            ini.WriteString(u"Tam_Main"_s, u"me_Einzel_0"_s, f.src + u"/a.txt"_s);
            ini.WriteString(u"Tam_Main"_s, u"me_Blacklist_0"_s, u"cache"_s);
            ini.Flush();
        }
        {
            kol::TmevIniFile ini(file);
            const BackupJob job = BackupJob::Load(ini);
            QVERIFY(!job.versionen);
            QCOMPARE(job.versionenTage, 30);
            // The file's me_Dir_0 entry becomes the job's only folder.
            QCOMPARE(job.dirs, QStringList({ f.src }));
        }
        kol::test::DialogScript script;
        QVERIFY(kol::test::OpenMainWindow(m_window));
        QVERIFY(!m_window->cb_Versionen->isChecked());
        QCOMPARE(m_window->me_Ext->Lines(), QStringList({ u".tmp"_s }));
        QVERIFY(kol::test::CloseMainWindow(m_window));
        kol::ProfileIni ini(file);
        QStringList keys = ini.ReadSection(u"Tam_Main"_s);
        // Keys starting with "__" and the ed_ZielDir_Keys keys are dropped before comparing. What
        // remains must be the old five in their order, followed by the two version keys.
        keys.removeIf([](const QString &key) {
            return key.startsWith(u"__"_s) || key.startsWith(u"ed_ZielDir_Keys"_s);
        });
        QCOMPARE(keys, older + QStringList({ u"cb_Versionen"_s, u"se_VersionenTage"_s }));
    }
};

QTEST_MAIN(TestVersions)
#include "tst_Versions.moc"
