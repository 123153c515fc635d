#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QObject;
class QWidget;

namespace kol {

// The application's main window (the window that owns the task-bar button); nullptr before it exists.
QWidget *MainForm();
void SetMainForm(QWidget *form);

// Full path of the running executable; a test may set another one (empty restores the real one).
QString ApplicationFilePath();
void SetApplicationFilePath(const QString &path);

// The process's command-line parameters without the program path. A test may set them;
// std::nullopt restores QCoreApplication::arguments().
QStringList CommandLineParameters();
void SetCommandLineParameters(std::optional<QStringList> parameters);

// Lets the user interface process its pending events once.
void ProcessMessages();

// The component tag: the dynamic property "Tag" of an object (0 when unset).
int Tag(const QObject *object);
void SetTag(QObject *object, int tag);

} // namespace kol
