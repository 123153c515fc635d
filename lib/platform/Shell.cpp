#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kol {

namespace {

ShellLauncher &launcherSlot()
{
    static ShellLauncher launcher;
    return launcher;
}

constexpr int kSuccess = 42;

int openLocal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return info.dir().exists() ? 2 : 3;
    if (!info.isReadable())
        return 5;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kSuccess : 31;
}

bool isExplorer(const QString &file)
{
    QString name = file;
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(cut + 1);
    return name.compare(QLatin1String("EXPLORER.EXE"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("EXPLORER"), Qt::CaseInsensitive) == 0;
}

// Explorer's own switches ("/n, /e, /select, c:\"): the all-drives view, which is the root here. A folder
// path that merely contains such a word is a folder.
bool isExplorerSwitchLine(const QString &parameters)
{
    const QStringList parts = parameters.split(QLatin1Char(','));
    if (parts.size() < 2)
        return false;
    static const QStringList switches
        = { QStringLiteral("/n"), QStringLiteral("/e"), QStringLiteral("/select"), QStringLiteral("/root") };
    return switches.contains(parts.first().trimmed(), Qt::CaseInsensitive);
}

int realLaunch(const ShellRequest &request)
{
    if (isExplorer(request.file)) {
        // The file manager: a folder as the only parameter opens it; the "all drives" line opens the root.
        QString folder = request.parameters.trimmed();
        if (isExplorerSwitchLine(folder))
            folder = QStringLiteral("/");
        else if (folder.isEmpty())
            folder = QDir::homePath();
        return openLocal(folder);
    }
    const QFileInfo info(request.file);
    if (!info.exists())
        return info.dir().exists() ? 2 : 3;
    if (info.isFile() && info.isExecutable()) {
        const QStringList args = QProcess::splitCommand(request.parameters);
        return QProcess::startDetached(info.absoluteFilePath(), args, request.directory) ? kSuccess : 5;
    }
    return openLocal(request.file);
}

} // namespace

int ShellLaunch(const ShellRequest &request)
{
    if (launcherSlot())
        return launcherSlot()(request);
    return realLaunch(request);
}

ShellLauncher SetShellLauncher(ShellLauncher launcher)
{
    ShellLauncher old = std::move(launcherSlot());
    launcherSlot() = std::move(launcher);
    return old;
}

} // namespace kol
