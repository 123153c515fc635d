#pragma once

#include <QString>

namespace kol {

// Folder identifiers, numbered as the Windows shell numbers them.
enum Csidl : int {
    CSIDL_PERSONAL = 0x05,
    CSIDL_MYMUSIC = 0x0D,
    CSIDL_MYVIDEO = 0x0E,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_MYPICTURES = 0x27,
};

// The folder's current path without a trailing separator, not created; "" when the system names none.
// POSIX: documents, pictures, music, videos from the desktop's user folders; roaming application data
// $XDG_CONFIG_HOME (~/.config); local application data $XDG_DATA_HOME (~/.local/share); data of all
// users the first of $XDG_CONFIG_DIRS (/etc/xdg).
QString SpecialFolderPath(int csidl);

} // namespace kol
