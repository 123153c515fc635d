#pragma once

// Helpers shared by the parts of kox_sys; not part of the library's interface.

#include <QString>

namespace kol::detail {

// Creates the folder and every missing parent; true when it exists afterwards. Reports nothing.
bool MakeDirectoryChain(const QString &folder);
// Any entry of that name exists (links followed).
bool PathExists(const QString &path);
// A file (not a folder) of that name exists (links followed).
bool FileExists(const QString &path);

} // namespace kol::detail
