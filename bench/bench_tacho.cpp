// Cost of one step of the progress window while it is open: 200,000 Skip() calls.
// Run with QT_QPA_PLATFORM=offscreen (or on a real display).

#include "kol/kol.h"
#include "progress/kox_Tacho.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kol::InitializeLibrary();

    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();

    constexpr int kSteps = 200000;
    struct Case
    {
        const char *name;
        int max;
    };
    const Case cases[]
        = { { "max = steps", kSteps }, { "max = 100 (bar full early)", 100 }, { "max = 0", 0 } };
    for (const Case &c : cases) {
        kol::TkolTacho tacho(&mainWindow);
        tacho.Start(c.max, true);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSteps; ++i)
            tacho.Skip();
        const qint64 ns = timer.nsecsElapsed();
        tacho.Stop(false);
        std::printf("%-28s %d steps in %.1f ms: %.3f us per step\n", c.name, kSteps, ns / 1e6,
            double(ns) / kSteps / 1000.0);
    }
    return 0;
}
