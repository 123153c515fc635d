// Lists a tree of files the way the backup run does and reads each file's time twice (the source and
// its mirror in the backup folder), and prints how long that took.
//
//   bench_listing <tree> [<mirror>]
// When <tree> does not exist it is built with 100,000 files (100 folders of 10 sub-folders of 100 files);
// a missing <mirror> is built beside it as hard links to the same files.

#include "sys/kox_sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool buildTree(const QString &tree, const QString &mirror)
{
    for (int a = 0; a < 100; ++a) {
        for (int b = 0; b < 10; ++b) {
            const QString sub = QStringLiteral("/d%1/e%2/").arg(a, 3, 10, QLatin1Char('0')).arg(b);
            if (!QDir().mkpath(tree + sub) || !QDir().mkpath(mirror + sub))
                return false;
            for (int c = 0; c < 100; ++c) {
                const QString name = sub + QStringLiteral("file%1.txt").arg(c, 3, 10, QLatin1Char('0'));
                const QByteArray path = QFile::encodeName(tree + name);
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || ::write(fd, "x", 1) != 1 || ::close(fd) != 0)
                    return false;
                if (::link(path.constData(), QFile::encodeName(mirror + name).constData()) != 0)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_listing <tree> [<mirror>]\n");
        return 2;
    }
    const QString tree = QDir::cleanPath(QFileInfo(args.at(1)).absoluteFilePath());
    const QString mirror = args.size() > 2 ? QDir::cleanPath(QFileInfo(args.at(2)).absoluteFilePath())
                                           : tree + QStringLiteral(".mirror");
    if (!QFileInfo::exists(tree)) {
        QElapsedTimer build;
        build.start();
        if (!buildTree(tree, mirror)) {
            std::fprintf(stderr, "cannot build the tree in %s\n", qPrintable(tree));
            return 1;
        }
        std::printf(
            "built %s and %s in %.2f s\n", qPrintable(tree), qPrintable(mirror), build.elapsed() / 1000.0);
    }

    QElapsedTimer timer;
    timer.start();
    QStringList files;
    kol::DateienRekursivToItems(tree, QStringLiteral("*.*"), &files, true);
    const qint64 listed = timer.nsecsElapsed();
    qint64 newer = 0;
    for (const QString &file : std::as_const(files)) {
        // The backup target: the backup folder followed by the source path.
        const kol::TDateTime source = kol::FileDateTime(file);
        const kol::TDateTime copy = kol::FileDateTime(mirror + file.mid(tree.size()));
        if (source > copy)
            ++newer;
    }
    const qint64 total = timer.nsecsElapsed();
    std::printf("files: %lld, newer than the mirror: %lld\n", qlonglong(files.size()), qlonglong(newer));
    std::printf("listing: %.3f s, listing + 2 x FileDateTime: %.3f s\n", listed / 1e9, total / 1e9);
    return 0;
}
