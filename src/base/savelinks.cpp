// SPDX-License-Identifier: GPL-3.0-or-later
// savelinks.cpp - walking a save's path name by name, links checked as the kernel would.
#include "base/savelinks.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace base {

namespace {

// Turns a path into an open folder descriptor and one final name. FindSaveTarget keeps the names
// still to walk in a queue; entering a folder moves target.dirFd and target.folder on together,
// and a link's text is split and put back at the front of the queue, so its names pass the same
// checks. MayFollowLink decides on a link before its text is read. On success the descriptor stays
// open for SaveTarget's destructor to close; on failure it is closed and set to -1.
const int maxLinks = 40;  // as the kernel: more is a loop

// Splits a path into its names; empty names (doubled slashes) are dropped.
void pushNames(std::deque<std::string>& names, const std::string& path, bool front)
{
    // Gathered apart first, so that a front insert keeps their order: "b/c" put before a waiting d
    // gives b, c, d.
    std::deque<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    if (front)
        names.insert(names.begin(), parts.begin(), parts.end());
    else
        names.insert(names.end(), parts.begin(), parts.end());
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder)
{
    // The root is its own parent, as ".." is there; "." has no known name to shorten.
    if (folder == "/" || folder == ".")
        return folder;
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

} // namespace

SaveTarget::~SaveTarget()
{
    if (dirFd >= 0)
        close(dirFd);
}

bool MayFollowLink(unsigned folderMode, unsigned folderOwner, unsigned linkOwner)
{
    // Both bits are needed. In a root-owned folder of mode 1777, root's links and the user's own
    // are followed, a third user's are not.
    const bool shared = (folderMode & S_ISVTX) && (folderMode & S_IWOTH);
    return !shared || linkOwner == geteuid() || linkOwner == folderOwner;
}

SaveError FindSaveTarget(const std::string& path, SaveTarget& target, int* sysError)
{
    *sysError = 0;
    if (target.dirFd >= 0)
        close(target.dirFd);
    target.dirFd = -1;
    if (path.empty()) {
        *sysError = ENOENT;
        return SaveError::NoFolder;
    }
    // Callers pass errno as an argument, so it is read before close() can change it.
    auto failed = [&](SaveError e, int sys) {
        if (target.dirFd >= 0)
            close(target.dirFd);
        target.dirFd = -1;
        *sysError = sys;
        return e;
    };
    auto startAt = [&](bool root) {
        if (target.dirFd >= 0)
            close(target.dirFd);
        target.dirFd = open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root) {
            target.folder = "/";
        } else {
            char cwd[PATH_MAX];
            target.folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
        }
        return target.dirFd >= 0;
    };
    if (!startAt(path[0] == '/'))
        return failed(SaveError::Io, errno);

    std::deque<std::string> names;
    pushNames(names, path, false);
    // pushNames drops a trailing slash, so its demand for a folder is remembered here.
    bool mustBeFolder = path.back() == '/';
    int links = 0;
    if (names.empty())
        return failed(SaveError::Folder, EISDIR);  // "/" itself
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        const bool last = names.empty();
        if (name == "." || name == "..") {
            if (last)
                return failed(SaveError::Folder, EISDIR);
            if (name == ".")
                continue;
            // Opened from the descriptor, so ".." is the real parent even after a link. An
            // absolute target.folder holds no links, so cutting its last name matches.
            int up = openat(target.dirFd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0)
                return failed(SaveError::Io, errno);
            close(target.dirFd);
            target.dirFd = up;
            target.folder = parentOf(target.folder);
            continue;
        }
        struct stat st;
        if (fstatat(target.dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int e = errno;
            // A missing last name is a file to be created. With a link x to a missing y, the
            // result names y, not x.
            if (e == ENOENT && last) {
                if (mustBeFolder)
                    return failed(SaveError::Folder, EISDIR);
                target.name = name;
                return SaveError::None;
            }
            return failed(e == ENOENT || e == ENOTDIR ? SaveError::NoFolder : SaveError::Io, e);
        }
        if (S_ISLNK(st.st_mode)) {
            // Counted over the whole walk, never reset: the 40th link is followed, the 41st gives
            // ELOOP.
            if (++links > maxLinks)
                return failed(SaveError::Io, ELOOP);
            struct stat folder;
            // Asks the open descriptor, so the mode and owner belong to the very folder the link
            // was looked up in.
            if (fstat(target.dirFd, &folder) != 0)
                return failed(SaveError::Io, errno);
            if (!MayFollowLink(folder.st_mode, folder.st_uid, st.st_uid))
                return failed(SaveError::LinkRefused, EACCES);
            char link[PATH_MAX];
            ssize_t n = readlinkat(target.dirFd, name.c_str(), link, sizeof link);
            if (n < 0)
                return failed(SaveError::Io, errno);
            // readlinkat cuts long text silently and adds no terminator. A full buffer may
            // therefore be a cut one and is refused, and n alone gives the length.
            if (n == 0 || size_t(n) >= sizeof link)
                return failed(SaveError::Io, n == 0 ? ENOENT : ENAMETOOLONG);
            const std::string to(link, size_t(n));
            if (last && to.back() == '/')
                mustBeFolder = true;
            // An absolute link starts over at "/"; a relative one goes on from the folder that
            // holds it, which is still open.
            if (to[0] == '/' && !startAt(true))
                return failed(SaveError::Io, errno);
            pushNames(names, to, true);
            if (names.empty())
                return failed(SaveError::Folder, EISDIR);  // a link to "/"
            continue;
        }
        // Anything but a folder is accepted as the final name, whatever its type.
        if (last) {
            if (S_ISDIR(st.st_mode))
                return failed(SaveError::Folder, EISDIR);
            if (mustBeFolder)
                return failed(SaveError::NoFolder, ENOTDIR);
            target.name = name;
            return SaveError::None;
        }
        if (!S_ISDIR(st.st_mode))
            return failed(SaveError::NoFolder, ENOTDIR);
        // O_NOFOLLOW: a folder swapped for a link since the look above is not entered.
        int next = openat(target.dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return failed(errno == ENOENT ? SaveError::NoFolder : SaveError::Io, errno);
        close(target.dirFd);
        target.dirFd = next;
        target.folder = joined(target.folder, name);
    }
    return failed(SaveError::Folder, EISDIR);
}

} // namespace base
