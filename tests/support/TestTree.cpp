#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kol::test {

bool TestTree::createFile(const QString &path, const QByteArray &data, const QDateTime &time)
{
    if (!createDir(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    if (!time.isValid())
        return true;
    // The time is set on a file opened again, so that the close of the write cannot change it.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

bool TestTree::createDir(const QString &path)
{
    return QDir().mkpath(path);
}

QByteArray TestTree::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace kol::test
