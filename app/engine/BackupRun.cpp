#include "engine/BackupRun.h"

#include "engine/BackupVersions.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/PathEncoding.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a source that is listed cannot be read; only asked for when it could not be read.
QString unreadableReason(const QString &path)
{
    const QByteArray native = kol::EncodePath(path);
    if (::access(native.constData(), F_OK) != 0)
        return QStringLiteral("Datei nicht gefunden");
    if (::access(native.constData(), R_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (QFileInfo(path).isDir())
        return QStringLiteral("ist ein Verzeichnis");
    return QStringLiteral("Änderungszeit nicht lesbar");
}

// The form in which two texts are the same by SameTrimmedText.
QString extKey(const QString &text)
{
    return kol::TrimBlank(text).toUpper();
}

// A file system that cannot be flushed this way (some network and FUSE file systems) keeps what it has:
// only a real write error fails the run.
bool isFlushFailure(int error)
{
    return error != 0 && error != ENOSYS && error != EINVAL && error != ENOTSUP && error != EOPNOTSUPP;
}

quint64 targetHash(const QString &target)
{
    return (quint64(qHash(target, 0x5eed1)) << 32) ^ quint64(qHash(target, 0x0b5c7));
}

} // namespace

// ---- RunResult --------------------------------------------------------------------------------------

ExitCode RunResult::Exit() const
{
    if (failed)
        return ExitCode::Failed;
    if (cancelled)
        return ExitCode::Cancelled;
    if (!foldersNotCreated.isEmpty())
        return ExitCode::Failed;
    return unreadable.isEmpty() ? ExitCode::Ok : ExitCode::SourcesUnreadable;
}

QStringList RunResult::ClosingLines() const
{
    if (failed)
        return { QStringLiteral("Die Sicherung wurde wegen eines Fehlers beendet: ") + error };
    QStringList lines = TBackupRun::ClosingLines(copied);
    if (preview) {
        lines[1] = kol::CountWithNoun(copied, QStringLiteral("Datei würde"), QStringLiteral("Dateien würden"))
            + QStringLiteral(" gesichert.");
    }
    qsizetype at = 2;
    if (cancelled)
        lines.insert(at++, QStringLiteral("Die Sicherung wurde abgebrochen."));
    if (hidden > 0) {
        lines.insert(at++,
            kol::CountWithNoun(int(qMin<qsizetype>(hidden, INT_MAX)),
                QStringLiteral("versteckter Eintrag wurde"), QStringLiteral("versteckte Einträge wurden"))
                + QStringLiteral(" nicht gesichert."));
    }
    if (versionsRemoved > 0) {
        lines.insert(at++,
            kol::CountWithNoun(versionsRemoved, QStringLiteral("alter Sicherungsstand wurde"),
                QStringLiteral("alte Sicherungsstände wurden"))
                + QStringLiteral(" aus Pelomar-Versionen entfernt."));
    }
    for (const QString &folder : versionsNotRemoved) {
        lines.insert(at++,
            QStringLiteral("Der alte Sicherungsstand ") + folder
                + QStringLiteral(" konnte nicht vollständig entfernt werden."));
    }
    return lines;
}

QStringList RunResult::UnreadableLines() const
{
    QStringList lines;
    lines.reserve(unreadable.size());
    for (const SkippedSource &s : unreadable)
        lines << s.path + QStringLiteral(" (") + s.reason + QLatin1Char(')');
    return lines;
}

// ---- TBackupRun -------------------------------------------------------------------------------------

TBackupRun::TBackupRun(BackupJob job)
    : flushFileSystem(kol::FlushFileSystemOf)
    , m_job(std::move(job))
{
    // The extension filter compares trimmed, upper-cased texts: the lines are prepared once, not for
    // every file of the run.
    for (const QString &line : m_job.ext)
        m_extKeys.insert(extKey(line));
}

QString TBackupRun::TargetPathOf(const QString &source) const
{
    return m_job.zielDir + kol::TextAfterColon(source);
}

bool TBackupRun::IsExcluded(const QString &targetPath) const
{
    if (!m_extKeys.isEmpty() && m_extKeys.contains(extKey(kol::FileExtOf(targetPath))))
        return true;
    for (const QString &fragment : m_job.blacklist) {
        if (!fragment.isEmpty() && targetPath.contains(fragment))
            return true;
    }
    return false;
}

void TBackupRun::unreadable(const QString &path, const QString &reason)
{
    if (m_reported.contains(path))
        return;
    m_reported.insert(path);
    m_result.unreadable.append({ path, reason });
    m_listener->SourceUnreadable(path, reason);
}

bool TBackupRun::insideBackupFolder(const QString &path) const
{
    return !m_job.zielDir.isEmpty() && kol::IsSameOrInsideFolder(path, m_job.zielDir);
}

// On a file system that ignores letter case, a copy already stored under a name of another case belongs
// to another source: this one is not backed up over it.
bool TBackupRun::storedUnderOtherCase(const QString &source, const QString &target)
{
    const QString folder = kol::FilePathOf(target);
    const QString name = target.mid(folder.size());
    if (folder != m_caseFolder) {
        // The names of the folder are read once, when the run comes to it.
        m_caseFolder = folder;
        m_caseNames.clear();
        for (const QString &entry : kol::EntryNamesOf(folder))
            m_caseNames.insert(entry.toCaseFolded(), entry);
    }
    const QString stored = m_caseNames.value(name.toCaseFolded(), name);
    if (stored == name)
        return false;
    unreadable(source,
        QStringLiteral("auf dem Sicherungsdatenträger schon als ") + stored + QStringLiteral(" vorhanden"));
    return true;
}

// The place of target's old copy in this run's folder of the versions folder: the same path below it.
QString TBackupRun::versionPathOf(const QString &target) const
{
    QString relative = target.mid(m_job.zielDir.size());
    if (!relative.startsWith(QLatin1Char('/')) && !relative.startsWith(QLatin1Char('\\')))
        relative.prepend(QLatin1Char('/'));
    return m_runFolder + relative;
}

// Moves the old copy at target to version (a rename: no data is copied). False when this run has kept
// target's old copy already: the first old state stays. Raises when the copy cannot be kept, so that it
// is never replaced without.
bool TBackupRun::keepVersion(const QString &source, const QString &target, const QString &version)
{
    const QByteArray to = kol::EncodePath(version);
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return false;
    const QString folder = kol::FilePathOf(version);
    if (!kol::CreateMirroredDirectory(folder, kol::FilePathOf(source))) {
        throw kol::Exception(kol::Format(
            QStringLiteral("Das Verzeichnis %s für die alte Fassung von %s konnte nicht erstellt werden."),
            { folder, target }));
    }
    if (::rename(kol::EncodePath(target).constData(), to.constData()) != 0) {
        throw kol::Exception(
            kol::Format(QStringLiteral("Die alte Fassung von %s kann nicht nach %s verschoben werden. %s"),
                { target, version, QString::fromLocal8Bit(std::strerror(errno)) }));
    }
    return true;
}

void TBackupRun::removeExpiredVersions()
{
    m_result.versionsRemoved = BackupVersions::RemoveExpired(
        m_job.zielDir, m_job.versionenTage, kol::CurrentDateTime(), m_result.versionsNotRemoved);
}

QString TBackupRun::VersionKeptSuffix(bool preview)
{
    return preview ? QStringLiteral(" (alte Fassung würde aufbewahrt)")
                   : QStringLiteral(" (alte Fassung aufbewahrt)");
}

bool TBackupRun::DateiKopierenWennNeuer(const QString &source, const QString &target)
{
    if (m_result.cancelled || m_listener->CancelRequested()) {
        m_result.cancelled = true;
        return false;
    }
    m_listener->FileStep();
    if (IsExcluded(target))
        return false;
    const kol::FileStamp s = kol::FileStampOf(source);
    if (!s.readable) {
        if (!source.isEmpty())
            unreadable(source, unreadableReason(source));
        return false;
    }
    const kol::FileStamp t = kol::FileStampOf(target);
    if (m_ignoresCase && t.exists && storedUnderOtherCase(source, target))
        return false;
    // Newer, or as old but of another size: a copy cut short (a power loss after the run) or an edit
    // within the same two-second step.
    if (!(s.time > t.time || (t.exists && s.time == t.time && s.size != t.size)))
        return false;
    if (preview) {
        // A file listed twice is counted once, as the run copies it once.
        if (m_decided.contains(targetHash(target)))
            return false;
        m_decided.insert(targetHash(target));
        if (t.exists && !m_runFolder.isEmpty()) {
            ++m_result.versionsKept;
            m_listener->VersionKept(target, versionPathOf(target));
        }
        m_listener->FileCopied(target, t.exists);
        return true;
    }
    const QString folder = kol::FilePathOf(target);
    if (!kol::CreateMirroredDirectory(folder, kol::FilePathOf(source))) {
        const QString shown = kol::IncludeBackslash(kol::TrimBlank(folder));
        m_result.foldersNotCreated.append(shown);
        m_listener->FolderNotCreated(shown);
        return false;
    }
    // Old copy to the versions folder first, then the copy's commit puts the new one in place: at every
    // moment the old state is at target or in the versions folder.
    const QString version = t.exists && !m_runFolder.isEmpty() ? versionPathOf(target) : QString();
    const bool kept = !version.isEmpty() && keepVersion(source, target, version);
    try {
        kol::CopyFileTo(source, target, true, [this, &source](qint64 copied, qint64 total) {
            m_listener->CopyProgress(source, copied, total);
        });
    } catch (...) {
        // The copy failed and left nothing at target: the old copy goes back where it was.
        struct stat st;
        if (kept && ::lstat(kol::EncodePath(target).constData(), &st) != 0)
            ::rename(kol::EncodePath(version).constData(), kol::EncodePath(target).constData());
        throw;
    }
    if (kept) {
        ++m_result.versionsKept;
        m_listener->VersionKept(target, version);
    }
    if (m_ignoresCase && folder == m_caseFolder)
        m_caseNames.insert(target.mid(folder.size()).toCaseFolded(), target.mid(folder.size()));
    m_listener->FileCopied(target, t.exists);
    return true;
}

int TBackupRun::DateiSichern(const QString &source)
{
    if (insideBackupFolder(source)) {
        // A copy of the backup in the backup would grow with every run.
        if (!m_backupFolderNoted)
            m_listener->BackupFolderSkipped();
        m_backupFolderNoted = true;
        return 0;
    }
    return DateiKopierenWennNeuer(source, TargetPathOf(source)) ? 1 : 0;
}

int TBackupRun::VerzeichnisSichern(const QString &folder)
{
    // A blank folder line would list the working folder: never what the user meant.
    if (kol::IsBlank(folder))
        return 0;
    m_listener->FolderBegun(folder);
    QStringList *list = fileList ? fileList : &m_ownList;
    kol::ListingReport report;
    if (insideBackupFolder(folder)) {
        list->clear();
        report.excludedSkipped = true;
    } else {
        kol::ListFolderFiles(folder, *list, m_job.zielDir, report);
    }
    if (report.excludedSkipped)
        m_listener->BackupFolderSkipped();
    m_result.hidden += report.hidden;
    for (const QString &closed : report.unreadableFolders)
        unreadable(closed, QStringLiteral("Verzeichnis nicht lesbar"));
    m_listener->FolderListed(list->size());
    int sum = 0;
    const qsizetype count = list->size();
    for (qsizetype i = 0; i < count; ++i)
        sum += DateiKopierenWennNeuer(list->at(i), TargetPathOf(list->at(i))) ? 1 : 0;
    if (list->isEmpty() && !report.excludedSkipped && !kol::DirExists(folder))
        unreadable(folder, QStringLiteral("Verzeichnis nicht gefunden"));
    return sum;
}

RunResult TBackupRun::Run(BackupListener &listener)
{
    m_listener = &listener;
    m_result = RunResult();
    m_result.preview = preview;
    m_reported.clear();
    m_decided.clear();
    m_backupFolderNoted = false;
    m_ignoresCase = !preview && !m_job.zielDir.isEmpty() && kol::IgnoresLetterCase(m_job.zielDir);
    m_runFolder.clear();
    if (m_job.versionen && !m_job.zielDir.isEmpty())
        m_runFolder = BackupVersions::NewRunFolder(m_job.zielDir, kol::CurrentDateTime());
    try {
        if (!m_job.settingsFile.isEmpty())
            m_result.copied += DateiSichern(m_job.settingsFile);
        for (const QString &file : std::as_const(m_job.einzel))
            m_result.copied += DateiSichern(file);
        for (const QString &folder : std::as_const(m_job.dirs))
            m_result.copied += VerzeichnisSichern(folder);
    } catch (const kol::EAbort &) {
        m_result.cancelled = true;
    } catch (const kol::Exception &e) {
        m_result.failed = true;
        m_result.error = e.Message();
    } catch (const std::exception &e) {
        m_result.failed = true;
        m_result.error = QString::fromLocal8Bit(e.what());
    }
    if (!m_result.cancelled && listener.CancelRequested())
        m_result.cancelled = true;
    // Expired run folders go only after a run that went through: a cancel or a failure deletes nothing.
    if (!m_runFolder.isEmpty() && !preview && !m_result.cancelled && !m_result.failed)
        removeExpiredVersions();
    // What was copied is on disk before the run says so.
    if (!preview && !m_job.zielDir.isEmpty() && flushFileSystem) {
        const int error = flushFileSystem(m_job.zielDir);
        if (isFlushFailure(error) && !m_result.failed) {
            m_result.failed = true;
            m_result.error
                = kol::Format(QStringLiteral("Fehler beim Schreiben auf den Sicherungsdatenträger %s. %s"),
                    { m_job.zielDir, QString::fromLocal8Bit(std::strerror(error)) });
        }
    }
    if (m_result.failed)
        listener.Failed(m_result.error);
    else if (m_result.cancelled)
        listener.Cancelled();
    m_listener = nullptr;
    return m_result;
}

QStringList TBackupRun::ClosingLines(int count)
{
    return { kol::RepeatChar(QLatin1Char('-'), 80),
        kol::CountWithNoun(count, QStringLiteral("Datei wurde"), QStringLiteral("Dateien wurden"))
            + QStringLiteral(" gesichert."),
        kol::RepeatChar(QLatin1Char('='), 80) };
}
