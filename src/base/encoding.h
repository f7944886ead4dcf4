// SPDX-License-Identifier: GPL-3.0-or-later
// encoding.h - the encodings of text files and converting byte buffers between them and UTF-8.
//
// Inside the program all text is UTF-8. A file's encoding, its byte-order mark and its line-end
// style are kept beside the text (TextFormat), so that a save writes the file back the way it was
// read. UTF-8 is taken as it is; the others go through iconv: UTF-16 in either byte order and the
// single-byte code pages a Czech user meets (EncodingInfos lists them).
//
// The names of this folder live in namespace base: it lies below the interpreter, whose names
// carry the LISP_ prefix, and below everything with a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The numbers are kept in crash-recovery files: new encodings go at the end.
enum class TextEncoding {
    Utf8,
    Windows1250,
    Utf16LE,
    Utf16BE,
    Iso8859_2,
    Ibm852,
    Windows1252,
    Iso8859_1,
    Iso8859_15,
    Windows1251,
    Koi8R,
    Last = Koi8R
};
enum class LineEnd { LF, CRLF, CR };  // taken from the first line break of a file

// How a text is stored on disk. A byte-order mark belongs to the encoding, not to the text: it is
// taken off when a file is read and put back when it is written. UTF-16 is recognised by its mark
// alone, so a UTF-16 file always has one.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::LF;
    bool bom = false;  // the file starts with a byte-order mark
};

// What the program calls an encoding: the name scripts use (IANA's, as in "windows-1250"), the
// one the window shows ("Windows-1250") and iconv's; nullptr for UTF-8, which needs no iconv.
struct EncodingInfo {
    TextEncoding encoding;
    const char* name;
    const char* caption;
    const char* iconvName;
};
// Every encoding, in the order a menu lists them.
const std::vector<EncodingInfo>& EncodingInfos();
const EncodingInfo& InfoOf(TextEncoding encoding);
// The encoding of a name, in any case, or of one of its usual aliases ("cp1250", "latin2", "utf8").
std::optional<TextEncoding> EncodingByName(std::string_view name);
// One byte per character: every byte is some character (or an undefined one, see Decoder).
bool IsSingleByte(TextEncoding encoding);

// The byte-order mark of an encoding: EF BB BF, FF FE, FE FF; "" for the single-byte ones.
std::string_view ByteOrderMark(TextEncoding encoding);
// The mark the bytes start with, as its encoding; false when they start with none.
bool FindByteOrderMark(const char* data, size_t n, TextEncoding* encoding);

// Length of the longest prefix made of complete, valid UTF-8 sequences (no overlong forms, no
// surrogates, nothing past U+10FFFF). *invalid is set when the rest starts with a malformed
// sequence, not merely with one cut off by the end of the data.
size_t ValidUtf8Prefix(const char* data, size_t n, bool* invalid);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const char* data, size_t n);

// Finds the line-end style from the first line break of data fed to it in pieces (LF when the
// data holds none).
class LineEndSniffer {
public:
    void feed(const char* data, size_t n);
    LineEnd lineEnd() const { return end; }

private:
    void decide(LineEnd e);
    LineEnd end = LineEnd::LF;
    bool known = false;
    bool pendingCR = false;  // the last piece ended with CR: the next byte decides
};

// Bytes of an encoding to UTF-8, piece by piece: a sequence cut by the end of one piece is
// completed by the next.
class Decoder {
public:
    // What becomes of the bytes a code page leaves undefined (Windows-1250: 81 83 88 90 98).
    enum class Undefined {
        Keep,     // the C1 control character of the same number, which Encoder turns back into the byte
        Replace,  // U+FFFD, for text that is only read
    };
    explicit Decoder(TextEncoding from, Undefined undefined = Undefined::Keep);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // False when the system offers no such conversion.
    bool ok() const;
    // Appends the UTF-8 of the next piece to out. False when the piece is no text of the encoding
    // (malformed UTF-8, a lone UTF-16 surrogate); the single-byte code pages never fail.
    bool decode(const char* data, size_t n, std::string& out);
    // True when the input so far ended on a whole character.
    bool complete() const { return rest.empty(); }

private:
    TextEncoding from;
    Undefined undefined;
    void* cd;  // iconv_t, for all but UTF-8
    std::string rest;
};

// UTF-8 to the bytes of an encoding, piece by piece. The mark is not written: see ByteOrderMark.
class Encoder {
public:
    explicit Encoder(TextEncoding to);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // False when the system offers no such conversion.
    bool ok() const;
    // Appends the bytes of the next piece to out. False when the text holds a character the
    // encoding cannot store (or bytes that are not UTF-8); UTF-8 itself is taken byte for byte.
    bool encode(const char* data, size_t n, std::string& out);
    // True when the input so far ended on a whole character.
    bool complete() const { return rest.empty(); }

private:
    TextEncoding to;
    void* cd;  // iconv_t, for all but UTF-8
    std::string rest;
    uint32_t undefinedC1 = 0;  // bit b: byte 0x80 + b is undefined in the code page
};

} // namespace base
