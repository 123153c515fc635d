#include "engine/BackupRun.h"

#include "engine/BackupVersions.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/PathEncoding.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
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

void TBackupRun::unreadable(const QString &path, const QString &reason, RunEvent::Kind kind)
{
    if (m_reported.contains(path))
        return;
    m_reported.insert(path);
    post(RunEvent { kind, path, reason });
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
        // The names of the folder are read once, when the run comes to it and no copy is running.
        deliverUntil([this] { return m_pending.empty(); });
        m_caseFolder = folder;
        m_caseNames.clear();
        for (const QString &entry : kol::EntryNamesOf(folder))
            m_caseNames.insert(entry.toCaseFolded(), entry);
    }
    const QString stored = m_caseNames.value(name.toCaseFolded(), name);
    if (stored == name)
        return false;
    unreadable(source,
        QStringLiteral("auf dem Sicherungsdatenträger schon als ") + stored + QStringLiteral(" vorhanden"),
        RunEvent::Kind::FileUnreadable);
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
bool TBackupRun::keepVersion(const QString &source, const QString &target, const QString &version) const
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

void TBackupRun::DateiKopierenWennNeuer(const QString &source, const QString &target)
{
    if (m_result.cancelled)
        return;
    post(RunEvent { RunEvent::Kind::FileStep }); // asks for a cancel first
    if (m_result.cancelled)
        return;
    if (IsExcluded(target))
        return;
    // A file listed twice (or, where letter case is ignored, two names of one target): its second
    // decision sees what the first copy left.
    if (const QString key = inFlightKey(target); m_inFlight.contains(key)) {
        deliverUntil([this, &key] { return !m_inFlight.contains(key); });
        if (m_result.cancelled)
            return;
    }
    const kol::FileStamp s = kol::FileStampIn(sourceFolderOf(source), source);
    if (!s.readable) {
        if (!source.isEmpty())
            unreadable(source, unreadableReason(source), RunEvent::Kind::FileUnreadable);
        return;
    }
    const kol::FileStamp t = kol::FileStampIn(targetFolderOf(target), target);
    if (m_ignoresCase && t.exists && storedUnderOtherCase(source, target))
        return;
    // Newer, or as old but of another size: a copy cut short (a power loss after the run) or an edit
    // within the same two-second step.
    if (!(s.time > t.time || (t.exists && s.time == t.time && s.size != t.size)))
        return;
    if (preview) {
        // A file listed twice is counted once, as the run copies it once.
        if (m_decided.contains(targetHash(target)))
            return;
        m_decided.insert(targetHash(target));
        const QString version = t.exists && !m_runFolder.isEmpty() ? versionPathOf(target) : QString();
        post(RunEvent { RunEvent::Kind::Planned, target, version, t.exists ? 1 : 0 });
        return;
    }
    // The files of a folder come one after the other: its target folder is made once and stays open.
    if (!m_targetFolder) {
        const QString &folder = m_targetFolderPath;
        if (!kol::CreateMirroredDirectory(folder, kol::FilePathOf(source))) {
            post(
                RunEvent { RunEvent::Kind::FolderNotCreated, kol::IncludeBackslash(kol::TrimBlank(folder)) });
            return;
        }
        m_targetFolder = kol::FolderHandle::Open(folder);
    }
    copy(source, target, t.exists, s.size);
}

// Copies source to target: prepared on this thread or by the pool, put in place in list order.
void TBackupRun::copy(const QString &source, const QString &target, bool replaced, qint64 size)
{
    auto job = std::make_shared<CopyPool::Copy>();
    job->source = source;
    job->target = target;
    job->replaced = replaced;
    job->size = size;
    job->sourceFolder = m_sourceFolder;
    job->targetFolder = m_targetFolder;
    if (replaced && !m_runFolder.isEmpty())
        job->version = versionPathOf(target);
    // Files of up to a page are copied here: handing one to another thread costs more than its copy
    // (measured: 100,000 files of 0-2 KB 14 % faster so, 20,000 of 0.5 KB-1 MB 8 % slower).
    constexpr qint64 kPoolFrom = 4 << 10;
    if (!m_pool || (size < kPoolFrom && m_pending.empty())) {
        prepareCopy(*job, [this, &source](qint64 copied, qint64 total) {
            m_listener->CopyProgress(source, copied, total);
        });
        commitCopy(*job);
        return;
    }
    // The run decides ahead of the copies, but not too far: a failure or a cancel leaves little work
    // in hand to be thrown away.
    constexpr qint64 kBytesAhead = 64 << 20;
    // Each copy ahead holds the descriptor of its prepared copy and may hold those of its folders: an
    // eighth of the process's descriptors at most.
    constexpr int kCopiesAheadPerThread = 32;
    constexpr int kCopiesAheadMost = 128;
    static const int descriptorShare = [] {
        struct rlimit limit;
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return kCopiesAheadMost;
        return int(qBound<rlim_t>(1, limit.rlim_cur / 8, rlim_t(kCopiesAheadMost)));
    }();
    const int copiesAhead
        = std::min({ kCopiesAheadPerThread * m_pool->Threads(), kCopiesAheadMost, descriptorShare });
    deliverUntil([this, copiesAhead] {
        return m_pendingCopies < copiesAhead && (m_pendingBytes < kBytesAhead || m_pendingCopies == 0);
    });
    if (m_result.cancelled)
        return;
    ++m_pendingCopies;
    m_pendingBytes += size;
    m_inFlight.insert(inFlightKey(target));
    post(RunEvent { RunEvent::Kind::Copied, QString(), QString(), 0, job });
    if (size < kPoolFrom)
        m_pool->RunHere(*job); // put in place in its turn, after the copies before it
    else
        m_pool->Submit(std::move(job));
}

// Writes the copy beside its target, on a worker thread when there is a pool: reads only what the run
// does not change while copies are running.
void TBackupRun::prepareCopy(CopyPool::Copy &job, const std::function<void(qint64, qint64)> &progress) const
{
    // The decision has just found the source to be a file, and whether a copy stands at the target.
    job.prepared = std::make_unique<kol::PreparedCopy>(job.source, job.target,
        kol::CopyFacts { .sourceIsFile = true,
            .targetMissing = !job.replaced,
            .sourceFolder = job.sourceFolder,
            .targetFolder = job.targetFolder });
    job.prepared->Prepare(progress);
}

// Puts a prepared copy in place and tells the listener; on the run's thread, in list order.
void TBackupRun::commitCopy(CopyPool::Copy &job)
{
    // Old copy to the versions folder first, then the commit puts the new one in place: at every moment
    // the old state is at target or in the versions folder.
    // A source that vanished since the decision leaves nothing to put in place: the old copy stays.
    const bool kept = job.prepared->Prepared() && !job.version.isEmpty()
        && keepVersion(job.source, job.target, job.version);
    try {
        job.prepared->Commit();
    } catch (...) {
        // The copy failed and left nothing at target: the old copy goes back where it was.
        struct stat st;
        if (kept && ::lstat(kol::EncodePath(job.target).constData(), &st) != 0)
            ::rename(kol::EncodePath(job.version).constData(), kol::EncodePath(job.target).constData());
        throw;
    }
    job.prepared.reset();
    if (kept) {
        ++m_result.versionsKept;
        m_listener->VersionKept(job.target, job.version);
    }
    if (m_ignoresCase) {
        const QString folder = kol::FilePathOf(job.target);
        if (folder == m_caseFolder)
            m_caseNames.insert(job.target.mid(folder.size()).toCaseFolded(), job.target.mid(folder.size()));
    }
    ++m_result.copied;
    m_listener->FileCopied(job.target, job.replaced);
}

// Passes an event on at once when no copy before it is still running, else keeps it back.
void TBackupRun::post(RunEvent event)
{
    if (m_result.cancelled && event.PerFile())
        return;
    if (m_pending.empty() && !event.copy)
        deliver(event);
    else
        m_pending.push_back(std::move(event));
}

void TBackupRun::deliver(RunEvent &event)
{
    switch (event.kind) {
    case RunEvent::Kind::FolderBegun:
        m_listener->FolderBegun(event.text);
        break;
    case RunEvent::Kind::BackupFolderSkipped:
        m_listener->BackupFolderSkipped();
        break;
    case RunEvent::Kind::HiddenCounted:
        m_result.hidden += event.count;
        break;
    case RunEvent::Kind::FolderListed:
        m_listener->FolderListed(event.count);
        break;
    case RunEvent::Kind::FileStep:
        // Asked before every file, where the listener stands in the run: a cancel comes at the same
        // file as in a run on one thread, and the files decided after it are dropped.
        if (m_listener->CancelRequested())
            m_result.cancelled = true;
        else
            m_listener->FileStep();
        break;
    case RunEvent::Kind::FolderNotCreated:
        m_result.foldersNotCreated.append(event.text);
        m_listener->FolderNotCreated(event.text);
        break;
    case RunEvent::Kind::SourceUnreadable:
    case RunEvent::Kind::FileUnreadable:
        m_result.unreadable.append({ event.text, event.detail });
        m_listener->SourceUnreadable(event.text, event.detail);
        break;
    case RunEvent::Kind::Planned:
        if (!event.detail.isEmpty()) {
            ++m_result.versionsKept;
            m_listener->VersionKept(event.text, event.detail);
        }
        ++m_result.copied;
        m_listener->FileCopied(event.text, event.count != 0);
        break;
    case RunEvent::Kind::Copied: {
        const std::shared_ptr<CopyPool::Copy> job = std::move(event.copy);
        forget(*job);
        if (job->error)
            std::rethrow_exception(job->error);
        if (!job->dropped)
            commitCopy(*job);
        break;
    }
    }
}

namespace {

// Whether path names an entry directly in folder (which ends with its separator).
bool directlyIn(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder)
        && kol::FilePathOf(path).size() == folder.size();
}

} // namespace

const kol::FolderHandle *TBackupRun::sourceFolderOf(const QString &source)
{
    if (!directlyIn(source, m_sourceFolderPath)) {
        m_sourceFolderPath = kol::FilePathOf(source);
        m_sourceFolder = m_sourceFolderPath.isEmpty() ? nullptr : kol::FolderHandle::Open(m_sourceFolderPath);
    }
    return m_sourceFolder.get();
}

// Null also while the target folder does not exist yet: the copy makes it.
const kol::FolderHandle *TBackupRun::targetFolderOf(const QString &target)
{
    if (!directlyIn(target, m_targetFolderPath)) {
        m_targetFolderPath = kol::FilePathOf(target);
        m_targetFolder = m_targetFolderPath.isEmpty() ? nullptr : kol::FolderHandle::Open(m_targetFolderPath);
    }
    return m_targetFolder.get();
}

QString TBackupRun::inFlightKey(const QString &target) const
{
    return m_ignoresCase ? target.toCaseFolded() : target;
}

// A copy that leaves the events kept back.
void TBackupRun::forget(const CopyPool::Copy &job)
{
    --m_pendingCopies;
    m_pendingBytes -= job.size;
    m_inFlight.remove(inFlightKey(job.target));
}

// Passes on the events kept back, in order, up to the first copy still running. After a cancel, what
// was decided for files is dropped (copies in hand end without a name); the walk's events still come.
void TBackupRun::deliverReady()
{
    while (!m_pending.empty()) {
        RunEvent &first = m_pending.front();
        const bool drop = m_result.cancelled && first.PerFile();
        if (!drop && first.copy && !first.copy->Finished())
            return;
        RunEvent event = std::move(first);
        m_pending.pop_front();
        if (drop) {
            if (event.copy)
                forget(*event.copy);
            continue;
        }
        if (event.copy)
            passOnProgress(*event.copy);
        deliver(event);
    }
}

// Waits for the first copy kept back to finish, telling the listener of its progress meanwhile (the
// window stays responsive while a large file is copied).
void TBackupRun::waitForFirstCopy()
{
    constexpr int kProgressIntervalMs = 20;
    CopyPool::Copy &job = *m_pending.front().copy;
    while (!m_pool->WaitFor(job, kProgressIntervalMs))
        passOnProgress(job);
}

template <typename Done> void TBackupRun::deliverUntil(Done done)
{
    for (deliverReady(); !done(); deliverReady())
        waitForFirstCopy();
}

void TBackupRun::passOnProgress(CopyPool::Copy &job)
{
    const int calls = job.progressCalls.load(std::memory_order_acquire);
    if (calls == job.progressShown)
        return;
    job.progressShown = calls;
    m_listener->CopyProgress(
        job.source, job.copied.load(std::memory_order_relaxed), job.total.load(std::memory_order_relaxed));
}

void TBackupRun::DateiSichern(const QString &source)
{
    if (insideBackupFolder(source)) {
        // A copy of the backup in the backup would grow with every run.
        if (!m_backupFolderNoted)
            post(RunEvent { RunEvent::Kind::BackupFolderSkipped });
        m_backupFolderNoted = true;
        return;
    }
    DateiKopierenWennNeuer(source, TargetPathOf(source));
}

void TBackupRun::VerzeichnisSichern(const QString &folder)
{
    // A blank folder line would list the working folder: never what the user meant.
    if (kol::IsBlank(folder))
        return;
    post(RunEvent { RunEvent::Kind::FolderBegun, folder });
    QStringList *list = fileList ? fileList : &m_ownList;
    kol::ListingReport report;
    if (insideBackupFolder(folder)) {
        list->clear();
        report.excludedSkipped = true;
    } else {
        kol::ListFolderFiles(folder, *list, m_job.zielDir, report);
    }
    if (report.excludedSkipped)
        post(RunEvent { RunEvent::Kind::BackupFolderSkipped });
    post(RunEvent { RunEvent::Kind::HiddenCounted, QString(), QString(), report.hidden });
    for (const QString &closed : report.unreadableFolders)
        unreadable(closed, QStringLiteral("Verzeichnis nicht lesbar"));
    post(RunEvent { RunEvent::Kind::FolderListed, QString(), QString(), list->size() });
    const qsizetype count = list->size();
    for (qsizetype i = 0; i < count; ++i)
        DateiKopierenWennNeuer(list->at(i), TargetPathOf(list->at(i)));
    if (list->isEmpty() && !report.excludedSkipped && !kol::DirExists(folder))
        unreadable(folder, QStringLiteral("Verzeichnis nicht gefunden"));
}

RunResult TBackupRun::Run(BackupListener &listener)
{
    m_listener = &listener;
    m_result = RunResult();
    m_result.preview = preview;
    m_reported.clear();
    m_decided.clear();
    m_backupFolderNoted = false;
    m_sourceFolderPath.clear();
    m_sourceFolder.reset();
    m_targetFolderPath.clear();
    m_targetFolder.reset();
    m_ignoresCase = !preview && !m_job.zielDir.isEmpty() && kol::IgnoresLetterCase(m_job.zielDir);
    m_runFolder.clear();
    if (m_job.versionen && !m_job.zielDir.isEmpty())
        m_runFolder = BackupVersions::NewRunFolder(m_job.zielDir, kol::CurrentDateTime());
    // However many copies are made at once, the listener hears the same events in the same order; with
    // one, the copies are made on this thread.
    const int copiesAtOnce
        = m_job.kopienGleichzeitig > 0 ? m_job.kopienGleichzeitig : CopyPool::AutomaticThreads();
    if (!preview && copiesAtOnce > 1) {
        m_pool = std::make_unique<CopyPool>(copiesAtOnce, [this](CopyPool::Copy &job) {
            prepareCopy(job, [this, &job](qint64 copied, qint64 total) {
                // A copy that will never be put in place stops (and leaves nothing behind).
                if (m_abandon.load(std::memory_order_relaxed))
                    throw kol::EAbort();
                job.copied.store(copied, std::memory_order_relaxed);
                job.total.store(total, std::memory_order_relaxed);
                job.progressCalls.fetch_add(1, std::memory_order_release);
            });
        });
    }
    try {
        if (!m_job.settingsFile.isEmpty())
            DateiSichern(m_job.settingsFile);
        for (const QString &file : std::as_const(m_job.einzel))
            DateiSichern(file);
        for (const QString &folder : std::as_const(m_job.dirs))
            VerzeichnisSichern(folder);
        // The copies in hand: put in place and reported in their turn (after a cancel, dropped).
        deliverUntil([this] { return m_pending.empty(); });
    } catch (const kol::EAbort &) {
        m_result.cancelled = true;
    } catch (const kol::Exception &e) {
        m_result.failed = true;
        m_result.error = e.Message();
    } catch (const std::exception &e) {
        m_result.failed = true;
        m_result.error = QString::fromLocal8Bit(e.what());
    }
    // After a failure or a cancel, what is left in hand lies after the point where the run stopped: a run
    // on one thread would not have come to it. Copies not yet started are dropped, running ones stop at
    // their next progress report; none of them is put in place.
    m_abandon = true;
    m_pool.reset();
    m_abandon = false;
    m_pending.clear();
    m_inFlight.clear();
    m_pendingCopies = 0;
    m_pendingBytes = 0;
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
