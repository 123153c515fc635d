// Copying a file with its time on Windows: through QSaveFile, which gives the target its name only when
// the contents are complete.

#include "sys/kox_sys.h"
#include "sys/kox_sys_p.h"

#include "platform/Exceptions.h"
#include "text/kox_str.h"

#ifdef Q_OS_WIN

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace kol {

// Returns false without touching the target when SameTrimmedText matches source and target, or
// when the source is missing or is a folder. Every other failure throws.
bool CopyFileKeepDate(const QString &source, const QString &target, const CopyProgress &progress)
{
    if (SameTrimmedText(source, target) || !detail::FileExists(source))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(detail::OpenErrorText(source, in.errorString()));
    // The time is read from the open source before any data, so it belongs to the contents that
    // are about to be copied.
    const QDateTime time = in.fileTime(QFileDevice::FileModificationTime);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EFCreateError(detail::CreateErrorText(target, out.errorString()));
    const qint64 total = in.size();
    qint64 copied = 0;
    QElapsedTimer sinceProgress;
    QByteArray block;
    for (;;) {
        // An empty block means either end of file or a read error, and in.error() tells the two
        // apart.
        block = in.read(1 << 20);
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                throw EReadError(detail::ReadErrorText(source, in.errorString()));
            break;
        }
        if (out.write(block) != block.size())
            throw EWriteError(detail::WriteErrorText(target, out.errorString()));
        copied += block.size();
        detail::ReportCopyProgress(progress, sinceProgress, copied, total);
    }
    if (!out.commit())
        throw EWriteError(detail::WriteErrorText(target, out.errorString()));
    QFile done(target);
    // After commit, QSaveFile has renamed and closed its file, so the time needs a second open.
    // Clearing the low second bit gives the 2-second DOS step: 12:34:57 becomes 12:34:56, with the
    // milliseconds dropped. If this fails, the copy keeps its own time and the call still returns
    // true.
    if (done.open(QIODevice::ReadWrite)) {
        QDateTime dos = time.toLocalTime();
        dos.setTime(QTime(dos.time().hour(), dos.time().minute(), dos.time().second() & ~1));
        done.setFileTime(dos, QFileDevice::FileModificationTime);
    }
    return true;
}

// Here the whole copy is made when it is put in place: QSaveFile gives no handle to a finished copy.
class PreparedCopy::FileCopy
{
public:
    QString source;
    QString target;
};

PreparedCopy::PreparedCopy(const QString &source, const QString &target, const CopyFacts &)
    : m_copy(std::make_unique<FileCopy>(FileCopy { source, target }))
{ }

PreparedCopy::~PreparedCopy() = default;

bool PreparedCopy::Prepare(const CopyProgress &)
{
    // Only checks that the source is there; the progress callback is not used.
    m_prepared = detail::FileExists(m_copy->source);
    return m_prepared;
}

void PreparedCopy::Commit()
{
    // The whole copy happens here through CopyFileKeepDate, and its exceptions reach the caller.
    if (m_prepared && !SameTrimmedText(m_copy->source, m_copy->target))
        CopyFileKeepDate(m_copy->source, m_copy->target);
    m_prepared = false;
}

} // namespace kol

#endif
