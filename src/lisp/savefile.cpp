// savefile.cpp - saving through a temporary file and a rename, or carefully in place.
#include "lisp/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they name, which need not exist yet.
std::string followLinks(std::string path)
{
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return path;
        std::string next(link, size_t(n));
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    return path;  // a loop: opening it reports ELOOP
}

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
void removeStale(const std::string& dir, const std::string& prefix)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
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

int createTemp(const std::string& dir, const std::string& prefix, mode_t mode, std::string& name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long seed = (unsigned long)std::chrono::steady_clock::now().time_since_epoch().count() ^
                         ((unsigned long)getpid() << 16) ^ (unsigned long)(uintptr_t)&name;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string suffix;
        for (int i = 0; i < 6; i++) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            suffix += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        name = dir + "/" + prefix + std::to_string(getpid()) + "-" + suffix;
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);  // read back for in-place saves
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Extended attributes, ACLs among them; whatever cannot be copied is left out.
void copyXattrs(const std::string& from, int to)
{
    ssize_t size = llistxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1);
    size = llistxattr(from.c_str(), names.data(), names.size());
    std::vector<char> value;
    for (ssize_t at = 0; at < size; at += ssize_t(strlen(names.data() + at)) + 1) {
        const char* name = names.data() + at;
        ssize_t n = lgetxattr(from.c_str(), name, nullptr, 0);
        if (n < 0)
            continue;
        value.resize(size_t(n) + 1);
        n = lgetxattr(from.c_str(), name, value.data(), value.size());
        if (n >= 0)
            fsetxattr(to, name, value.data(), size_t(n), 0);
    }
}

bool writeAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool pwriteAll(int fd, const char* data, size_t n, off_t at)
{
    while (n > 0) {
        ssize_t w = ::pwrite(fd, data, n, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        data += w;
        n -= size_t(w);
        at += w;
    }
    return true;
}

// Makes a rename durable. Some file systems cannot sync a folder; that is not a failure.
bool syncFolder(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return ok;
}

} // namespace

LISP_SaveFile::LISP_SaveFile(const std::string& path) : file(followLinks(path)), dir(folderOf(file)) {}

LISP_SaveFile::~LISP_SaveFile() { dropTemp(); }

void LISP_SaveFile::dropTemp()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    if (!temp.empty())
        unlink(temp.c_str());
    temp.clear();
}

bool LISP_SaveFile::fail(LISP_SaveError e, int sys)
{
    dropTemp();
    memory.clear();
    memory.shrink_to_fit();
    failed = true;
    err = e;
    errnum = sys;
    return false;
}

bool LISP_SaveFile::failErrno(int sys)
{
    switch (sys) {
    case ENOSPC:
    case EDQUOT:
        return fail(LISP_SaveError::NoSpace, sys);
    case EFBIG:
        return fail(LISP_SaveError::TooLarge, sys);
    case EROFS:
        return fail(LISP_SaveError::ReadOnlyFs, sys);
    case EISDIR:
        return fail(LISP_SaveError::Folder, sys);
    case ENOENT:
    case ENOTDIR:
        return fail(LISP_SaveError::NoFolder, sys);
    default:
        return fail(LISP_SaveError::Io, sys);
    }
}

bool LISP_SaveFile::open()
{
    if (failed)
        return false;
    if (file.empty())
        return fail(LISP_SaveError::NoFolder, ENOENT);
    struct stat st;
    if (stat(file.c_str(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode))
            return fail(LISP_SaveError::Folder);
        if (!S_ISREG(st.st_mode))
            return fail(LISP_SaveError::NotRegular);
        if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
            return errno == EROFS ? fail(LISP_SaveError::ReadOnlyFs, errno) : fail(LISP_SaveError::ReadOnly, errno);
    } else if (errno == ENOENT) {
        struct stat ds;
        if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode))
            return fail(LISP_SaveError::NoFolder, errno);
        if (file.back() == '/')
            return fail(LISP_SaveError::Folder);
    } else {
        return failErrno(errno);
    }

    const std::string prefix = tempPrefix(nameOf(file));
    removeStale(dir, prefix);
    // Nobody else may open the temporary file of an existing one before it has the old file's
    // owner and mode; a new file gets the usual mode of new files (umask, default ACL).
    fd = createTemp(dir, prefix, exists ? 0600 : 0666, temp);
    if (fd < 0) {
        int e = errno;
        temp.clear();
        if (exists && (e == EACCES || e == EPERM)) {
            mode = Mode::InPlaceFromMemory;  // the folder is closed to us, the file is not
            return true;
        }
        if (e == EACCES || e == EPERM)
            return fail(LISP_SaveError::FolderDenied, e);
        return failErrno(e);
    }
    if (exists) {
        // Other names of the file would keep the old content after a rename, and a file we cannot
        // give back to its owner would change hands: both are rewritten in place instead.
        if (st.st_nlink > 1 || fchown(fd, st.st_uid, st.st_gid) != 0)
            mode = Mode::InPlaceFromTemp;
        else
            copyXattrs(file, fd);
        if (mode == Mode::Replace && fchmod(fd, st.st_mode & 07777) != 0)
            return failErrno(errno);
    }
    return true;
}

bool LISP_SaveFile::write(const char* data, size_t n)
{
    if (failed || (fd < 0 && mode != Mode::InPlaceFromMemory))
        return false;
    length += n;
    if (mode == Mode::InPlaceFromMemory) {
        memory.append(data, n);
        return true;
    }
    return writeAll(fd, data, n) || failErrno(errno);
}

bool LISP_SaveFile::commit()
{
    if (failed || (fd < 0 && mode != Mode::InPlaceFromMemory))
        return false;
    if (mode == Mode::InPlaceFromMemory)
        return writeInPlace();
    if (fsync(fd) != 0)
        return failErrno(errno);
    if (mode == Mode::InPlaceFromTemp)
        return writeInPlace();
    int c = close(fd);
    fd = -1;
    if (c != 0)
        return failErrno(errno);
    // The target may have changed since open(): never rename over a folder or a special file.
    struct stat st;
    if (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? LISP_SaveError::Folder : LISP_SaveError::NotRegular);
    if (rename(temp.c_str(), file.c_str()) != 0)
        return failErrno(errno);
    temp.clear();
    if (!syncFolder(dir))
        return failErrno(errno);
    return true;
}

// Rewrites the target in place from the complete new content (in the temporary file or in
// memory). The space is reserved before the first old byte is overwritten, so a full disk
// leaves the old content as it was.
bool LISP_SaveFile::writeInPlace()
{
    int out = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (out < 0)
        return failErrno(errno);
    struct stat st;
    if (fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(out);
        return fail(LISP_SaveError::NotRegular);
    }
    if (length > size_t(st.st_size)) {
        int r = posix_fallocate(out, 0, off_t(length));
        if (r != 0) {
            if (ftruncate(out, st.st_size) != 0) { /* the size is all that may have changed */ }
            close(out);
            return failErrno(r);
        }
    }
    bool ok = true;
    if (mode == Mode::InPlaceFromMemory) {
        ok = pwriteAll(out, memory.data(), memory.size(), 0);
    } else {
        std::vector<char> buf(size_t(1) << 20);
        for (off_t at = 0; ok && size_t(at) < length;) {
            ssize_t n = pread(fd, buf.data(), buf.size(), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                ok = false;
                break;
            }
            ok = pwriteAll(out, buf.data(), size_t(n), at);
            at += n;
        }
    }
    ok = ok && ftruncate(out, off_t(length)) == 0 && fsync(out) == 0;
    int e = errno;
    ok = close(out) == 0 && ok;
    if (!ok)
        return failErrno(e ? e : errno);
    dropTemp();
    memory.clear();
    return true;
}

bool LISP_SaveText(const std::string& path, const std::string& text, LISP_SaveError* error, int* sysError)
{
    LISP_SaveFile f(path);
    bool ok = f.open() && f.write(text) && f.commit();
    if (error)
        *error = f.error();
    if (sysError)
        *sysError = f.sysError();
    return ok;
}

std::string LISP_SaveErrorText(LISP_SaveError error, int sysError, bool ascii)
{
    struct Text {
        const char* plain;
        const char* accented;
    };
    Text t{"", ""};
    switch (error) {
    case LISP_SaveError::None:
        return {};
    case LISP_SaveError::Folder:
        t = {"Na miste souboru je slozka!", "Na místě souboru je složka."};
        break;
    case LISP_SaveError::NotRegular:
        t = {"Cil neni obycejny soubor (roura, zarizeni nebo soket)!",
             "Cíl není obyčejný soubor (je to roura, zařízení nebo soket)."};
        break;
    case LISP_SaveError::ReadOnly:
        t = {"Soubor je jen pro cteni!", "Soubor je jen pro čtení."};
        break;
    case LISP_SaveError::NoFolder:
        t = {"Slozka souboru neexistuje!", "Složka souboru neexistuje."};
        break;
    case LISP_SaveError::FolderDenied:
        t = {"Do slozky nelze zapisovat!", "Do složky nelze zapisovat."};
        break;
    case LISP_SaveError::NoSpace:
        t = {"Na disku neni dost mista!", "Na disku není dost místa."};
        break;
    case LISP_SaveError::TooLarge:
        t = {"Soubor prekrocil povolenou velikost!", "Soubor překročil povolenou velikost."};
        break;
    case LISP_SaveError::ReadOnlyFs:
        t = {"Souborovy system je jen pro cteni!", "Souborový systém je jen pro čtení."};
        break;
    case LISP_SaveError::Io:
        return std::string(ascii ? "Chyba zapisu: " : "Chyba zápisu: ") + strerror(sysError);
    }
    return ascii ? t.plain : t.accented;
}

FILE* LISP_OpenRegular(const char* path)
{
    // Checked before opening: opening a pipe waits for a writer, and a device may act on it.
    struct stat st;
    if (stat(path, &st) != 0)
        return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return nullptr;
    }
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced in between
        close(fd);
        errno = ENODEV;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "r");
    if (!f)
        close(fd);
    return f;
}
