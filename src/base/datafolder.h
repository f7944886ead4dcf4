// SPDX-License-Identifier: GPL-3.0-or-later
// datafolder.h - where the program keeps data of its own ($XDG_DATA_HOME/wox), for code without Qt:
// the journals of in-place saves and the records of saves in progress.
#pragma once

#include "base/privatefolder.h"

#include <string>

namespace base {

// "$XDG_DATA_HOME/wox" when that variable holds an absolute path, else "$HOME/.local/share/wox"
// (the home folder from the password database when HOME is not set).
std::string DataFolder();
// Tests point the data folder elsewhere; "" goes back to the environment.
void SetDataFolder(const std::string& path);

// Opens a subfolder of the data folder (O_RDONLY, close-on-exec) after checking that only the user
// may enter it (owned by the effective user, closed to group and others; an open one of the user's
// is closed). With create, a missing one is made, the data folder too, 0700. -1 when it cannot be
// used: *error says why (None with ENOENT: it does not exist and create was false).
int OpenDataSubfolder(const char* sub, bool create, FolderError* error = nullptr, int* sysError = nullptr);

} // namespace base
