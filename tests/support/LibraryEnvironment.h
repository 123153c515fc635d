#pragma once

// A test's own home: a temporary folder that the per-user folders and the program's path point into,
// and the library started there, so that no test reads or writes the settings of the user running it.

#include "kol/kol.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace kol::test {

class LibraryEnvironment
{
public:
    // program: the file name of the running program as the library sees it (home/bin/<program>); the
    // settings file is named after it.
    explicit LibraryEnvironment(QString program = QStringLiteral("Pelomar"));
    LibraryEnvironment(const LibraryEnvironment &) = delete;
    LibraryEnvironment &operator=(const LibraryEnvironment &) = delete;

    // Points HOME, XDG_DATA_HOME (home/share), XDG_CONFIG_HOME (home/config) and TMPDIR (home/tmp) into
    // the home folder, gives the program these command-line parameters and runs the start-up (the
    // library's, once per process as in the program). False when the home folder could not be made.
    [[nodiscard]] bool Start(const QStringList &parameters = QStringList(),
        const std::function<void()> &startUp = &kol::InitializeLibrary);

    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QString m_program;
};

} // namespace kol::test
