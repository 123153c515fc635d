// "Pelomar --sichern" on trees that are hard to walk and to copy: names that are not UTF-8 or hold
// control characters, very long paths, very deep folders, entries that are no files, a huge sparse file.
// What is copied is byte-identical and carries its source's time; what is not copied never stops the run.

#include "CommandLineFixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using kol::test::ReadFile;
using kol::test::RunResult;
using kol::test::TemporaryCopiesBelow;

namespace {

// Files are made and read by their bytes, so that names which are no valid text stay exact.
bool writeBytes(const QByteArray &path, const QByteArray &contents, time_t mtime)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { mtime, 0 } };
    const bool timed = ::futimens(fd, times) == 0;
    return ::close(fd) == 0 && written && timed;
}

QByteArray readBytes(const QByteArray &path)
{
    QByteArray data;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<fehlt>";
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

time_t mtimeOf(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? st.st_mtim.tv_sec : time_t(-1);
}

bool makeFolders(const QByteArray &path)
{
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != '/')
            continue;
        if (::mkdir(path.left(i).constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// The length of the deepest copy in deepNesting: its temporary name beside it stays below the limit too.
constexpr qsizetype kDeepTargetLength = 4070;

// A time in an even second, as a DOS time keeps it.
constexpr time_t kWhen = 1262347322; // 2010-01-01 12:02:02 UTC

QByteArray hashOfRegion(const QString &path, qint64 offset, qint64 length)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return QByteArray();
    return QCryptographicHash::hash(f.read(length), QCryptographicHash::Sha256);
}

} // namespace

class TestHardTrees : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    kol::test::CommandLineFixture f;

    QByteArray bytes(const QString &path) const { return QFile::encodeName(path); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { f.Setup(m_dir.path()); }
    // Names that are no UTF-8 and paths longer than the system's limit need a removal by bytes.
    void cleanup() { QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), f.src, f.dst }); }

    // A name is copied by its bytes; the printed line shows control characters and bytes that are no
    // UTF-8 as escapes, so that every status line stays one line of text.
    void oddNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("printed");
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe"
                                                 "aus.bin")
                                   << QStringLiteral("\\xff\\xfeaus.bin");
        QTest::newRow("newline") << QByteArray("zeile\nzwei.txt") << QStringLiteral("zeile\\nzwei.txt");
        QTest::newRow("carriage return")
            << QByteArray("zeile\rzwei.txt") << QStringLiteral("zeile\\rzwei.txt");
        QTest::newRow("tab") << QByteArray("mit\ttab.txt") << QStringLiteral("mit\\ttab.txt");
        QTest::newRow("escape character")
            << QByteArray("farbe\x1b[31m.txt") << QStringLiteral("farbe\\x1b[31m.txt");
        QTest::newRow("leading space") << QByteArray(" vorn.txt") << QStringLiteral(" vorn.txt");
        QTest::newRow("trailing space") << QByteArray("hinten.txt ") << QStringLiteral("hinten.txt ");
        QTest::newRow("only a space") << QByteArray(" ") << QStringLiteral(" ");
        QTest::newRow("colon") << QByteArray("c:doppel.txt") << QStringLiteral("c:doppel.txt");
        QTest::newRow("backslash") << QByteArray("r\xc3\xbc"
                                                 "ck\\strich.txt")
                                   << QStringLiteral("rück\\strich.txt");
        QTest::newRow("folder with newline and no UTF-8")
            << QByteArray("neue\nzeile\xe4/drin.txt") << QStringLiteral("neue\\nzeile\\xe4/drin.txt");
    }
    void oddNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, printed);
        const QString tree = f.src + QStringLiteral("/baum");
        const QByteArray source = bytes(tree) + '/' + name;
        QVERIFY(makeFolders(source.left(source.lastIndexOf('/'))));
        QVERIFY(writeBytes(source, "Inhalt: " + name, kWhen));
        f.WriteJob({}, { tree });

        RunResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out,
            QStringList({ tree, f.Target(tree) + QLatin1Char('/') + printed, QString(80, u'-'),
                QStringLiteral("1 Datei wurde gesichert."), QString(80, u'=') }));
        const QByteArray target = bytes(f.dst) + '/' + source;
        QCOMPARE(readBytes(target), "Inhalt: " + name);
        QCOMPARE(mtimeOf(target), kWhen);

        // The name read back from the copy meets the same source: nothing to do the second time.
        r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.at(1), QString(80, u'-'));
    }

    // Paths near the system's limit of 4096 bytes: a source of 4000 characters, and sources whose copy
    // would pass the limit in its file name or already in its folder.
    void longPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("source path of 4000 characters") << QStringLiteral("copied");
        QTest::newRow("target name beyond the limit") << QStringLiteral("name");
        QTest::newRow("target folder beyond the limit") << QStringLiteral("folder");
    }
    void longPaths()
    {
        QFETCH(QString, kind);
        const qsizetype prefix = f.dst.size() + 1; // the target is backup folder + u"/"_s + source
        qsizetype folderLength = 3899;
        qsizetype sourceLength = 4000;
        if (kind == QLatin1String("name")) {
            folderLength = 4075 - prefix;
            sourceLength = 4090;
        } else if (kind == QLatin1String("folder")) {
            folderLength = 4105 - prefix;
            sourceLength = folderLength + 6;
        }
        QVERIFY(sourceLength < 4096);
        const QString tree = f.src + QStringLiteral("/lang");
        QString folder = tree;
        while (folder.size() < folderLength - 200)
            folder += QLatin1Char('/') + QString(199, QLatin1Char('o'));
        folder += QLatin1Char('/') + QString(folderLength - folder.size() - 1, QLatin1Char('p'));
        const QString source
            = folder + QLatin1Char('/') + QString(sourceLength - folderLength - 1, QLatin1Char('d'));
        QCOMPARE(source.size(), sourceLength);
        QVERIFY(makeFolders(bytes(folder)));
        QVERIFY(writeBytes(bytes(source), "lang", kWhen));
        QVERIFY(writeBytes(bytes(tree + QStringLiteral("/kurz.txt")), "kurz", kWhen));
        f.WriteJob({}, { tree });

        const RunResult r = f.Run(f.Job());
        const QString target = f.Target(source);
        QCOMPARE(r.out.first(), tree);
        if (kind == QLatin1String("copied")) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out.at(1), target);
            QCOMPARE(readBytes(bytes(target)), QByteArray("lang"));
            QCOMPARE(mtimeOf(bytes(target)), kWhen);
            QCOMPARE(ReadFile(f.Target(tree + QStringLiteral("/kurz.txt"))), QByteArray("kurz"));
        } else if (kind == QLatin1String("name")) {
            // A copy that cannot be created is a copy error: it ends the run (sub-folders come first).
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(r.out.size(), 2);
            QCOMPARE(r.out.first(), tree);
            QVERIFY(r.out.last().startsWith(
                QStringLiteral("Die Sicherung wurde wegen eines Fehlers beendet: Datei ")));
            QCOMPARE(r.err,
                QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht erstellt werden. ")
                    + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)) + QLatin1Char('\n'));
        } else {
            // The folder of the copy cannot be made: said on stderr, the run goes on and ends with 2.
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(r.err,
                QStringLiteral("Das Verzeichnis\n") + f.Target(folder)
                    + QStringLiteral("/\nkonnte nicht erstellt werden.\n"));
            QCOMPARE(r.out,
                QStringList({ tree, f.Target(tree + QStringLiteral("/kurz.txt")), QString(80, u'-'),
                    QStringLiteral("1 Datei wurde gesichert."), QString(80, u'=') }));
            QCOMPARE(ReadFile(f.Target(tree + QStringLiteral("/kurz.txt"))), QByteArray("kurz"));
        }
        QCOMPARE(TemporaryCopiesBelow(f.dst), QStringList());
    }

    void deepNesting()
    {
        const QString tree = f.src + QStringLiteral("/tief");
        // As deep as the system's path limit lets the copy go (about 2000 levels): the copy of the
        // deepest file, backup folder + u"/"_s + source, ends close below 4096 bytes wherever the
        // temporary folder lies.
        const qsizetype fixed = f.dst.size() + 1 + tree.size() + QStringLiteral("/f.txt").size();
        const int deepest = int((kDeepTargetLength - fixed) / 2);
        QString folder = tree;
        QStringList sources;
        for (int depth = 1; depth <= deepest; ++depth) {
            folder += QStringLiteral("/d");
            if (depth == 1 || depth == deepest / 2 || depth == deepest)
                sources << folder + QStringLiteral("/f.txt");
        }
        QVERIFY(f.Target(sources.last()).size() <= kDeepTargetLength);
        QVERIFY(makeFolders(bytes(folder)));
        for (const QString &s : sources)
            QVERIFY(writeBytes(bytes(s), QByteArray::number(s.size()), kWhen));
        f.WriteJob({}, { tree });

        const RunResult r = f.Run(f.Job());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out.at(r.out.size() - 2), QStringLiteral("3 Dateien wurden gesichert."));
        for (const QString &s : sources) {
            QCOMPARE(readBytes(bytes(f.Target(s))), QByteArray::number(s.size()));
            QCOMPARE(mtimeOf(bytes(f.Target(s))), kWhen);
        }
    }

    // A FIFO, a socket, link loops and a link back to the folder itself inside a listed folder; a FIFO
    // also as a single file. None is opened (a FIFO would block the run), the link to a file is copied.
    void entriesThatAreNoFiles()
    {
        const QString tree = f.src + QStringLiteral("/spezial");
        QVERIFY(makeFolders(bytes(tree)));
        QVERIFY(writeBytes(bytes(tree + QStringLiteral("/normal.txt")), "normal", kWhen));
        QCOMPARE(::mkfifo(bytes(tree + QStringLiteral("/fifo")).constData(), 0644), 0);
        QCOMPARE(::mkfifo(bytes(f.src + QStringLiteral("/einzel-fifo")).constData(), 0644), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = bytes(tree + QStringLiteral("/sock"));
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::symlink("schleife2", bytes(tree + QStringLiteral("/schleife1")).constData()), 0);
        QCOMPARE(::symlink("schleife1", bytes(tree + QStringLiteral("/schleife2")).constData()), 0);
        QCOMPARE(::symlink(".", bytes(tree + QStringLiteral("/zurueck")).constData()), 0);
        QCOMPARE(::symlink("normal.txt", bytes(tree + QStringLiteral("/verweis.txt")).constData()), 0);
        f.WriteJob({ f.src + QStringLiteral("/einzel-fifo") }, { tree });

        const RunResult r = f.Run(f.Job());
        ::close(sock);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err,
            QStringLiteral("Nicht lesbar:\n  ") + f.src
                + QStringLiteral("/einzel-fifo (Änderungszeit nicht lesbar)\n"));
        QStringList copies = r.out.mid(1, 2);
        copies.sort();
        QCOMPARE(r.out.first(), tree);
        QCOMPARE(copies,
            QStringList({ f.Target(tree + QStringLiteral("/normal.txt")),
                f.Target(tree + QStringLiteral("/verweis.txt")) }));
        QCOMPARE(r.out.at(4), QStringLiteral("2 Dateien wurden gesichert."));
        QCOMPARE(readBytes(bytes(f.Target(tree + QStringLiteral("/verweis.txt")))), QByteArray("normal"));
        QCOMPARE(mtimeOf(bytes(f.Target(tree + QStringLiteral("/verweis.txt")))), kWhen);
        QCOMPARE(QDir(f.Target(tree))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({ QStringLiteral("normal.txt"), QStringLiteral("verweis.txt") }));
    }

    // 5 GiB, of which three MiB hold data; the copy is compared by its size and the hashes of the data
    // and of regions inside the holes, so that 5 GiB are not read twice.
    void hugeSparseFile()
    {
        constexpr qint64 kMiB = 1024 * 1024;
        constexpr qint64 kSize = 5 * 1024 * kMiB;
        struct statvfs fs;
        QCOMPARE(::statvfs(bytes(m_dir.path()).constData(), &fs), 0);
        const qint64 freeBytes = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        if (freeBytes < kSize + 2 * 1024 * kMiB)
            QSKIP(qPrintable(
                QStringLiteral("Only %1 MiB free: a 5 GiB copy needs room.").arg(freeBytes / kMiB)));
        const QString source = f.src + QStringLiteral("/duenn.img");
        const QList<qint64> dataAt = { 0, kSize / 2 + 12345, kSize - kMiB };
        {
            QFile s(source);
            QVERIFY(s.open(QIODevice::WriteOnly));
            QVERIFY(s.resize(kSize));
            for (qint64 at : dataAt) {
                QVERIFY(s.seek(at));
                QByteArray data(kMiB, char('A' + at % 23));
                data.replace(0, 20, QByteArray::number(at).rightJustified(20, '#'));
                QCOMPARE(s.write(data), kMiB);
            }
            s.close();
            QVERIFY(s.open(QIODevice::ReadWrite));
            QVERIFY(s.setFileTime(QDateTime::fromSecsSinceEpoch(kWhen), QFileDevice::FileModificationTime));
        }
        f.WriteJob({ source }, {});

        QElapsedTimer clock;
        clock.start();
        const RunResult r = f.Run(f.Job());
        const qint64 ms = clock.elapsed();
        QCOMPARE(r.exitCode, 0);
        const QString target = f.Target(source);
        QCOMPARE(r.out.first(), target);
        struct stat st;
        QCOMPARE(::stat(bytes(target).constData(), &st), 0);
        qInfo("5 GiB sparse file copied in %lld ms; the copy occupies %lld MiB on disk", ms,
            qint64(st.st_blocks) * 512 / kMiB);
        QCOMPARE(qint64(st.st_size), kSize);
        QCOMPARE(st.st_mtim.tv_sec, kWhen);
        // The holes stay holes: the copy takes about the room of the source's data, not 5 GiB.
        struct stat sourceStat;
        QCOMPARE(::stat(bytes(source).constData(), &sourceStat), 0);
        if (qint64(sourceStat.st_blocks) * 512 < 64 * kMiB)
            QVERIFY(qint64(st.st_blocks) * 512 < 64 * kMiB);
        const QList<qint64> regions = { 0, kMiB, kSize / 4, kSize / 2 + 12345, kSize / 2 + 12345 + kMiB,
            kSize - 2 * kMiB, kSize - kMiB };
        for (qint64 at : regions)
            QCOMPARE(hashOfRegion(target, at, kMiB), hashOfRegion(source, at, kMiB));
        QCOMPARE(TemporaryCopiesBelow(f.dst), QStringList());
        QFile::remove(target);
        QFile::remove(source);
    }
};

QTEST_GUILESS_MAIN(TestHardTrees)
#include "tst_HardTrees.moc"
