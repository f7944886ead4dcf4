// SPDX-License-Identifier: GPL-3.0-or-later
/* faultshim.c - an LD_PRELOAD library that makes one chosen call of the save path fail.
 *
 * WOX_FAULT="NAME:N:WHAT[,NAME:N:WHAT]"  the Nth call of NAME (counted from arming) fails with
 *                                        errno WHAT (ENOSPC, EIO), or the process is killed
 *                                        there (KILL) before the call is made.
 * WOX_FAULT_ARM=TEXT                     counting starts once a file whose path holds TEXT has
 *                                        been opened ("=TEXT": whose path is TEXT; unset or
 *                                        empty: at once).
 * WOX_FAULT_COUNT=FILE                   at exit, "NAME TOTAL BEFORE" lines: the calls of NAME
 *                                        made after arming, and those made before the first
 *                                        fault fired (TOTAL when none did).
 *
 * close runs first and reports the error after, as the kernel does; the other calls fail without
 * doing anything. Only the calls of the process's first thread count.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Stands in for the C library's file calls in a preloaded process, so that a test can see what a
// program does when one of them fails. load reads the settings before main. Each wrapper then asks
// fault whether this is the chosen call, and either reports the error or passes its arguments on
// to the real function found by dlsym. open and openat first hand their path to arm, which can
// start the counting. The counters and the fault table are plain globals shared by all wrappers,
// and writeCounts reports the counters at exit or just before a kill.
enum { N_OPEN, N_OPENAT, N_WRITE, N_PWRITE, N_READ, N_PREAD, N_FSYNC, N_FDATASYNC, N_CLOSE, N_RENAME,
       N_RENAMEAT, N_FCHOWN, N_FCHMOD, N_FALLOCATE, N_FTRUNCATE, N_UNLINK, N_UNLINKAT, N_FLOCK, N_MKDIR,
       N_FSETXATTR, N_COPY, N_FSTAT, N_COUNT };
// Indexed by the enum above, so both lists must keep the same order. These are also the NAMEs that
// WOX_FAULT accepts and the count file prints, such as posix_fallocate for N_FALLOCATE.
static const char *names[N_COUNT] = {"open", "openat", "write", "pwrite", "read", "pread", "fsync", "fdatasync",
                                     "close", "rename", "renameat", "fchown", "fchmod", "posix_fallocate",
                                     "ftruncate", "unlink", "unlinkat", "flock", "mkdir", "fsetxattr",
                                     "copy_file_range", "fstat"};

#define MAX_FAULTS 4
// call is an index into names; what is the errno to report, or -1 for KILL.
static struct { int call; long nth; int what; int fired; } faults[MAX_FAULTS];
static int nfaults;
// before is a copy of counts taken when the first fault fires, and has no meaning while anyFired
// is 0.
static long counts[N_COUNT], before[N_COUNT];
static int anyFired, armed, loaded;
static const char *armText;

static int callOf(const char *name)
{
    for (int i = 0; i < N_COUNT; i++)
        if (strcmp(names[i], name) == 0)
            return i;
    return -1;
}

static void writeCounts(void)
{
    const char *file = getenv("WOX_FAULT_COUNT");
    if (!file || !*file)
        return;
    // The real functions are called directly: through the wrappers, the report's own open, writes
    // and close would be counted and could be made to fail.
    int (*realOpen)(const char *, int, ...) = dlsym(RTLD_NEXT, "open");
    ssize_t (*realWrite)(int, const void *, size_t) = dlsym(RTLD_NEXT, "write");
    int (*realClose)(int) = dlsym(RTLD_NEXT, "close");
    int fd = realOpen(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (int i = 0; i < N_COUNT; i++) {
        char line[96];
        // The longest name has 15 characters and a 64-bit long prints as at most 20, so a line
        // needs at most 58 bytes and n stays within the buffer.
        int n = snprintf(line, sizeof line, "%s %ld %ld\n", names[i], counts[i], anyFired ? before[i] : counts[i]);
        realWrite(fd, line, (size_t)n);
    }
    realClose(fd);
}

__attribute__((constructor)) static void load(void)
{
    const char *wanted = getenv("WOX_FAULT");
    armText = getenv("WOX_FAULT_ARM");
    // With no text to wait for, counting starts at once. So after load, armed being 0 means that
    // armText is a non-empty string, which arm relies on.
    armed = !armText || !*armText;
    if (wanted) {
        char copy[512];
        // strtok_r writes into the string it splits, so it gets a copy and not the environment's
        // own text. Anything past 511 bytes is cut off.
        snprintf(copy, sizeof copy, "%s", wanted);
        for (char *save = NULL, *item = strtok_r(copy, ",", &save); item && nfaults < MAX_FAULTS;
             item = strtok_r(NULL, ",", &save)) {
            char name[32], what[16];
            long nth;
            // A malformed entry or an unknown name is skipped silently and takes up none of the
            // MAX_FAULTS places.
            if (sscanf(item, "%31[a-z_]:%ld:%15s", name, &nth, what) != 3 || callOf(name) < 0)
                continue;
            faults[nfaults].call = callOf(name);
            faults[nfaults].nth = nth;
            // Errno values are positive, which leaves -1 free to mark KILL. Any WHAT other than
            // KILL and ENOSPC becomes EIO.
            faults[nfaults].what = strcmp(what, "KILL") == 0 ? -1 : strcmp(what, "ENOSPC") == 0 ? ENOSPC : EIO;
            nfaults++;
        }
    }
    // Runs on exit or a return from main, but not on _exit or death by a signal.
    atexit(writeCounts);
    // Set last, since fault lets calls pass uncounted until then; what runs during start-up does
    // not shift N.
    loaded = 1;
}

/* Counts the call; the errno it must fail with, or 0. Kills the process for KILL. Calls of other
 * threads than the first are not counted: when they come is not the same from run to run. */
static int fault(int call)
{
    // On Linux the thread id equals the process id only in the first thread.
    if (!loaded || !armed || gettid() != getpid())
        return 0;
    // Counted also when no fault names this call, because the report lists every name.
    long n = ++counts[call];
    for (int i = 0; i < nfaults; i++)
        if (faults[i].call == call && faults[i].nth == n && !faults[i].fired) {
            // The copy is made after the increment, so it includes the failing call itself: with
            // write:3:EIO, the BEFORE figure for write is 3. A second fault leaves the copy as it
            // is.
            if (!anyFired)
                memcpy(before, counts, sizeof counts);
            faults[i].fired = anyFired = 1;
            if (faults[i].what < 0) {
                // SIGKILL ends the process without running exit handlers, so the counts would be
                // lost if they were not written here.
                writeCounts();
                raise(SIGKILL);
            }
            return faults[i].what;
        }
    return 0;
}

static void arm(const char *path)
{
    if (armed || !path)
        return;
    // The path is compared as the caller gave it, without resolving it. "=/a/b" matches only
    // "/a/b", while "/a/b" also matches "/a/bc" and "/x/a/b".
    if (armText[0] == '=' ? strcmp(path, armText + 1) == 0 : strstr(path, armText) != NULL)
        armed = 1;
}

// Expands to a declaration and an if, so it has to stand at block level in a wrapper. The pointer
// is static and looked up on first use. RTLD_NEXT searches after this library, so the wrapper does
// not find itself.
#define REAL(ret, name, ...) \
    static ret (*real)(__VA_ARGS__); \
    if (!real) real = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, name)

int open(const char *path, int flags, ...)
{
    REAL(int, "open", const char *, int, ...);
    // Stays 0 when the caller passes no mode; the real open ignores it then.
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    // Must come before fault, so that the open that arms is itself call 1: with open:1:EIO that
    // very open fails. The path alone decides, whether or not the open succeeds.
    arm(path);
    int e = fault(N_OPEN);
    // The comma expression sets errno first and then yields -1 as the return value.
    if (e) return errno = e, -1;
    return real(path, flags, mode);
}
// Programs built for large files may call this name; as an alias it shares the counter and the
// arming of open.
int open64(const char *path, int flags, ...) __attribute__((alias("open")));

int openat(int dir, const char *path, int flags, ...)
{
    REAL(int, "openat", int, const char *, int, ...);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    // A path relative to dir is compared as it stands, so the directory's own name cannot match.
    arm(path);
    int e = fault(N_OPENAT);
    if (e) return errno = e, -1;
    return real(dir, path, flags, mode);
}
int openat64(int dir, const char *path, int flags, ...) __attribute__((alias("openat")));

// A failing write is refused whole: no byte is written, and a short write is never simulated.
ssize_t write(int fd, const void *buf, size_t n)
{
    REAL(ssize_t, "write", int, const void *, size_t);
    int e = fault(N_WRITE);
    if (e) return errno = e, -1;
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t at)
{
    REAL(ssize_t, "pwrite", int, const void *, size_t, off_t);
    int e = fault(N_PWRITE);
    if (e) return errno = e, -1;
    return real(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void *buf, size_t n, off_t at) __attribute__((alias("pwrite")));

ssize_t read(int fd, void *buf, size_t n)
{
    REAL(ssize_t, "read", int, void *, size_t);
    int e = fault(N_READ);
    if (e) return errno = e, -1;
    return real(fd, buf, n);
}

ssize_t pread(int fd, void *buf, size_t n, off_t at)
{
    REAL(ssize_t, "pread", int, void *, size_t, off_t);
    int e = fault(N_PREAD);
    if (e) return errno = e, -1;
    return real(fd, buf, n, at);
}
ssize_t pread64(int fd, void *buf, size_t n, off_t at) __attribute__((alias("pread")));

int fsync(int fd)
{
    REAL(int, "fsync", int);
    int e = fault(N_FSYNC);
    if (e) return errno = e, -1;
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(int, "fdatasync", int);
    int e = fault(N_FDATASYNC);
    if (e) return errno = e, -1;
    return real(fd);
}

// A KILL strikes inside fault, before the real close; only an errno fault lets the descriptor be
// closed first.
int close(int fd)
{
    REAL(int, "close", int);
    int e = fault(N_CLOSE);
    int r = real(fd);  /* closed even when it reports an error, as on Linux */
    // errno is set after the real call, which could otherwise overwrite it.
    if (e) return errno = e, -1;
    return r;
}

int rename(const char *from, const char *to)
{
    REAL(int, "rename", const char *, const char *);
    int e = fault(N_RENAME);
    if (e) return errno = e, -1;
    return real(from, to);
}

// Has its own counter: a fault set for rename does not strike here, and these calls do not advance
// its N.
int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(int, "renameat", int, const char *, int, const char *);
    int e = fault(N_RENAMEAT);
    if (e) return errno = e, -1;
    return real(fromDir, from, toDir, to);
}

int fchown(int fd, uid_t uid, gid_t gid)
{
    REAL(int, "fchown", int, uid_t, gid_t);
    int e = fault(N_FCHOWN);
    if (e) return errno = e, -1;
    return real(fd, uid, gid);
}

int fchmod(int fd, mode_t mode)
{
    REAL(int, "fchmod", int, mode_t);
    int e = fault(N_FCHMOD);
    if (e) return errno = e, -1;
    return real(fd, mode);
}

int posix_fallocate(int fd, off_t at, off_t n)
{
    REAL(int, "posix_fallocate", int, off_t, off_t);
    int e = fault(N_FALLOCATE);
    if (e) return e;  /* it gives the error instead of setting errno */
    return real(fd, at, n);
}
int posix_fallocate64(int fd, off_t at, off_t n) __attribute__((alias("posix_fallocate")));

int ftruncate(int fd, off_t n)
{
    REAL(int, "ftruncate", int, off_t);
    int e = fault(N_FTRUNCATE);
    if (e) return errno = e, -1;
    return real(fd, n);
}
int ftruncate64(int fd, off_t n) __attribute__((alias("ftruncate")));

int unlink(const char *path)
{
    REAL(int, "unlink", const char *);
    int e = fault(N_UNLINK);
    if (e) return errno = e, -1;
    return real(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    REAL(int, "unlinkat", int, const char *, int);
    int e = fault(N_UNLINKAT);
    if (e) return errno = e, -1;
    return real(dir, path, flags);
}

int flock(int fd, int op)
{
    REAL(int, "flock", int, int);
    int e = fault(N_FLOCK);
    if (e) return errno = e, -1;
    return real(fd, op);
}

int mkdir(const char *path, mode_t mode)
{
    REAL(int, "mkdir", const char *, mode_t);
    int e = fault(N_MKDIR);
    if (e) return errno = e, -1;
    return real(path, mode);
}

// On a fault the offsets behind inAt and outAt stay unchanged, as the real call is not made.
ssize_t copy_file_range(int in, loff_t *inAt, int out, loff_t *outAt, size_t n, unsigned flags)
{
    REAL(ssize_t, "copy_file_range", int, loff_t *, int, loff_t *, size_t, unsigned);
    int e = fault(N_COPY);
    if (e) return errno = e, -1;
    return real(in, inAt, out, outAt, n, flags);
}

int fstat(int fd, struct stat *st)
{
    REAL(int, "fstat", int, struct stat *);
    int e = fault(N_FSTAT);
    if (e) return errno = e, -1;
    return real(fd, st);
}

// Like the other wrappers it can report only ENOSPC or EIO, so a file system without attribute
// support cannot be imitated.
int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags)
{
    REAL(int, "fsetxattr", int, const char *, const void *, size_t, int);
    int e = fault(N_FSETXATTR);
    if (e) return errno = e, -1;
    return real(fd, name, value, size, flags);
}
