#pragma once

// Opens and closes the program's main window in a test as the program itself does.

#include "window/ds_Main.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "platform/Application.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace kol::test {

// Both return false when the window did not get there in time, so that a test writes
// QVERIFY(OpenMainWindow(w)) and stops where the window failed.
constexpr int kMainWindowTimeout = 5000;

// Creates the main window as the program's main form, shows it and waits until its start-up has run.
[[nodiscard]] inline bool OpenMainWindow(QPointer<Tam_Main> &window)
{
    window = new Tam_Main();
    kol::SetMainForm(window);
    window->show();
    return QTest::qWaitFor([&] { return window && window->IsAfterCreateDone(); }, kMainWindowTimeout);
}

// Closes the main window, which saves the settings, and waits until it is gone.
[[nodiscard]] inline bool CloseMainWindow(QPointer<Tam_Main> &window)
{
    if (!window)
        return true;
    window->close();
    return QTest::qWaitFor([&] { return window.isNull(); }, kMainWindowTimeout);
}

// Empty folders for one test's sources and backup below home: home/src and home/backup.
[[nodiscard]] inline bool MakeRunFolders(const QString &home, QString &src, QString &dst)
{
    src = home + QStringLiteral("/src");
    dst = home + QStringLiteral("/backup");
    return QDir(src).removeRecursively() && QDir(dst).removeRecursively() && QDir().mkpath(src)
        && QDir().mkpath(dst);
}

// Chooses the backup folder through the "..." button as a user does, answering the folder dialog.
inline void ChooseBackupFolder(Tam_Main *window, DialogScript &script, const QString &folder)
{
#ifdef Q_OS_WIN
    script.QueueOpenFile(folder + QStringLiteral("/Verzeichnis wählen"));
#else
    script.QueuePickFolder(folder); // a folder dialog on POSIX
#endif
    QTest::mouseClick(window->ed_ZielDir->BrowseButton(), Qt::LeftButton);
}

} // namespace kol::test
