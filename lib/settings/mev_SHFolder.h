#pragma once

// The per-user data folder of the program. On POSIX the local application data is $XDG_DATA_HOME
// (~/.local/share), the roaming one $XDG_CONFIG_HOME (~/.config), the data of all users the first of
// $XDG_CONFIG_DIRS; folders end with "/" (Windows: "\").

#include <QString>

namespace kol {

// Start-up code: notes once whether a file "Roaming.mev" lies next to the executable.
void InitializeSHFolder();

// The special folder by CSIDL number (lib/platform/UserFolders.h), without trailing separator;
// false and "" when the system names none. The folder is not created.
bool GetSpecialFolder(int csidl, QString &path);
bool GetPersonalFolder(QString &path); // CSIDL 5, the user's documents
bool IsVistaOrLater(); // always true outside Windows
bool RoamingMarkerFound(); // as noted by InitializeSHFolder()

// The data folder, ending with the separator: the special folder (35 for all users, else 26 with the
// roaming marker or before Vista, else 28) + vendorFolder + programFolder, created if missing; only the
// special folder when vendorFolder is empty (nothing created); the executable's folder when the lookup fails.
QString GetDataFolder(bool forAllUsers, const QString &programFolder, const QString &vendorFolder);
QString GetUserDataFolder(const QString &programFolder, const QString &vendorFolder);

} // namespace kol
