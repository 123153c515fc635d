#include "engine/BackupRun.h"

#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/PathEncoding.h"

namespace {

// Why a source that is listed cannot be read; only asked for when its time came back as 0.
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

} // namespace

namespace {

// The form in which two texts are the same by SameTrimmedText.
QString extKey(const QString &text)
{
    return kol::TrimBlank(text).toUpper();
}

} // namespace

TBackupRun::TBackupRun(Lists lists, QString zielDir)
    : m_lists(std::move(lists))
    , m_zielDir(std::move(zielDir))
{
    // The extension filter compares trimmed, upper-cased texts: the lines are prepared once, not for
    // every file of the run.
    for (const QString &line : m_lists.ext)
        m_extKeys.insert(extKey(line));
}

void TBackupRun::status(const QString &line)
{
    if (onStatusLine)
        onStatusLine(line);
}

QString TBackupRun::TargetPathOf(const QString &source) const
{
    return m_zielDir + kol::TextAfterColon(source);
}

bool TBackupRun::IsExcluded(const QString &targetPath) const
{
    if (!m_extKeys.isEmpty() && m_extKeys.contains(extKey(kol::FileExtOf(targetPath))))
        return true;
    for (const QString &fragment : m_lists.blacklist) {
        if (!fragment.isEmpty() && targetPath.contains(fragment))
            return true;
    }
    return false;
}

bool TBackupRun::DateiKopierenWennNeuer(const QString &source, const QString &target)
{
    if (isCancelled && isCancelled())
        return false;
    if (onStep)
        onStep();
    if (IsExcluded(target))
        return false;
    const kol::TDateTime s = kol::FileDateTime(source);
    if (s == 0.0) {
        if (onUnreadable && !source.isEmpty())
            onUnreadable(source, unreadableReason(source));
        return false;
    }
    const kol::TDateTime t = kol::FileDateTime(target);
    if (!(s > t))
        return false;
    if (!preview) {
        if (!kol::CreateDirectoryPath(kol::FilePathOf(target), true))
            return false;
        kol::CopyFileTo(source, target, true);
    }
    status(target);
    return true;
}

int TBackupRun::DateiSichern(const QString &source)
{
    return DateiKopierenWennNeuer(source, TargetPathOf(source)) ? 1 : 0;
}

int TBackupRun::VerzeichnisSichern(const QString &folder)
{
    // A blank folder line would list the working folder: never what the user meant.
    if (kol::IsBlank(folder))
        return 0;
    status(folder);
    QStringList *list = fileList ? fileList : &m_ownList;
    QStringList unreadableFolders;
    kol::DateienRekursivToItems(folder, QStringLiteral("*.*"), list, true, &unreadableFolders);
    if (onUnreadable) {
        for (const QString &closed : unreadableFolders)
            onUnreadable(closed, QStringLiteral("Verzeichnis nicht lesbar"));
    }
    if (onRestart)
        onRestart(list->size());
    int sum = 0;
    const qsizetype count = list->size();
    for (qsizetype i = 0; i < count; ++i)
        sum += DateiSichern(list->at(i));
    if (onUnreadable && list->isEmpty() && !kol::DirExists(folder))
        onUnreadable(folder, QStringLiteral("Verzeichnis nicht gefunden"));
    return sum;
}

int TBackupRun::SichernListen()
{
    int n = 0;
    const qsizetype einzelCount = m_lists.einzel.size();
    for (qsizetype i = 0; i < einzelCount; ++i)
        n += DateiSichern(m_lists.einzel.at(i));
    const qsizetype dirCount = m_lists.dirs.size();
    for (qsizetype i = 0; i < dirCount; ++i)
        n += VerzeichnisSichern(m_lists.dirs.at(i));
    return n;
}

QStringList TBackupRun::ClosingLines(int count)
{
    return { kol::RepeatChar(QLatin1Char('-'), 80),
        kol::CountWithNoun(count, QStringLiteral("Datei wurde"), QStringLiteral("Dateien wurden"))
            + QStringLiteral(" gesichert."),
        kol::RepeatChar(QLatin1Char('='), 80) };
}
