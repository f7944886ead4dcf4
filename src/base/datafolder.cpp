// SPDX-License-Identifier: GPL-3.0-or-later
// datafolder.cpp - the data folder from the environment and its private subfolders.
#include "base/datafolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace base {

namespace {

// Guards overridden; DataFolder and SetDataFolder both take it before touching the string.
std::mutex overrideLock;
std::string overridden;  // set by tests only

// Takes HOME when it is an absolute path, else asks the password database for the effective user.
// pw_dir points into buf on the stack, so the returned string has to be a copy. Empty when neither
// source gives a folder.
std::string homeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::string DataFolder()
{
    {
        // Held for the copy of overridden alone; the environment is read after it is released.
        std::lock_guard<std::mutex> hold(overrideLock);
        if (!overridden.empty())
            return overridden;
    }
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative value is passed over as if unset, or the folder would move with the current
    // directory.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/wox";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share/wox";
}

void SetDataFolder(const std::string& path)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    overridden = path;
}

int OpenDataSubfolder(const char* sub, bool create, FolderError* error, int* sysError)
{
    // Fills whichever of the two results the caller asked for and gives -1, so a failing path can
    // return it directly.
    auto failed = [&](FolderError e, int sys) {
        if (error)
            *error = e;
        if (sysError)
            *sysError = sys;
        return -1;
    };
    const std::string data = DataFolder();
    if (data.empty())
        return failed(FolderError::Io, ENOENT);
    const std::string path = data + "/" + sub;
    // With O_NOFOLLOW a symbolic link in the last part of the path is refused; links further up
    // are still followed.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!create)
            return failed(FolderError::None, ENOENT);
        int sys = 0;
        // The data folder comes first, since path lies inside it.
        FolderError e = MakePrivateFolder(data, &sys);
        if (e == FolderError::None)
            e = MakePrivateFolder(path, &sys);
        if (e != FolderError::None)
            return failed(e, sys);
        fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return failed(errno == ELOOP || errno == ENOTDIR ? FolderError::NotFolder : FolderError::Io, errno);
    // Checked on the open folder, so the answer is about what stands there now.
    struct stat st;
    FolderError result = FolderError::None;
    int sys = 0;
    // sys takes errno at once, because the close further down may change it. Mode 0755 has 055 in
    // common with 077, so it is cut to 0700.
    if (fstat(fd, &st) != 0)
        result = FolderError::Io, sys = errno;
    else if (st.st_uid != geteuid())
        result = FolderError::NotOwned;
    else if ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0)
        result = FolderError::Open, sys = errno;
    if (result != FolderError::None) {
        close(fd);
        return failed(result, sys);
    }
    if (error)
        *error = FolderError::None;
    // The caller owns the descriptor and closes it.
    return fd;
}

} // namespace base
