// SPDX-License-Identifier: GPL-3.0-or-later
// saveio.cpp - whole writes and reads, folder syncs, random names and the content hash.
#include "base/saveio.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>
#include <vector>

namespace base {

// Turns system calls that may stop part-way into steps that finish or fail, for the journal code
// that saves and rolls back files. A call broken off by a signal is repeated in the read, write
// and copy loops, and a failure leaves its reason in errno, so a caller must read that before its
// next call. CopyRange falls back on PReadFull and PWriteAll where the kernel cannot copy, and
// SameRange compares through PReadFull. ContentHash carries its state from one add() to the next.
bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write of zero bytes sets no errno, so one is supplied; retrying instead could loop
            // forever.
            if (w == 0)
                errno = EIO;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool PWriteAll(int fd, const char* data, size_t n, off_t at)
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
        // pwrite leaves the descriptor's own offset alone, so the position is moved on by hand.
        at += w;
    }
    return true;
}

ssize_t PReadFull(int fd, char* buf, size_t n, off_t at)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, buf + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        // The end of the file gives a short count, not an error; the journal parser relies on this
        // to tell a damaged header from an unreadable one.
        if (r == 0)
            break;
        got += size_t(r);
    }
    return ssize_t(got);
}

int SyncFolder(int dirFd)
{
    if (fsync(dirFd) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

// Takes over fd: the caller must not use or close it afterwards.
void CloseLater(int fd)
{
    try {
        std::thread([fd] { close(fd); }).detach();
    } catch (const std::exception&) {
        close(fd);
    }
}

std::string RandomName(size_t length)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<unsigned char> bytes(length);
    size_t got = 0;
    while (got < length) {
        ssize_t r = getrandom(bytes.data() + got, length - got, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
    }
    if (got < length) {
        // No getrandom (a very old kernel): the clock and the addresses still make a name.
        uint64_t seed = uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(uintptr_t(&bytes)) ^
                        uint64_t(time(nullptr)) << 20;
        // Bytes the kernel did deliver are kept; only the rest are filled in.
        for (size_t i = got; i < length; i++) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            bytes[i] = (unsigned char)(seed >> 33);
        }
    }
    std::string name;
    // sizeof counts the closing NUL, hence the minus one: 62 characters, so byte 63 gives 'b'.
    for (unsigned char b : bytes)
        name += letters[b % (sizeof letters - 1)];
    return name;
}

namespace {

const uint64_t prime1 = 0x9E3779B185EBCA87ull, prime2 = 0xC2B2AE3D27D4EB4Full, prime3 = 0x165667B19E3779F9ull;

// r must be 1 to 63, since shifting 64 bits by 64 is undefined.
inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t load64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)  // little-endian on every machine: journals may move between them
        v = v << 8 | p[i];
    return v;
}

inline uint64_t mix(uint64_t h)
{
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime3;
    h ^= h >> 32;
    return h;
}

} // namespace

void ContentHash::stripe(const unsigned char* p)
{
    for (int i = 0; i < 4; i++)
        lane[i] = rotl(lane[i] + load64(p + 8 * i) * prime2, 31) * prime1;
}

// Adding 20 bytes and then 50 fills the tail with 12, hashes it, hashes 32 more and keeps 6, just
// as one call with 70 would.
void ContentHash::add(const char* data, size_t n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    total += n;
    if (tailSize > 0) {
        const size_t take = std::min(n, sizeof tail - tailSize);
        memcpy(tail + tailSize, p, take);
        tailSize += take;
        p += take;
        n -= take;
        // Without this return the copy at the end would overwrite the start of the unfinished
        // tail.
        if (tailSize < sizeof tail)
            return;
        stripe(tail);
        tailSize = 0;
    }
    for (; n >= 32; p += 32, n -= 32)
        stripe(p);
    memcpy(tail, p, n);
    tailSize = n;
}

uint64_t ContentHash::value() const
{
    uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18);
    h ^= total * prime3;
    for (size_t i = 0; i < tailSize; i++)
        h = rotl(h ^ (tail[i] * prime1), 11) * prime2;
    return mix(h);
}

bool CopyRange(int from, off_t fromAt, int to, off_t toAt, uint64_t n)
{
    bool kernel = true;
    std::vector<char> buf;
    while (n > 0) {
        const size_t want = size_t(std::min<uint64_t>(n, uint64_t(1) << 30));
        ssize_t got;
        if (kernel) {
            // The call advances the offsets it is given, so it gets copies; the real ones move
            // once, below, for both ways of copying.
            loff_t in = fromAt, out = toAt;
            got = copy_file_range(from, &in, to, &out, want, 0);
            if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                // Nothing has been counted for this round, so the fallback resumes at the same
                // offset.
                kernel = false;  // not between these files: through the program then
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
        } else {
            buf.resize(size_t(1) << 20);
            got = PReadFull(from, buf.data(), std::min(want, buf.size()), fromAt);
            if (got > 0 && !PWriteAll(to, buf.data(), size_t(got), toAt))
                return false;
        }
        if (got < 0)
            return false;
        if (got == 0) {
            errno = EIO;  // shorter than it was
            return false;
        }
        fromAt += got;
        toAt += got;
        n -= uint64_t(got);
    }
    return true;
}

// Zero bytes count as the same, so an emptied file matches an empty old content.
bool SameRange(int a, off_t aAt, int b, off_t bAt, uint64_t n, bool* same)
{
    std::vector<char> x(size_t(1) << 20), y(size_t(1) << 20);
    *same = true;
    while (n > 0) {
        const size_t want = size_t(std::min<uint64_t>(n, x.size()));
        ssize_t got = PReadFull(a, x.data(), want, aAt);
        if (got < 0)
            return false;
        ssize_t other = PReadFull(b, y.data(), want, bAt);
        if (other < 0)
            return false;
        // A file that ends early counts as different, not as a failure, and the lengths are
        // checked first so that memcmp sees only bytes just read.
        if (got != ssize_t(want) || other != ssize_t(want) || memcmp(x.data(), y.data(), want) != 0) {
            *same = false;
            return true;
        }
        aAt += off_t(want);
        bAt += off_t(want);
        n -= want;
    }
    return true;
}

} // namespace base
