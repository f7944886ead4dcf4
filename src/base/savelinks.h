// SPDX-License-Identifier: GPL-3.0-or-later
// savelinks.h - finding the folder and the name a save writes to, following symbolic links only
// where a shared folder allows it.
//
// The path is walked one name at a time, each folder opened before the next name is looked up, so
// what is checked is what gets written. A symbolic link that sits in a sticky folder anyone may
// write to (/tmp and its like) is followed only when it belongs to the saving user or to the
// folder's owner - the rule of the kernel's fs.protected_symlinks, which never gets to apply when
// a program resolves links itself. Every link on the way is checked, not only the last one.
#pragma once

#include "base/savefile.h"

#include <string>

namespace base {

struct SaveTarget {
    SaveTarget() = default;
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;
    ~SaveTarget();

    int dirFd = -1;       // the folder, opened as a path (O_PATH) for the *at calls
    std::string folder;   // its absolute path with every link resolved ("." when the working
                          // folder has no name any more)
    std::string name;     // the name in the folder: the file, which need not exist; never a link
    std::string path() const { return folder == "/" ? "/" + name : folder + "/" + name; }
};

// Fills target for path. None, or the reason it cannot be saved: LinkRefused for a link that a
// shared folder does not let the user follow, NoFolder when a folder on the way is missing,
// Folder when the path names a folder; other failures as Io with *sysError.
SaveError FindSaveTarget(const std::string& path, SaveTarget& target, int* sysError);

// True when a link owned by linkOwner, standing in a folder with this mode and owner, may be
// followed by the effective user.
bool MayFollowLink(unsigned folderMode, unsigned folderOwner, unsigned linkOwner);

} // namespace base
