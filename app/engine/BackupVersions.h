#pragma once

// Replaced copies kept in the backup folder: <backup folder>/Pelomar-Versionen/<run start>/ + the
// target's mirrored path. A run folder is named after the start of the run that moved the old copies
// into it ("2026-12-13 06-20-00"); the state kept there was the backup's until that time.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace BackupVersions {

// "<backup folder>Pelomar-Versionen" (the backup folder ends with the separator).
QString FolderOf(const QString &zielDir);
// The name of a run folder for the run started at start.
QString RunFolderName(const QDateTime &start);
// The start of the run whose folder has this name; nothing when the whole name is no such time stamp.
std::optional<QDateTime> RunStartOf(const QString &name);
// A run folder for a run that starts at start: its name, one second later for every run folder of
// that name that already exists (two runs within one second keep their old copies apart).
QString NewRunFolder(const QString &zielDir, const QDateTime &start);

// One state of a source file in the backup: the backup copy or a kept version.
struct State
{
    QString path;
    bool current = false; // the backup copy itself
    QDateTime runTime; // a version: the start of the run that replaced it
    QDateTime fileTime; // the modification time of the stored file
    qint64 size = 0;
};
// The backup copy (when there is one) and the kept versions of the file stored at relativePath (the
// target path after the backup folder), newest first.
QList<State> StatesOf(const QString &zielDir, const QString &relativePath);
// The state that was the backup's at time: the version of the first run at or after time, else the
// backup copy; nothing when there is none.
std::optional<State> StateAt(const QList<State> &states, const QDateTime &time);

// Deletes the run folders (and only those: names that are run time stamps, real folders, no links)
// that are older than days days before now. Returns the number deleted; folders that could not be
// deleted completely are added to notRemoved.
int RemoveExpired(const QString &zielDir, int days, const QDateTime &now, QStringList &notRemoved);

} // namespace BackupVersions
