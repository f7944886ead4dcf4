// SPDX-License-Identifier: GPL-3.0-or-later
// privatefolder.h - folders only their user may enter: state, recovery, journal and trust data.
//
// Plain POSIX, so the interpreter's tools can use it as well as the editor.
#pragma once

#include <string>

namespace base {

enum class FolderError {
    None,
    NotFolder,  // something else, or a link, stands at the path
    NotOwned,   // the folder belongs to another user (root running with a user's folders, say)
    Open,       // group or others may enter it and it cannot be closed to them
    Io,         // it could not be made; errno is kept
};

// Makes the folder with mode 0700 when missing (parents as mkdir -p, 0700 too), then checks
// that it is a real folder, not a link, owned by the effective user, and closed to group and
// others; an open folder of the user's is closed with chmod. None when the folder may be used.
FolderError MakePrivateFolder(const std::string& path, int* sysError = nullptr);

} // namespace base
