// "Pelomar --sichern" run as a separate process on temporary trees and settings files.

#include "engine/BackupJob.h"
#include "settings/Mev_ini.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY2 inside a helper returns only from the helper, so a test that calls it goes on after a
// failed write; QtTest has already recorded the failure, and its message names the path.
void writeFile(const QString &path, const QByteArray &contents, const QDateTime &mtime = QDateTime())
{
    QVERIFY2(kol::test::TestTree::createFile(path, contents, mtime), qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    return kol::test::TestTree::readFile(path);
}

// exitCode stays -1 when run() gave up after its timeout or the child did not exit normally; out
// holds the standard output as lines, without empty ones.
struct Result
{
    int exitCode = -1;
    QStringList out;
    QString err;
};

} // namespace

class TestBackupCommandLine : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test object; init() empties only src and backup, so job.ini, home
    // and lauf.log carry over between tests unless a test replaces them.
    QTemporaryDir m_dir;
    QString m_src, m_dst, m_ini;

    // Writes the job as the main window saves it: section "Tam_Main", lists as Name_0, Name_1, ...
    void writeJob(const QStringList &einzel, const QStringList &dirs, const QStringList &ext = {},
        const QStringList &blacklist = {}, const QString &ziel = QString())
    {
        // Removing the old file first means the settings file holds nothing but what Save writes
        // for this job.
        QFile::remove(m_ini);
        BackupJob job;
        // A null ziel stands for the test's backup folder with a trailing slash; a non-null ziel,
        // such as the missing ".../nicht-da/" of one test, is stored as given.
        job.zielDir = ziel.isNull() ? m_dst + QLatin1Char('/') : ziel;
        job.einzel = einzel;
        job.dirs = dirs;
        job.ext = ext;
        job.blacklist = blacklist;
        kol::TmevIniFile ini(m_ini);
        job.Save(ini);
    }

    // The display variables are removed so the run does not depend on a display, and HOME and
    // XDG_DATA_HOME point into the temporary folder so the child's own files stay there.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/home/share"));
        return env;
    }

    // Waits up to 120 s; on a timeout it kills the child and returns a Result with exitCode -1 and
    // no output, so the caller's QCOMPARE on the exit code fails.
    Result run(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(PELOMAR_EXE), args);
        Result r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A child ended by a signal gives -1, which can never match the expected codes 0 to 3.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // SkipEmptyParts drops the empty piece after the final newline, so out has one entry per
        // printed line.
        r.out
            = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList job() const
    {
        return { QStringLiteral("--sichern"), QStringLiteral("--einstellungen"), m_ini };
    }
    QString target(const QString &source) const { return m_dst + QLatin1Char('/') + source; }

private slots:
    // Runs before every test function, so each starts with empty src and backup folders.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_src = m_dir.path() + QStringLiteral("/src");
        m_dst = m_dir.path() + QStringLiteral("/backup");
        m_ini = m_dir.path() + QStringLiteral("/job.ini");
        QDir(m_src).removeRecursively();
        QDir(m_dst).removeRecursively();
        QDir().mkpath(m_src);
        QDir().mkpath(m_dst);
    }

    // Traced: one.txt is a single file and is printed as its target; tree prints its folder line
    // and then the target of two.txt; three.log is left out by the ".log" extension, so the
    // summary counts 2.
    void normalRunPrintsTheStatusLines()
    {
        writeFile(m_src + u"/one.txt"_s, "1");
        writeFile(m_src + u"/tree/sub/two.txt"_s, "22");
        writeFile(m_src + u"/tree/three.log"_s, "333");
        writeJob({ m_src + u"/one.txt"_s }, { m_src + u"/tree"_s }, { u".log"_s });
        Result r = run(job());
        QCOMPARE(r.exitCode, 0);
        // Targets sit below the backup folder under the source's full absolute path, so base +
        // m_src keeps the slash m_src starts with.
        const QString base = m_dst + QLatin1Char('/');
        QCOMPARE(r.out,
            QStringList(
                { base + m_src + u"/one.txt"_s, m_src + u"/tree"_s, base + m_src + u"/tree/sub/two.txt"_s,
                    QString(80, u'-'), u"2 Dateien wurden gesichert."_s, QString(80, u'=') }));
        QCOMPARE(readFile(target(m_src + u"/tree/sub/two.txt"_s)), QByteArray("22"));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/tree/three.log"_s)));
        QVERIFY(r.err.isEmpty());

        // Unchanged: nothing copied the second time.
        r = run(job());
        QCOMPARE(r.exitCode, 0);
        // On the second run the unchanged files are not copied, so only the folder line of tree,
        // not the single file, appears before the summary.
        QCOMPARE(r.out,
            QStringList({ m_src + u"/tree"_s, QString(80, u'-'), u"0 Dateien wurden gesichert."_s,
                QString(80, u'=') }));
    }

    // With --vorschau, out[0] is the folder line, out[1] the target a.txt would get, out[2] the
    // dash line and out[3] the singular summary; the listing includes hidden entries, so no
    // temporary file may be left either.
    void previewCopiesAndCreatesNothing()
    {
        writeFile(m_src + u"/tree/a.txt"_s, "a");
        writeJob({}, { m_src + u"/tree"_s });
        const Result r = run({ QStringLiteral("--sichern"), QStringLiteral("--vorschau"),
            QStringLiteral("--einstellungen"), m_ini });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(
            r.out.mid(0, 2), QStringList({ m_src + u"/tree"_s, m_dst + u"/"_s + m_src + u"/tree/a.txt"_s }));
        QCOMPARE(r.out.at(3), QStringLiteral("1 Datei würde gesichert."));
        QCOMPARE(
            QDir(m_dst).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A run that completes but met missing sources ends with exit code 1; the summary is the line
    // before the closing "=" line, and each missing source is named on stderr with its reason.
    void unreadableSourcesAreListedAfterTheSummary()
    {
        writeFile(m_src + u"/ok.txt"_s, "ok");
        writeJob({ m_src + u"/ok.txt"_s, m_src + u"/fehlt.txt"_s }, { m_src + u"/fehlt"_s });
        const Result r = run(job());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.at(r.out.size() - 2), QStringLiteral("1 Datei wurde gesichert."));
        QVERIFY2(r.err.contains(m_src + u"/fehlt.txt (Datei nicht gefunden)"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(m_src + u"/fehlt (Verzeichnis nicht gefunden)"_s), qPrintable(r.err));
    }

    // A missing backup folder gives exit code 2, nothing on stdout and the exact message on
    // stderr; the run does not create the folder.
    void missingBackupFolderStopsBeforeTheFirstFile()
    {
        writeFile(m_src + u"/a.txt"_s, "a");
        const QString missing = m_dir.path() + QStringLiteral("/nicht-da/");
        writeJob({ m_src + u"/a.txt"_s }, {}, {}, {}, missing);
        const Result r = run(job());
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err,
            QStringLiteral("Das Verzeichnis\n") + missing + QStringLiteral("\nwurde nicht gefunden.\n"));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void copyFailureEndsTheRunWithoutSummary()
    {
        writeFile(m_src + u"/a.txt"_s, "new");
        writeFile(m_src + u"/b.txt"_s, "b");
        // The old target is dated 2001 and made read-only, so the newer source must replace it and
        // the replacement fails.
        writeFile(target(m_src + u"/a.txt"_s), "old", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        QVERIFY(::chmod(QFile::encodeName(target(m_src + u"/a.txt"_s)).constData(), 0444) == 0);
        writeJob({ m_src + u"/a.txt"_s, m_src + u"/b.txt"_s }, {});
        const Result r = run(job());
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.out.contains(QString(80, u'-')));
        QVERIFY2(r.err.contains(target(m_src + u"/a.txt"_s)), qPrintable(r.err));
        QCOMPARE(readFile(target(m_src + u"/a.txt"_s)), QByteArray("old"));
        // b.txt comes after a.txt in the job, so its absence shows the run stopped at the first
        // failed copy.
        QVERIFY(!QFileInfo::exists(target(m_src + u"/b.txt"_s)));
        const QStringList left = QDir(m_dst + m_src).entryList(QDir::Files | QDir::Hidden);
        // Hidden files are listed too, so this also checks that no temporary copy was left beside
        // a.txt.
        QCOMPARE(left, QStringList({ u"a.txt"_s }));
    }

    // 20000 files in 50 subfolders keep the run busy long enough for SIGINT to arrive before it
    // finishes.
    void interruptCancelsAndPrintsTheSummary()
    {
        for (int i = 0; i < 20000; ++i)
            writeFile(m_src + QStringLiteral("/many/%1/f%2.txt").arg(i % 50).arg(i), "x");
        writeJob({}, { m_src + u"/many"_s });
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(PELOMAR_EXE), job());
        QVERIFY(p.waitForStarted());
        // The folder line comes before the folder is listed; the interrupt then hits listing or copying.
        QByteArray out;
        // Reads until the first whole line has arrived, or until 60 s pass without output.
        while (!out.contains('\n') && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        QVERIFY(out.startsWith((m_src + u"/many\n"_s).toLocal8Bit()));
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(120000));
        out += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 3);
        const QStringList lines = QString::fromLocal8Bit(out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.last(), QString(80, u'='));
        // Lines are the folder line, one per copied file, then dash, summary, abort message and
        // "=" line: five besides the copies.
        const int copied = int(lines.size()) - 5;
        QVERIFY(copied < 20000);
        // The count may be printed in the locale's number format, such as with a thousands
        // separator, so both forms are accepted.
        QVERIFY(lines.at(lines.size() - 3).startsWith(QString::number(copied) + QLatin1Char(' '))
            || lines.at(lines.size() - 3).startsWith(QLocale().toString(copied)));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Die Sicherung wurde abgebrochen."));
    }

    // Each row is a command line the program must reject; the last row gives --protokoll but
    // neither --sichern nor --vorschau.
    void badOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option")
            << QStringList({ u"--sichern"_s, u"--schnell"_s }) << u"Unbekannte Option: --schnell"_s;
        QTest::newRow("missing value") << QStringList({ u"--sichern"_s, u"--einstellungen"_s })
                                       << "Die Option --einstellungen braucht einen Dateinamen.";
        QTest::newRow("nothing to do")
            << QStringList({ u"--protokoll"_s, u"x.log"_s }) << "Bitte --sichern oder --vorschau angeben.";
    }
    // A valid job exists, so the missing target proves the options were rejected before any copy;
    // startsWith allows further text after the message.
    void badOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        writeFile(m_src + u"/a.txt"_s, "a");
        writeJob({ m_src + u"/a.txt"_s }, {});
        const Result r = run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(target(m_src + u"/a.txt"_s)));
    }

    // One file after the other (--nacheinander) or several at once: the same lines, the same backup.
    void oneAfterTheOtherPrintsWhatTheDefaultPrints()
    {
        // File i holds 100 * i bytes, so f59 in d3 (59 % 4) has 5900.
        for (int i = 0; i < 60; ++i)
            writeFile(m_src + u"/tree/d%1/f%2.txt"_s.arg(i % 4).arg(i), QByteArray(100 * i, 'x'));
        writeJob({}, { m_src + u"/tree"_s });
        const Result one = run(job() + QStringList({ QStringLiteral("--nacheinander") }));
        QCOMPARE(one.exitCode, 0);
        QCOMPARE(one.out.at(one.out.size() - 2), QStringLiteral("60 Dateien wurden gesichert."));
        QVERIFY(QDir(m_dst).removeRecursively());
        QVERIFY(QDir().mkpath(m_dst));
        const Result several = run(job());
        QCOMPARE(several.exitCode, 0);
        // Equal lines from both runs also require the same order of output when several copies run
        // at once.
        QCOMPARE(several.out, one.out);
        QCOMPARE(readFile(target(m_src + u"/tree/d3/f59.txt"_s)), QByteArray(5900, 'x'));
        QVERIFY(run({ QStringLiteral("--hilfe") }).out.join(u'\n').contains(u"--nacheinander"_s));
    }

    // The number of copies at once, from the settings file's own section (the window rewrites only its
    // section): missing or not a number gives 0 (one per core), beyond the limit the limit.
    void copiesAtOnceFromTheSettingsFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("one") << u"KopienGleichzeitig=1"_s << 1;
        QTest::newRow("three") << u"KopienGleichzeitig=3"_s << 3;
        QTest::newRow("beyond the limit") << u"KopienGleichzeitig=99"_s << BackupJob::kKopienMax;
        QTest::newRow("negative") << u"KopienGleichzeitig=-2"_s << 0;
        QTest::newRow("no number") << u"KopienGleichzeitig=viele"_s << 0;
    }
    // The [Sicherung] section is appended after the job's own section; reading dirs back shows the
    // appended section leaves the job's lists intact.
    void copiesAtOnceFromTheSettingsFile()
    {
        QFETCH(QString, line);
        QFETCH(int, expected);
        writeJob({}, { m_src });
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n[Sicherung]\n" + line.toUtf8() + "\n");
        file.close();
        const kol::TmevIniFile ini(m_ini);
        const BackupJob loaded = BackupJob::Load(ini);
        QCOMPARE(loaded.kopienGleichzeitig, expected);
        QCOMPARE(loaded.dirs, QStringList({ m_src }));
    }

    void helpAndProtocol()
    {
        // --hilfe needs no settings file and ends with exit code 0.
        Result r = run({ QStringLiteral("--hilfe") });
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.first().startsWith(QStringLiteral("Aufruf: Pelomar")));

        writeFile(m_src + u"/a.txt"_s, "a");
        writeJob({ m_src + u"/a.txt"_s }, {});
        const QString log = m_dir.path() + QStringLiteral("/lauf.log");
        // The log already has a line, so the check of lines.first() shows the run appends to it
        // instead of overwriting it.
        writeFile(log, "vorher\n");
        r = run(job() + QStringList({ QStringLiteral("--protokoll"), log }));
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("vorher"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Beginn ")));
        QCOMPARE(lines.at(2), target(m_src + u"/a.txt"_s));
        // The line between the target and the summary is not checked.
        QCOMPARE(lines.at(4), QStringLiteral("1 Datei wurde gesichert."));
        QVERIFY(lines.last().startsWith(QStringLiteral("Ende ")));
    }
};

// The test process itself runs without a GUI; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestBackupCommandLine)
#include "tst_BackupCommandLine.moc"
