// saveio.h - the small steps every part of the save path shares: whole writes and reads, folder
// syncs, random names and a fast content hash.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Writes all n bytes (at the file offset, or at `at`), retrying short writes; false with errno set.
bool LISP_WriteAll(int fd, const char* data, size_t n);
bool LISP_PWriteAll(int fd, const char* data, size_t n, off_t at);
// Reads n bytes at `at` unless the file ends first; the count read, or -1 with errno set.
ssize_t LISP_PReadFull(int fd, char* buf, size_t n, off_t at);

// Syncs an open folder: 0, or the errno of a failure. File systems that cannot sync a folder
// (EINVAL, EROFS) count as done.
int LISP_SyncFolder(int dirFd);

// 16 random letters and digits from the kernel: names nobody can guess.
std::string LISP_RandomName(size_t length = 16);

// A 64-bit hash of a byte stream, the same however the stream is cut into pieces. It tells whether
// a file holds what a save left in it; it is no defence against someone who wants a collision.
class LISP_ContentHash {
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

// The hash of n bytes of fd from `at`; false with errno set when they cannot be read (EIO when the
// file is shorter).
bool LISP_HashFileRange(int fd, off_t at, uint64_t n, uint64_t* hash);
