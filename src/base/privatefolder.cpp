// SPDX-License-Identifier: GPL-3.0-or-later
// privatefolder.cpp - making and checking folders that only their user may enter.
#include "base/privatefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

namespace {

bool makePath(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

FolderError MakePrivateFolder(const std::string& path, int* sysError)
{
    auto failed = [sysError](FolderError e, int sys) {
        if (sysError)
            *sysError = sys;
        return e;
    };
    if (path.empty())
        return failed(FolderError::Io, ENOENT);
    if (!makePath(path))
        return failed(FolderError::Io, errno);
    // Opened without following a link, so the checks and the chmod apply to what stands there.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(errno == ELOOP || errno == ENOTDIR ? FolderError::NotFolder : FolderError::Io, errno);
    struct stat st;
    FolderError result = FolderError::None;
    int sys = 0;
    if (fstat(fd, &st) != 0) {
        result = FolderError::Io, sys = errno;
    } else if (st.st_uid != geteuid()) {
        result = FolderError::NotOwned;
    } else if ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0) {
        result = FolderError::Open, sys = errno;
    }
    close(fd);
    return failed(result, sys);
}

} // namespace base
