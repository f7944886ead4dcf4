// SPDX-License-Identifier: GPL-3.0-or-later
// textwrite.h - writing UTF-8 text to a file in its encoding, through the save path.
#pragma once

#include "base/encoding.h"
#include "base/savefile.h"

#include <cstddef>
#include <string>

namespace base {

struct WriteResult {
    bool ok = false;
    bool unfit = false;  // the text holds characters its encoding cannot store; nothing was written
    SaveError error = SaveError::None;  // why the save failed, when neither ok nor unfit
    int sysError = 0;
    SaveWarning warning = SaveWarning::None;  // when ok: what the user should still hear of
    int warningError = 0;
};

// Writes the text in the format: its byte-order mark where the format has one (the single-byte
// code pages never), the text converted from UTF-8 - bytes of a UTF-8 file go out exactly as
// they are. A failed or unfit save leaves the old file as it was.
WriteResult WriteTextFile(const std::string& path, const char* text, size_t length, const TextFormat& format);

} // namespace base
