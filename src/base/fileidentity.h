// SPDX-License-Identifier: GPL-3.0-or-later
// fileidentity.h - file identity: whether two path names lead to the same file on disk.
#pragma once

#include <sys/types.h>

#include <string>

namespace base {

// What a path name leads to. Two names are the same file when both exist and share device and
// inode (hard links, symbolic links, ".", ".." and relative names all meet there); a name that
// leads to nothing (a deleted file, a loop of symbolic links) is compared by its path, made
// absolute and cleaned, with the symbolic links of its folder resolved.
struct FileIdentity {
    bool hasInode = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string path;  // filled only when there is no inode to compare

    static FileIdentity Of(const std::string& name);
    bool SameFile(const FileIdentity& other) const;
};

// The cleaned absolute form of a name, its folder's symbolic links resolved where they can be.
std::string NormalPath(const std::string& name);

// True when both names lead to the same file.
bool SameFile(const std::string& a, const std::string& b);

// An absolute path without empty, "." and ".." parts, nor a slash at the end ("/.." is "/").
std::string CleanPath(const std::string& absolute);

} // namespace base
