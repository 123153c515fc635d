#pragma once

// What the fault tests of large copies share: a large file whose blocks all differ, a byte comparison
// that does not hold files in memory, and a look at a child's copy in progress.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace kol::test {

inline constexpr qint64 kMiB = 1024 * 1024;

// One MiB block of the large test file: every block differs, so a misplaced block is noticed.
inline QByteArray block(qint64 index, char salt)
{
    QByteArray b(kMiB, char((index * 7 + salt) & 0xff));
    const QByteArray stamp = QByteArray::number(index) + ':' + salt;
    b.replace(0, stamp.size(), stamp);
    return b;
}

inline bool writeLargeFile(const QString &path, qint64 size, char salt, const QDateTime &mtime)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (qint64 i = 0; i < size / kMiB; ++i) {
        if (f.write(block(i, salt)) != kMiB)
            return false;
    }
    f.close();
    return f.open(QIODevice::ReadWrite) && f.setFileTime(mtime, QFileDevice::FileModificationTime);
}

// Byte comparison in blocks, without holding either file in memory.
inline bool sameContents(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(4 * kMiB) != fb.read(4 * kMiB))
            return false;
    }
    return true;
}

inline qint64 sizeOf(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// The size of the child's copy of target in progress: the named temporary file beside the target, or
// an unnamed file (O_TMPFILE) in the target's folder that the child holds open; -1 when there is none.
inline qint64 copyInProgress(pid_t pid, const QString &target)
{
    const QFileInfo info(target);
    const qint64 named = sizeOf(QFile::encodeName(
        info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".kolcopy~")));
    if (named >= 0)
        return named;
    const QByteArray unnamedPrefix = QFile::encodeName(QDir::cleanPath(info.path())) + "/#";
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries
        = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        const QByteArray link = QFile::encodeName(fds + QLatin1Char('/') + fd);
        char buffer[4096];
        const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
        if (n > 0 && QByteArray(buffer, n).startsWith(unnamedPrefix))
            return sizeOf(link);
    }
    return -1;
}

// True once the child's copy of target has grown to minSize (its size then in *grownTo), or when the
// child has ended: the predicate of a QTRY_ wait.
inline bool copyReached(const QProcess &p, const QString &target, qint64 minSize, qint64 *grownTo)
{
    *grownTo = copyInProgress(pid_t(p.processId()), target);
    return *grownTo >= minSize || p.state() == QProcess::NotRunning;
}

} // namespace kol::test
