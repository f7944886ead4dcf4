// SPDX-License-Identifier: GPL-3.0-or-later
// textwrite.cpp - text converted piece by piece on its way into the save path.
#include "base/textwrite.h"

#include "base/textread.h"

#include <algorithm>

namespace base {

namespace {

enum class Written { Done, Unfit, Failed };

Written writeAsIs(SaveFile& file, const char* text, size_t length)
{
    for (size_t at = 0; at < length; at += TextChunkSize) {
        if (!file.write(text + at, std::min(TextChunkSize, length - at)))
            return Written::Failed;
    }
    return Written::Done;
}

// Unfit when the text holds a character the encoding lacks, or when it has no converter.
Written writeConverted(SaveFile& file, TextEncoding to, const char* text, size_t length)
{
    Encoder encoder(to);
    if (!encoder.ok())
        return Written::Unfit;
    std::string out;
    for (size_t at = 0; at < length; at += TextChunkSize) {
        out.clear();
        if (!encoder.encode(text + at, std::min(TextChunkSize, length - at), out))
            return Written::Unfit;
        if (!file.write(out.data(), out.size()))
            return Written::Failed;
    }
    return encoder.complete() ? Written::Done : Written::Unfit;
}

} // namespace

WriteResult WriteTextFile(const std::string& path, const char* text, size_t length, const TextFormat& format)
{
    WriteResult result;
    SaveFile file(path);
    auto failed = [&] {
        result.error = file.error();
        result.sysError = file.sysError();
        return result;
    };
    if (!file.open())
        return failed();
    // The mark as the file had it: a UTF-16 file read without one was read so by the user's
    // choice. (The single-byte code pages have none to write.)
    const std::string_view bom = format.bom ? ByteOrderMark(format.encoding) : std::string_view();
    Written w = Written::Failed;
    if (bom.empty() || file.write(bom.data(), bom.size()))
        w = format.encoding == TextEncoding::Utf8 ? writeAsIs(file, text, length)
                                                  : writeConverted(file, format.encoding, text, length);
    if (w == Written::Unfit) {
        result.unfit = true;  // dropping the save leaves the target with its old content
        return result;
    }
    if (w == Written::Failed || !file.commit())
        return failed();
    result.ok = true;
    result.warning = file.warning();
    result.warningError = file.warningError();
    return result;
}

} // namespace base
