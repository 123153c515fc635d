#pragma once

// Backing up without a window: "Pelomar --sichern" runs the job saved in the settings file.

#include <QStringList>

// True when the arguments (without the program path) ask for the command line: any "--" option, or -h.
bool IsCommandLineInvocation(const QStringList &arguments);

// Runs the command line: parse, load the job, check the backup folder, run with a log writer; returns the
// exit code (an ExitCode of the engine: 0 everything examined, 1 some sources could not be read, 2 the
// run could not start or ended on an error, 3 cancelled by SIGINT or SIGTERM).
int RunBackupCommandLine(const QStringList &arguments);

// The German usage text.
QString CommandLineUsage();
