// SPDX-License-Identifier: GPL-3.0-or-later
// savefile.cpp - saving through a temporary file and a rename, or in place under a journal.
#include "base/savefile.h"

#include "base/datafolder.h"
#include "base/saveio.h"
#include "base/savejournal.h"
#include "base/savelinks.h"
#include "base/savepending.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace base {

namespace {

// Temporaries are named ".NAME.wox-PID-XXXXXX": hidden, recognisably ours, and telling which
// process made them, so that a later save can tell a leftover from a save under way.
std::string tempPrefix(const std::string& name)
{
    return "." + name.substr(0, 200) + ".wox-";
}

bool processGone(long pid)
{
    return pid > 0 && pid != long(getpid()) && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes temporaries of this target left by saves that were killed: their process is gone,
// or they are older than a day (a save never takes that long).
void removeStale(int dirFd, const std::string& prefix)
{
    int listed = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0)
            close(listed);
        return;
    }
    const time_t dayAgo = time(nullptr) - 24 * 3600;
    while (dirent* e = readdir(d)) {
        if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const char* rest = e->d_name + prefix.size();
        char* end;
        long pid = strtol(rest, &end, 10);
        if (end == rest || *end != '-')
            continue;
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_uid != geteuid() && geteuid() != 0)
            continue;
        if (processGone(pid) || st.st_mtime < dayAgo)
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

// Extended attributes, ACLs among them; whatever cannot be copied is left out.
void copyXattrs(const SaveTarget& where, int to)
{
    // Read through the file itself where it may be opened, so they are surely its own.
    int from = openat(where.dirFd, where.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const std::string path = where.path();
    auto list = [&](char* buf, size_t n) { return from >= 0 ? flistxattr(from, buf, n) : llistxattr(path.c_str(), buf, n); };
    auto get = [&](const char* name, void* buf, size_t n) {
        return from >= 0 ? fgetxattr(from, name, buf, n) : lgetxattr(path.c_str(), name, buf, n);
    };
    ssize_t size = list(nullptr, 0);
    if (size > 0) {
        std::vector<char> names(size_t(size) + 1);
        size = list(names.data(), names.size());
        std::vector<char> value;
        for (ssize_t at = 0; at < size; at += ssize_t(strlen(names.data() + at)) + 1) {
            const char* name = names.data() + at;
            ssize_t n = get(name, nullptr, 0);
            if (n < 0)
                continue;
            value.resize(size_t(n) + 1);
            n = get(name, value.data(), value.size());
            if (n >= 0)
                fsetxattr(to, name, value.data(), size_t(n), 0);
        }
    }
    if (from >= 0)
        close(from);
}

// How long a save waits for another program's in-place save of the same file to end.
std::atomic<int> lockWaitMs{15000};

} // namespace

SaveFile::SaveFile(const std::string& path)
    : path(path), where(std::make_unique<SaveTarget>()), record(std::make_unique<SaveRecord>()),
      journal(std::make_unique<SaveJournal>())
{
}

SaveFile::~SaveFile()
{
    if (journal->active()) {
        int sys = 0;
        journal->restore(fd, &sys);  // should that fail, the journal stays for the next start
    }
    dropTemp();
}

std::string SaveFile::target() const { return where->dirFd >= 0 ? where->path() : path; }

void SaveFile::dropTemp()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    // A temporary that will not go now is left to the next start, which its record tells.
    if (!temp.empty() && unlinkat(where->dirFd, temp.c_str(), 0) != 0 && errno != ENOENT)
        record->leave();
    temp.clear();
    record->end();
}

bool SaveFile::fail(SaveError e, int sys)
{
    dropTemp();
    failed = true;
    err = e;
    errnum = sys;
    return false;
}

bool SaveFile::failErrno(int sys)
{
    switch (sys) {
    case ENOSPC:
    case EDQUOT:
        return fail(SaveError::NoSpace, sys);
    case EFBIG:
        return fail(SaveError::TooLarge, sys);
    case EROFS:
        return fail(SaveError::ReadOnlyFs, sys);
    case EISDIR:
        return fail(SaveError::Folder, sys);
    case ENOENT:
    case ENOTDIR:
        return fail(SaveError::NoFolder, sys);
    default:
        return fail(SaveError::Io, sys);
    }
}

// A failure while the file is rewritten in place: its old content goes back first.
bool SaveFile::failInPlace(int sys)
{
    int rollback = 0;
    const bool restored = journal->restore(fd, &rollback);
    return restored ? failErrno(sys) : fail(SaveError::RollbackFailed, sys);
}

// Makes the temporary under a new name, recorded before it exists.
bool SaveFile::createTemp(mode_t perms)
{
    const std::string prefix = tempPrefix(where->name) + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string name = prefix + RandomName(6);
        record->name(where->folder + (where->folder == "/" ? "" : "/") + name);
        fd = openat(where->dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, perms);
        if (fd >= 0) {
            temp = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    const int e = errno;
    record->end();
    errno = e;
    return false;
}

bool SaveFile::open()
{
    if (failed)
        return false;
    int sys = 0;
    const SaveError found = FindSaveTarget(path, *where, &sys);
    if (found == SaveError::Io)
        return failErrno(sys);
    if (found != SaveError::None)
        return fail(found, sys);
    const char* name = where->name.c_str();
    struct stat st;
    if (fstatat(where->dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode))
            return fail(SaveError::Folder);
        if (!S_ISREG(st.st_mode))
            return fail(SaveError::NotRegular);
        if (faccessat(where->dirFd, name, W_OK, AT_EACCESS) != 0)
            return errno == EROFS ? fail(SaveError::ReadOnlyFs, errno) : fail(SaveError::ReadOnly, errno);
    } else if (errno != ENOENT) {
        return failErrno(errno);
    }

    removeStale(where->dirFd, tempPrefix(where->name));
    // Other names of the file would keep the old content after a rename: it is rewritten in place.
    if (exists && st.st_nlink > 1) {
        mode = Mode::InPlace;
        return beginInPlace();
    }
    // The temporary of an existing file is the user's alone (0600) until it gets the old file's
    // mode at the end; a new file gets the usual mode of new files (umask, default ACL).
    if (!createTemp(exists ? 0600 : 0666)) {
        const int e = errno;
        if (!exists || (e != EACCES && e != EPERM))
            return e == EACCES || e == EPERM ? fail(SaveError::FolderDenied, e) : failErrno(e);
        mode = Mode::InPlace;  // the folder is closed to us, the file is not
    } else if (exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // A file we cannot give back to its owner would change hands: it is rewritten in place.
        mode = Mode::InPlace;
        dropTemp();
    } else if (exists) {
        copyXattrs(*where, fd);
        perms = st.st_mode & 07777;  // set at the end: writing clears setuid and setgid
    }
    return mode == Mode::Replace || beginInPlace();
}

// Opens the file itself, waits for its lock and copies its old content into a journal: from now
// on every byte written goes into the file, and every failure puts the old content back.
bool SaveFile::beginInPlace()
{
    // Never in place without a journal: refused now, before anything is written.
    FolderError fe;
    int sys = 0;
    int folder = OpenDataSubfolder("journal", true, &fe, &sys);
    if (folder < 0)
        return fail(SaveError::JournalFolder, sys);
    close(folder);
    const char* name = where->name.c_str();
    fd = openat(where->dirFd, name, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Writable but not readable: its old content cannot be kept, so it is not rewritten.
        if (errno == EACCES && faccessat(where->dirFd, name, W_OK, AT_EACCESS) == 0)
            return fail(SaveError::Journal, EACCES);
        return failErrno(errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        return failErrno(errno);
    if (!S_ISREG(st.st_mode))
        return fail(SaveError::NotRegular);
    if (!lockTarget(fd))
        return fail(SaveError::Busy);
    if (fstat(fd, &st) != 0)  // another save may have changed it meanwhile
        return failErrno(errno);
    perms = st.st_mode & 07777;
    if (!journal->begin(fd, st, where->path(), &sys))
        return fail(SaveError::Journal, sys);
    return true;
}

bool SaveFile::write(const char* data, size_t n)
{
    if (failed || fd < 0)
        return false;
    if (mode == Mode::InPlace) {
        if (!PWriteAll(fd, data, n, off_t(length)))
            return failInPlace(errno);
        length += n;
        return true;
    }
    length += n;
    return WriteAll(fd, data, n) || failErrno(errno);
}

bool SaveFile::commit()
{
    if (failed || fd < 0)
        return false;
    if (mode == Mode::InPlace) {
        int sys = 0;
        if (!journal->setNewSize(length, &sys))
            return failInPlace(sys);
        if (ftruncate(fd, off_t(length)) != 0)
            return failInPlace(errno);
        // Writing cleared setuid and setgid; the owner gets them back (nobody else may set them).
        struct stat now;
        const bool bitsLost = fstat(fd, &now) == 0 && (now.st_mode & 07777) != perms;
        if (bitsLost)
            fchmod(fd, perms);
        // The data and the size are what must be on the disk; the times may follow.
        if ((bitsLost ? fsync(fd) : fdatasync(fd)) != 0)
            return failInPlace(errno);
        // Synced: whatever closing reports now, the new content is on the disk.
        journal->finish();
        dropTemp();
        return true;
    }
    if ((perms != ~mode_t(0) && fchmod(fd, perms) != 0) || fsync(fd) != 0)
        return failErrno(errno);
    int c = close(fd);
    fd = -1;
    if (c != 0)
        return failErrno(errno);
    // The target may have changed since open(): never rename over a folder, a link or a special file.
    const char* name = where->name.c_str();
    struct stat st;
    if (fstatat(where->dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? SaveError::Folder : SaveError::NotRegular);
    if (renameat(where->dirFd, temp.c_str(), where->dirFd, name) != 0)
        return failErrno(errno);
    temp.clear();
    record->end();
    // The new content is in place whatever happens now; a folder that cannot be synced is only
    // worth a warning.
    int folder = openat(where->dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (int e = SyncFolder(folder)) {
            warn = SaveWarning::FolderNotSynced;
            warnErrno = e;
        }
        close(folder);
    }
    return true;
}

// Waits for another in-place save of the same file to end; false when it takes too long. A file
// system without locks does not stop the save.
bool SaveFile::lockTarget(int out)
{
    for (int waited = 0;; waited += 20) {
        if (flock(out, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (waited >= lockWaitMs)
            return false;
        usleep(20 * 1000);
    }
}

void SetSaveLockWait(int milliseconds) { lockWaitMs = milliseconds; }

bool SaveText(const std::string& path, const std::string& text, SaveError* error, int* sysError)
{
    SaveFile f(path);
    bool ok = f.open() && f.write(text) && f.commit();
    if (error)
        *error = f.error();
    if (sysError)
        *sysError = f.sysError();
    return ok;
}

} // namespace base
