/*
 * Maps Windows shell folder identifiers to paths on a POSIX desktop. The four user document
 * folders come from Qt's writable standard locations. The per-user application-data folders come
 * from the XDG variables, falling back to a folder below home. The all-users folder is the first
 * entry of $XDG_CONFIG_DIRS, and an unknown identifier gives "".
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace kol {

namespace {

QString xdg(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value counts as unset, so XDG_CONFIG_HOME=cfg gives ~/.config.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = QDir::homePath();
    // Without a home directory there is no fallback, and the empty result means the system names
    // no folder.
    if (home.isEmpty())
        return QString();
    return QDir::cleanPath(home + QLatin1Char('/') + fallbackBelowHome);
}

QString standard(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

QString SpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_PERSONAL:
        return standard(QStandardPaths::DocumentsLocation);
    case CSIDL_MYPICTURES:
        return standard(QStandardPaths::PicturesLocation);
    case CSIDL_MYMUSIC:
        return standard(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return standard(QStandardPaths::MoviesLocation);
    case CSIDL_APPDATA:
        return xdg("XDG_CONFIG_HOME", QStringLiteral(".config"));
    case CSIDL_LOCAL_APPDATA:
        return xdg("XDG_DATA_HOME", QStringLiteral(".local/share"));
    case CSIDL_COMMON_APPDATA: {
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        // Only the first colon-separated entry counts: "/opt/xdg:/etc/xdg" gives /opt/xdg, and an
        // unset variable leaves the first entry empty and gives /etc/xdg.
        const QString first = dirs.section(QLatin1Char(':'), 0, 0);
        return first.isEmpty() ? QStringLiteral("/etc/xdg") : QDir::cleanPath(first);
    }
    default:
        return QString();
    }
}

} // namespace kol
