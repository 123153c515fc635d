#pragma once

// Opens and closes the program's main window in a test as the program itself does.

#include "window/ds_Main.h"

#include "platform/Application.h"

#include <QPointer>
#include <QtTest>

namespace kol::test {

// Creates the main window as the program's main form, shows it and waits until its start-up has run.
inline Tam_Main *OpenMainWindow(QPointer<Tam_Main> &window)
{
    window = new Tam_Main();
    kol::SetMainForm(window);
    window->show();
    [&] { QTRY_VERIFY(window->IsAfterCreateDone()); }();
    return window;
}

// Closes the main window, which saves the settings, and waits until it is gone.
inline void CloseMainWindow(QPointer<Tam_Main> &window)
{
    if (!window)
        return;
    window->close();
    [&] { QTRY_VERIFY(window.isNull()); }();
}

} // namespace kol::test
