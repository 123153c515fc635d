#pragma once

// One backup run, shared by the main window and the command line: the target path, the extension and
// fragment filters, the newer test, the copy, and what the run reports. The run owns nothing of a front
// end and shows nothing itself: it tells a listener what happens and returns a result from which both
// front ends write their closing lines.

#include "engine/BackupJob.h"
#include "engine/CopyPool.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// The command line's exit codes, also read from a run's result.
enum class ExitCode {
    Ok = 0, // everything was examined
    SourcesUnreadable = 1, // some sources could not be read (they are listed)
    Failed = 2, // the run could not start, or it ended on an error
    Cancelled = 3, // cancelled (SIGINT, SIGTERM)
};

// What a run tells its front end, in the order in which it happens. Every function has an empty default.
class BackupListener
{
public:
    virtual ~BackupListener() = default;

    // Polled before each file; once true, nothing more is copied, counted or stepped.
    virtual bool CancelRequested() { return false; }
    // A listed folder is being processed (its line, unchanged).
    virtual void FolderBegun(const QString &folder) { Q_UNUSED(folder); }
    // The backup folder lies inside the folder (or is reached through a link) and is not listed.
    virtual void BackupFolderSkipped() { }
    // The folder's tree has been listed with this many files.
    virtual void FolderListed(qsizetype count) { Q_UNUSED(count); }
    // One progress step for every file that reaches the filters.
    virtual void FileStep() { }
    // The file has been copied to (or, in a preview, would be copied to) target.
    virtual void FileCopied(const QString &target, bool replaced)
    {
        Q_UNUSED(target);
        Q_UNUSED(replaced);
    }
    // Keeping replaced copies: the old copy at target was moved to version before the new one took its
    // place (in a preview: would be). FileCopied for target follows at once.
    virtual void VersionKept(const QString &target, const QString &version)
    {
        Q_UNUSED(target);
        Q_UNUSED(version);
    }
    // The folder for a target could not be created; the file is skipped and the run goes on.
    virtual void FolderNotCreated(const QString &folder) { Q_UNUSED(folder); }
    // A listed source that cannot be read is skipped (reported once per source).
    virtual void SourceUnreadable(const QString &path, const QString &reason)
    {
        Q_UNUSED(path);
        Q_UNUSED(reason);
    }
    // Now and then during the copy of one large file.
    virtual void CopyProgress(const QString &source, qint64 copied, qint64 total)
    {
        Q_UNUSED(source);
        Q_UNUSED(copied);
        Q_UNUSED(total);
    }
    // The run was cancelled (once, when it ends).
    virtual void Cancelled() { }
    // The run ended on an error (once, when it ends).
    virtual void Failed(const QString &error) { Q_UNUSED(error); }
};

// A source that was listed but not backed up, with the reason.
struct SkippedSource
{
    QString path;
    QString reason;
};

struct RunResult
{
    int copied = 0; // files copied (in a preview: that would be copied)
    qsizetype hidden = 0; // hidden entries that the listing of the folders left out
    QList<SkippedSource> unreadable; // each source once, in the order met
    QStringList foldersNotCreated; // target folders that could not be created (their files were skipped)
    int versionsKept = 0; // replaced copies moved to the versions folder (in a preview: that would be)
    int versionsRemoved = 0; // expired run folders deleted from the versions folder
    QStringList versionsNotRemoved; // expired run folders that could not be deleted completely
    bool cancelled = false;
    bool failed = false;
    QString error; // the error text of a failed run
    bool preview = false;

    ExitCode Exit() const;
    // What ends the status log: after a failure the failure line; else the rulers around the count, the
    // cancel line and the hidden entries.
    QStringList ClosingLines() const;
    // The unreadable sources, one line each ("path (reason)"), for below the closing lines.
    QStringList UnreadableLines() const;
};

class TBackupRun
{
public:
    explicit TBackupRun(BackupJob job);

    // Preview: decides as always but creates and copies nothing.
    bool preview = false;
    // Writes the backup's file system to disk at the end of a run; 0 or the system's error number. Tests
    // count the calls through it.
    std::function<int(const QString &folder)> flushFileSystem;
    // Receives the files of the folder being processed (the window keeps them in its string-list
    // component); a list of the run's own when not set.
    QStringList *fileList = nullptr;

    const BackupJob &Job() const { return m_job; }

    // The whole run: the settings file, the single files in list order, the folders in list order, then
    // the flush. Never throws: a copy failure ends the run and is in the result.
    RunResult Run(BackupListener &listener);

    // Backup folder + the source path after its drive (on POSIX the whole path).
    QString TargetPathOf(const QString &source) const;
    bool IsExcluded(const QString &targetPath) const;

    // 80 "-", "<n> Datei(en) wurde(n) gesichert.", 80 "=".
    static QStringList ClosingLines(int count);
    // What the status line of a copy that kept the old copy ends with.
    static QString VersionKeptSuffix(bool preview);

private:
    // What the listener hears of, kept back while a copy before it is still running.
    struct RunEvent
    {
        enum class Kind {
            FolderBegun,
            BackupFolderSkipped,
            HiddenCounted,
            FolderListed,
            FileStep,
            FolderNotCreated,
            SourceUnreadable, // a listed source: a folder, or a single file
            FileUnreadable, // a file met on the way
            Planned, // preview: a copy that would be made
            Copied, // a copy handed to the pool
        };
        explicit RunEvent(Kind k, QString t = QString(), QString d = QString(), qsizetype n = 0,
            std::shared_ptr<CopyPool::Copy> c = nullptr)
            : kind(k)
            , text(std::move(t))
            , detail(std::move(d))
            , count(n)
            , copy(std::move(c))
        { }

        // What belongs to one file: dropped when a cancel comes before it is passed on.
        bool PerFile() const
        {
            return kind == Kind::FileStep || kind == Kind::FolderNotCreated || kind == Kind::FileUnreadable
                || kind == Kind::Planned || kind == Kind::Copied;
        }

        Kind kind;
        QString text; // the folder, path or target
        QString detail; // the reason, or the version path
        qsizetype count; // listed files, hidden entries; planned: 1 when a copy is replaced
        std::shared_ptr<CopyPool::Copy> copy; // the copy this event waits for
    };

    void DateiKopierenWennNeuer(const QString &source, const QString &target);
    void DateiSichern(const QString &source);
    void VerzeichnisSichern(const QString &folder);
    void copy(const QString &source, const QString &target, bool replaced, qint64 size);
    void prepareCopy(CopyPool::Copy &job, const std::function<void(qint64, qint64)> &progress) const;
    void commitCopy(CopyPool::Copy &job);
    void post(RunEvent event);
    void deliver(RunEvent &event);
    void forget(const CopyPool::Copy &job);
    QString inFlightKey(const QString &target) const;
    const kol::FolderHandle *sourceFolderOf(const QString &source);
    const kol::FolderHandle *targetFolderOf(const QString &target);
    void deliverReady();
    void waitForFirstCopy();
    template <typename Done> void deliverUntil(Done done);
    void passOnProgress(CopyPool::Copy &copy);
    void unreadable(
        const QString &path, const QString &reason, RunEvent::Kind kind = RunEvent::Kind::SourceUnreadable);
    bool insideBackupFolder(const QString &path) const;
    bool storedUnderOtherCase(const QString &source, const QString &target);
    QString versionPathOf(const QString &source) const;
    bool keepVersion(const QString &source, const QString &target, const QString &version) const;
    void removeExpiredVersions();

    BackupJob m_job;
    QSet<QString> m_extKeys; // the extension lines, trimmed and upper-cased
    BackupListener *m_listener = nullptr;
    RunResult m_result;
    QSet<QString> m_reported; // unreadable sources already reported
    QSet<quint64> m_decided; // preview: the targets already counted (a hash of each)
    QStringList m_ownList;
    bool m_backupFolderNoted = false;
    bool m_ignoresCase = false; // the backup folder's file system takes names in any letter case
    QString m_caseFolder; // the target folder whose stored names are in m_caseNames
    QHash<QString, QString> m_caseNames; // its entries: the case-folded name and the name stored
    // The folders of the file being decided, open while their files come one after the other (null:
    // not open, the files are looked up by their whole paths).
    QString m_sourceFolderPath;
    std::shared_ptr<const kol::FolderHandle> m_sourceFolder;
    QString m_targetFolderPath;
    std::shared_ptr<const kol::FolderHandle> m_targetFolder; // when open, the folder exists
    QString m_runFolder; // keeping replaced copies: this run's folder in the versions folder
    std::unique_ptr<CopyPool> m_pool; // none when copying one file after the other
    std::deque<RunEvent> m_pending; // events kept back behind a running copy, in list order
    QSet<QString> m_inFlight; // the targets of the copies in m_pending (see inFlightKey)
    std::atomic<bool> m_abandon { false }; // the run has stopped: copies in hand are not needed
    int m_pendingCopies = 0;
    qint64 m_pendingBytes = 0;
};
