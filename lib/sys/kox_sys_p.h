#pragma once

// Helpers shared by the parts of kox_sys; not part of the library's interface.

#include "sys/kox_sys.h"

#include <QString>

#ifndef Q_OS_WIN
#include <ctime>
#include <sys/stat.h>
#endif

class QElapsedTimer;

namespace kol::detail {

// Creates the folder and every missing parent; true when it exists afterwards. Reports nothing.
bool MakeDirectoryChain(const QString &folder);
// Any entry of that name exists (links followed).
bool PathExists(const QString &path);
// A file (not a folder) of that name exists (links followed).
bool FileExists(const QString &path);

// The least time between two calls of a copy's progress callback (SetCopyProgressInterval).
int &CopyProgressInterval();
// Calls progress when the interval has passed since sinceLastCall was started (or it never was).
void ReportCopyProgress(
    const CopyProgress &progress, QElapsedTimer &sinceLastCall, qint64 copied, qint64 total);

// The German texts of the file-stream errors, with the file and the system's reason.
QString OpenErrorText(const QString &file, const QString &reason);
QString CreateErrorText(const QString &file, const QString &reason);
QString ReadErrorText(const QString &file, const QString &reason);
QString WriteErrorText(const QString &file, const QString &reason);

#ifndef Q_OS_WIN
// The system's reason for an error number, in the language of the locale when it has one.
QString SystemReason(int error);
// The process runs as root (read once).
bool RunsAsRoot();
// The process's file-creation mask.
mode_t ProcessUmask();
// The bytes of a path for the system calls (EncodePath, with a shortcut for plain ASCII).
QByteArray NativePath(const QString &path);
bool StatPath(const QByteArray &path, struct stat &st);
// The DOS form of a file time: local time, seconds floored to the 2-second step, years 1980 to 2107;
// false outside those years.
bool DosLocalTime(time_t seconds, struct tm &local);
#endif

} // namespace kol::detail
