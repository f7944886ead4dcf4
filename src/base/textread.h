// SPDX-License-Identifier: GPL-3.0-or-later
// textread.h - reading a text file as UTF-8 in pieces, its encoding and line ends found on the way.
#pragma once

#include "base/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// Where the text of a file goes as it is read.
class TextSink {
public:
    virtual ~TextSink() = default;
    // The file is open and this large: nothing has been appended yet.
    virtual void begin(uint64_t fileSize) = 0;
    virtual void append(const char* utf8, size_t n) = 0;
    // Everything appended so far is void: the file is read again from its start, in another encoding.
    virtual void restart() = 0;
};

enum class ReadError {
    None,
    Missing,      // nothing stands at the path (or it cannot be looked at)
    Folder,       // a folder stands there
    NotRegular,   // a pipe, device or socket: never opened, as it could block or never end
    Open,         // it could not be opened (errno kept)
    Read,         // reading it failed part-way (errno kept)
    NoConverter,  // the system has no conversion from the encoding
    Malformed,    // read in a chosen encoding, the bytes are no text of it
};

struct ReadResult {
    ReadError error = ReadError::None;
    int sysError = 0;
    TextFormat format;  // when it was read: how the file is stored
    bool begun = false;  // the sink was told begin(): on failure it holds part of the file
    bool unsure = false;  // the code page is a guess that nothing in the bytes confirmed
};

// Reads the file into the sink. Valid UTF-8 is taken as it is (a leading mark taken off); a file
// that starts with a UTF-16 mark and converts whole as UTF-16 is UTF-16; anything else is read in
// the code page it most likely is (encodingdetect.h), undefined bytes as the C1 controls of the
// same number, so that a save gives them back. The line-end style comes from the first line break.
ReadResult ReadTextFile(const std::string& path, TextSink& sink);
// Reads the file in the given encoding: Malformed when it is UTF-8 or UTF-16 and the bytes are
// not. A leading mark of that encoding is taken off (the format keeps it); a single-byte code
// page reads every byte as text.
ReadResult ReadTextFileAs(const std::string& path, TextSink& sink, TextEncoding encoding);

// How much of the file is read at a time (and written, by WriteTextFile): a few MB, so that the
// text of a large file never lies in memory twice.
constexpr size_t TextChunkSize = 4 << 20;

} // namespace base
