// SPDX-License-Identifier: GPL-3.0-or-later
// Encodings on byte buffers: UTF-8 checks, byte-order marks, line ends, and conversions to and
// from UTF-8 that give every byte back, fed whole or a byte at a time.
#include "base/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using base::Decoder;
using base::Encoder;
using base::LineEnd;
using base::TextEncoding;

std::string decodeIn(TextEncoding e, const std::string& bytes, size_t piece, bool* ok,
                     Decoder::Undefined u = Decoder::Undefined::Keep)
{
    Decoder d(e, u);
    std::string out;
    *ok = d.ok();
    for (size_t at = 0; *ok && at < bytes.size(); at += piece)
        *ok = d.decode(bytes.data() + at, std::min(piece, bytes.size() - at), out);
    *ok = *ok && d.complete();
    return out;
}

std::string encodeIn(TextEncoding e, const std::string& text, size_t piece, bool* ok)
{
    Encoder enc(e);
    std::string out;
    *ok = enc.ok();
    for (size_t at = 0; *ok && at < text.size(); at += piece)
        *ok = enc.encode(text.data() + at, std::min(piece, text.size() - at), out);
    *ok = *ok && enc.complete();
    return out;
}

TEST(Encoding, Utf8Validation)
{
    const std::pair<std::string, bool> cases[] = {
        {"plain", true}, {"\xC5\x99", true}, {"\xF0\x9F\x98\x80", true}, {std::string("\0", 1), true},
        {"\xC5", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\x9A", false}, {"\xE0\x80\x80", false},
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(base::IsValidUtf8(bytes.data(), bytes.size()), valid) << bytes;
    // A sequence cut by the end of the data is not malformed: more may follow.
    bool invalid;
    EXPECT_EQ(base::ValidUtf8Prefix("ab\xC5", 3, &invalid), 2u);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(base::ValidUtf8Prefix("ab\xC5x", 4, &invalid), 2u);
    EXPECT_TRUE(invalid);
}

TEST(Encoding, ByteOrderMarks)
{
    const struct {
        std::string bytes;
        bool found;
        TextEncoding encoding;
    } cases[] = {
        {"\xEF\xBB\xBFtext", true, TextEncoding::Utf8},
        {"\xFF\xFE", true, TextEncoding::Utf16LE},
        {std::string("\xFE\xFF\0a", 4), true, TextEncoding::Utf16BE},
        {"\xEF\xBB", false, TextEncoding::Utf8},
        {"", false, TextEncoding::Utf8},
        {"\xFE", false, TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        TextEncoding found = TextEncoding::Windows1250;
        EXPECT_EQ(base::FindByteOrderMark(c.bytes.data(), c.bytes.size(), &found), c.found) << c.bytes;
        if (c.found) {
            EXPECT_EQ(found, c.encoding);
            EXPECT_TRUE(c.bytes.starts_with(base::ByteOrderMark(found)));
        }
    }
    EXPECT_EQ(base::ByteOrderMark(TextEncoding::Windows1250), "");
}

TEST(Encoding, LineEndOfTheFirstBreakWhateverThePieces)
{
    const std::pair<std::string, LineEnd> cases[] = {
        {"a\nb\r\n", LineEnd::LF}, {"a\r\nb\n", LineEnd::CRLF}, {"a\rb\n", LineEnd::CR},
        {"a\r", LineEnd::CR},      {"none", LineEnd::LF},       {"", LineEnd::LF},
    };
    for (const auto& [text, end] : cases) {
        for (size_t piece : {size_t(1), size_t(2), text.size() + 1}) {
            base::LineEndSniffer s;
            for (size_t at = 0; at < text.size(); at += piece)
                s.feed(text.data() + at, std::min(piece, text.size() - at));
            EXPECT_EQ(s.lineEnd(), end) << text << " in pieces of " << piece;
        }
    }
}

// Bytes of each encoding to UTF-8 and back, whole and a byte at a time (so that every sequence
// is cut somewhere).
TEST(Encoding, ConversionsGiveEveryByteBack)
{
    const struct {
        TextEncoding encoding;
        std::string bytes, utf8;
    } cases[] = {
        {TextEncoding::Utf8, "P\xC5\x99\xC3\xADli\xC5\xA1", "P\xC5\x99\xC3\xADli\xC5\xA1"},
        {TextEncoding::Windows1250, "\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2", "žluťoučký kůň"},
        // The five bytes the code page leaves undefined, as C1 controls.
        {TextEncoding::Windows1250, "\x81\x83\x88\x90\x98", "\xC2\x81\xC2\x83\xC2\x88\xC2\x90\xC2\x98"},
        {TextEncoding::Utf16LE, std::string("~\x01l\0=\xD8\x00\xDE", 8), "žl😀"},
        {TextEncoding::Utf16BE, std::string("\x01~\0l\xD8=\xDE\x00", 8), "žl😀"},
    };
    for (const auto& c : cases) {
        for (size_t piece : {size_t(1), c.bytes.size()}) {
            SCOPED_TRACE(c.bytes + " in pieces of " + std::to_string(piece));
            bool ok;
            EXPECT_EQ(decodeIn(c.encoding, c.bytes, piece, &ok), c.utf8);
            EXPECT_TRUE(ok);
            EXPECT_EQ(encodeIn(c.encoding, c.utf8, piece, &ok), c.bytes);
            EXPECT_TRUE(ok);
        }
    }
}

TEST(Encoding, WhatAnEncodingCannotHold)
{
    bool ok;
    decodeIn(TextEncoding::Utf16LE, std::string("\x00\xD8" "a\0", 4), 4, &ok);  // lone surrogate
    EXPECT_FALSE(ok);
    decodeIn(TextEncoding::Utf16LE, "a", 1, &ok);  // half a character at the end
    EXPECT_FALSE(ok);
    decodeIn(TextEncoding::Utf8, "a\xC5", 1, &ok);
    EXPECT_FALSE(ok);
    decodeIn(TextEncoding::Utf8, "a\xFF", 2, &ok);
    EXPECT_FALSE(ok);
    // Text that is only read gets U+FFFD for the undefined bytes.
    EXPECT_EQ(decodeIn(TextEncoding::Windows1250, "a\x81", 2, &ok, Decoder::Undefined::Replace), "a\xEF\xBF\xBD");
    EXPECT_TRUE(ok);

    encodeIn(TextEncoding::Windows1250, "日本", 6, &ok);
    EXPECT_FALSE(ok);
    encodeIn(TextEncoding::Utf16BE, "a\xFF", 2, &ok);  // no UTF-8
    EXPECT_FALSE(ok);
    encodeIn(TextEncoding::Utf16BE, "a\xC5", 2, &ok);  // cut off at the end
    EXPECT_FALSE(ok);
    EXPECT_EQ(encodeIn(TextEncoding::Utf16LE, "日本", 1, &ok), "\xE5\x65\x2C\x67");
    EXPECT_TRUE(ok);
    // UTF-8 is written byte for byte, whatever the bytes.
    EXPECT_EQ(encodeIn(TextEncoding::Utf8, "a\xFF", 1, &ok), "a\xFF");
    EXPECT_TRUE(ok);
}

} // namespace
