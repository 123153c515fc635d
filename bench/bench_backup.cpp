// Cost of the window around a backup run, on a tree of 20,000 files (about 300 MB, mixed sizes,
// deterministic contents and times):
//   (a) unchanged run (everything already backed up): main window + progress window, driven through
//       "Weiter >" and "Sichern", versus TBackupRun alone without any window;
//   (b) first backup of the whole tree with the window versus `cp -a` of it (and TBackupRun alone).
// Prints the median of a few repetitions and the ratios. All runs are warm-cache: the tree was just
// written or read, and the page cache is not dropped between runs.
//
//   QT_QPA_PLATFORM=offscreen bench_backup [--scratch DIR] [--files N] [--reps N] [--first-reps N] [--keep]
//                                          [--no-status-log]
//
// --reps: repetitions of the unchanged run (default 5); --first-reps: of the first backup (default 3;
// 0 skips it, and the backup for the unchanged run is then made by `cp -a`, which keeps the times).
// The scratch folder (default pelomar-bench/bench_backup below the system's temporary folder) holds the
// tree and the backups; it is deleted at the end unless --keep is given (the tree is reused when it is
// already there).

#include "engine/BackupRun.h"
#include "window/ds_Main.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/MemoLines.h"
#include "settings/Mev_ini.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- the tree ------------------------------------------------------------------------------------------

// The same scheme as bench/backup_vs_tools.sh: 20 top folders x 10 subfolders x 100 files; 80 % small
// (0.5-8.5 KB), 19 % medium (8-40 KB), 1 % large (0.4-1 MB); contents are slices of one pseudo-random
// block; times 2023-11-14 + index seconds.
constexpr qint64 kBlockSize = 4 << 20;

qint64 sizeOf(qint64 i)
{
    const qint64 r = (i * 2654435761LL) % 100;
    if (r < 80)
        return 512 + (i * 7919) % 8192;
    if (r < 99)
        return 8192 + (i * 104729) % 32768;
    return 400000 + (i * 15485863) % 600000;
}

QString relativePathOf(qint64 i)
{
    static const char *const kExt[] = { "dat", "txt", "jpg", "doc" };
    return QString::asprintf("d%02lld/s%02lld/f%06lld.%s", i / 1000, (i / 100) % 10, i, kExt[i % 4]);
}

std::vector<char> patternBlock()
{
    std::vector<char> block(kBlockSize);
    quint64 x = 42;
    for (qint64 k = 0; k < kBlockSize; k += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(block.data() + k, &x, 8);
    }
    return block;
}

qint64 makeTree(const QString &root, qint64 files)
{
    const QString marker = root + QStringLiteral("/.complete-") + QString::number(files);
    qint64 total = 0;
    for (qint64 i = 0; i < files; ++i)
        total += sizeOf(i);
    if (QFile::exists(marker))
        return total;
    QDir(root).removeRecursively();
    const std::vector<char> block = patternBlock();
    for (qint64 i = 0; i < files; ++i) {
        const QString path = root + QLatin1Char('/') + relativePathOf(i);
        if (i % 100 == 0)
            QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        const qint64 size = sizeOf(i);
        const qint64 offset = (i * 4099) % (kBlockSize - size);
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, block.data() + offset, size_t(size)) != size) {
            std::fprintf(stderr, "cannot write %s\n", native.constData());
            std::exit(1);
        }
        const struct timespec times[2] = { { 1700000000 + i, 0 }, { 1700000000 + i, 0 } };
        ::futimens(fd, times);
        ::close(fd);
    }
    QFile(marker).open(QIODevice::WriteOnly);
    return total;
}

// ---- helpers ---------------------------------------------------------------------------------------------

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

void removeTree(const QString &path)
{
    QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), path });
}

double timedCpA(const QString &from, const QString &to)
{
    removeTree(to);
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), from, to });
    return t.nsecsElapsed() / 1e9;
}

// The run without a window: the engine alone, as the command line drives it (without its output).
double timedWindowless(const QString &tree, const QString &backup, int *copied)
{
    QElapsedTimer t;
    t.start();
    BackupJob job;
    job.zielDir = backup + QLatin1Char('/');
    job.dirs = QStringList { tree };
    TBackupRun run(std::move(job));
    struct Counting : BackupListener
    {
        qint64 steps = 0;
        QStringList lines;
        void FileStep() override { ++steps; }
        void FolderBegun(const QString &line) override { lines << line; }
        void FileCopied(const QString &line, bool) override { lines << line; }
    } listener;
    const int n = run.Run(listener).copied;
    const double s = t.nsecsElapsed() / 1e9;
    if (copied)
        *copied = n;
    return s;
}

void processUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

Tam_Main *openWindow()
{
    auto *w = new Tam_Main();
    kol::SetMainForm(w);
    w->show();
    processUntil([&] { return w->IsAfterCreateDone(); });
    return w;
}

void closeWindow(Tam_Main *window)
{
    QPointer<Tam_Main> w = window;
    w->close();
    processUntil([&] { return w.isNull(); });
}

// Saves the job as a user does: the window opened, the folder typed into its list, the backup folder
// chosen through "..." and the folder dialog (answered by the seam), the window closed (which saves).
void saveJobThroughWindow(const QString &tree, const QString &backup)
{
    Tam_Main *w = openWindow();
    w->me_Dir->setPlainText(tree + QLatin1Char('\n'));
    w->me_Einzel->clear();
    w->me_Ext->clear();
    w->me_Blacklist->clear();
    // A folder dialog on POSIX (it takes only a folder that exists), the file dialog's "Verzeichnis
    // wählen" on Windows.
    QDir().mkpath(backup);
    const auto oldOpenFile = kol::SetOpenFileHandler([&](const kol::OpenFileRequest &) {
        return std::optional<QString>(backup + QStringLiteral("/Verzeichnis wählen"));
    });
    const auto oldPickFolder = kol::SetPickFolderHandler(
        [&](const kol::PickFolderRequest &) { return std::optional<QString>(backup); });
    w->ed_ZielDir->Browse();
    kol::SetOpenFileHandler(oldOpenFile);
    kol::SetPickFolderHandler(oldPickFolder);
    closeWindow(w);
}

// The saved job run through the window: opened (it loads the job), "Weiter >" and "Sichern" pressed;
// only "Sichern" is timed.
double timedWindowed(const QString &tree, const QString &backup, int *statusLines)
{
    Tam_Main *w = openWindow();
    if (w->me_Dir->Lines() != QStringList { tree } || w->ed_ZielDir->Key() != backup + QLatin1Char('/')
        || w->Geaendert()) {
        std::fprintf(stderr, "the window did not load the saved job: %s, %s%s\n",
            qPrintable(w->me_Dir->Lines().join(u',')), qPrintable(w->ed_ZielDir->Key()),
            w->Geaendert() ? " (changed)" : "");
        std::exit(1);
    }
    QPushButton *next = w->wz->BtnNext()->Button();
    next->click();
    if (w->wz->ActivePageIndex() != 1 || next->text() != QStringLiteral("Sichern")) {
        std::fprintf(stderr, "the wizard did not reach the page with \"Sichern\"\n");
        std::exit(1);
    }
    QElapsedTimer t;
    t.start();
    next->click();
    const double s = t.nsecsElapsed() / 1e9;
    if (statusLines)
        *statusLines = int(w->me_Status->Lines().size());
    closeWindow(w);
    return s;
}

// The status log alone: as many copied-file lines as the tree has files, appended as the run appends them.
double timedStatusLog(const QString &backup, const QString &tree, qint64 files)
{
    Tam_Main *w = openWindow();
    w->wz->SetActivePageIndex(1);
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < files; ++i)
        w->me_Status->AddLine(backup + QLatin1Char('/') + tree + QLatin1Char('/') + relativePathOf(i));
    const double s = t.nsecsElapsed() / 1e9;
    if (w->me_Status->document()->blockCount() != files + 1) {
        std::fprintf(stderr, "the status log has %d lines instead of %lld\n",
            w->me_Status->document()->blockCount() - 1, files);
        std::exit(1);
    }
    w->me_Status->clear();
    closeWindow(w);
    return s;
}

// The window's fast append must give the same text as the library's: checked on the edge cases.
void checkAppendSameAsLibrary()
{
    const QList<QString> starts = { QString(), QStringLiteral("a"), QStringLiteral("a\n"),
        QStringLiteral("a\n\n"), QStringLiteral("a") + QChar(QChar::LineSeparator), QStringLiteral("\n") };
    const QList<QStringList> adds
        = { { QStringLiteral("x") }, { QString() }, { QStringLiteral("x"), QStringLiteral("y") } };
    for (const QString &start : starts) {
        for (const QStringList &add : adds) {
            TMemo fast;
            QPlainTextEdit reference;
            fast.setPlainText(start);
            reference.setPlainText(start);
            fast.AddLines(add);
            kol::MemoAddLines(&reference, add);
            if (fast.toPlainText() != reference.toPlainText()) {
                std::fprintf(stderr, "TMemo::AddLines differs from kol::MemoAddLines\n");
                std::exit(1);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QString scratch = QDir::tempPath() + QStringLiteral("/pelomar-bench/bench_backup");
    qint64 files = 20000;
    int reps = 5;
    int firstReps = 3;
    bool keep = false;
    bool statusLog = true; // (c): --no-status-log leaves it out (for a profile of the runs alone)
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--scratch" && i + 1 < argc)
            scratch = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--files" && i + 1 < argc)
            files = std::atoll(argv[++i]);
        else if (a == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--first-reps" && i + 1 < argc)
            firstReps = std::max(0, std::atoi(argv[++i]));
        else if (a == "--keep")
            keep = true;
        else if (a == "--no-status-log")
            statusLog = false;
    }
    QDir().mkpath(scratch + QStringLiteral("/home/tmp"));
    // The window's settings file lives in the scratch folder, never in the user's.
    qputenv("HOME", QFile::encodeName(scratch + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch + QStringLiteral("/home/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch + QStringLiteral("/home/config")));
    qputenv("TMPDIR", QFile::encodeName(scratch + QStringLiteral("/home/tmp")));
    QApplication app(argc, argv);
    kol::SetApplicationFilePath(scratch + QStringLiteral("/home/bin/Pelomar"));
    kol::SetCommandLineParameters(QStringList());
    kol::InitializeLibrary();
    // Nothing may block: every message is answered with OK and counted.
    int messages = 0;
    kol::SetMessageHandler([&](const kol::MessageRequest &) {
        ++messages;
        return kol::mrOk;
    });
    kol::SetBeepHandler([] {});

    checkAppendSameAsLibrary();

    const QString tree = scratch + QStringLiteral("/tree");
    const QString backupWin = scratch + QStringLiteral("/backup-window");
    const QString backupBare = scratch + QStringLiteral("/backup-bare");
    const QString copyCp = scratch + QStringLiteral("/copy-cp");
    std::printf("making the tree (%lld files) ...\n", files);
    std::fflush(stdout);
    const qint64 bytes = makeTree(tree, files);
    std::printf("tree: %s, %lld files, %.1f MB; warm cache (nothing dropped between runs)\n",
        qPrintable(tree), files, bytes / 1e6);

    // (b) first backup: window vs cp -a vs engine alone.
    saveJobThroughWindow(tree, backupWin);

    std::vector<double> firstWin, firstCp, firstBare;
    for (int r = 0; r < firstReps; ++r) {
        removeTree(backupWin);
        QDir().mkpath(backupWin);
        int lines = 0;
        ::sync();
        firstWin.push_back(timedWindowed(tree, backupWin, &lines));
        ::sync();
        firstCp.push_back(timedCpA(tree, copyCp));
        ::sync();
        removeTree(backupBare);
        QDir().mkpath(backupBare);
        int copied = 0;
        ::sync();
        firstBare.push_back(timedWindowless(tree, backupBare, &copied));
        std::printf(
            "  first backup rep %d: window %.2f s (%d status lines), cp -a %.2f s, engine alone %.2f s "
            "(%d copied)  [load %s]\n",
            r + 1, firstWin.back(), lines, firstCp.back(), firstBare.back(), copied,
            qPrintable(loadAverage()));
        std::fflush(stdout);
    }
    removeTree(copyCp);
    removeTree(backupBare);

    // (c) the status log filled one TMemo::AddLine call per line (the run itself appends in batches).
    if (statusLog) {
        const double memo = timedStatusLog(backupWin, tree, files);
        std::printf("  status log, one AddLine per line: %lld lines in %.2f s  [load %s]\n", files, memo,
            qPrintable(loadAverage()));
        std::fflush(stdout);
    }

    if (firstReps == 0) {
        // The backup as the first run leaves it: the tree below the backup folder by its whole path.
        removeTree(backupWin);
        const QString inside = backupWin + tree;
        QDir().mkpath(inside.left(inside.lastIndexOf(QLatin1Char('/'))));
        QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), tree, inside });
    }

    // (a) unchanged run: window vs engine alone, on the backup the window made.
    std::vector<double> sameWin, sameBare;
    for (int r = 0; r < reps; ++r) {
        int lines = 0;
        sameWin.push_back(timedWindowed(tree, backupWin, &lines));
        int copied = 0;
        sameBare.push_back(timedWindowless(tree, backupWin, &copied));
        std::printf("  unchanged rep %d: window %.3f s (%d status lines), engine alone %.3f s (%d copied)  "
                    "[load %s]\n",
            r + 1, sameWin.back(), lines, sameBare.back(), copied, qPrintable(loadAverage()));
        std::fflush(stdout);
    }

    const double uw = median(sameWin), ub = median(sameBare);
    std::printf("\nmedians (%lld files, %.0f MB, load %s, messages shown %d):\n", files, bytes / 1e6,
        qPrintable(loadAverage()), messages);
    std::printf(
        "  (a) unchanged run   window %.3f s   no window %.3f s   ratio %.2fx  (target <= 1.5x: %s)\n", uw,
        ub, uw / ub, uw / ub <= 1.5 ? "met" : "NOT met");
    if (firstReps > 0) {
        const double fw = median(firstWin), fc = median(firstCp), fb = median(firstBare);
        std::printf(
            "  (b) first backup    window %.2f s   cp -a %.2f s   ratio %.2fx  (target <= 1.3x: %s)\n", fw,
            fc, fw / fc, fw / fc <= 1.3 ? "met" : "NOT met");
        std::printf("      first backup    no window %.2f s   ratio to cp -a %.2fx\n", fb, fb / fc);
    }

    removeTree(backupWin);
    if (!keep)
        removeTree(scratch);
    return 0;
}
