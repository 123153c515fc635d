// "Pelomar --sichern" when things go wrong: a full disk, a kill in the middle of a copy, a source that
// changes or vanishes while the run goes on, sources it may not read and backup folders it may not
// write. Whatever happens, no earlier copy is damaged and nothing is reported as saved that was not.

#include "CommandLineFixture.h"
#include "LargeCopy.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using kol::test::block;
using kol::test::copyReached;
using kol::test::kMiB;
using kol::test::ReadFile;
using kol::test::RunResult;
using kol::test::sameContents;
using kol::test::TemporaryCopiesBelow;
using kol::test::WriteFile;
using kol::test::writeLargeFile;

namespace {

// Large enough that copying it (copy, rename) reliably takes far longer than the test needs to
// notice the temporary file and act on it.
constexpr qint64 kLargeSize = 500 * kMiB;
// How long a test waits for the child to reach a point of its run.
constexpr int kWaitMs = 120000;

// Keeps the child's output unread in its pipe while it lives, also while a QTRY_ wait runs the event
// loop: a child whose pipe is full stops at its next line, which the tests use to hold a run at a
// known point. QProcess reads its pipes through socket notifiers of its own; those are disabled.
class OutputHeld
{
public:
    explicit OutputHeld(QProcess &p)
    {
        const QList<QSocketNotifier *> notifiers = p.findChildren<QSocketNotifier *>();
        for (QSocketNotifier *n : notifiers) {
            n->setEnabled(false);
            m_notifiers.append(n);
        }
    }
    ~OutputHeld()
    {
        for (QSocketNotifier *n : std::as_const(m_notifiers)) {
            if (n)
                n->setEnabled(true);
        }
    }
    OutputHeld(const OutputHeld &) = delete;
    OutputHeld &operator=(const OutputHeld &) = delete;
    bool Holding() const { return !m_notifiers.isEmpty(); }

private:
    QList<QPointer<QSocketNotifier>> m_notifiers;
};

// The DOS form of a time as the copy carries it: local time, seconds floored to the 2-second step.
QDateTime dosTime(QDateTime t)
{
    t = t.toLocalTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second() & ~1));
}

bool chownTree(const QString &path, uid_t uid, gid_t gid)
{
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return false;
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isDir() ? !chownTree(e.filePath(), uid, gid)
                      : ::chown(QFile::encodeName(e.filePath()).constData(), uid, gid) != 0)
            return false;
    }
    return true;
}

void setMode(const QString &path, mode_t mode)
{
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}

// The names of a folder in the order the system lists them (the order the backup run meets them).
QStringList listingOrder(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] != '.')
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// Every file below a folder with its contents, to show that a failed run touched nothing.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isDir())
            files.insert(e.filePath() + QLatin1Char('/'), QByteArray());
        if (e.isDir())
            files.insert(snapshot(e.filePath()));
        else
            files.insert(
                e.filePath(), ReadFile(e.filePath()) + '@' + e.lastModified().toString(Qt::ISODate).toUtf8());
    }
    return files;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    kol::test::CommandLineFixture f;
    QString m_mounted;

    // Gives the unprivileged account its own backup folder and home, and lets it reach the sources.
    kol::test::Unprivileged prepareUnprivileged()
    {
        const kol::test::Unprivileged u = kol::test::UnprivilegedAccount();
        if (!u.possible)
            return u;
        setMode(m_dir.path(), 0755);
        if (u.needed) {
            if (!chownTree(f.dst, u.uid, u.gid) || !chownTree(f.base + QStringLiteral("/home"), u.uid, u.gid))
                return {};
        }
        return u;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() { f.Setup(m_dir.path()); }

    void cleanup()
    {
        if (!m_mounted.isEmpty()) {
            QProcess::execute(QStringLiteral("umount"), { m_mounted });
            m_mounted.clear();
        }
        // Let the next test remove what this one made unreadable.
        QProcess::execute(
            QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u+rwx"), m_dir.path() });
    }

    void diskFullDuringCopy()
    {
        const QString source = f.src + QStringLiteral("/gross.bin");
        const QString target = f.Target(source);
        const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
        WriteFile(source, QByteArray(4 * kMiB, 'n'));
        WriteFile(target, "alte Sicherung", old);
        WriteFile(f.src + QStringLiteral("/danach.txt"), "danach");
        f.WriteJob({ source, f.src + QStringLiteral("/danach.txt") }, {});

        // The disk is "full" after 1 MiB: the kernel refuses further writes with EFBIG.
        const RunResult r = f.Run(f.Job(), [] {
            const struct rlimit limit = { rlim_t(kMiB), rlim_t(kMiB) };
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        });
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err,
            QStringLiteral("Fehler beim Schreiben der Datei ") + target + QStringLiteral(". ")
                + QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('\n'));
        QVERIFY2(!r.out.contains(QString(80, u'-')), qPrintable(r.out.join(u'\n')));
        QCOMPARE(ReadFile(target), QByteArray("alte Sicherung"));
        QCOMPARE(kol::test::ModificationTime(target), old);
        QCOMPARE(TemporaryCopiesBelow(f.dst), QStringList());
        QVERIFY(!QFileInfo::exists(f.Target(f.src + QStringLiteral("/danach.txt"))));
    }

    void killedDuringCopy_data()
    {
        QTest::addColumn<bool>("earlierCopy");
        QTest::newRow("over an earlier copy") << true;
        QTest::newRow("no copy yet") << false;
    }
    void killedDuringCopy()
    {
        QFETCH(bool, earlierCopy);
        const QString source = f.src + QStringLiteral("/gross.bin");
        const QString target = f.Target(source);
        const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 10));
        QVERIFY(writeLargeFile(source, kLargeSize, 'a', when));
        if (earlierCopy)
            WriteFile(target, "alte Sicherung", QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
        f.WriteJob({ source }, {});

        QProcess p;
        f.Start(p, f.Job());
        QVERIFY(p.waitForStarted());
        qint64 grownTo = 0;
        QTRY_VERIFY_WITH_TIMEOUT(copyReached(p, target, 16 * kMiB, &grownTo), kWaitMs);
        QVERIFY2(grownTo >= 16 * kMiB, "the copy ended before it could be killed");
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        qInfo("killed with %lld of %lld bytes in the temporary copy", grownTo, kLargeSize);

        // The old copy or none: never a truncated file under the target's name.
        if (earlierCopy)
            QCOMPARE(ReadFile(target), QByteArray("alte Sicherung"));
        else
            QVERIFY(!QFileInfo::exists(target));

        const RunResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.first(), target);
        QVERIFY(sameContents(source, target));
        QCOMPARE(kol::test::ModificationTime(target), dosTime(when));
        QCOMPARE(TemporaryCopiesBelow(f.dst), QStringList());
    }

    void sourceChangedDuringCopyIsCopiedAgain()
    {
        const QString source = f.src + QStringLiteral("/waechst.bin");
        const QString target = f.Target(source);
        const QDateTime before(QDate(2019, 3, 4), QTime(5, 6, 8));
        QVERIFY(writeLargeFile(source, kLargeSize / 2, 'a', before));
        f.WriteJob({ source }, {});

        QProcess p;
        f.Start(p, f.Job());
        QVERIFY(p.waitForStarted());
        qint64 grownTo = 0;
        QTRY_VERIFY_WITH_TIMEOUT(copyReached(p, target, 16 * kMiB, &grownTo), kWaitMs);
        QVERIFY2(grownTo >= 16 * kMiB, "the copy ended before the change");
        // Stopped in the middle of the copy, the source is rewritten from its start.
        ::kill(pid_t(p.processId()), SIGSTOP);
        {
            QFile s(source);
            QVERIFY(s.open(QIODevice::ReadWrite));
            for (qint64 i = 0; i < 8; ++i)
                QCOMPARE(s.write(block(i, 'b')), kMiB);
        }
        ::kill(pid_t(p.processId()), SIGCONT);
        RunResult r = kol::test::CommandLineFixture::Finish(p);
        QCOMPARE(r.exitCode, 0);
        // The copy carries the time read before the contents: older than the changed source.
        QCOMPARE(kol::test::ModificationTime(target), dosTime(before));
        QVERIFY(kol::test::ModificationTime(source) > before);

        r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.first(), target);
        QVERIFY(sameContents(source, target));
        QCOMPARE(kol::test::ModificationTime(target), dosTime(kol::test::ModificationTime(source)));
        QCOMPARE(TemporaryCopiesBelow(f.dst), QStringList());
    }

    void unreadableSourcesAreReported()
    {
        const QString secret = f.src + QStringLiteral("/geheim.txt");
        const QString closed = f.src + QStringLiteral("/zu");
        const QString open = f.src + QStringLiteral("/offen");
        WriteFile(secret, "geheim");
        WriteFile(closed + QStringLiteral("/drin.txt"), "drin");
        WriteFile(open + QStringLiteral("/ok.txt"), "ok");
        WriteFile(open + QStringLiteral("/geheim2.txt"), "geheim");
        WriteFile(open + QStringLiteral("/privat/p.txt"), "p");
        const kol::test::Unprivileged u = prepareUnprivileged();
        if (!u.possible)
            QSKIP("Running as root, and no unprivileged account (nobody) to switch to.");
        for (const QString &path : QStringList { secret, open + QStringLiteral("/geheim2.txt") })
            setMode(path, 0);
        for (const QString &path : QStringList { closed, open + QStringLiteral("/privat") })
            setMode(path, 0);
        f.WriteJob({ secret }, { closed, open });

        const RunResult r = f.RunUnprivileged(u, f.Job());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out,
            QStringList({ closed, open, f.Target(open + QStringLiteral("/ok.txt")), QString(80, u'-'),
                QStringLiteral("1 Datei wurde gesichert."), QString(80, u'=') }));
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        QStringList err = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(err.takeFirst(), QStringLiteral("Nicht lesbar:"));
        err.sort();
        QStringList expected
            = { QStringLiteral("  ") + secret + QStringLiteral(" (") + denied + QLatin1Char(')'),
                  QStringLiteral("  ") + closed + QStringLiteral("/ (Verzeichnis nicht lesbar)"),
                  QStringLiteral("  ") + open + QStringLiteral("/geheim2.txt (") + denied + QLatin1Char(')'),
                  QStringLiteral("  ") + open + QStringLiteral("/privat/ (Verzeichnis nicht lesbar)") };
        expected.sort();
        QCOMPARE(err, expected);
        QCOMPARE(ReadFile(f.Target(open + QStringLiteral("/ok.txt"))), QByteArray("ok"));
        QVERIFY(!QFileInfo::exists(f.Target(secret)));
        QVERIFY(!QFileInfo::exists(f.Target(closed)));
        QVERIFY(!QFileInfo::exists(f.Target(open + QStringLiteral("/privat"))));
    }

    // The run lists a folder completely before it copies. Its output goes to a pipe nobody reads, so it
    // stops on a full pipe while copying the first sub-folder, and the test removes a later sub-folder
    // and a later file (both listed) before their turn.
    void listedEntriesVanishBeforeTheirTurn()
    {
        const QString folder = f.src + QStringLiteral("/baum");
        QDir().mkpath(folder + QStringLiteral("/p"));
        QDir().mkpath(folder + QStringLiteral("/q"));
        const QStringList order = listingOrder(folder);
        QCOMPARE(order.size(), 2);
        const QString first = folder + QLatin1Char('/') + order.at(0);
        const QString gone = folder + QLatin1Char('/') + order.at(1);
        // About 170 KiB of status lines: more than twice what a pipe holds.
        const QString longName = QString(120, QLatin1Char('x'));
        for (int i = 0; i < 900; ++i)
            WriteFile(first + QStringLiteral("/%1_%2.txt").arg(i).arg(longName), QByteArray::number(i));
        WriteFile(gone + QStringLiteral("/weg1.txt"), "1");
        WriteFile(gone + QStringLiteral("/weg2.txt"), "2");
        WriteFile(folder + QStringLiteral("/spaet.txt"), "spaet");
        f.WriteJob({}, { folder });

        QProcess p;
        f.Start(p, f.Job());
        QVERIFY(p.waitForStarted());
        // The first copy exists only after the listing is complete.
        const QString firstTargets = f.Target(first);
        {
            const OutputHeld held(p);
            QVERIFY(held.Holding());
            QTRY_VERIFY_WITH_TIMEOUT(!QDir(firstTargets).isEmpty(), kWaitMs);
        }
        QVERIFY(!QDir(firstTargets).isEmpty());
        QVERIFY(QDir(gone).removeRecursively());
        QVERIFY(QFile::remove(folder + QStringLiteral("/spaet.txt")));

        const RunResult r = kol::test::CommandLineFixture::Finish(p);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.size(), 1 + 900 + 3);
        QCOMPARE(r.out.at(r.out.size() - 2), QStringLiteral("900 Dateien wurden gesichert."));
        QStringList err = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(err.takeFirst(), QStringLiteral("Nicht lesbar:"));
        err.sort();
        QCOMPARE(err,
            QStringList({ QStringLiteral("  ") + gone + QStringLiteral("/weg1.txt (Datei nicht gefunden)"),
                QStringLiteral("  ") + gone + QStringLiteral("/weg2.txt (Datei nicht gefunden)"),
                QStringLiteral("  ") + folder + QStringLiteral("/spaet.txt (Datei nicht gefunden)") }));
        QCOMPARE(QDir(firstTargets).entryList(QDir::Files | QDir::Hidden).size(), 900);
        QVERIFY(!QFileInfo::exists(f.Target(gone)));
        QVERIFY(!QFileInfo::exists(f.Target(folder + QStringLiteral("/spaet.txt"))));
    }

    void backupFolderNotWritable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder of another user") << QStringLiteral("owner");
        QTest::newRow("read-only bind mount") << QStringLiteral("mount");
    }
    void backupFolderNotWritable()
    {
        QFETCH(QString, how);
        const QString source = f.src + QStringLiteral("/a.txt");
        WriteFile(source, "neu");
        WriteFile(f.Target(source), "alt", QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
        QString ziel = f.dst;
        RunResult r;
        if (how == QLatin1String("owner")) {
            const kol::test::Unprivileged u = kol::test::UnprivilegedAccount();
            if (!u.possible)
                QSKIP("Running as root, and no unprivileged account (nobody) to switch to.");
            setMode(m_dir.path(), 0755);
            if (u.needed)
                QVERIFY(chownTree(f.base + QStringLiteral("/home"), u.uid, u.gid));
            else
                setMode(f.dst, 0555);
            f.WriteJob({ source }, {});
            const auto before = snapshot(f.dst);
            r = f.RunUnprivileged(u, f.Job());
            QCOMPARE(snapshot(f.dst), before);
        } else {
            ziel = f.base + QStringLiteral("/nur-lesen");
            QDir().mkpath(ziel);
            if (QProcess::execute(QStringLiteral("mount"), { QStringLiteral("--bind"), f.dst, ziel }) != 0)
                QSKIP("No bind mount possible here (needs mount rights).");
            m_mounted = ziel;
            if (QProcess::execute(QStringLiteral("mount"),
                    { QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), ziel })
                != 0)
                QSKIP("The bind mount cannot be made read-only here.");
            f.WriteJob({ source }, {}, ziel + QLatin1Char('/'));
            const auto before = snapshot(f.dst);
            r = f.Run(f.Job());
            QCOMPARE(snapshot(f.dst), before);
        }
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err,
            QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\n") + ziel
                + QStringLiteral("/\n"));
        QCOMPARE(ReadFile(f.Target(source)), QByteArray("alt"));
    }

    // The backup folder is writable, but a folder inside it that the copy needs is not.
    void targetFolderNotWritableEndsTheRun()
    {
        const QString a = f.src + QStringLiteral("/a.txt");
        const QString b = f.src + QStringLiteral("/b.txt");
        WriteFile(a, "a");
        WriteFile(b, "b");
        QDir().mkpath(f.Target(f.src));
        const kol::test::Unprivileged u = prepareUnprivileged();
        if (!u.possible)
            QSKIP("Running as root, and no unprivileged account (nobody) to switch to.");
        // Everything of the backup is the account's own, except the folder the copies go to.
        QVERIFY(chownTree(f.Target(f.src), 0, 0) || !u.needed);
        setMode(f.Target(f.src), 0555);
        f.WriteJob({ a, b }, {});
        const RunResult r = f.RunUnprivileged(u, f.Job());
        const QString error = QStringLiteral("Datei ") + f.Target(a)
            + QStringLiteral(" kann nicht erstellt werden. ") + QString::fromLocal8Bit(std::strerror(EACCES));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out,
            QStringList { QStringLiteral("Die Sicherung wurde wegen eines Fehlers beendet: ") + error });
        QCOMPARE(r.err, error + QLatin1Char('\n'));
        QVERIFY(QDir(f.Target(f.src)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_Faults.moc"
