// Copying a file with its time on POSIX: the data goes into a temporary file beside the target, which gets
// the target's name only when contents, time and permissions are complete.

#include "sys/kox_sys.h"
#include "sys/kox_sys_p.h"

#include "platform/Exceptions.h"
#include "text/kox_str.h"

#ifndef Q_OS_WIN

#include <QElapsedTimer>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kol {

namespace {

using detail::CreateErrorText;
using detail::NativePath;
using detail::OpenErrorText;
using detail::ReadErrorText;
using detail::RunsAsRoot;
using detail::SystemReason;
using detail::WriteErrorText;

// A fixed temporary name beside the target, so that a leftover from a killed run is recognisable and
// is overwritten by the next copy of the same target.
QByteArray temporaryNameFor(const QByteArray &name)
{
    static const QByteArray suffix = QByteArrayLiteral(".kolcopy~");
    constexpr qsizetype kNameMax = 255;
    QByteArray result = '.' + name + suffix;
    if (result.size() <= kNameMax)
        return result;
    quint64 hash = 1469598103934665603ULL; // FNV-1a of the whole name keeps long names apart
    for (const char c : name) {
        hash ^= quint8(c);
        hash *= 1099511628211ULL;
    }
    return '.' + name.left(200) + '.' + QByteArray::number(hash, 16).rightJustified(16, '0') + suffix;
}

// Gives a file opened with O_TMPFILE the name path (relative to folder): with privileges by the
// descriptor itself, else through /proc. 0, or the errno of the failure.
int linkUnnamedFile(int fd, int folder, const QByteArray &path)
{
    if (RunsAsRoot() && ::linkat(fd, "", folder, path.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), folder, path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int viaProc = errno;
    if (viaProc != ENOENT || RunsAsRoot())
        return viaProc;
    if (::linkat(fd, "", folder, path.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno == ENOENT ? viaProc : errno;
}

// A file system that cannot hold permissions or owners (FAT, exFAT, some shares) refuses to change them;
// the copy then keeps what the file system gives it.
bool cannotHoldModes(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// The permission bits a copy gets: those of the source, never more, and always readable and writable by
// its owner, so that a later run can replace it.
mode_t copyModeOf(mode_t sourceMode)
{
    return (sourceMode & 0777) | S_IRUSR | S_IWUSR;
}

} // namespace

// One copy. Owns the open files and the temporary file; undoes everything unless committed.
class PreparedCopy::FileCopy
{
public:
    FileCopy(const QString &source, const QString &target, const CopyFacts &facts)
        : m_source(source)
        , m_target(target)
        , m_sourceBytes(NativePath(source))
        , m_targetBytes(NativePath(target))
        , m_facts(facts)
        , m_sourceName(m_sourceBytes.mid(m_sourceBytes.lastIndexOf('/') + 1))
        , m_targetName(m_targetBytes.mid(m_targetBytes.lastIndexOf('/') + 1))
    { }
    ~FileCopy();
    FileCopy(const FileCopy &) = delete;
    FileCopy &operator=(const FileCopy &) = delete;

    bool OpenSource();
    void OpenTemporaryTarget();
    void CopyData(const CopyProgress &progress);
    void ApplyTimeAndMode();
    void CloseSource();
    void StartWriteBack();
    void Commit();

private:
    void copyRange(qint64 &copied, qint64 end, bool &kernelCopy);
    bool nextDataRun(qint64 &copied, qint64 &dataEnd);
    void reportProgress(qint64 copied);
    [[noreturn]] void failRead(int error) const
    {
        throw EReadError(ReadErrorText(m_source, SystemReason(error)));
    }
    [[noreturn]] void failWrite(int error) const
    {
        throw EWriteError(WriteErrorText(m_target, SystemReason(error)));
    }
    [[noreturn]] void failCreate(int error) const
    {
        throw EFCreateError(CreateErrorText(m_target, SystemReason(error)));
    }

    const QString m_source;
    const QString m_target;
    const QByteArray m_sourceBytes;
    const QByteArray m_targetBytes;
    const CopyFacts m_facts;
    const QByteArray m_sourceName; // the names in the folders of the facts, when they are open
    const QByteArray m_targetName;
    const CopyProgress *m_progress = nullptr; // while the data is copied
    bool m_modeSet = false; // the copy was created with its final permission bits
    QElapsedTimer m_sinceProgress;
    struct stat m_sourceStat = {};
    bool m_targetExists = false;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_temporary;
    bool m_temporaryCreated = false;
    bool m_anonymous = false; // the copy is an unnamed file (O_TMPFILE) until it is linked into place
    std::unique_ptr<char[]> m_buffer;
};

PreparedCopy::FileCopy::~FileCopy()
{
    if (m_in >= 0)
        ::close(m_in);
    if (m_out >= 0)
        ::close(m_out);
    if (m_temporaryCreated)
        ::unlink(m_temporary.constData());
}

// False when there is nothing to copy: missing, a folder, or a system entry that is never opened.
bool PreparedCopy::FileCopy::OpenSource()
{
    const int folder = m_facts.sourceFolder ? m_facts.sourceFolder->Descriptor() : AT_FDCWD;
    const char *name = m_facts.sourceFolder ? m_sourceName.constData() : m_sourceBytes.constData();
    if (!m_facts.sourceIsFile
        && (m_sourceBytes.isEmpty() || ::fstatat(folder, name, &m_sourceStat, 0) != 0
            || !S_ISREG(m_sourceStat.st_mode)))
        return false;
    m_in = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_in < 0)
        throw EFOpenError(OpenErrorText(m_source, SystemReason(errno)));
    // The time is taken before the contents are read, so a file changed meanwhile is copied again.
    if (::fstat(m_in, &m_sourceStat) != 0)
        throw EFOpenError(OpenErrorText(m_source, SystemReason(errno)));
    return S_ISREG(m_sourceStat.st_mode);
}

void PreparedCopy::FileCopy::OpenTemporaryTarget()
{
    // A copy must be reachable by its path, also where the open folder would take a longer one.
    if (m_targetBytes.size() >= PATH_MAX)
        failCreate(ENAMETOOLONG);
    const int targetFolder = m_facts.targetFolder ? m_facts.targetFolder->Descriptor() : AT_FDCWD;
    const char *targetAt = m_facts.targetFolder ? m_targetName.constData() : m_targetBytes.constData();
    struct stat targetStat;
    m_targetExists = !m_facts.targetMissing && !m_targetBytes.isEmpty()
        && ::fstatat(targetFolder, targetAt, &targetStat, 0) == 0;
    if (m_targetExists) {
        if (S_ISDIR(targetStat.st_mode))
            failCreate(EISDIR);
        // Checked by the mode bits as well, because root may write everywhere.
        if ((targetStat.st_mode & 0222) == 0)
            failCreate(EACCES);
        if (::faccessat(targetFolder, targetAt, W_OK, AT_EACCESS) != 0)
            failCreate(errno);
    }
    const qsizetype cut = m_targetBytes.lastIndexOf('/');
    const QByteArray targetName = m_targetBytes.mid(cut + 1);
    if (targetName.isEmpty())
        failCreate(EISDIR);
    m_temporary = m_targetBytes.left(cut + 1) + temporaryNameFor(targetName);
    // Created with its final permission bits where the file-creation mask lets them through (saves a
    // change of the mode), else for the owner alone: never readable by more than its source.
    const mode_t finalMode = copyModeOf(m_sourceStat.st_mode);
    m_modeSet = (finalMode & detail::ProcessUmask()) == 0;
    const mode_t createMode = m_modeSet ? finalMode : mode_t(S_IRUSR | S_IWUSR);
    // Linking an unnamed file needs /proc, or privileges.
    static const bool canLinkUnnamed = ::access("/proc/self/fd", F_OK) == 0 || RunsAsRoot();
    if (!m_targetExists && canLinkUnnamed) {
        // A new target: an unnamed file in the target's folder, given the target's name when complete.
        // Saves the second change of the folder that a named temporary file costs; where the file
        // system cannot do it, the named temporary file below.
        if (m_facts.targetFolder) {
            m_out = ::openat(targetFolder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, createMode);
        } else {
            const QByteArray folder = cut > 0 ? m_targetBytes.left(cut) : QByteArray(cut == 0 ? "/" : ".");
            m_out = ::open(folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, createMode);
        }
        m_anonymous = m_out >= 0;
    }
    if (m_out >= 0)
        return;
    m_out = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (m_out < 0 && errno == EEXIST) {
        ::unlink(m_temporary.constData()); // a leftover of an interrupted run
        m_out = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    }
    if (m_out < 0)
        failCreate(errno);
    m_temporaryCreated = true;
}

void PreparedCopy::FileCopy::reportProgress(qint64 copied)
{
    if (m_progress)
        detail::ReportCopyProgress(*m_progress, m_sinceProgress, copied, qint64(m_sourceStat.st_size));
}

// Where the next run of data begins (a hole is skipped); false when only a hole is left.
bool PreparedCopy::FileCopy::nextDataRun(qint64 &copied, qint64 &dataEnd)
{
    const off_t data = ::lseek(m_in, copied, SEEK_DATA);
    if (data < 0 && errno == ENXIO)
        return false;
    if (data < 0 && errno == EINVAL) {
        // No hole search here: the rest is copied as data, from where both files stand.
        dataEnd = std::numeric_limits<qint64>::max();
        return true;
    }
    if (data < 0)
        failRead(errno);
    const off_t hole = ::lseek(m_in, data, SEEK_HOLE);
    dataEnd = hole > data ? qint64(hole) : std::numeric_limits<qint64>::max();
    if (::lseek(m_in, data, SEEK_SET) < 0)
        failRead(errno);
    if (::lseek(m_out, data, SEEK_SET) < 0)
        failWrite(errno);
    copied = data;
    return true;
}

// Copies from the offset reached up to end (or the end of the file): by the kernel while it can, then
// through the buffer, which also reports exact read and write errors.
void PreparedCopy::FileCopy::copyRange(qint64 &copied, qint64 end, bool &kernelCopy)
{
    constexpr qsizetype kBlock = 1 << 20;
    const qint64 total = qint64(m_sourceStat.st_size);
    while (copied < end) {
        const qint64 chunk = qMin<qint64>(4 * kBlock, end - copied);
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(m_in, nullptr, m_out, nullptr, size_t(chunk), 0);
            if (n > 0) {
                copied += n;
                reportProgress(copied);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 && copied >= total)
                return; // the whole file, and nothing more to read
            kernelCopy = false; // end of file, or no kernel copy here
        }
        if (!m_buffer)
            m_buffer.reset(new char[kBlock]);
        const ssize_t n = ::read(m_in, m_buffer.get(), size_t(qMin<qint64>(chunk, kBlock)));
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failRead(errno);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(m_out, m_buffer.get() + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                failWrite(errno);
            if (w > 0)
                done += w;
        }
        copied += n;
        reportProgress(copied);
    }
}

void PreparedCopy::FileCopy::CopyData(const CopyProgress &progress)
{
    m_progress = &progress;
    const auto done = qScopeGuard([this] { m_progress = nullptr; });
    const qint64 total = qint64(m_sourceStat.st_size);
    // A file with holes (fewer blocks on disk than its size, as disk images often are): only its data
    // is copied, and the holes stay holes in the copy instead of being written out as zeros.
    const bool sparse = total > 0 && qint64(m_sourceStat.st_blocks) * 512 < total;
    qint64 copied = 0; // the offset reached in the source, holes included
    bool kernelCopy = true;
    if (!sparse) {
        copyRange(copied, std::numeric_limits<qint64>::max(), kernelCopy);
        return;
    }
    qint64 dataEnd = 0;
    while (nextDataRun(copied, dataEnd)) {
        const qint64 before = copied;
        copyRange(copied, dataEnd, kernelCopy);
        if (copied == before || copied < dataEnd)
            break; // the end of the file
    }
    // A hole at the end has no data to write: the size is set instead.
    if (::ftruncate(m_out, off_t(qMax(copied, total))) != 0)
        failWrite(errno);
}

void PreparedCopy::FileCopy::ApplyTimeAndMode()
{
    // The source's time in its 2-second DOS form; a time outside that form is kept as it is.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = m_sourceStat.st_mtim;
    struct tm local;
    if (detail::DosLocalTime(m_sourceStat.st_mtim.tv_sec, local)) {
        // The seconds dropped by the 2-second step, taken off the source's time itself: mktime would
        // read the zone file for every copy and could not tell the two hours of a clock change apart.
        const long seconds = long((m_sourceStat.st_mtim.tv_sec + local.tm_gmtoff) % 60 + 60) % 60;
        const long dropped = seconds - local.tm_sec;
        if (dropped == 0 || dropped == 1) {
            times[1].tv_sec = m_sourceStat.st_mtim.tv_sec - dropped;
            times[1].tv_nsec = 0;
        } else if (const time_t back = ::mktime(&local); back != time_t(-1)) {
            times[1].tv_sec = back;
            times[1].tv_nsec = 0;
        }
    }
    // Without its time the copy would look newer than its source and hide later changes of it.
    if (::futimens(m_out, times) != 0)
        failWrite(errno);
    if (RunsAsRoot()) {
        // The owner and group of the source; a copy that has them already (its folder may give it
        // another group) is not changed.
        bool same = false;
        if (m_facts.targetFolder && m_facts.targetFolder->NewFileGroup() >= 0) {
            same = m_sourceStat.st_uid == 0 // root's own new file
                && qint64(m_sourceStat.st_gid) == m_facts.targetFolder->NewFileGroup();
        } else {
            struct stat created;
            same = ::fstat(m_out, &created) == 0 && created.st_uid == m_sourceStat.st_uid
                && created.st_gid == m_sourceStat.st_gid;
        }
        if (!same && ::fchown(m_out, m_sourceStat.st_uid, m_sourceStat.st_gid) != 0
            && !cannotHoldModes(errno))
            failWrite(errno);
        if (!same)
            m_modeSet = false; // changing the owner may clear bits that the mode sets
    }
    if (!m_modeSet && ::fchmod(m_out, copyModeOf(m_sourceStat.st_mode)) != 0 && !cannotHoldModes(errno))
        failWrite(errno);
}

// The source is not needed once the copy has its contents and time: a prepared copy waiting for its
// turn keeps one descriptor, not two.
void PreparedCopy::FileCopy::CloseSource()
{
    if (m_in >= 0)
        ::close(std::exchange(m_in, -1));
}

// The data goes to the disk now, while further files are copied, instead of all of it at the flush
// that ends the run. Only a start: nothing waits for it.
void PreparedCopy::FileCopy::StartWriteBack()
{
    // Small files are left to the flush: started one by one, their writes cost more than they save.
    constexpr qint64 kWriteBackFrom = 128 << 10;
    if (qint64(m_sourceStat.st_size) >= kWriteBackFrom)
        ::sync_file_range(m_out, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void PreparedCopy::FileCopy::Commit()
{
    // No fsync per file, as with cp and rsync: it would multiply the time of a first backup. The run
    // flushes the backup's file system once at its end; the name is given only to a complete copy.
    if (m_anonymous) {
        const int linked = m_facts.targetFolder
            ? linkUnnamedFile(m_out, m_facts.targetFolder->Descriptor(), m_targetName)
            : linkUnnamedFile(m_out, AT_FDCWD, m_targetBytes);
        if (linked == 0) {
            const int closing = std::exchange(m_out, -1);
            if (::close(closing) != 0) {
                const int error = errno;
                ::unlink(m_targetBytes.constData());
                failWrite(error);
            }
            return;
        }
        if (linked != EEXIST)
            failCreate(linked);
        // The target appeared meanwhile: through the named temporary file, which replaces it.
        ::unlink(m_temporary.constData());
        if (linkUnnamedFile(m_out, AT_FDCWD, m_temporary) != 0)
            failCreate(errno);
        m_temporaryCreated = true;
    }
    const int closing = std::exchange(m_out, -1);
    if (::close(closing) != 0)
        failWrite(errno);
    if (::rename(m_temporary.constData(), m_targetBytes.constData()) != 0)
        failCreate(errno);
    m_temporaryCreated = false;
}

PreparedCopy::PreparedCopy(const QString &source, const QString &target, const CopyFacts &facts)
    : m_copy(std::make_unique<FileCopy>(source, target, facts))
{ }

PreparedCopy::~PreparedCopy() = default;

bool PreparedCopy::Prepare(const CopyProgress &progress)
{
    if (!m_copy->OpenSource())
        return false;
    m_copy->OpenTemporaryTarget();
    m_copy->CopyData(progress);
    m_copy->ApplyTimeAndMode();
    m_copy->CloseSource();
    m_copy->StartWriteBack();
    m_prepared = true;
    return true;
}

void PreparedCopy::Commit()
{
    if (!m_prepared)
        return;
    m_prepared = false;
    m_copy->Commit();
}

bool CopyFileKeepDate(const QString &source, const QString &target, const CopyProgress &progress)
{
    if (SameTrimmedText(source, target))
        return false;
    PreparedCopy copy(source, target);
    if (!copy.Prepare(progress))
        return false;
    copy.Commit();
    return true;
}

} // namespace kol

#endif
