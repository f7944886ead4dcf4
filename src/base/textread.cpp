// SPDX-License-Identifier: GPL-3.0-or-later
// textread.cpp - detecting a file's encoding while its text goes to the sink: UTF-16 by its mark,
// then UTF-8, and the likely code page when the bytes are no UTF-8; or reading it in a chosen one.
#include "base/textread.h"

#include "base/encodingdetect.h"
#include "base/regularfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace base {

namespace {

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Reads up to n bytes, fewer only at the end of the file: the count, or -1 with errno set.
ssize_t readFull(int fd, char* buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += size_t(r);
    }
    return ssize_t(got);
}

// Reads the file from `at` on: each piece goes to feed, which may stop the reading by
// returning false. -1 (errno set) on a failed read.
template <class Feed>
int readPieces(int fd, off_t at, std::vector<char>& buf, Feed feed)
{
    if (lseek(fd, at, SEEK_SET) < 0)
        return -1;
    buf.resize(TextChunkSize);
    for (;;) {
        const ssize_t got = readFull(fd, buf.data(), buf.size());
        if (got < 0)
            return -1;
        if (!feed(buf.data(), size_t(got)) || got == 0)
            return 0;
    }
}

ReadResult failed(ReadError e, int sys, bool begun) { return {e, sys, TextFormat(), begun}; }

// UTF-16 from `at` on: true when the whole file converts.
bool readUtf16(int fd, off_t at, TextEncoding encoding, TextSink& sink, LineEndSniffer& lineEnd, std::vector<char>& buf,
               int* sysError)
{
    Decoder decoder(encoding);
    if (!decoder.ok())
        return false;
    bool whole = true;
    std::string out;
    const int r = readPieces(fd, at, buf, [&](const char* p, size_t n) {
        out.clear();
        whole = decoder.decode(p, n, out);
        lineEnd.feed(out.data(), out.size());
        sink.append(out.data(), out.size());
        return whole && n > 0;
    });
    if (r < 0)
        *sysError = errno;
    return r == 0 && whole && decoder.complete();
}

// UTF-8 from `at` on, each piece given on as soon as its valid part is known: false when the
// bytes turn out not to be UTF-8.
bool readUtf8(int fd, off_t at, TextSink& sink, LineEndSniffer& lineEnd, std::vector<char>& buf, int* sysError)
{
    if (lseek(fd, at, SEEK_SET) < 0) {
        *sysError = errno;
        return false;
    }
    size_t carry = 0;  // the start of a sequence cut by the end of the last piece
    for (;;) {
        buf.resize(carry + TextChunkSize);
        const ssize_t got = readFull(fd, buf.data() + carry, TextChunkSize);
        if (got < 0) {
            *sysError = errno;
            return false;
        }
        const size_t n = carry + size_t(got);
        lineEnd.feed(buf.data() + carry, size_t(got));
        bool invalid;
        const size_t ok = ValidUtf8Prefix(buf.data(), n, &invalid);
        if (invalid || (got == 0 && ok < n))
            return false;
        if (ok > 0)
            sink.append(buf.data(), ok);
        carry = n - ok;
        memmove(buf.data(), buf.data() + ok, carry);
        if (got == 0)
            return true;
    }
}

// Opens the file and tells the sink its size: the descriptor, or -1 with the failure in *result.
int openForReading(const std::string& path, TextSink& sink, ReadResult* result)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *result = failed(ReadError::Missing, errno, false);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        *result = failed(ReadError::Folder, 0, false);
        return -1;
    }
    const int fd = OpenRegularFd(path.c_str());
    if (fd < 0) {
        const int e = errno;
        const ReadError why = e == EISDIR ? ReadError::Folder : e == ENODEV ? ReadError::NotRegular : ReadError::Open;
        *result = failed(why, e, false);
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        *result = failed(ReadError::Open, errno, false);
        close(fd);
        return -1;
    }
    sink.begin(uint64_t(st.st_size));
    result->begun = true;
    return fd;
}

// The whole file from `at` on in a single-byte code page, which every byte converts from.
ReadResult readSingleByte(int fd, off_t at, TextEncoding encoding, TextSink& sink, std::vector<char>& buf)
{
    LineEndSniffer lineEnd;
    Decoder decoder(encoding, Decoder::Undefined::Keep);
    if (!decoder.ok())
        return failed(ReadError::NoConverter, 0, true);
    std::string out;
    bool whole = true;
    const int r = readPieces(fd, at, buf, [&](const char* p, size_t n) {
        lineEnd.feed(p, n);
        out.clear();
        whole = decoder.decode(p, n, out) && whole;
        sink.append(out.data(), out.size());
        return true;
    });
    if (r < 0)
        return failed(ReadError::Read, errno, true);
    if (!whole)
        return failed(ReadError::Malformed, 0, true);
    ReadResult result;
    result.begun = true;
    result.format = {encoding, lineEnd.lineEnd(), false};
    return result;
}

// The code page of a file that is no UTF-8, from all of its bytes.
bool detect(int fd, std::vector<char>& buf, EncodingGuess* guess)
{
    EncodingDetector detector;
    const int r = readPieces(fd, 0, buf, [&](const char* p, size_t n) {
        detector.feed(p, n);
        return true;
    });
    if (r < 0)
        return false;
    *guess = detector.guess();
    return true;
}

}  // namespace

ReadResult ReadTextFile(const std::string& path, TextSink& sink)
{
    ReadResult result;
    Fd file{openForReading(path, sink, &result)};
    if (file.fd < 0)
        return result;
    std::vector<char> buf;
    LineEndSniffer lineEnd;
    int sys = 0;
    char head[3];
    const ssize_t headSize = pread(file.fd, head, sizeof head, 0);
    if (headSize < 0)
        return failed(ReadError::Read, errno, true);
    TextEncoding marked;
    const bool hasMark = FindByteOrderMark(head, size_t(headSize), &marked);
    off_t textStart = 0;
    if (hasMark && marked != TextEncoding::Utf8) {
        // Only a file that converts whole counts as UTF-16; anything else is read byte for byte.
        if (readUtf16(file.fd, 2, marked, sink, lineEnd, buf, &sys)) {
            result.format = {marked, lineEnd.lineEnd(), true};
            return result;
        }
        if (sys)
            return failed(ReadError::Read, sys, true);
        sink.restart();
        lineEnd = LineEndSniffer();
    } else if (hasMark) {
        result.format.bom = true;
        textStart = 3;
    }

    if (readUtf8(file.fd, textStart, sink, lineEnd, buf, &sys)) {
        result.format.lineEnd = lineEnd.lineEnd();
        return result;
    }
    if (sys)
        return failed(ReadError::Read, sys, true);

    // Start again and read the whole file, a leading mark included, in the code page it most
    // likely is.
    sink.restart();
    EncodingGuess guess;
    if (!detect(file.fd, buf, &guess))
        return failed(ReadError::Read, errno, true);
    ReadResult read = readSingleByte(file.fd, 0, guess.encoding, sink, buf);
    read.unsure = !guess.sure;
    return read;
}

ReadResult ReadTextFileAs(const std::string& path, TextSink& sink, TextEncoding encoding)
{
    ReadResult result;
    Fd file{openForReading(path, sink, &result)};
    if (file.fd < 0)
        return result;
    std::vector<char> buf;
    char head[3];
    const ssize_t headSize = pread(file.fd, head, sizeof head, 0);
    if (headSize < 0)
        return failed(ReadError::Read, errno, true);
    if (IsSingleByte(encoding))
        return readSingleByte(file.fd, 0, encoding, sink, buf);
    // The encoding's own mark is taken off and put back by a save; another one is text.
    const std::string_view mark = ByteOrderMark(encoding);
    const bool hasMark = std::string_view(head, size_t(headSize)).starts_with(mark);
    const off_t textStart = hasMark ? off_t(mark.size()) : 0;
    LineEndSniffer lineEnd;
    int sys = 0;
    bool ok;
    if (encoding == TextEncoding::Utf8) {
        ok = readUtf8(file.fd, textStart, sink, lineEnd, buf, &sys);
    } else {
        Decoder probe(encoding);
        if (!probe.ok())
            return failed(ReadError::NoConverter, 0, true);
        ok = readUtf16(file.fd, textStart, encoding, sink, lineEnd, buf, &sys);
    }
    if (sys)
        return failed(ReadError::Read, sys, true);
    if (!ok)
        return failed(ReadError::Malformed, 0, true);
    result.format = {encoding, lineEnd.lineEnd(), hasMark};
    return result;
}

} // namespace base
