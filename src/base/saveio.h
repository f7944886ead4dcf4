// SPDX-License-Identifier: GPL-3.0-or-later
// saveio.h - the small steps every part of the save path shares: whole writes and reads, folder
// syncs, random names and a fast content hash.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// Writes all n bytes (at the file offset, or at `at`), retrying short writes; false with errno set.
bool WriteAll(int fd, const char* data, size_t n);
bool PWriteAll(int fd, const char* data, size_t n, off_t at);
// Reads n bytes at `at` unless the file ends first; the count read, or -1 with errno set.
ssize_t PReadFull(int fd, char* buf, size_t n, off_t at);

// Syncs an open folder: 0, or the errno of a failure. File systems that cannot sync a folder
// (EINVAL, EROFS) count as done.
int SyncFolder(int dirFd);

// Closes fd on a thread of its own (at once when no thread can be started): the last close of a
// large unlinked file frees its space, which nobody needs to wait for.
void CloseLater(int fd);

// 16 random letters and digits from the kernel: names nobody can guess.
std::string RandomName(size_t length = 16);

// A 64-bit hash of a byte stream, the same however the stream is cut into pieces: it tells a whole
// journal header from a damaged one. No defence against someone who wants a collision.
class ContentHash {
public:
    void add(const char* data, size_t n);
    uint64_t value() const;

private:
    uint64_t lane[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    unsigned char tail[32] = {};
    size_t tailSize = 0;
    uint64_t total = 0;
    void stripe(const unsigned char* p);
};

// Copies n bytes from one file to another, in the kernel where it can (copy_file_range: no
// copy through the program, and a shared extent where the file system has them). False with
// errno set; EIO when `from` ends first.
bool CopyRange(int from, off_t fromAt, int to, off_t toAt, uint64_t n);
// Whether n bytes of two files are the same; false with errno set when they cannot be read.
bool SameRange(int a, off_t aAt, int b, off_t bAt, uint64_t n, bool* same);

} // namespace base
