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

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

namespace detail {

// One interval in milliseconds serves every copy in the process, 20 by default. It is returned by
// reference so that SetCopyProgressInterval can overwrite it.
int &CopyProgressInterval()
{
    static int interval = 20;
    return interval;
}

// Throttles the callback. The timer starts on the first call, a report goes out only once the
// interval has passed, and then the timer restarts. With 20 ms, calls at 0, 15 and 25 ms report
// only at 25. With 0, the very first call reports, since an elapsed 0 is not below 0.
void ReportCopyProgress(
    const CopyProgress &progress, QElapsedTimer &sinceLastCall, qint64 copied, qint64 total)
{
    if (!progress)
        return;
    // The first call comes after one interval: a file copied faster than that is never reported.
    if (!sinceLastCall.isValid())
        sinceLastCall.start();
    if (sinceLastCall.elapsed() < CopyProgressInterval())
        return;
    sinceLastCall.start();
    progress(copied, total);
}

// The four error texts below share one form: the file, then the system's or Qt's reason, filled
// into the two %s of Format.
QString OpenErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Datei %s kann nicht geöffnet werden. %s"), { file, reason });
}

QString CreateErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Datei %s kann nicht erstellt werden. %s"), { file, reason });
}

QString ReadErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Fehler beim Lesen der Datei %s. %s"), { file, reason });
}

QString WriteErrorText(const QString &file, const QString &reason)
{
    return Format(QStringLiteral("Fehler beim Schreiben der Datei %s. %s"), { file, reason });
}

} // namespace detail

// A negative interval is stored as 0, which reports on every call. The old value is returned so
// that a caller can restore it.
int SetCopyProgressInterval(int milliseconds)
{
    const int old = detail::CopyProgressInterval();
    detail::CopyProgressInterval() = qMax(0, milliseconds);
    return old;
}

#ifndef Q_OS_WIN

// ---- POSIX ----------------------------------------------------------------------------------------

namespace detail {

// The system's reason for an error number, in the language of the locale when it has one.
QString SystemReason(int error)
{
    // The text of strerror is converted from the local 8-bit encoding, so a translated message
    // keeps its letters.
    return QString::fromLocal8Bit(std::strerror(error));
}

// EncodePath with a shortcut for the common all-ASCII path, whose bytes are its characters: the backup
// run encodes two paths per file, and the general encoder appends byte by byte.
QByteArray NativePath(const QString &path)
{
    // Any UTF-16 unit of 0x80 or more, surrogate halves included, sends the whole path to
    // EncodePath. Below that, toLatin1 yields exactly the ASCII bytes.
    const char16_t *s = reinterpret_cast<const char16_t *>(path.utf16());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] >= 0x80)
            return EncodePath(path);
    }
    return path.toLatin1();
}

bool StatPath(const QByteArray &path, struct stat &st)
{
    // An empty path gives false without any call. stat follows links, so a link answers with what
    // it leads to.
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0;
}

// The DOS form of a file time: local time, seconds floored to the 2-second step, years 1980 to 2107.
bool DosLocalTime(time_t seconds, struct tm &local)
{
    // False when localtime_r fails or when the local year lies outside 1980 to 2107; such files
    // have no DOS time.
    if (!localtime_r(&seconds, &local))
        return false;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return false;
    // A leap second (tm_sec 60) is first capped to 59. Then the low bit is cleared, so 37 becomes
    // 36 and 59 becomes 58.
    local.tm_sec = qMin(local.tm_sec, 59) & ~1;
    return true;
}

} // namespace detail

namespace {

using detail::DosLocalTime;
using detail::NativePath;
using detail::StatPath;
using detail::SystemReason;

// 0.0 stands for no DOS time: either out of range or a date that TryEncodeDate refuses. Otherwise
// the result is the date plus the already floored time of day.
TDateTime dosDateTimeOf(time_t seconds)
{
    struct tm local;
    if (!DosLocalTime(seconds, local))
        return 0.0;
    TDateTime date = 0.0;
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date))
        return 0.0;
    return date + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec);
}

// Whether the effective user may read the file. Root reads everything, and the owner's own read bit
// decides for the owner; only the other cases need the system's check (groups, access lists).
bool readableByUs(int folder, const QByteArray &path, const struct stat &st)
{
    static const uid_t effectiveUser = ::geteuid();
    if (effectiveUser == 0)
        return true;
    // For the owner, only the owner's read bit counts, even where the group or other bits would
    // allow reading.
    if (st.st_uid == effectiveUser)
        return (st.st_mode & S_IRUSR) != 0;
    return ::faccessat(folder, path.constData(), R_OK, AT_EACCESS) == 0;
}

// Lists the regular files under a folder recursively, skipping names that begin with a dot and
// folders named .svn. Each folder is entered at most once, known by device and inode, so link
// cycles end. The subfolders of a folder are walked before its own files are appended, so files
// deeper down come first in the list.
class DirectoryWalker
{
public:
    // "*.*" and "*" skip fnmatch altogether, so "*.*" here also lists names without a dot, which
    // fnmatch itself would not match.
    DirectoryWalker(const QString &mask, QStringList &list, QStringList *unreadable)
        : m_mask(EncodePath(mask))
        , m_matchAll(mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        , m_list(list)
        , m_unreadable(unreadable)
    { }

    // A folder that is never entered (also where a link leads to it); its skip is recorded.
    void Exclude(const QString &folder, bool *skipped)
    {
        // stat follows links, so the excluded folder is known by device and inode and is skipped
        // whatever path leads to it. An empty path, or one that is not a folder, leaves nothing
        // excluded, and a later call replaces the earlier one.
        struct stat st;
        if (!folder.isEmpty() && StatPath(NativePath(IncludeBackslash(folder)), st) && S_ISDIR(st.st_mode)) {
            m_excluded = { st.st_dev, st.st_ino };
            m_hasExcluded = true;
            m_excludedSkipped = skipped;
        }
    }
    void CountHiddenIn(qsizetype *hidden) { m_hidden = hidden; }

    void Walk(const QByteArray &baseBytes, const QString &base)
    {
        if (baseBytes.isEmpty())
            return;
        // O_DIRECTORY makes a plain file fail with ENOTDIR, and open follows a link that leads to
        // a folder.
        const int fd = ::open(baseBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A folder that is there but closed to us would otherwise vanish from the run unnoticed.
            if (m_unreadable && errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
                m_unreadable->append(base);
            return;
        }
        struct stat st;
        // The base folder itself also goes into the visited set, before the exclusion test.
        if (::fstat(fd, &st) != 0 || !m_visited.insert({ st.st_dev, st.st_ino }).second) {
            ::close(fd); // a folder already entered (a link cycle or a second link to it)
            return;
        }
        if (m_hasExcluded && st.st_dev == m_excluded.first && st.st_ino == m_excluded.second) {
            ::close(fd);
            if (m_excludedSkipped)
                *m_excludedSkipped = true;
            return;
        }
        // On success fdopendir owns fd, and closedir closes it; fd is closed here only when
        // fdopendir fails.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        // Names are gathered and the stream is closed before any recursion, so the number of open
        // descriptors does not grow with the depth of the tree.
        std::vector<std::string> folders;
        std::vector<std::string> files;
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            // Hidden entries are neither listed nor entered. The count leaves out "." and "..", so
            // ".x" counts and ".." does not.
            if (name[0] == '.') { // hidden, and "." and ".."
                if (m_hidden && name[1] != 0 && !(name[1] == '.' && name[2] == 0))
                    ++*m_hidden;
                continue;
            }
            // Some file systems report DT_UNKNOWN, and links need the type of their target.
            // fstatat follows the link, so a link to a folder is walked like the folder itself.
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat target;
                if (::fstatat(::dirfd(dir), name, &target, 0) != 0)
                    continue; // a dangling link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            // The mask filters files only; every folder is walked.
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
            // The subfolder's path is built from the raw bytes read from disk, not re-encoded from
            // the decoded name, so it opens the same entry.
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
    // Lives for the whole walk, so a folder reached twice by any path is entered once.
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::pair<dev_t, ino_t> m_excluded = {};
    bool m_hasExcluded = false;
    bool *m_excludedSkipped = nullptr;
    qsizetype *m_hidden = nullptr;
};

// Makes each missing level in turn with mode 0777 less the umask; EEXIST is tolerated and the
// final stat decides. A path that already exists is answered at once by whether it is a folder.
// For "/a//b/" the prefixes tried are "/a" and "/a//b"; "/a/" and the whole path end in a
// separator and are skipped.
bool makeDirectoryChain(const QByteArray &path)
{
    struct stat st;
    if (StatPath(path, st))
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
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

} // namespace

namespace detail {

bool RunsAsRoot()
{
    // Read once per process, so a later change of the effective user is not seen.
    static const bool root = ::geteuid() == 0;
    return root;
}

// Read once (the program never changes it): from /proc where it can, because asking umask() means
// setting it, which would race with files created meanwhile on other threads.
mode_t ProcessUmask()
{
    static const mode_t mask = [] {
        // The "e" mode opens the file close-on-exec (a glibc extension), and the Umask line is
        // parsed as octal.
        if (FILE *status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
            while (!found && std::fgets(line, sizeof line, status))
                found = std::sscanf(line, "Umask: %o", &value) == 1;
            std::fclose(status);
            if (found)
                return mode_t(value);
        }
        // Without /proc, the mask is read by setting it and putting it straight back.
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

bool MakeDirectoryChain(const QString &folder)
{
    return makeDirectoryChain(EncodePath(folder));
}

// Any kind of entry counts. A link counts by its target, so a dangling link is reported as not
// there.
bool PathExists(const QString &path)
{
    struct stat st;
    return StatPath(NativePath(path), st);
}

// Anything that is not a folder counts, including device nodes, sockets and FIFOs.
bool FileExists(const QString &path)
{
    struct stat st;
    return StatPath(NativePath(path), st) && !S_ISDIR(st.st_mode);
}

} // namespace detail

// Appends unless clear is set, so several folders can be gathered into one list. The base is
// prefixed to every path found.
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

// The list is cleared, but report.hidden is only added to and report.unreadableFolders only
// appended to. A caller that reuses the report must reset them.
void ListFolderFiles(
    const QString &folder, QStringList &list, const QString &excludedFolder, ListingReport &report)
{
    list.clear();
    const QString base = IncludeBackslash(folder);
    DirectoryWalker walker(QStringLiteral("*.*"), list, &report.unreadableFolders);
    walker.Exclude(excludedFolder, &report.excludedSkipped);
    walker.CountHiddenIn(&report.hidden);
    walker.Walk(EncodePath(base), base);
}

namespace {

// The stamp of a file found by stat: readable tells whether we may read it (asked only when needed).
template <typename Readable> FileStamp stampOf(const struct stat &st, Readable readable)
{
    // A folder, device or other non-regular entry gives the default stamp, and readable is asked
    // only for regular files. The size is set even when the file cannot be read; the time is set
    // only when it can.
    FileStamp stamp;
    if (!S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    if (!readable())
        return stamp;
    stamp.readable = true;
    stamp.time = dosDateTimeOf(st.st_mtim.tv_sec);
    if (stamp.time == 0.0) {
        // Outside the DOS years: the exact time, as the copy keeps it.
        struct tm local;
        const time_t seconds = st.st_mtim.tv_sec;
        if (localtime_r(&seconds, &local)) {
            // floor keeps times before the epoch on the right local day: one second before it,
            // with offset 0, gives days -1 and secondsOfDay 86399.
            const double days = std::floor(double(seconds + local.tm_gmtoff) / 86400.0);
            const double secondsOfDay = double(seconds + local.tm_gmtoff) - days * 86400.0;
            // The nanoseconds are kept, so an exact stamp matches the time that ApplyTimeAndMode
            // leaves on a copy outside the DOS years.
            stamp.time = days + 25569.0 + (secondsOfDay + st.st_mtim.tv_nsec / 1e9) / 86400.0;
        }
        stamp.exact = true;
    }
    return stamp;
}

} // namespace

FileStamp FileStampOf(const QString &path)
{
    const QByteArray bytes = NativePath(path);
    struct stat st;
    if (!StatPath(bytes, st))
        return FileStamp();
    // The lambda defers the access check until the entry is known to be a regular file.
    return stampOf(st, [&] { return readableByUs(AT_FDCWD, bytes, st); });
}

std::shared_ptr<const FolderHandle> FolderHandle::Open(const QString &folder, int *error)
{
    const int fd
        = ::open(NativePath(IncludeBackslash(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (error)
        *error = fd < 0 ? errno : 0;
    if (fd < 0)
        return nullptr;
    struct stat st;
    qint64 group = -1;
    // This is the group that a new file in this folder gets: the folder's own group when setgid is
    // set, otherwise the effective group, and -1 when fstat fails. ApplyTimeAndMode compares it
    // with the source's group to skip fchown.
    if (::fstat(fd, &st) == 0)
        group = (st.st_mode & S_ISGID) != 0 ? qint64(st.st_gid) : qint64(::getegid());
    return std::shared_ptr<const FolderHandle>(new FolderHandle(fd, group));
}

FolderHandle::~FolderHandle()
{
    ::close(m_descriptor);
}

FileStamp FileStampIn(const FolderHandle *folder, const QString &path)
{
    // Without a folder handle, the whole path is looked up.
    if (!folder)
        return FileStampOf(path);
    const QByteArray bytes = NativePath(path);
    // Only the last component is looked up, relative to the handle; the rest of the path is not
    // checked against the folder. A path ending in '/' has no name and gives the default stamp.
    const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
    struct stat st;
    if (name.isEmpty() || ::fstatat(folder->Descriptor(), name.constData(), &st, 0) != 0)
        return FileStamp();
    return stampOf(st, [&] { return readableByUs(folder->Descriptor(), name, st); });
}

bool CreateMirroredDirectory(const QString &folder, const QString &sourceFolder)
{
    const QByteArray target = NativePath(IncludeBackslash(folder));
    if (target.isEmpty())
        return false;
    // The folders that are missing, found from the end: usually only the last one or two, so each
    // level costs one lookup, not one for every level above it.
    struct stat st;
    // For "/b/x/y/" where only "/b" exists, the loop tries "/b/x/y", then "/b/x", then finds "/b"
    // and stops, leaving 6 and 4. The loop ends at position 0, so the root is never tried.
    std::vector<qsizetype> missing; // the positions of the separators that end them, deepest first
    for (qsizetype end = target.size() - 1; end > 0; end = target.lastIndexOf('/', end - 1)) {
        if (target.at(end - 1) == '/')
            continue; // a doubled separator ends no folder of its own
        // An existing level that is not a folder makes the whole call fail.
        if (StatPath(target.left(end), st)) {
            if (!S_ISDIR(st.st_mode))
                return false;
            break;
        }
        missing.push_back(end);
    }
    if (missing.empty())
        return true;
    const QByteArray source = NativePath(IncludeBackslash(sourceFolder));
    // Folder k of the target mirrors the source folder with as many components cut off its end.
    const bool mirrors = target.endsWith(source);
    std::reverse(missing.begin(), missing.end()); // made from the top down
    for (const qsizetype end : missing) {
        const QByteArray prefix = target.left(end);
        // Each folder is created owner-only and then given its mode by chmod, so the umask does
        // not cut the mode that is copied.
        if (::mkdir(prefix.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        // The mode (and as root the owner) of the source folder it mirrors; the owner keeps rwx.
        const qsizetype rest = target.size() - end; // bytes of the target after this folder
        // Without a model, the folder gets what mkdir with 0777 would give under the umask.
        mode_t mode = 0777 & ~detail::ProcessUmask();
        if (mirrors && rest < source.size()) {
            struct stat model;
            const QByteArray modelPath = source.left(source.size() - rest);
            if (StatPath(modelPath, model) && S_ISDIR(model.st_mode)) {
                // Setuid and setgid bits are not carried over.
                mode = model.st_mode & 01777; // with the sticky bit: no more rights to delete than there
                // A refused chown is ignored, and the folder keeps its creator as owner.
                if (detail::RunsAsRoot() && ::chown(prefix.constData(), model.st_uid, model.st_gid) != 0) { }
            }
        }
        if (::chmod(prefix.constData(), mode | S_IRWXU) != 0) { } // a file system without modes keeps its own
    }
    // Success means that the whole target is now a folder.
    return StatPath(target, st) && S_ISDIR(st.st_mode);
}

int FlushFileSystemOf(const QString &folder)
{
    const int fd
        = ::open(NativePath(IncludeBackslash(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // syncfs flushes the whole file system the folder lies on, not just this folder. The result is
    // 0 or the errno of open or syncfs.
    const int result = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

bool IsSameOrInsideFolder(const QString &path, const QString &folder)
{
    const auto real = [](const QString &p) -> QByteArray {
        // realpath resolves links, "." and "..". A path that does not exist gives an empty result,
        // and so false.
        char *resolved = ::realpath(NativePath(p).constData(), nullptr);
        if (!resolved)
            return {};
        QByteArray result(resolved);
        std::free(resolved);
        return result;
    };
    const QByteArray inner = real(path);
    const QByteArray outer = real(folder);
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    // The appended '/' keeps "/a/bc" from counting as inside "/a/b", and "/" contains every path.
    return inner == outer || outer == "/" || inner.startsWith(QByteArray(outer + '/'));
}

bool IgnoresLetterCase(const QString &folder)
{
    const QByteArray base = NativePath(IncludeBackslash(folder));
    // The process id keeps two probing processes apart. The lowercase name is created; if the
    // uppercase name then answers, the folder ignores case.
    const QByteArray lower = base + ".kolcase~" + QByteArray::number(qint64(::getpid()));
    const QByteArray upper = base + ".KOLCASE~" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(lower.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // A folder where the probe cannot be created is reported as telling case apart.
    if (fd < 0)
        return false;
    ::close(fd);
    struct stat st;
    const bool ignores = ::lstat(upper.constData(), &st) == 0;
    ::unlink(lower.constData());
    return ignores;
}

QStringList EntryNamesOf(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(NativePath(IncludeBackslash(folder)).constData());
    if (!dir)
        return names;
    // All entries except "." and ".." are listed, hidden ones included. A folder that cannot be
    // opened gives an empty list.
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names << DecodePath(name, qsizetype(std::strlen(name)));
    }
    ::closedir(dir);
    return names;
}

TDateTime FileDateTime(const QString &path)
{
    const QByteArray bytes = NativePath(path);
    struct stat st;
    // Returns 0.0 for a missing, non-regular or unreadable file, and also outside the DOS years;
    // unlike stampOf, there is no exact fallback here.
    if (!StatPath(bytes, st) || !S_ISREG(st.st_mode))
        return 0.0;
    if (!readableByUs(AT_FDCWD, bytes, st))
        return 0.0;
    return dosDateTimeOf(st.st_mtim.tv_sec);
}

bool DirExists(const QString &folder)
{
    struct stat st;
    return StatPath(NativePath(IncludeBackslash(folder)), st) && S_ISDIR(st.st_mode);
}

bool DeleteFileIfPresent(const QString &path)
{
    // A folder counts as absent here and gives true. The result of unlink is not used; a second
    // look decides.
    if (!detail::FileExists(path))
        return true;
    ::unlink(EncodePath(path).constData());
    return !detail::FileExists(path);
}

namespace {

// Creates the probe as an empty file and closes it; false when either fails.
bool createEmptyFile(const QString &path)
{
    // O_EXCL fails on any existing name, a dangling link included, so the probe never reuses an
    // entry. The mode 0666 is reduced by the umask.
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
    // DosDateTimeOf is applied to the local time, and FileStampOf below treats 0.0 as no DOS time.
    return DosDateTimeOf(info.lastModified().toLocalTime());
}

// Follows the same order as the POSIX walker: subfolders first, then the files matching mask.
// Folders are known by their lowercased canonical path, so a folder reached twice, or by another
// letter case, is entered once. Hidden folders and those named .svn are skipped.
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
    // The mask is used as a Qt name filter, and without QDir::Hidden, Qt leaves hidden files out.
    const QFileInfoList files = dir.entryInfoList(QStringList { mask }, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &f : files)
        list.append(base + f.fileName());
}

bool createEmptyFile(const QString &path)
{
    QFile f(path);
    // NewOnly fails when the name already exists, as O_EXCL does.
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
    // unreadableFolders is never filled here.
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

FileStamp FileStampOf(const QString &path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    // Readability comes from QFileInfo. The time is set only for a readable file, falling back to
    // the exact local time outside the DOS range.
    stamp.readable = info.isReadable();
    if (stamp.readable) {
        stamp.time = windowsFileTime(info);
        if (stamp.time == 0.0) {
            stamp.time = FromQDateTime(info.lastModified().toLocalTime());
            stamp.exact = true;
        }
    }
    return stamp;
}

// Here every call looks a file up by its whole path.
std::shared_ptr<const FolderHandle> FolderHandle::Open(const QString &, int *error)
{
    // Returns ENOSYS and no handle; FileStampIn then falls back to the whole path.
    if (error)
        *error = ENOSYS;
    return nullptr;
}

FolderHandle::~FolderHandle() = default;

FileStamp FileStampIn(const FolderHandle *, const QString &path)
{
    return FileStampOf(path);
}

void ListFolderFiles(
    const QString &folder, QStringList &list, const QString &excludedFolder, ListingReport &report)
{
    list.clear();
    std::set<QString> visited;
    // The excluded folder is put into visited in advance, so listWindows never enters it. The
    // report is left as it is.
    if (!excludedFolder.isEmpty())
        visited.insert(QFileInfo(excludedFolder).canonicalFilePath().toLower());
    listWindows(IncludeBackslash(folder), QStringLiteral("*.*"), list, visited);
    Q_UNUSED(report);
}

bool CreateMirroredDirectory(const QString &folder, const QString &sourceFolder)
{
    Q_UNUSED(sourceFolder);
    // The mode of the source folder is not mirrored here.
    return detail::MakeDirectoryChain(folder);
}

int FlushFileSystemOf(const QString &folder)
{
    Q_UNUSED(folder);
    // Nothing is flushed, and 0 reports success.
    return 0;
}

bool IsSameOrInsideFolder(const QString &path, const QString &folder)
{
    const QString inner = QFileInfo(path).canonicalFilePath().toLower();
    const QString outer = QFileInfo(folder).canonicalFilePath().toLower();
    // Letter case is ignored in the comparison, and '/' is the separator of canonical paths.
    return !inner.isEmpty() && !outer.isEmpty()
        && (inner == outer || inner.startsWith(outer + QLatin1Char('/')));
}

bool IgnoresLetterCase(const QString &folder)
{
    Q_UNUSED(folder);
    // Assumed true for every Windows folder, without probing.
    return true;
}

QStringList EntryNamesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

#endif

// ---- Both systems -----------------------------------------------------------------------------------

bool CopyFileTo(const QString &source, const QString &target, bool overwrite, const CopyProgress &progress)
{
    // Without overwrite, an existing target gives false and is left as it is. A folder does not
    // count as existing, so the copy is attempted and fails there.
    if (overwrite || !detail::FileExists(target))
        return CopyFileKeepDate(source, target, progress);
    return false;
}

bool CreateDirectoryPath(const QString &folder, bool withMessage)
{
    // Blank input gives false at once, and the path gets its separator before it is tested.
    QString path = TrimBlank(folder);
    if (path.isEmpty())
        return false;
    path = IncludeBackslash(path);
    if (DirExists(path))
        return true;
    // Exceptions from the creation are swallowed. Whether the folder exists afterwards, checked
    // after ProcessMessages, is the only result.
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
    // FreeTempName returns the name without its extension, so .tmp is appended again. The probe is
    // created exclusively and removed at once.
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
    // The search starts from "@kol" padded by PadRightChar and counts up the four-digit field with
    // IncrementNumberField until base + name + ext is free.
    QString name = PadRightChar(QStringLiteral("@kol"), QLatin1Char('0'), 8);
    // The counter has four digits: after '@kol9999' the last name is given back as it is.
    for (int i = 0; i < 10000 && nameTaken(base + name + ext); ++i)
        name = IncrementNumberField(name, 5, 4);
    return name;
}

QString EnsureLeadingDot(const QString &extension)
{
    // "tmp" becomes ".tmp", and an empty extension becomes ".".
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
    // Relative or empty input goes straight to the home folder. Otherwise the loop climbs: for
    // "/a/b/c" with only "/a" existing, "/a/b/c" and "/a/b" fail and "/a" is returned. At "/",
    // path() returns the same value and the loop ends.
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
    // A cancelled dialog, a relative answer, or one that is not an existing folder leaves folder
    // unchanged.
    if (!chosen || !QDir::isAbsolutePath(*chosen) || !QFileInfo(*chosen).isDir())
        return false;
    folder = IncludeBackslash(QDir::cleanPath(*chosen));
    return true;
#else
    // On Windows an open-file dialog stands in for the folder picker. It starts in folder with a
    // name prefilled, and the folder of the chosen file is taken.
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
    // ".txt" becomes "*.txt", and the same pattern fills both parts of the filter.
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
    // The starting folder is set only when the file's folder exists, and no message is shown.
    if (DirExistsMsg(folder, false))
        request.initialDir = folder;
    const std::optional<QString> chosen = ShowOpenFileDialog(request);
    if (!chosen)
        return false;
    file = *chosen;
    return true;
}

} // namespace kol
