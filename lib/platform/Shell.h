#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kol {

// One request to the desktop shell: open a document or folder, or start a program.
struct ShellRequest
{
    QWidget *owner = nullptr;
    QString operation; // "open"
    QString file;
    QString parameters;
    QString directory;
};

// Result codes as the shell gives them: greater than 32 (or 0) is success; 2 file not found,
// 3 path not found, 5 access denied, 31 no associated program.
using ShellLauncher = std::function<int(const ShellRequest &)>;

int ShellLaunch(const ShellRequest &request);
// Seam for tests; returns the launcher it replaces; an empty launcher restores the real one.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

} // namespace kol
