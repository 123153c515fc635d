#pragma once

// Backing up without a window: "Pelomar --sichern" runs the job saved in the settings file.

#include <QStringList>

// True when the arguments (without the program path) ask for the command line: any "--" option.
bool IsCommandLineInvocation(const QStringList &arguments);

// Runs the command line and returns the exit code:
// 0 everything examined, 1 some sources could not be read, 2 the run could not start or ended on a copy
// error, 3 cancelled by SIGINT or SIGTERM.
int RunBackupCommandLine(const QStringList &arguments);

// The German usage text.
QString CommandLineUsage();
