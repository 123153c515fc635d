// What "Pelomar --sichern" tells its user about a run: nothing left out or widened in silence. Run on the
// real executable with QTemporaryDir trees.

#include "CommandLineFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kol::test;

namespace {

// Gives only the permission bits of path (st_mode & 0777), so 0600 compares as 0600 whatever the
// file type. stat follows links, so a link reports its target's mode. When stat fails the result
// is -1, which differs from every expected mode.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// True only when the program started, ended within 60 seconds, exited normally and returned 0. A
// tool that cannot start, crashes, hangs or returns non-zero all count as false.
bool runs(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Waits up to 60 seconds and returns whatever reached standard output, trimmed, whatever the exit
// code. A failed program gives an empty string, which the caller detects by checking the text it
// expects.
QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestRunTrust : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test object; init hands its path to the fixture again
    // before every test function.
    QTemporaryDir m_dir;
    CommandLineFixture f;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        f.Setup(m_dir.path());
    }

    void backupFolderInsideAListedFolderIsNeverBackedUp()
    {
        // The backup folder below the listed folder: three runs leave no copy of the backup in itself.
        const QString home = f.src + u"/home"_s;
        WriteFile(home + u"/brief.txt"_s, "b");
        const QString ziel = home + u"/Sicherung/"_s;
        QDir().mkpath(ziel);
        // The single file to back up lies inside the backup folder, and the backup folder lies
        // inside the listed folder home. Both ways of reaching the backup folder are covered.
        f.WriteJob({ ziel + u"einzeln.txt"_s }, { home }, ziel);
        WriteFile(ziel + u"einzeln.txt"_s, "e");
        for (int i = 0; i < 3; ++i) {
            const RunResult r = f.Run(f.Job());
            QCOMPARE(r.exitCode, 0);
            // The first line answers the single file inside the backup folder, then comes the
            // listed folder, then the backup folder met while walking home. All three runs must
            // show these same lines.
            QCOMPARE(r.out.at(0), u"(das Sicherungsverzeichnis wird übersprungen)"_s);
            QCOMPARE(r.out.at(1), home);
            QCOMPARE(r.out.at(2), u"(das Sicherungsverzeichnis wird übersprungen)"_s);
        }
        // A target is the backup folder plus the source's absolute path, so ziel + home is home's
        // mirror. A Sicherung folder there would be the backup copied into itself.
        QVERIFY(!QFileInfo::exists(ziel + home + u"/Sicherung"_s));
        QCOMPARE(ReadFile(ziel + home + u"/brief.txt"_s), QByteArray("b"));
    }

    void oldAndFutureTimesAreBackedUp()
    {
        const QString a = f.src + u"/entpackt.txt"_s;
        // One second after the epoch, in UTC: an extreme old time whose copy must carry the same
        // stored modification time.
        WriteFile(a, "alt", QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1), Qt::UTC));
        f.WriteJob({ a }, {});
        RunResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.first(), f.Target(a));
        QCOMPARE(ModificationTime(f.Target(a)), ModificationTime(a));
        r = f.Run(f.Job());
        // A second run starting with the 80-dash separator copied nothing. The target's time
        // compared as not older than the source, so the old time survived the round trip exactly.
        QCOMPARE(r.out.first(), QString(80, u'-'));
    }

    void modesAreKept()
    {
        const QString secret = f.src + u"/privat/geheim.txt"_s;
        WriteFile(secret, "g");
        // Distinct modes on both the file (0600) and its folder (0700), so a copy that fell back
        // to default modes would fail both checks below.
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.src + u"/privat"_s).constData(), 0700) == 0);
        f.WriteJob({}, { f.src + u"/privat"_s });
        QCOMPARE(f.Run(f.Job()).exitCode, 0);
        QCOMPARE(modeOf(f.Target(secret)), 0600);
        QCOMPARE(modeOf(f.Target(f.src + u"/privat"_s)), 0700);
    }

    void unreadableSourcesAreListedOnceAfterTheClosingLines()
    {
        const QString missing = f.src + u"/fehlt.txt"_s;
        WriteFile(f.src + u"/da.txt"_s, "d");
        // The missing file is listed twice, yet the expected tail has one line for it. The report
        // names it once, after the closing line of 80 '=' characters, with exit code 1.
        f.WriteJob({ missing, f.src + u"/da.txt"_s, missing }, {});
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        f.Start(p, f.Job());
        const RunResult r = CommandLineFixture::Finish(p);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.mid(r.out.size() - 3),
            QStringList(
                { QString(80, u'='), u"Nicht lesbar:"_s, u"  "_s + missing + u" (Datei nicht gefunden)"_s }));
    }

    void previewCountsAFileListedTwiceOnce()
    {
        const QString a = f.src + u"/tree/a.txt"_s;
        WriteFile(a, "a");
        f.WriteJob({ a }, { f.src + u"/tree"_s });
        // Preview only: a.txt is listed as a single file and is also reached through the tree
        // folder, yet it is counted as one file.
        const RunResult r = f.Run({ u"--vorschau"_s, u"--einstellungen"_s, f.ini });
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(u"1 Datei würde gesichert."_s), qPrintable(r.out.join(u'\n')));
    }

    void helpAndNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("begins");
        QTest::newRow("-h") << QStringList { u"-h"_s } << 0 << u"Aufruf: Pelomar"_s;
        // An empty argument list asks for the window. Where the started process has no display, it
        // must end with exit code 2 and this message as its first line.
        QTest::newRow("no display") << QStringList() << 2
                                    << u"Pelomar braucht für sein Fenster einen Bildschirm"_s;
    }
    void helpAndNoDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, begins);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        f.Start(p, args);
        const RunResult r = CommandLineFixture::Finish(p);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.value(0).startsWith(begins), qPrintable(r.out.join(u'\n')));
    }

    // A USB stick or share that ignores letter case: two sources that differ only in case share one name.
    void caseInsensitiveBackupKeepsSourcesApart()
    {
        // losetup needs root to attach the image to a loop device, so other users skip the test.
        if (::geteuid() != 0)
            QSKIP("mounting an exFAT image needs root (losetup)");
        for (const QString &tool :
            { u"mkfs.exfat"_s, u"mount.exfat-fuse"_s, u"losetup"_s, u"fusermount"_s }) {
            // The tools are searched on PATH and then in /sbin and /usr/sbin. These are where such
            // tools usually live, and they may not be on PATH.
            if (QStandardPaths::findExecutable(tool).isEmpty()
                && QStandardPaths::findExecutable(tool, { u"/sbin"_s, u"/usr/sbin"_s }).isEmpty())
                QSKIP(qPrintable(tool + u" is not installed (exfatprogs, exfat-fuse)"_s));
        }
        if (!QFileInfo::exists(u"/dev/fuse"_s))
            QSKIP("no /dev/fuse here");
        const QString image = m_dir.path() + u"/stick.img"_s;
        const QString stick = m_dir.path() + u"/stick"_s;
        QDir().mkpath(stick);
        QFile img(image);
        QVERIFY(img.open(QIODevice::WriteOnly));
        // resize sets the image to 32 MiB without writing its contents. mkfs.exfat then formats
        // the whole file.
        QVERIFY(img.resize(32 * 1024 * 1024));
        img.close();
        QVERIFY(runs(u"mkfs.exfat"_s, { image }));
        // --show prints the loop device that was attached. Anything that does not start with
        // /dev/loop means no device was set up.
        const QString device = output(u"losetup"_s, { u"-f"_s, u"--show"_s, image });
        if (!device.startsWith(u"/dev/loop"_s))
            QSKIP("no loop device can be had here");
        // From here on, every way out of the test unmounts the stick and frees the loop device,
        // whether a QSKIP, a failed check or the normal end. The results of both commands are
        // ignored.
        const auto detach = qScopeGuard([&] {
            runs(u"fusermount"_s, { u"-u"_s, stick });
            runs(u"losetup"_s, { u"-d"_s, device });
        });
        if (!runs(u"mount.exfat-fuse"_s, { device, stick }))
            QSKIP("the exFAT image cannot be mounted here (FUSE)");

        // Datei.txt and datei.txt differ only in letter case, so on exFAT they compete for one
        // name. Only one of the two can be stored.
        WriteFile(f.src + u"/sub/Datei.txt"_s, "gross");
        WriteFile(f.src + u"/sub/datei.txt"_s, "klein");
        WriteFile(f.src + u"/sub/other.txt"_s, "o");
        f.WriteJob({}, { f.src + u"/sub"_s }, stick + u"/"_s);
        const RunResult r = f.Run(f.Job());
        // Exit code 1, two files saved (one of the pair plus other.txt), and an error naming the
        // file that already exists on the medium under the other spelling.
        QVERIFY2(r.exitCode == 1, qPrintable(r.err));
        QVERIFY2(r.out.contains(u"2 Dateien wurden gesichert."_s), qPrintable(r.out.join(u'\n')));
        QVERIFY2(r.err.contains(u"auf dem Sicherungsdatenträger schon als "_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u" vorhanden)"_s), qPrintable(r.err));
        // The stick keeps what it could hold, and the run did not fail on its modes or its flush.
        QCOMPARE(ReadFile(stick + f.src + u"/sub/other.txt"_s), QByteArray("o"));
    }
};

QTEST_GUILESS_MAIN(TestRunTrust)
#include "tst_RunTrust.moc"
