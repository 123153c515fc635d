// File and folder operations: listing, file times, copying with the time, folder creation, the
// writability probe, existence tests and the folder picker.

#include "sys/kox_sys.h"
#include "sys/kox_sys_p.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/PathEncoding.h"
#include "text/kox_str.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#else
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kol {

namespace {

CopyProgress &progressHandler()
{
    static CopyProgress handler;
    return handler;
}

int &progressInterval()
{
    static int interval = 20;
    return interval;
}

QElapsedTimer &lastProgressCall()
{
    static QElapsedTimer timer;
    return timer;
}

// Calls the progress handler when the interval has passed since its last call (in any copy).
void reportProgress(qint64 copied, qint64 total)
{
    if (!progressHandler())
        return;
    QElapsedTimer &last = lastProgressCall();
    if (!last.isValid())
        last.start();
    if (last.elapsed() < progressInterval())
        return;
    last.restart();
    const CopyProgress handler = progressHandler();
    handler(copied, total);
}

QString openErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Datei %s kann nicht geöffnet werden. %s"), { file, reason });
}

QString createErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Datei %s kann nicht erstellt werden. %s"), { file, reason });
}

QString readErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Fehler beim Lesen der Datei %s. %s"), { file, reason });
}

QString writeErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Fehler beim Schreiben der Datei %s. %s"), { file, reason });
}

} // namespace

void SetCopyProgressHandler(CopyProgress handler)
{
    progressHandler() = std::move(handler);
}

int SetCopyProgressInterval(int milliseconds)
{
    const int old = progressInterval();
    progressInterval() = qMax(0, milliseconds);
    return old;
}

#ifndef Q_OS_WIN

// ---- POSIX ----------------------------------------------------------------------------------------

namespace {

// The system's reason for an error number, in the language of the locale when it has one.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// EncodePath with a shortcut for the common all-ASCII path, whose bytes are its characters: the backup
// run encodes two paths per file, and the general encoder appends byte by byte.
QByteArray nativePath(const QString &path)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(path.utf16());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] >= 0x80)
            return EncodePath(path);
    }
    return path.toLatin1();
}

bool statPath(const QByteArray &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0;
}

// The DOS form of a file time: local time, seconds floored to the 2-second step, years 1980 to 2107.
bool dosLocalTime(time_t seconds, struct tm &local)
{
    if (!localtime_r(&seconds, &local))
        return false;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return false;
    local.tm_sec = qMin(local.tm_sec, 59) & ~1;
    return true;
}

TDateTime dosDateTimeOf(time_t seconds)
{
    struct tm local;
    if (!dosLocalTime(seconds, local))
        return 0.0;
    TDateTime date = 0.0;
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date))
        return 0.0;
    return date + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec);
}

// Whether the effective user may read the file. Root reads everything, and the owner's own read bit
// decides for the owner; only the other cases need the system's check (groups, access lists).
bool readableByUs(const QByteArray &path, const struct stat &st)
{
    static const uid_t effectiveUser = ::geteuid();
    if (effectiveUser == 0)
        return true;
    if (st.st_uid == effectiveUser)
        return (st.st_mode & S_IRUSR) != 0;
    return ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) == 0;
}

class DirectoryWalker
{
public:
    DirectoryWalker(const QString &mask, QStringList &list, QStringList *unreadable)
        : m_mask(EncodePath(mask))
        , m_matchAll(mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        , m_list(list)
        , m_unreadable(unreadable)
    { }

    void Walk(const QByteArray &baseBytes, const QString &base)
    {
        if (baseBytes.isEmpty())
            return;
        const int fd = ::open(baseBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A folder that is there but closed to us would otherwise vanish from the run unnoticed.
            if (m_unreadable && errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
                m_unreadable->append(base);
            return;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !m_visited.insert({ st.st_dev, st.st_ino }).second) {
            ::close(fd); // a folder already entered (a link cycle or a second link to it)
            return;
        }
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        std::vector<std::string> folders;
        std::vector<std::string> files;
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.') // hidden, and "." and ".."
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat target;
                if (::fstatat(::dirfd(dir), name, &target, 0) != 0)
                    continue; // a dangling link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                folders.emplace_back(name);
            else if (type == DT_REG && Matches(name))
                files.emplace_back(name);
            // sockets, FIFOs and device nodes count as system entries: never listed
        }
        ::closedir(dir);

        const QChar separator = SeparatorOf(PathStyle::Native);
        for (const std::string &folder : folders) {
            const QString name = DecodePath(folder.data(), qsizetype(folder.size()));
            if (!NotSameTrimmedText(name, QStringLiteral(".svn")))
                continue;
            QByteArray subBytes = baseBytes;
            subBytes.append(folder.data(), qsizetype(folder.size()));
            subBytes.append('/');
            Walk(subBytes, base + name + separator);
        }
        for (const std::string &file : files)
            m_list.append(base + DecodePath(file.data(), qsizetype(file.size())));
    }

private:
    bool Matches(const char *name) const { return m_matchAll || ::fnmatch(m_mask.constData(), name, 0) == 0; }

    QByteArray m_mask;
    bool m_matchAll;
    QStringList &m_list;
    QStringList *m_unreadable;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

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

// Owns the open files and the temporary file of one copy; undoes everything unless committed. The
// temporary file has a name (beside the target) or none (O_TMPFILE: a killed run leaves nothing behind).
struct CopyTransaction
{
    int source = -1;
    int target = -1;
    QByteArray temporary;
    bool temporaryCreated = false;
    bool anonymous = false;

    ~CopyTransaction()
    {
        if (source >= 0)
            ::close(source);
        if (target >= 0)
            ::close(target);
        if (temporaryCreated)
            ::unlink(temporary.constData());
    }
};

// Gives a file opened with O_TMPFILE the name path: through /proc (any user), else by the descriptor
// itself (needs privileges). 0, or the errno of the failure.
int linkUnnamedFile(int fd, const QByteArray &path)
{
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int viaProc = errno;
    if (viaProc != ENOENT)
        return viaProc;
    if (::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno == ENOENT ? viaProc : errno;
}

bool makeDirectoryChain(const QByteArray &path)
{
    struct stat st;
    if (statPath(path, st))
        return S_ISDIR(st.st_mode);
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != '/')
            continue;
        const QByteArray prefix = path.left(i);
        if (prefix.endsWith('/'))
            continue;
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

} // namespace

namespace detail {

bool MakeDirectoryChain(const QString &folder)
{
    return makeDirectoryChain(EncodePath(folder));
}

bool PathExists(const QString &path)
{
    struct stat st;
    return statPath(nativePath(path), st);
}

bool FileExists(const QString &path)
{
    struct stat st;
    return statPath(nativePath(path), st) && !S_ISDIR(st.st_mode);
}

} // namespace detail

void DateienRekursivToItems(
    const QString &folder, const QString &mask, QStringList *list, bool clear, QStringList *unreadableFolders)
{
    if (!list)
        InternalError(
            QStringLiteral("kol_sys"), QStringLiteral("DateienRekursivToItems SL nicht zugewiesen."));
    if (clear)
        list->clear();
    const QString base = IncludeBackslash(folder);
    DirectoryWalker walker(mask, *list, unreadableFolders);
    walker.Walk(EncodePath(base), base);
}

TDateTime FileDateTime(const QString &path)
{
    const QByteArray bytes = nativePath(path);
    struct stat st;
    if (!statPath(bytes, st) || !S_ISREG(st.st_mode))
        return 0.0;
    if (!readableByUs(bytes, st))
        return 0.0;
    return dosDateTimeOf(st.st_mtim.tv_sec);
}

bool CopyFileKeepDate(const QString &source, const QString &target)
{
    if (SameTrimmedText(source, target))
        return false;
    const QByteArray sourceBytes = nativePath(source);
    const QByteArray targetBytes = nativePath(target);
    struct stat sourceStat;
    if (!statPath(sourceBytes, sourceStat) || !S_ISREG(sourceStat.st_mode))
        return false; // missing, a folder, or a system entry that is never opened

    CopyTransaction copy;
    copy.source = ::open(sourceBytes.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (copy.source < 0)
        throw EFOpenError(openErrorText(source, systemReason(errno)));
    // The time is taken before the contents are read, so a file changed meanwhile is copied again.
    if (::fstat(copy.source, &sourceStat) != 0)
        throw EFOpenError(openErrorText(source, systemReason(errno)));
    if (!S_ISREG(sourceStat.st_mode))
        return false;

    struct stat targetStat;
    const bool targetExists = statPath(targetBytes, targetStat);
    if (targetExists) {
        if (S_ISDIR(targetStat.st_mode))
            throw EFCreateError(createErrorText(target, systemReason(EISDIR)));
        // Checked by the mode bits as well, because root may write everywhere.
        if ((targetStat.st_mode & 0222) == 0)
            throw EFCreateError(createErrorText(target, systemReason(EACCES)));
        if (::faccessat(AT_FDCWD, targetBytes.constData(), W_OK, AT_EACCESS) != 0)
            throw EFCreateError(createErrorText(target, systemReason(errno)));
    }

    const qsizetype cut = targetBytes.lastIndexOf('/');
    const QByteArray targetName = targetBytes.mid(cut + 1);
    if (targetName.isEmpty())
        throw EFCreateError(createErrorText(target, systemReason(EISDIR)));
    copy.temporary = targetBytes.left(cut + 1) + temporaryNameFor(targetName);
    // Linking an unnamed file needs /proc, or privileges.
    static const bool canLinkUnnamed = ::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0;
    if (!targetExists && canLinkUnnamed) {
        // A new target: an unnamed file in the target's folder, given the target's name when complete.
        // Saves the second change of the folder that a named temporary file costs; where the file
        // system cannot do it, the named temporary file below.
        const QByteArray folder = cut > 0 ? targetBytes.left(cut) : QByteArray(cut == 0 ? "/" : ".");
        copy.target = ::open(folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        copy.anonymous = copy.target >= 0;
    }
    if (copy.target < 0) {
        copy.target = ::open(copy.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (copy.target < 0 && errno == EEXIST) {
            ::unlink(copy.temporary.constData()); // a leftover of an interrupted run
            copy.target = ::open(copy.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
        if (copy.target < 0)
            throw EFCreateError(createErrorText(target, systemReason(errno)));
        copy.temporaryCreated = true;
    }

    const qint64 total = sourceStat.st_size;
    // A file with holes (fewer blocks on disk than its size, as disk images often are): only its data
    // is copied, and the holes stay holes in the copy instead of being written out as zeros.
    const bool sparse = total > 0 && qint64(sourceStat.st_blocks) * 512 < total;
    qint64 copied = 0; // the offset reached in the source, holes included
    qint64 dataEnd = 0; // sparse: where the data run being copied ends
    bool kernelCopy = true;
    std::unique_ptr<char[]> buffer;
    constexpr qsizetype kBlock = 1 << 20;
    for (;;) {
        qint64 chunk = 4 * kBlock;
        if (sparse) {
            if (copied >= dataEnd) {
                const off_t data = ::lseek(copy.source, copied, SEEK_DATA);
                if (data < 0 && errno == ENXIO)
                    break; // only a hole is left: the size is set below
                if (data < 0 && errno == EINVAL) {
                    // No hole search here: the rest is copied as data, from where both files stand.
                    dataEnd = std::numeric_limits<qint64>::max();
                    continue;
                }
                if (data < 0)
                    throw EReadError(readErrorText(source, systemReason(errno)));
                const off_t hole = ::lseek(copy.source, data, SEEK_HOLE);
                dataEnd = hole > data ? qint64(hole) : std::numeric_limits<qint64>::max();
                if (::lseek(copy.source, data, SEEK_SET) < 0)
                    throw EReadError(readErrorText(source, systemReason(errno)));
                if (::lseek(copy.target, data, SEEK_SET) < 0)
                    throw EWriteError(writeErrorText(target, systemReason(errno)));
                copied = data;
            }
            chunk = qMin(chunk, dataEnd - copied);
        }
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(copy.source, nullptr, copy.target, nullptr, size_t(chunk), 0);
            if (n > 0) {
                copied += n;
                reportProgress(copied, total);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 && copied >= total)
                break; // the whole file, and nothing more to read
            // End of file, or no kernel copy here: the plain loop finishes (and reports exact errors).
            kernelCopy = false;
        }
        if (!buffer)
            buffer.reset(new char[kBlock]);
        const ssize_t n = ::read(copy.source, buffer.get(), size_t(qMin(chunk, qint64(kBlock))));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(readErrorText(source, systemReason(errno)));
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(copy.target, buffer.get() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                throw EWriteError(writeErrorText(target, systemReason(errno)));
            }
            done += w;
        }
        copied += n;
        reportProgress(copied, total);
    }
    // A hole at the end has no data to write: the size is set instead.
    if (sparse && ::ftruncate(copy.target, off_t(qMax(copied, total))) != 0)
        throw EWriteError(writeErrorText(target, systemReason(errno)));

    // The source's time in its 2-second DOS form; a time outside that form is kept as it is.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = sourceStat.st_mtim;
    struct tm local;
    if (dosLocalTime(sourceStat.st_mtim.tv_sec, local)) {
        // The seconds dropped by the 2-second step, taken off the source's time itself: mktime would
        // read the zone file for every copy and could not tell the two hours of a clock change apart.
        const long seconds = long((sourceStat.st_mtim.tv_sec + local.tm_gmtoff) % 60 + 60) % 60;
        const long dropped = seconds - local.tm_sec;
        if (dropped == 0 || dropped == 1) {
            times[1].tv_sec = sourceStat.st_mtim.tv_sec - dropped;
            times[1].tv_nsec = 0;
        } else {
            const time_t back = ::mktime(&local);
            if (back != time_t(-1)) {
                times[1].tv_sec = back;
                times[1].tv_nsec = 0;
            }
        }
    }
    ::futimens(copy.target, times);
    if (targetExists) {
        // The new file takes the place of the old one: keep its permissions (and, as root, its owner).
        ::fchmod(copy.target, targetStat.st_mode & 0777);
        if (::geteuid() == 0 && ::fchown(copy.target, targetStat.st_uid, targetStat.st_gid) != 0) { }
    }
    // No fsync per file, as with cp and rsync: it would multiply the time of a first backup. The rename
    // below keeps an interrupted run from leaving a truncated file under the target's name.
    if (copy.anonymous) {
        const int linked = linkUnnamedFile(copy.target, targetBytes);
        if (linked == EEXIST) {
            // The target appeared meanwhile: through the named temporary file, which replaces it.
            ::unlink(copy.temporary.constData());
            if (linkUnnamedFile(copy.target, copy.temporary) != 0)
                throw EFCreateError(createErrorText(target, systemReason(errno)));
            copy.temporaryCreated = true;
        } else if (linked != 0) {
            throw EFCreateError(createErrorText(target, systemReason(linked)));
        } else {
            const int closing = copy.target;
            copy.target = -1;
            if (::close(closing) != 0) {
                const int error = errno;
                ::unlink(targetBytes.constData());
                throw EWriteError(writeErrorText(target, systemReason(error)));
            }
            return true;
        }
    }
    const int closing = copy.target;
    copy.target = -1;
    if (::close(closing) != 0)
        throw EWriteError(writeErrorText(target, systemReason(errno)));
    if (::rename(copy.temporary.constData(), targetBytes.constData()) != 0)
        throw EFCreateError(createErrorText(target, systemReason(errno)));
    copy.temporaryCreated = false;
    return true;
}

bool DirExists(const QString &folder)
{
    struct stat st;
    return statPath(nativePath(IncludeBackslash(folder)), st) && S_ISDIR(st.st_mode);
}

bool DeleteFileIfPresent(const QString &path)
{
    if (!detail::FileExists(path))
        return true;
    ::unlink(EncodePath(path).constData());
    return !detail::FileExists(path);
}

namespace {

// Creates the probe as an empty file and closes it; false when either fails.
bool createEmptyFile(const QString &path)
{
    const int fd = ::open(EncodePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

void removeFile(const QString &path)
{
    ::unlink(EncodePath(path).constData());
}

// Any entry of the name, also a link that leads nowhere: the name is taken.
bool nameTaken(const QString &path)
{
    struct stat st;
    const QByteArray bytes = EncodePath(path);
    return ::lstat(bytes.constData(), &st) == 0;
}

} // namespace

#else

// ---- Windows: the same operations through Qt ------------------------------------------------------

namespace {

TDateTime windowsFileTime(const QFileInfo &info)
{
    return DosDateTimeOf(info.lastModified().toLocalTime());
}

void listWindows(const QString &base, const QString &mask, QStringList &list, std::set<QString> &visited)
{
    const QDir dir(base);
    const QString key = QFileInfo(base).canonicalFilePath().toLower();
    if (!dir.exists() || !visited.insert(key).second)
        return;
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &f : folders) {
        if (f.isHidden() || !NotSameTrimmedText(f.fileName(), QStringLiteral(".svn")))
            continue;
        listWindows(IncludeBackslash(base + f.fileName()), mask, list, visited);
    }
    const QFileInfoList files = dir.entryInfoList(QStringList { mask }, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &f : files)
        list.append(base + f.fileName());
}

bool createEmptyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    f.close();
    return f.error() == QFileDevice::NoError;
}

void removeFile(const QString &path)
{
    QFile::remove(path);
}

bool nameTaken(const QString &path)
{
    return QFileInfo::exists(path);
}

} // namespace

namespace detail {

bool MakeDirectoryChain(const QString &folder)
{
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool PathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace detail

void DateienRekursivToItems(
    const QString &folder, const QString &mask, QStringList *list, bool clear, QStringList *unreadableFolders)
{
    Q_UNUSED(unreadableFolders);
    if (!list)
        InternalError(
            QStringLiteral("kol_sys"), QStringLiteral("DateienRekursivToItems SL nicht zugewiesen."));
    if (clear)
        list->clear();
    std::set<QString> visited;
    listWindows(IncludeBackslash(folder), mask, *list, visited);
}

TDateTime FileDateTime(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return 0.0;
    return windowsFileTime(info);
}

bool CopyFileKeepDate(const QString &source, const QString &target)
{
    if (SameTrimmedText(source, target) || !detail::FileExists(source))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(source, in.errorString()));
    const QDateTime time = in.fileTime(QFileDevice::FileModificationTime);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EFCreateError(createErrorText(target, out.errorString()));
    const qint64 total = in.size();
    qint64 copied = 0;
    QByteArray block;
    for (;;) {
        block = in.read(1 << 20);
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                throw EReadError(readErrorText(source, in.errorString()));
            break;
        }
        if (out.write(block) != block.size())
            throw EWriteError(writeErrorText(target, out.errorString()));
        copied += block.size();
        reportProgress(copied, total);
    }
    if (!out.commit())
        throw EWriteError(writeErrorText(target, out.errorString()));
    QFile done(target);
    if (done.open(QIODevice::ReadWrite)) {
        QDateTime dos = time.toLocalTime();
        dos.setTime(QTime(dos.time().hour(), dos.time().minute(), dos.time().second() & ~1));
        done.setFileTime(dos, QFileDevice::FileModificationTime);
    }
    return true;
}

bool DirExists(const QString &folder)
{
    return QFileInfo(IncludeBackslash(folder)).isDir();
}

bool DeleteFileIfPresent(const QString &path)
{
    if (!detail::FileExists(path))
        return true;
    QFile::remove(path);
    return !detail::FileExists(path);
}

#endif

// ---- Both systems -----------------------------------------------------------------------------------

bool CopyFileTo(const QString &source, const QString &target, bool overwrite)
{
    if (overwrite || !detail::FileExists(target))
        return CopyFileKeepDate(source, target);
    return false;
}

bool CreateDirectoryPath(const QString &folder, bool withMessage)
{
    QString path = TrimBlank(folder);
    if (path.isEmpty())
        return false;
    path = IncludeBackslash(path);
    if (DirExists(path))
        return true;
    try {
        detail::MakeDirectoryChain(path);
    } catch (...) { }
    ProcessMessages();
    const bool exists = DirExists(path);
    if (!exists && withMessage)
        InfoMessage(
            QStringLiteral("Das Verzeichnis\r") + path + QStringLiteral("\rkonnte nicht erstellt werden."));
    return exists;
}

bool CheckTargetDirectory(const QString &folder, bool withMessage)
{
    const QString path = IncludeBackslash(folder);
    if (!DirExists(path)) {
        if (withMessage)
            DirectoryNotFoundMessage(path);
        return false;
    }
    const QString probe = path + FreeTempName(path, QStringLiteral(".tmp")) + QStringLiteral(".tmp");
    if (!createEmptyFile(probe)) {
        if (withMessage)
            ErrorMessage(QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + path);
        return false;
    }
    removeFile(probe);
    return true;
}

QString FreeTempName(const QString &folder, const QString &extension)
{
    const QString base = IncludeBackslash(folder);
    const QString ext = EnsureLeadingDot(extension);
    QString name = PadRightChar(QStringLiteral("@kol"), QLatin1Char('0'), 8);
    // The counter has four digits: after '@kol9999' the last name is given back as it is.
    for (int i = 0; i < 10000 && nameTaken(base + name + ext); ++i)
        name = IncrementNumberField(name, 5, 4);
    return name;
}

QString EnsureLeadingDot(const QString &extension)
{
    if (extension.startsWith(QLatin1Char('.')))
        return extension;
    return QLatin1Char('.') + extension;
}

bool DirExistsMsg(const QString &folder, bool withMessage)
{
    const bool exists = DirExists(folder);
    if (!exists && withMessage)
        DirectoryNotFoundMessage(folder);
    return exists;
}

bool FileExistsMsg(const QString &path, bool withMessage)
{
    const bool exists = detail::FileExists(path);
    if (!exists && withMessage)
        ErrorMessage(
            QStringLiteral("Datei\r") + path + QStringLiteral("\r") + QStringLiteral("nicht vorhanden."));
    return exists;
}

#ifndef Q_OS_WIN
namespace {

// The folder itself when it exists, else its nearest existing parent, else the home folder.
QString NearestExistingFolder(const QString &folder)
{
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) {
        QString dir = QDir::cleanPath(folder);
        while (!dir.isEmpty()) {
            if (QFileInfo(dir).isDir())
                return dir;
            const QString parent = QFileInfo(dir).path();
            if (parent == dir)
                break;
            dir = parent;
        }
    }
    return QDir::homePath();
}

} // namespace
#endif

bool PickDirectory(QString &folder)
{
#ifndef Q_OS_WIN
    // A real folder dialog on the remembered folder (or its nearest existing parent, or home); only an
    // absolute folder that exists is taken, never a path made up relative to the working folder.
    PickFolderRequest request;
    request.title = QStringLiteral("Verzeichnis wählen");
    request.initialDir = NearestExistingFolder(folder);
    const std::optional<QString> chosen = ShowPickFolderDialog(request);
    if (!chosen || !QDir::isAbsolutePath(*chosen) || !QFileInfo(*chosen).isDir())
        return false;
    folder = IncludeBackslash(QDir::cleanPath(*chosen));
    return true;
#else
    OpenFileRequest request;
    request.filter = QStringLiteral("*.*") + QLatin1Char('|') + QStringLiteral("*.*");
    request.fileName = folder + QStringLiteral("Verzeichnis wählen");
    request.initialDir = folder;
    const std::optional<QString> chosen = ShowOpenFileDialog(request);
    if (!chosen)
        return false;
    folder = FilePathOf(*chosen);
    return true;
#endif
}

bool PickFile(const QString &title, QString &file, const QString &mask)
{
    QString pattern = mask;
    if (pattern.startsWith(QLatin1Char('.')))
        pattern.prepend(QLatin1Char('*'));
    OpenFileRequest request;
    request.title = title;
    request.filter = pattern + QLatin1Char('|') + pattern;
    request.fileName = file;
    // A wildcard is no extension the dialog could append ("*.*" would name a file "x.*").
    const QString ext = FileExtOf(pattern);
    if (!ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')))
        request.defaultExt = ext;
    const QString folder = FilePathOf(file);
    if (DirExistsMsg(folder, false))
        request.initialDir = folder;
    const std::optional<QString> chosen = ShowOpenFileDialog(request);
    if (!chosen)
        return false;
    file = *chosen;
    return true;
}

} // namespace kol
