// datafolder.cpp - the data folder from the environment and its private subfolders.
#include "lisp/datafolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

// Guards the override below; readers copy the string while holding it, so a later change can't
// touch a path already handed out.
std::mutex overrideLock;
std::string overridden;  // set by tests only

// Takes HOME only when it is absolute, else the effective user's passwd entry; empty when neither
// gives a folder.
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

// The override wins, then an absolute XDG_DATA_HOME, then the home folder: /srv/d gives
// /srv/d/wox, while HOME=/home/u alone gives /home/u/.local/share/wox. Empty means no folder could
// be determined.
std::string LISP_DataFolder()
{
    {
        std::lock_guard<std::mutex> hold(overrideLock);
        if (!overridden.empty())
            return overridden;
    }
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/wox";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share/wox";
}

// An empty path removes the override, and the environment decides again.
void LISP_SetDataFolder(const std::string& path)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    overridden = path;
}

// Returns a descriptor the caller must close, or -1. With create false, a missing folder gives -1
// with LISP_FolderError::None and ENOENT, so absence can be told from failure.
int LISP_OpenDataSubfolder(const char* sub, bool create, LISP_FolderError* error, int* sysError)
{
    auto failed = [&](LISP_FolderError e, int sys) {
        if (error)
            *error = e;
        if (sysError)
            *sysError = sys;
        return -1;
    };
    const std::string data = LISP_DataFolder();
    if (data.empty())
        return failed(LISP_FolderError::Io, ENOENT);
    const std::string path = data + "/" + sub;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!create)
            return failed(LISP_FolderError::None, ENOENT);
        int sys = 0;
        // The parent has to exist before the subfolder can be made in it.
        LISP_FolderError e = LISP_MakePrivateFolder(data, &sys);
        if (e == LISP_FolderError::None)
            e = LISP_MakePrivateFolder(path, &sys);
        if (e != LISP_FolderError::None)
            return failed(e, sys);
        fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // O_NOFOLLOW and O_DIRECTORY make a symbolic link or plain file at the last component fail
    // with one of these two codes.
    if (fd < 0)
        return failed(errno == ELOOP || errno == ENOTDIR ? LISP_FolderError::NotFolder : LISP_FolderError::Io, errno);
    // Checked on the open folder, so the answer is about what stands there now.
    struct stat st;
    LISP_FolderError result = LISP_FolderError::None;
    int sys = 0;
    // Ownership is settled before the mode is changed. Mode 0755 has group and other bits (055),
    // so it is narrowed to 0700; 0700 is left alone.
    if (fstat(fd, &st) != 0)
        result = LISP_FolderError::Io, sys = errno;
    else if (st.st_uid != geteuid())
        result = LISP_FolderError::NotOwned;
    else if ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0)
        result = LISP_FolderError::Open, sys = errno;
    if (result != LISP_FolderError::None) {
        // The error code is already in sys, since close may overwrite errno.
        close(fd);
        return failed(result, sys);
    }
    if (error)
        *error = LISP_FolderError::None;
    return fd;
}
