// Copies made on several threads at once: the front end hears exactly what it hears from a run on one
// thread, and the backup ends up the same, also when a copy fails or the run is cancelled on the way.

#include "EventRecorder.h"
#include "engine/BackupRun.h"
#include "support/TestTree.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using kol::test::TestTree;

namespace {

// Every event of a run, the backup folder written as "<ziel>"; cancels at the given step.
kol::test::EventRecorder recorderFor(const QString &backup, int cancelAtStep)
{
    kol::test::EventRecorder recorder;
    recorder.backupFolder = backup;
    recorder.cancelAfterSteps = cancelAtStep;
    return recorder;
}

// What a run left: its events, its result and the files of the backup folder.
struct Outcome
{
    QStringList events;
    int copied = 0;
    QStringList unreadable;
    QStringList foldersNotCreated;
    int versionsKept = 0;
    bool cancelled = false;
    bool failed = false;
    QString error;
    ExitCode exit = ExitCode::Ok;
    QStringList backup; // "<relative path> <size> <hash of the contents>", sorted; hidden files too
};

// Every entry below folder, hidden ones and leftovers of a copy included.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QByteArray hash = "-";
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(12);
        files << path.mid(folder.size()) + u' ' + QString::number(QFileInfo(path).size()) + u' '
                + QString::fromLatin1(hash);
    }
    files.sort();
    return files;
}

} // namespace

class TestParallelCopies : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_src;

    QString source(const QString &relative) const { return m_src + u'/' + relative; }
    static QString targetIn(const QString &backup, const QString &sourcePath) { return backup + sourcePath; }

    // A tree of folders with files of up to 12 KB (those over a page go to the pool), a large one that
    // is still being copied when later files are done, excluded files between the others, and a file
    // only root may read.
    bool buildTree()
    {
        const QDateTime old(QDate(2020, 3, 4), QTime(5, 6, 8));
        for (int folder = 0; folder < 6; ++folder) {
            for (int i = 0; i < 40; ++i) {
                const QString name
                    = u"f%1/n%2.txt"_s.arg(folder, 2, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0'));
                const QByteArray contents
                    = QByteArray::number(folder * 1000 + i).repeated(1 + (i * 37) % 3000);
                if (!TestTree::createFile(source(name), contents, old.addSecs(i * 2)))
                    return false;
                if (i % 7 == 3
                    && !TestTree::createFile(source(u"f%1/z%2.tmp"_s.arg(folder).arg(i)), "excluded", old))
                    return false;
            }
        }
        if (!TestTree::createFile(source(u"f02/gross.bin"_s), QByteArray(12 << 20, 'g'), old))
            return false;
        return TestTree::createFile(source(u"f01/geheim.txt"_s), "geheim", old)
            && ::chmod(QFile::encodeName(source(u"f01/geheim.txt"_s)).constData(), 0) == 0;
    }

    BackupJob jobFor(const QString &backup, int copiesAtOnce) const
    {
        BackupJob job;
        job.zielDir = backup;
        // A single file also met again in its folder, a missing one, folders with a missing one between
        // them, and the first folder once more at the end (every file of it is then up to date).
        job.einzel = { source(u"f00/n005.txt"_s), source(u"fehlt.txt"_s), source(u"f05/n039.txt"_s) };
        job.dirs = { source(u"f00"_s), source(u"f01"_s), source(u"f02"_s), source(u"nicht-da"_s),
            source(u"f03"_s), source(u"f04"_s), source(u"f05"_s), source(u"f00"_s) };
        job.ext = { u".TMP"_s };
        job.kopienGleichzeitig = copiesAtOnce;
        return job;
    }

    // The backup folder as the case needs it: the target folder of f03 blocked by a file (its files
    // are skipped), and, where asked, a read-only copy in the middle of f04 that ends the run.
    bool prepareBackup(const QString &backup, bool readOnlyTarget)
    {
        if (!QDir().mkpath(backup) || !TestTree::createFile(targetIn(backup, source(u"f03"_s)), "blocker"))
            return false;
        if (!readOnlyTarget)
            return true;
        const QString locked = targetIn(backup, source(u"f04/n020.txt"_s));
        return TestTree::createFile(locked, "alt", QDateTime(QDate(2001, 1, 1), QTime(0, 0)))
            && ::chmod(QFile::encodeName(locked).constData(), 0444) == 0;
    }

    Outcome run(const QString &name, int copiesAtOnce, bool readOnlyTarget, int cancelAtStep, bool versions)
    {
        const QString backup = m_dir.path() + u'/' + name + u'/';
        Outcome out;
        if (!prepareBackup(backup, readOnlyTarget)) {
            out.error = u"the backup folder could not be prepared"_s;
            return out;
        }
        BackupJob job = jobFor(backup, copiesAtOnce);
        if (versions) {
            // A first run, then every file newer: the second run replaces (and keeps) every copy.
            job.versionen = true;
            TBackupRun first(job);
            first.flushFileSystem = nullptr;
            kol::test::EventRecorder quiet = recorderFor(backup, -1);
            first.Run(quiet);
            // A later time for every call: runs within one two-second step would see nothing newer.
            static int touches = 0;
            const QDateTime when = QDateTime::fromSecsSinceEpoch(1750000000 + 1000 * ++touches);
            QDirIterator it(m_src, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadWrite)
                    || !file.setFileTime(when, QFileDevice::FileModificationTime))
                    out.error = u"no new time for "_s + file.fileName();
            }
            if (!out.error.isEmpty())
                return out;
        }
        kol::test::EventRecorder recorder = recorderFor(backup, cancelAtStep);
        TBackupRun run(job);
        run.flushFileSystem = nullptr;
        const RunResult r = run.Run(recorder);
        out.events = recorder.events;
        out.copied = r.copied;
        out.unreadable = r.UnreadableLines();
        for (const QString &folder : r.foldersNotCreated)
            out.foldersNotCreated << recorder.Shown(folder);
        out.versionsKept = r.versionsKept;
        out.cancelled = r.cancelled;
        out.failed = r.failed;
        out.error = recorder.Shown(r.error);
        out.exit = r.Exit();
        for (const QString &file : filesBelow(backup))
            out.backup << recorder.Shown(u'/' + file);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_src = m_dir.path() + u"/src"_s;
        QVERIFY(buildTree());
    }

    void cleanupTestCase() { QProcess::execute(u"chmod"_s, { u"-R"_s, u"u+rwx"_s, m_dir.path() }); }

    void poolTellsWhatOneThreadTells_data()
    {
        QTest::addColumn<bool>("readOnlyTarget");
        QTest::addColumn<int>("cancelAtStep");
        QTest::addColumn<bool>("versions");
        QTest::addColumn<ExitCode>("exit");
        QTest::newRow("whole run") << false << -1 << false << ExitCode::Failed; // f03 was not created
        QTest::newRow("read-only target ends the run") << true << -1 << false << ExitCode::Failed;
        QTest::newRow("cancel among small files") << false << 61 << false << ExitCode::Cancelled;
        QTest::newRow("cancel in the folder of the large file")
            << false << 100 << false << ExitCode::Cancelled;
        QTest::newRow("replaced copies kept") << false << -1 << true << ExitCode::Failed;
        QTest::newRow("cancel while keeping replaced copies") << false << 150 << true << ExitCode::Cancelled;
    }

    void poolTellsWhatOneThreadTells()
    {
        QFETCH(bool, readOnlyTarget);
        QFETCH(int, cancelAtStep);
        QFETCH(bool, versions);
        QFETCH(ExitCode, exit);
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const Outcome one = run(row + u"-one"_s, 1, readOnlyTarget, cancelAtStep, versions);
        const Outcome pool = run(row + u"-pool"_s, 4, readOnlyTarget, cancelAtStep, versions);

        QCOMPARE(one.exit, exit);
        QVERIFY2(one.events.size() > 100, qPrintable(one.error));
        QCOMPARE(pool.events, one.events);
        QCOMPARE(pool.copied, one.copied);
        QCOMPARE(pool.unreadable, one.unreadable);
        QCOMPARE(pool.foldersNotCreated, one.foldersNotCreated);
        QCOMPARE(pool.versionsKept, one.versionsKept);
        QCOMPARE(pool.cancelled, one.cancelled);
        QCOMPARE(pool.failed, one.failed);
        QCOMPARE(pool.error, one.error);
        QCOMPARE(pool.exit, one.exit);
        // The same files in the backup, with the same contents: nothing copied after a failure or a
        // cancel that the run did not report, and no half-written copy beside a target.
        QCOMPARE(pool.backup, one.backup);
        for (const QString &file : pool.backup)
            QVERIFY2(!file.contains(u".kolcopy~"_s), qPrintable(file));

        QVERIFY(one.unreadable.contains(source(u"fehlt.txt"_s) + u" (Datei nicht gefunden)"_s));
        QVERIFY(one.events.filter(u".tmp"_s, Qt::CaseInsensitive).isEmpty());
        if (cancelAtStep < 0)
            QVERIFY(one.foldersNotCreated.contains(u"<ziel>"_s + source(u"f03/"_s)));
        if (readOnlyTarget) {
            // The failing file's step is the last thing heard before the failure.
            QVERIFY(one.failed);
            QVERIFY2(one.error.contains(source(u"f04/n020.txt"_s)), qPrintable(one.error));
            QCOMPARE(one.events.at(one.events.size() - 2), u"step"_s);
            QVERIFY(one.events.last().startsWith(u"failed "_s));
        }
        if (cancelAtStep >= 0)
            QCOMPARE(one.events.count(u"step"_s), cancelAtStep);
        if (versions)
            QVERIFY(one.versionsKept > 0);
    }
};

QTEST_GUILESS_MAIN(TestParallelCopies)
#include "tst_ParallelCopies.moc"
