/*
 * Picks the program's data folder below a system special folder (all users, roaming or local) and
 * creates its vendor and program subfolders. InitializeSHFolder should run at start-up, because
 * the roaming choice reads a flag that it sets once from a marker file beside the executable;
 * until then the local folder is chosen.
 */
#include "settings/mev_SHFolder.h"

#include "platform/Application.h"
#include "platform/UserFolders.h"
#include "text/kox_str.h"

#include <QDir>
#include <QFileInfo>

namespace kol {

namespace {

// A function-local static, so the flag exists before any start-up code reads or sets it.
bool &roamingMarker()
{
    static bool found = false;
    return found;
}

QString executableFolder()
{
    return FilePathOf(ApplicationFilePath());
}

} // namespace

void InitializeSHFolder()
{
    // Only a file counts; a folder of that name does not.
    roamingMarker() = QFileInfo(executableFolder() + QStringLiteral("Roaming.mev")).isFile();
}

bool GetSpecialFolder(int csidl, QString &path)
{
    path = SpecialFolderPath(csidl);
    return !path.isEmpty();
}

bool GetPersonalFolder(QString &path)
{
    return GetSpecialFolder(CSIDL_PERSONAL, path);
}

bool IsVistaOrLater()
{
    return true;
}

bool RoamingMarkerFound()
{
    return roamingMarker();
}

QString GetDataFolder(bool forAllUsers, const QString &programFolder, const QString &vendorFolder)
{
    int csidl;
    // IsVistaOrLater always returns true here, so only the roaming marker selects the roaming
    // folder over the local one.
    if (forAllUsers)
        csidl = CSIDL_COMMON_APPDATA;
    else if (!IsVistaOrLater() || RoamingMarkerFound())
        csidl = CSIDL_APPDATA;
    else
        csidl = CSIDL_LOCAL_APPDATA;

    QString path;
    if (!GetSpecialFolder(csidl, path) || path.isEmpty())
        return executableFolder();
    const QChar sep = SeparatorOf(PathStyle::Native);
    if (vendorFolder.isEmpty())
        return path + sep;
    // For example, vendor "V" and program "P" give the special folder, then "V", then "P", each
    // followed by the separator.
    QString result = path + sep + vendorFolder + sep;
    if (!programFolder.isEmpty())
        result += programFolder + sep;
    QDir().mkpath(result); // a failure shows later as the settings file's write error
    return result;
}

QString GetUserDataFolder(const QString &programFolder, const QString &vendorFolder)
{
    return GetDataFolder(false, programFolder, vendorFolder);
}

} // namespace kol
