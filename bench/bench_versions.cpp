// Cost of keeping replaced copies: a run over a backed-up tree in which 1 % of the files changed, with
// "Ersetzte Dateien aufbewahren" off and on (the old copies moved to Pelomar-Versionen). Each repetition
// changes the same 1 % of files again before each of the two runs, alternating which goes first, and
// prints the median of both and their ratio. Warm cache; the flush at the end of a run is measured
// separately (--flush), since on a shared disk its time is that of everybody's writes.
//
//   bench_versions [--scratch DIR] [--files N] [--reps N] [--flush] [--keep]

#include "engine/BackupRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

namespace {

QString relativePathOf(qint64 i)
{
    return QString::asprintf("d%02lld/s%02lld/f%06lld.dat", i / 1000, (i / 100) % 10, i);
}

qint64 sizeOf(qint64 i)
{
    return (i * 2654435761LL) % 100 < 80 ? 512 + (i * 7919) % 8192 : 8192 + (i * 104729) % 32768;
}

bool writeFile(const QString &path, qint64 size, char fill, qint64 seconds)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, fill)) != size)
        return false;
    f.close();
    const QByteArray native = QFile::encodeName(path);
    const struct timeval times[2] = { { time_t(seconds), 0 }, { time_t(seconds), 0 } };
    return ::utimes(native.constData(), times) == 0;
}

// User and system time of this process so far: on a shared machine far steadier than the wall clock,
// which also counts the time other processes hold the cores.
double cpuSeconds()
{
    struct rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class Counting : public BackupListener
{
public:
    int kept = 0;
    void VersionKept(const QString &, const QString &) override { ++kept; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString scratch = QStringLiteral("/work/bench-scratch/bench_versions");
    qint64 files = 20000;
    int reps = 7;
    bool flush = false;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scratch") && i + 1 < args.size())
            scratch = args[++i];
        else if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            files = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = args[++i].toInt();
        else if (args[i] == QLatin1String("--flush"))
            flush = true;
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
    }
    const QString tree = scratch + QStringLiteral("/tree");
    const QString backup = scratch + QStringLiteral("/backup/");
    QDir(scratch).removeRecursively();
    const qint64 base = 1700000000;
    for (qint64 i = 0; i < files; ++i) {
        if (!writeFile(tree + QLatin1Char('/') + relativePathOf(i), sizeOf(i), 'a', base + 2 * i)) {
            std::fprintf(stderr, "cannot write the tree below %s\n", qPrintable(scratch));
            return 1;
        }
    }
    QDir().mkpath(backup);
    BackupJob job;
    job.zielDir = backup;
    job.dirs = { tree };
    {
        TBackupRun first(job);
        first.flushFileSystem = nullptr;
        Counting l;
        const RunResult r = first.Run(l);
        std::printf("tree: %lld files, first backup copied %d\n", files, r.copied);
    }

    // 1 % of the files, spread over the tree; every change gives them a newer time.
    const qint64 step = 100;
    qint64 stamp = base + 4 * files;
    const auto change = [&] {
        stamp += 2;
        for (qint64 i = 0; i < files; i += step)
            writeFile(tree + QLatin1Char('/') + relativePathOf(i), sizeOf(i), char('b' + stamp % 20), stamp);
    };
    std::vector<double> cpuOff, cpuOn;
    const auto timed = [&](bool versionen, int *copied, int *kept) {
        BackupJob j = job;
        j.versionen = versionen;
        TBackupRun run(j);
        if (!flush)
            run.flushFileSystem = nullptr;
        Counting l;
        QElapsedTimer t;
        const double cpu = cpuSeconds();
        t.start();
        const RunResult r = run.Run(l);
        const double s = t.nsecsElapsed() / 1e9;
        (versionen ? cpuOn : cpuOff).push_back(cpuSeconds() - cpu);
        *copied = r.copied;
        *kept = l.kept;
        return s;
    };

    std::vector<double> off, on;
    for (int rep = 0; rep < reps; ++rep) {
        int copiedOff = 0, copiedOn = 0, keptOff = 0, keptOn = 0;
        double tOff = 0, tOn = 0;
        for (int k = 0; k < 2; ++k) {
            const bool versionen = (rep + k) % 2 == 1;
            change();
            if (versionen)
                tOn = timed(true, &copiedOn, &keptOn);
            else
                tOff = timed(false, &copiedOff, &keptOff);
        }
        std::printf("rep %d: off %.3f s (%d copied), on %.3f s (%d copied, %d kept)\n", rep, tOff, copiedOff,
            tOn, copiedOn, keptOn);
        if (copiedOff != copiedOn || keptOn != copiedOn || keptOff != 0) {
            std::fprintf(stderr, "the two runs did not do the same work\n");
            return 1;
        }
        off.push_back(tOff);
        on.push_back(tOn);
    }
    const double mOff = median(off);
    const double mOn = median(on);
    const double minOff = *std::min_element(off.begin(), off.end());
    const double minOn = *std::min_element(on.begin(), on.end());
    std::printf(
        "\nmedian of %d (%lld files, 1 %% changed, flush %s): versions off %.3f s, on %.3f s, ratio %.3fx\n",
        reps, files, flush ? "included" : "not included", mOff, mOn, mOn / mOff);
    std::printf(
        "fastest of %d: versions off %.3f s, on %.3f s, ratio %.3fx\n", reps, minOff, minOn, minOn / minOff);
    std::printf("cpu time (user + system), median of %d: versions off %.3f s, on %.3f s, ratio %.3fx\n", reps,
        median(cpuOff), median(cpuOn), median(cpuOn) / median(cpuOff));
    if (!keep)
        QDir(scratch).removeRecursively();
    return 0;
}
