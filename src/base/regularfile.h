// SPDX-License-Identifier: GPL-3.0-or-later
// regularfile.h - opening a file for reading only when it is a regular one.
#pragma once

#include <cstdio>

namespace base {

// Opens a regular file for reading; a folder, pipe or device is refused (nullptr, errno set to
// EISDIR or ENODEV) without blocking on it, as opening a pipe with no writer would.
FILE* OpenRegular(const char* path);
// The same as a descriptor (O_RDONLY, close-on-exec): -1 with errno set.
int OpenRegularFd(const char* path);

} // namespace base
