/*
 * Keeps earlier copies of backed-up files in run folders named by a local time stamp inside a
 * versions folder, and reads them back. runFoldersOf is the one listing used by both StatesOf and
 * RemoveExpired. NewRunFolder picks a free name for a new run. StatesOf lists a file's current
 * copy, then its versions newest first. StateAt picks one entry from that list, and RemoveExpired
 * deletes old run folders.
 */
#include "engine/BackupVersions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd hh-mm-ss");

// The run folders below the versions folder: real folders (never a link) named by a run time stamp.
QList<QPair<QDateTime, QFileInfo>> runFoldersOf(const QString &zielDir)
{
    QList<QPair<QDateTime, QFileInfo>> runs;
    const QFileInfoList entries = QDir(BackupVersions::FolderOf(zielDir))
                                      .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Skipping links means RemoveExpired never deletes through a link into another tree.
        if (entry.isSymLink() || !entry.isDir())
            continue;
        if (const std::optional<QDateTime> start = BackupVersions::RunStartOf(entry.fileName()))
            runs.append({ *start, entry });
    }
    return runs;
}

} // namespace

namespace BackupVersions {

QString FolderOf(const QString &zielDir)
{
    // No separator is added, so zielDir must already end with one.
    return zielDir + QStringLiteral("Pelomar-Versionen");
}

QString RunFolderName(const QDateTime &start)
{
    return start.toLocalTime().toString(kStampFormat);
}

std::optional<QDateTime> RunStartOf(const QString &name)
{
    // The pattern rejects loosely parsable names; fromString then rejects impossible dates such as
    // month 13.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d$"));
    if (!stamp.match(name).hasMatch())
        return std::nullopt;
    const QDateTime start = QDateTime::fromString(name, kStampFormat);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

QString NewRunFolder(const QString &zielDir, const QDateTime &start)
{
    const QString versions = FolderOf(zielDir) + QLatin1Char('/');
    QDateTime at = start.toLocalTime();
    // Milliseconds are dropped so the name parses back to the same time. If 10-00-00 is taken, or
    // is a dangling link, the loop tries 10-00-01, and so on.
    at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    while (QFileInfo::exists(versions + RunFolderName(at))
        || QFileInfo(versions + RunFolderName(at)).isSymLink())
        at = at.addSecs(1);
    return versions + RunFolderName(at);
}

QList<State> StatesOf(const QString &zielDir, const QString &relativePath)
{
    QList<State> states;
    const auto stateOf = [](const QString &path) -> std::optional<State> {
        const QFileInfo info(path);
        if (!info.isFile())
            return std::nullopt;
        State s;
        s.path = path;
        s.fileTime = info.fileTime(QFileDevice::FileModificationTime);
        s.size = info.size();
        return s;
    };
    // The current copy comes first with no runTime. Versions follow sorted newest first, which
    // StateAt relies on.
    if (std::optional<State> copy = stateOf(zielDir + relativePath)) {
        copy->current = true;
        states.append(*copy);
    }
    QList<State> versions;
    for (const auto &[start, folder] : runFoldersOf(zielDir)) {
        if (std::optional<State> version = stateOf(folder.filePath() + relativePath)) {
            version->runTime = start;
            versions.append(*version);
        }
    }
    std::sort(versions.begin(), versions.end(),
        [](const State &a, const State &b) { return a.runTime > b.runTime; });
    states += versions;
    return states;
}

std::optional<State> StateAt(const QList<State> &states, const QDateTime &time)
{
    // Newest first: the last version whose run came at or after the time is the first such run.
    std::optional<State> found;
    for (const State &s : states) {
        // For current, 12:00, 11:00, 10:00 and a time of 10:30, found moves through current, 12:00
        // and 11:00, stops at 10:00, and returns 11:00.
        if (!s.current && s.runTime < time)
            break;
        found = s;
    }
    return found;
}

int RemoveExpired(const QString &zielDir, int days, const QDateTime &now, QStringList &notRemoved)
{
    // Only runs strictly older than now minus days are removed; with days 30, a run 30 days and
    // one second old goes.
    const QDateTime limit = now.addDays(-days);
    int removed = 0;
    for (const auto &[start, folder] : runFoldersOf(zielDir)) {
        if (start >= limit)
            continue;
        // A folder that is only partly deleted is listed in notRemoved and not counted.
        if (QDir(folder.filePath()).removeRecursively())
            ++removed;
        else
            notRemoved << folder.filePath();
    }
    return removed;
}

} // namespace BackupVersions
