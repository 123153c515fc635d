// Saving and loading a form with four memos of 5,000 lines each through the parameter store, with a real
// settings file in a temporary folder. Run with QT_QPA_PLATFORM=offscreen (or on a real display).

#include "platform/Application.h"
#include "platform/MemoLines.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMemos = 4;
constexpr int kLines = 5000;
constexpr int kRuns = 5;

} // namespace

int main(int argc, char **argv)
{
    // HOME and the XDG folders are pointed into the temporary folder before the application object
    // exists, so the settings file that Speichern writes lands there and not in the user's own.
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    kol::SetApplicationFilePath(dir.path() + QStringLiteral("/Pelomar"));

    QWidget form;
    auto *par = new kol::TkolParameter(&form);
    par->SetTagInclusive(99);
    par->SetFormPosSizeSave(true);
    QPlainTextEdit *memos[kMemos];
    for (int m = 0; m < kMemos; ++m) {
        memos[m] = new QPlainTextEdit(&form);
        memos[m]->setObjectName(QStringLiteral("me_Liste%1").arg(m));
        // Tag 99 is the same number given to SetTagInclusive above; each memo carries it.
        kol::SetTag(memos[m], 99);
        QStringList lines;
        lines.reserve(kLines);
        // For example, memo 0 and i = 5 give C:\Daten\Projekt 0\Unterordner 5\Datei-5.txt; i % 97
        // repeats the middle part every 97 lines while the file name stays unique.
        for (int i = 0; i < kLines; ++i)
            lines.append(QStringLiteral("C:\\Daten\\Projekt %1\\Unterordner %2\\Datei-%3.txt")
                             .arg(m)
                             .arg(i % 97)
                             .arg(i));
        kol::SetMemoLines(memos[m], lines);
    }

    qint64 bestSave = -1, bestLoad = -1, worstSave = 0, worstLoad = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        par->Speichern();
        const qint64 save = timer.elapsed();
        // The memos are emptied between save and load, so Laden must refill them from the file;
        // the check below then shows that every memo got all 5,000 lines back.
        for (QPlainTextEdit *memo : memos)
            memo->clear();
        timer.restart();
        par->Laden();
        const qint64 load = timer.elapsed();
        for (QPlainTextEdit *memo : memos) {
            if (kol::MemoLines(memo).size() != kLines) {
                std::fprintf(stderr, "round trip lost lines\n");
                return 1;
            }
        }
        // -1 means no run measured yet, so the first run's time is taken as is and later runs keep
        // the smaller one; the worst times can start at 0 because elapsed time is never negative.
        bestSave = bestSave < 0 ? save : std::min(bestSave, save);
        bestLoad = bestLoad < 0 ? load : std::min(bestLoad, load);
        worstSave = std::max(worstSave, save);
        worstLoad = std::max(worstLoad, load);
    }
    // For comparison: what the memos themselves take to receive the same lines.
    qint64 bestFill = -1;
    for (int run = 0; run < kRuns; ++run) {
        // The lines are taken from the memos as the last Laden left them, so this fill uses
        // exactly the text the load produced.
        QList<QStringList> contents;
        for (QPlainTextEdit *memo : memos)
            contents.append(kol::MemoLines(memo));
        for (QPlainTextEdit *memo : memos)
            memo->clear();
        QElapsedTimer timer;
        timer.start();
        for (int m = 0; m < kMemos; ++m)
            kol::SetMemoLines(memos[m], contents.at(m));
        const qint64 fill = timer.elapsed();
        bestFill = bestFill < 0 ? fill : std::min(bestFill, fill);
    }
    // The size is read after all runs, from the shared settings file inside the temporary folder.
    std::printf("settings file: %lld bytes\n", qlonglong(QFileInfo(kol::SharedIniFileName()).size()));
    std::printf("Speichern, %d memos x %d lines: best %lld ms, worst %lld ms (%d runs)\n", kMemos, kLines,
        qlonglong(bestSave), qlonglong(worstSave), kRuns);
    std::printf("Laden,     %d memos x %d lines: best %lld ms, worst %lld ms (%d runs)\n", kMemos, kLines,
        qlonglong(bestLoad), qlonglong(worstLoad), kRuns);
    std::printf("(filling the four memos alone: best %lld ms)\n", qlonglong(bestFill));
    return 0;
}
