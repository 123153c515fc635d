// The backup engine as its front ends see it: the events a run reports, in order, and its result.

#include "EventRecorder.h"
#include "engine/BackupRun.h"
#include "support/TestTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using kol::test::TestTree;

namespace {

// Masks with 07777, so the result holds the permission bits plus setuid, setgid and sticky bits,
// and not the file type. A failed stat gives -1, which never equals an expected mode, so a missing
// copy fails the comparison.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

using Recorder = kol::test::EventRecorder;

} // namespace

// Each test builds its own source tree under m_src and backup folder under m_dst. Both lie inside
// one temporary folder that lives as long as the test object.
class TestBackupEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_src;
    QString m_dst;
    // Folders passed to the flush hook by run(), in call order. init clears it, so tests can count
    // flushes without syncing the real disk.
    QStringList m_flushed;

    // The copy keeps the whole absolute source path below the backup folder. For example, m_dst
    // "/t/backup" and source "/t/src/a.txt" give "/t/backup//t/src/a.txt". The doubled slash is
    // what the recorded events are compared against.
    QString target(const QString &source) const { return m_dst + QLatin1Char('/') + source; }

    // zielDir always ends in '/'. einzel holds single files, and dirs holds folders whose contents
    // are walked.
    BackupJob job(const QStringList &einzel, const QStringList &dirs) const
    {
        BackupJob j;
        j.zielDir = m_dst + QLatin1Char('/');
        j.einzel = einzel;
        j.dirs = dirs;
        return j;
    }

    // The flush hook records the folder and returns 0, which the engine takes as success.
    // flushFailureIsACopyFailure shows that a nonzero value fails the run.
    RunResult run(const BackupJob &j, Recorder &recorder, bool preview = false)
    {
        TBackupRun r(j);
        r.preview = preview;
        r.flushFileSystem = [this](const QString &folder) {
            m_flushed << folder;
            return 0;
        };
        return r.Run(recorder);
    }

private slots:
    // Both folders are removed before being recreated because m_dir outlives each test, so earlier
    // copies and sources would otherwise leak into the next test.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_src = m_dir.path() + u"/src"_s;
        m_dst = m_dir.path() + u"/backup"_s;
        QDir(m_src).removeRecursively();
        QDir(m_dst).removeRecursively();
        QDir().mkpath(m_src);
        QDir().mkpath(m_dst);
        m_flushed.clear();
    }

    void cleanup()
    {
        // Give write access back so that the folders can be removed.
        QProcess::execute(u"chmod"_s, { u"-R"_s, u"u+rwx"_s, m_dir.path() });
    }

    // The expected list fixes the order. The single file comes first, then the folder's "begun"
    // and "listed" events, then one "step" before each copy, with sub/c.txt before b.txt. "listed
    // 2" counts b.txt and c.txt; the dot-file is not listed.
    void normalRunReportsInOrderAndFlushesOnce()
    {
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "a"));
        QVERIFY(TestTree::createFile(m_src + u"/tree/b.txt"_s, "b"));
        QVERIFY(TestTree::createFile(m_src + u"/tree/sub/c.txt"_s, "c"));
        QVERIFY(TestTree::createFile(m_src + u"/tree/.versteckt"_s, "h"));
        Recorder rec;
        const RunResult r = run(job({ m_src + u"/a.txt"_s }, { m_src + u"/tree"_s }), rec);
        QCOMPARE(rec.events,
            QStringList(
                { u"step"_s, u"copied "_s + target(m_src + u"/a.txt"_s), u"begun "_s + m_src + u"/tree"_s,
                    u"listed 2"_s, u"step"_s, u"copied "_s + target(m_src + u"/tree/sub/c.txt"_s), u"step"_s,
                    u"copied "_s + target(m_src + u"/tree/b.txt"_s) }));
        // 3 copies are a.txt, b.txt and c.txt. The one hidden entry is .versteckt, which is
        // counted but not copied.
        QCOMPARE(r.copied, 3);
        QCOMPARE(r.hidden, qsizetype(1));
        QCOMPARE(r.Exit(), ExitCode::Ok);
        // The whole run is flushed once, on the backup folder with its trailing slash, not once
        // per file.
        QCOMPARE(m_flushed, QStringList({ m_dst + QLatin1Char('/') }));
        QCOMPARE(r.ClosingLines(),
            QStringList({ QString(80, u'-'), u"3 Dateien wurden gesichert."_s,
                u"1 versteckter Eintrag wurde nicht gesichert."_s, QString(80, u'=') }));

        // The same again: nothing is newer, nothing is copied; a replaced copy is reported as such.
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "aa", QDateTime::currentDateTime().addSecs(10)));
        // Only a.txt is made 10 seconds newer, so exactly one copy happens. events.at(1) is the
        // line after the first "step", and it reads "replaced" because the old copy existed.
        Recorder again;
        QCOMPARE(run(job({ m_src + u"/a.txt"_s }, { m_src + u"/tree"_s }), again).copied, 1);
        QCOMPARE(again.events.at(1), u"replaced "_s + target(m_src + u"/a.txt"_s));
    }

    // A plain file sits where the folder for a.txt's copy must be created. The run reports the
    // folder once, with a trailing slash, skips a.txt and still copies y.txt. The exit code is
    // Failed while r.failed stays false, so a skipped file does not end the run.
    void folderThatCannotBeCreatedSkipsItsFiles()
    {
        QVERIFY(TestTree::createFile(m_src + u"/x/a.txt"_s, "a"));
        QVERIFY(TestTree::createFile(m_src + u"/y.txt"_s, "y"));
        // A file where the copy's folder would be.
        QVERIFY(TestTree::createFile(m_dst + m_src + u"/x"_s, "no folder"));
        Recorder rec;
        const RunResult r = run(job({ m_src + u"/x/a.txt"_s, m_src + u"/y.txt"_s }, {}), rec);
        QCOMPARE(rec.events,
            QStringList({ u"step"_s, u"not created "_s + m_dst + u"/"_s + m_src + u"/x/"_s, u"step"_s,
                u"copied "_s + target(m_src + u"/y.txt"_s) }));
        QCOMPARE(r.copied, 1);
        QCOMPARE(r.Exit(), ExitCode::Failed);
        QVERIFY(!r.failed);
    }

    // The missing file is listed twice but reported as unreadable once. The absent folder still
    // produces "begun" and "listed 0" before its own unreadable event, giving 2 unreadable entries
    // in all.
    void unreadableSourcesAreReportedOnce()
    {
        QVERIFY(TestTree::createFile(m_src + u"/ok.txt"_s, "ok"));
        const QString missing = m_src + u"/fehlt.txt"_s;
        Recorder rec;
        const RunResult r
            = run(job({ missing, m_src + u"/ok.txt"_s, missing }, { m_src + u"/nicht-da"_s }), rec);
        QCOMPARE(rec.events,
            QStringList({ u"step"_s, u"unreadable "_s + missing + u" (Datei nicht gefunden)"_s, u"step"_s,
                u"copied "_s + target(m_src + u"/ok.txt"_s), u"step"_s, u"begun "_s + m_src + u"/nicht-da"_s,
                u"listed 0"_s, u"unreadable "_s + m_src + u"/nicht-da (Verzeichnis nicht gefunden)"_s }));
        QCOMPARE(r.unreadable.size(), 2);
        QCOMPARE(r.Exit(), ExitCode::SourcesUnreadable);
    }

    // The recorder cancels after its second "step", so exactly 2 files are copied. The walk still
    // visits folder "two" ("begun") but copies nothing there. The final event is "cancelled", and
    // the one flush still happens.
    void cancelStopsCopyingButWalksTheFolders()
    {
        for (int i = 0; i < 5; ++i)
            QVERIFY(TestTree::createFile(m_src + u"/one/f%1.txt"_s.arg(i), "x"));
        QVERIFY(TestTree::createFile(m_src + u"/two/g.txt"_s, "g"));
        Recorder rec;
        rec.cancelAfterSteps = 2;
        const RunResult r = run(job({}, { m_src + u"/one"_s, m_src + u"/two"_s }), rec);
        QCOMPARE(r.copied, 2);
        QVERIFY(r.cancelled);
        QCOMPARE(r.Exit(), ExitCode::Cancelled);
        QCOMPARE(rec.events.count(u"step"_s), 2);
        QVERIFY(rec.events.contains(u"begun "_s + m_src + u"/two"_s));
        QCOMPARE(rec.events.last(), u"cancelled"_s);
        QVERIFY(!QFileInfo::exists(target(m_src + u"/two/g.txt"_s)));
        QCOMPARE(r.ClosingLines().at(2), u"Die Sicherung wurde abgebrochen."_s);
        QCOMPARE(m_flushed.size(), 1); // what was copied before the cancel is on disk too
    }

    // The copy of a.txt already exists with an old time (2001) and read-only mode, so replacing it
    // fails. The run stops at that failure: only 2 events, b.txt is never copied, and the old
    // content stays. The closing lines shrink to the single error sentence.
    void copyFailureEndsTheRun()
    {
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "new"));
        QVERIFY(TestTree::createFile(m_src + u"/b.txt"_s, "b"));
        QVERIFY(TestTree::createFile(
            target(m_src + u"/a.txt"_s), "old", QDateTime(QDate(2001, 1, 1), QTime(0, 0))));
        QVERIFY(::chmod(QFile::encodeName(target(m_src + u"/a.txt"_s)).constData(), 0444) == 0);
        Recorder rec;
        const RunResult r = run(job({ m_src + u"/a.txt"_s, m_src + u"/b.txt"_s }, {}), rec);
        QVERIFY(r.failed);
        QCOMPARE(r.Exit(), ExitCode::Failed);
        QCOMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(0), u"step"_s);
        QVERIFY2(rec.events.at(1).startsWith(u"failed Datei "_s + target(m_src + u"/a.txt"_s)),
            qPrintable(rec.events.at(1)));
        QCOMPARE(r.ClosingLines(),
            QStringList({ u"Die Sicherung wurde wegen eines Fehlers beendet: "_s + r.error }));
        QCOMPARE(TestTree::readFile(target(m_src + u"/a.txt"_s)), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/b.txt"_s)));
    }

    // This test builds the run directly so it can install a flush hook returning EIO. A nonzero
    // result turns the otherwise successful run into a failure with a German write-error text and
    // a final "failed" event.
    void flushFailureIsACopyFailure()
    {
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "a"));
        TBackupRun r(job({ m_src + u"/a.txt"_s }, {}));
        r.flushFileSystem = [](const QString &) { return EIO; };
        Recorder rec;
        const RunResult result = r.Run(rec);
        QVERIFY(result.failed);
        QCOMPARE(result.Exit(), ExitCode::Failed);
        QVERIFY(result.error.startsWith(u"Fehler beim Schreiben auf den Sicherungsdatenträger "_s));
        QVERIFY(rec.events.last().startsWith(u"failed "_s));
    }

    // The backup folder lies inside the listed folder home, and a symbolic link in home points at
    // it. Both the single file inside the backup folder and the backup folder found while walking
    // home are reported as "backup folder skipped". The first run copies only brief.txt; the
    // second finds it unchanged and copies 0.
    void backupFolderInsideAListedFolderIsSkipped()
    {
        // The backup folder inside the listed folder, and a link to it elsewhere in the tree.
        const QString home = m_dir.path() + u"/home"_s;
        QDir(home).removeRecursively();
        QVERIFY(TestTree::createFile(home + u"/brief.txt"_s, "b"));
        QVERIFY(TestTree::createFile(home + u"/Sicherung/alt.txt"_s, "old copy"));
        QVERIFY(QFile::link(home + u"/Sicherung"_s, home + u"/zur-sicherung"_s));
        BackupJob j;
        j.zielDir = home + u"/Sicherung/"_s;
        j.dirs = QStringList { home };
        j.einzel = QStringList { home + u"/Sicherung/alt.txt"_s };
        for (int runs = 0; runs < 2; ++runs) {
            Recorder rec;
            const RunResult r = run(j, rec);
            QCOMPARE(rec.events.first(), u"backup folder skipped"_s);
            QCOMPARE(rec.events.at(1), u"begun "_s + home);
            QCOMPARE(rec.events.at(2), u"backup folder skipped"_s);
            QCOMPARE(r.copied, runs == 0 ? 1 : 0);
        }
        // The copy of home holds only brief.txt: neither the backup folder nor the link to it was
        // copied into itself.
        QCOMPARE(QDir(home + u"/Sicherung"_s + home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({ u"brief.txt"_s }));
    }

    // Times outside the DOS years are compared and copied exactly; a copy of another size is replaced.
    void timesAndSizesDecide_data()
    {
        // The rows lie before 1980, past 2107 and on an odd second. DOS/FAT timestamps cannot hold
        // any of these, since they cover 1980 to 2107 in 2-second steps.
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("1970") << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("1979") << QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59));
        QTest::newRow("2200") << QDateTime(QDate(2200, 6, 1), QTime(12, 0, 1));
        QTest::newRow("2016, odd second") << QDateTime(QDate(2016, 4, 15), QTime(10, 0, 1));
    }
    // Three runs: the first copies, the second must see an exactly equal time and copy nothing,
    // and the third sees the same time with size 0 and copies again.
    void timesAndSizesDecide()
    {
        QFETCH(QDateTime, time);
        const QString source = m_src + u"/datei.txt"_s;
        QVERIFY(TestTree::createFile(source, "inhalt", time));
        Recorder first;
        QCOMPARE(run(job({ source }, {}), first).copied, 1);
        QCOMPARE(TestTree::readFile(target(source)), QByteArray("inhalt"));
        Recorder second;
        QCOMPARE(run(job({ source }, {}), second).copied, 0);
        // A copy cut short by a power loss: the same time, another size.
        QVERIFY(QFile::resize(target(source), 0));
        // The truncated copy gets the source's access and modification times via utimensat, so
        // size is the only difference the engine can detect.
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(source).constData(), &st), 0);
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(target(source)).constData(), times, 0), 0);
        Recorder third;
        QCOMPARE(run(job({ source }, {}), third).copied, 1);
        QCOMPARE(TestTree::readFile(target(source)), QByteArray("inhalt"));
    }

    // Sources are given modes 0600, 0750, 0444 and folders 0700, 0755 and 01777. Four files are
    // copied: geheim.txt, skript.sh, text.txt and n.txt. Each copy matches its source's mode
    // except read-only 0444, which gains the owner's write bit, becoming 0644.
    void copiesNeverGrantMoreThanTheirSources()
    {
        QVERIFY(TestTree::createFile(m_src + u"/privat/geheim.txt"_s, "g"));
        QVERIFY(TestTree::createFile(m_src + u"/privat/skript.sh"_s, "#!/bin/sh\n"));
        QVERIFY(TestTree::createFile(m_src + u"/offen/text.txt"_s, "t"));
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/privat/geheim.txt"_s).constData(), 0600) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/privat/skript.sh"_s).constData(), 0750) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/offen/text.txt"_s).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/privat"_s).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/offen"_s).constData(), 0755) == 0);
        QVERIFY(TestTree::createFile(m_src + u"/gemeinsam/n.txt"_s, "n"));
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/gemeinsam"_s).constData(), 01777) == 0);
        Recorder rec;
        QCOMPARE(run(job({}, { m_src }), rec).copied, 4);
        QCOMPARE(modeOf(target(m_src + u"/privat/geheim.txt"_s)), 0600);
        QCOMPARE(modeOf(target(m_src + u"/privat/skript.sh"_s)), 0750);
        QCOMPARE(modeOf(target(m_src + u"/offen/text.txt"_s)), 0644); // the owner may replace it
        QCOMPARE(modeOf(target(m_src + u"/privat"_s)), 0700);
        QCOMPARE(modeOf(target(m_src + u"/offen"_s)), 0755);
        // A shared folder like /tmp keeps its sticky bit: nobody may delete another's copy.
        QCOMPARE(modeOf(target(m_src + u"/gemeinsam"_s)), 01777);
        // A later, more private source makes its copy more private too.
        QVERIFY(::chmod(QFile::encodeName(m_src + u"/offen/text.txt"_s).constData(), 0600) == 0);
        QVERIFY(TestTree::createFile(
            m_src + u"/offen/text.txt"_s, "neu", QDateTime::currentDateTime().addSecs(10)));
        Recorder again;
        QCOMPARE(run(job({}, { m_src }), again).copied, 1);
        QCOMPARE(modeOf(target(m_src + u"/offen/text.txt"_s)), 0600);
    }

    // In preview mode, the same file named twice as a single file and once more inside the listed
    // folder counts once. Nothing is flushed, and the backup folder stays empty.
    void previewDecidesEveryTargetOnce()
    {
        QVERIFY(TestTree::createFile(m_src + u"/tree/a.txt"_s, "a"));
        Recorder rec;
        const RunResult r = run(
            job({ m_src + u"/tree/a.txt"_s, m_src + u"/tree/a.txt"_s }, { m_src + u"/tree"_s }), rec, true);
        QCOMPARE(r.copied, 1);
        QCOMPARE(r.ClosingLines().at(1), u"1 Datei würde gesichert."_s);
        QVERIFY(m_flushed.isEmpty());
        QCOMPARE(QDir(m_dst).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

// The engine tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestBackupEngine)
#include "tst_BackupEngine.moc"
