#pragma once

// A listener for tests of the backup engine: every event of a run as one line, in order; cancels once
// a given number of file steps has been heard.

#include "engine/BackupRun.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kol::test {

class EventRecorder : public BackupListener
{
public:
    QStringList events;
    int cancelAfterSteps = -1; // none when negative
    int steps = 0;
    // When set, written as "<ziel>" in the lines (and a run folder of the versions as "<lauf>"), so that
    // runs into two backup folders compare.
    QString backupFolder;

    bool CancelRequested() override { return cancelAfterSteps >= 0 && steps >= cancelAfterSteps; }
    void FolderBegun(const QString &folder) override { events << QStringLiteral("begun ") + folder; }
    void BackupFolderSkipped() override { events << QStringLiteral("backup folder skipped"); }
    void FolderListed(qsizetype count) override { events << QStringLiteral("listed %1").arg(count); }
    void FileStep() override
    {
        ++steps;
        events << QStringLiteral("step");
    }
    void FileCopied(const QString &target, bool replaced) override
    {
        events << (replaced ? QStringLiteral("replaced ") : QStringLiteral("copied ")) + Shown(target);
    }
    void VersionKept(const QString &target, const QString &version) override
    {
        events << QStringLiteral("kept ") + Shown(target) + QStringLiteral(" in ") + Shown(version);
    }
    void FolderNotCreated(const QString &folder) override
    {
        events << QStringLiteral("not created ") + Shown(folder);
    }
    void SourceUnreadable(const QString &path, const QString &reason) override
    {
        events << QStringLiteral("unreadable ") + path + QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    void Cancelled() override { events << QStringLiteral("cancelled"); }
    void Failed(const QString &error) override { events << QStringLiteral("failed ") + Shown(error); }

    QString Shown(const QString &text) const
    {
        if (backupFolder.isEmpty())
            return text;
        static const QRegularExpression runFolder(QStringLiteral("Pelomar-Versionen/[^/]+/"));
        QString out = text;
        return out.replace(backupFolder, QStringLiteral("<ziel>"))
            .replace(runFolder, QStringLiteral("Pelomar-Versionen/<lauf>/"));
    }
};

} // namespace kol::test
