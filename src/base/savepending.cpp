// SPDX-License-Identifier: GPL-3.0-or-later
// savepending.cpp - recording saves in progress and clearing what killed ones left.
#include "base/savepending.h"

#include "base/datafolder.h"
#include "base/saveio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace base {

namespace {

// Keeps a locked record file for a save's temporary and clears up after records whose lock is
// free. SaveRecord::name makes and locks the record on its first call and rewrites it on later
// ones; end deletes it, while leave only closes it, which frees the lock.
// RemoveTemporariesOfKilledSaves takes that lock itself as proof that the save is dead, then
// passes the recorded path and pid to removeTemporary, which deletes only if the name fits
// IsSaveTemporaryOf and the file is the user's.
const char recordMagic[] = "wox-saving 1\n";
const size_t maxRecord = 64 * 1024;

// Removes the temporary at an absolute path, walking to it without following any link.
bool removeTemporary(const std::string& path, long pid)
{
    if (path.empty() || path[0] != '/')
        return false;
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (!IsSaveTemporaryOf(name, pid))
        return false;
    int dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Opens the folders one by one up to the last slash. For "/a/b/NAME" slash is 4: at goes 1, 3,
    // 5 and stops, with dir at b. A file right under "/" skips the loop.
    for (size_t at = 1; dir >= 0 && at < slash + 1;) {
        size_t next = path.find('/', at);
        const std::string part = path.substr(at, next - at);
        at = next + 1;
        if (part.empty() || part == ".")
            continue;
        // ".." counts as a failure, and -1 ends the loop.
        int sub = part == ".." ? -1 : openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = sub;
    }
    if (dir < 0)
        return false;
    struct stat st;
    bool removed = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                   st.st_uid == geteuid() && unlinkat(dir, name.c_str(), 0) == 0;
    close(dir);
    return removed;
}

} // namespace

bool IsSaveTemporaryOf(const std::string& name, long pid)
{
    // "." NAME ".wox-" PID "-" six letters or digits
    const std::string tail = ".wox-" + std::to_string(pid) + "-";
    // The shortest match has one character for NAME: for pid 42 that is ".a.wox-42-Ab12cd", 1 + 1
    // + 8 + 6 = 16.
    if (name.size() < 1 + 1 + tail.size() + 6 || name[0] != '.')
        return false;
    // Measured from the end, so NAME may itself contain ".wox-".
    const size_t at = name.size() - 6 - tail.size();
    if (name.compare(at, tail.size(), tail) != 0)
        return false;
    for (size_t i = name.size() - 6; i < name.size(); i++)
        if (!isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

void SaveRecord::name(const std::string& tempPath)
{
    if (tempPath.empty() || tempPath[0] != '/')
        return;  // only an absolute path can be found again
    if (fd < 0) {
        folder = OpenDataSubfolder("saving", true);
        if (folder < 0)
            return;
        file = RandomName() + ".saving";
        fd = openat(folder, file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // LOCK_NB: a save does not wait for its record. If the lock is taken, end() drops the
        // record and the save goes on without one.
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            end();
            return;
        }
    }
    // The path comes last and runs to the end of the file, so a newline inside it does no harm.
    const std::string text = std::string(recordMagic) + std::to_string(getpid()) + "\n" + tempPath;
    // Written over the old text from offset 0; the cut then removes what a longer earlier path
    // left behind.
    if (!PWriteAll(fd, text.data(), text.size(), 0) || ftruncate(fd, off_t(text.size())) != 0)
        end();
}

void SaveRecord::leave()
{
    if (fd >= 0)
        close(fd);  // unlocked, so the next start takes it for a dead save's
    if (folder >= 0)
        close(folder);
    // With both at -1, the destructor's end() finds nothing to delete and the record stays.
    fd = folder = -1;
}

void SaveRecord::end()
{
    if (fd >= 0) {
        // Unlinked before close() frees the lock, so no start finds the record unlocked under its
        // name.
        unlinkat(folder, file.c_str(), 0);
        close(fd);
    }
    if (folder >= 0)
        close(folder);
    fd = folder = -1;
}

int RemoveTemporariesOfKilledSaves()
{
    int folder = OpenDataSubfolder("saving", false);
    if (folder < 0)
        return 0;
    // A second descriptor, because closedir() closes the one it was given; folder is still needed
    // for openat and unlinkat.
    int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0)
            close(listed);
        close(folder);
        return 0;
    }
    // Names are collected first, so the deletions below do not disturb the listing.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const size_t n = strlen(e->d_name);
        if (n > 7 && strcmp(e->d_name + n - 7, ".saving") == 0)
            names.push_back(e->d_name);
    }
    closedir(d);
    int removed = 0;
    for (const std::string& name : names) {
        // O_NONBLOCK keeps a FIFO with this name from blocking the open.
        int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Filled twice: the size and link count must be those seen under the lock, as the save
        // could still change them before.
        struct stat st;
        // Locked: that save is running. Unlinked once locked: another start took care of it.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
            flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0 ||
            uint64_t(st.st_size) > maxRecord) {
            close(fd);
            continue;
        }
        std::string text(size_t(st.st_size), '\0');
        const bool read = PReadFull(fd, text.data(), text.size(), 0) == ssize_t(text.size());
        const size_t magic = strlen(recordMagic);
        const size_t line = text.find('\n', magic);
        if (read && text.compare(0, magic, recordMagic) == 0 && line != std::string::npos) {
            const long pid = strtol(text.c_str() + magic, nullptr, 10);
            if (removeTemporary(text.substr(line + 1), pid))
                removed++;
        }
        // The record goes even when it was unreadable or its temporary was not removed, so it is
        // tried once.
        unlinkat(folder, name.c_str(), 0);
        close(fd);
    }
    close(folder);
    return removed;
}

} // namespace base
