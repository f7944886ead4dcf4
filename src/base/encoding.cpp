// SPDX-License-Identifier: GPL-3.0-or-later
// encoding.cpp - UTF-8 checks, byte-order marks, line ends, and iconv for the other encodings.
#include "base/encoding.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace base {

namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }
// iconv_open reports failure as -1, not as null, so a null test would not do.
bool opened(void* cd) { return handle(cd) != iconv_t(-1); }

const char* iconvName(TextEncoding e) { return InfoOf(e).iconvName; }

// UTF-8 has no iconv name, so a Decoder or Encoder for it gets the failed handle here. That is
// expected: ok() and the converting methods look for UTF-8 before they look at the handle.
void* openIconv(const char* to, const char* from)
{
    if (!to || !from)
        return iconv_t(-1);
    return iconv_open(to, from);
}

// Writes one to three bytes, so c must be below 0x10000. Decoder passes 80 to 9F: 0x81 becomes C2
// 81.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Converts with iconv, passing bytes it cannot convert to onError, which may append a
// replacement and say how many bytes it used, or return false to give up. An incomplete
// sequence at the end of the input is kept in rest, to go before the next piece.
template <class OnError>
bool convert(iconv_t cd, const char* in, size_t n, std::string& out, std::string& rest, OnError onError)
{
    std::string joined;
    if (!rest.empty()) {
        // The kept bytes go in front of the new piece. joined is declared outside the block
        // because in points into it until the loop ends.
        joined = rest;
        joined.append(in, n);
        in = joined.data();
        n = joined.size();
        rest.clear();
    }
    char buf[16384];
    char* ip = const_cast<char*>(in);
    size_t left = n;
    while (left > 0) {
        char* op = buf;
        size_t room = sizeof buf;
        // iconv moves ip and op forward and lowers left and room by what it handled, so the next
        // round goes on where this one stopped.
        const size_t r = iconv(cd, &ip, &left, &op, &room);
        // Appended before the result is looked at: what was converted ahead of an error or a full
        // buffer is already in buf. A caller that gets false therefore finds the good part in out.
        out.append(buf, size_t(op - buf));
        // E2BIG means that buf is full; the next round starts with it empty again.
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL) {  // incomplete sequence at the end
            rest.assign(ip, left);
            return true;
        }
        size_t used = 0;  // EILSEQ
        if (!onError(ip, left, out, &used))
            return false;
        // onError must report at least one byte used when it returns true, or the loop would meet
        // the same byte again without end.
        ip += used;
        left -= used;
    }
    return true;
}

} // namespace

const std::vector<EncodingInfo>& EncodingInfos()
{
    // clang-format off
    static const std::vector<EncodingInfo> infos = {
        {TextEncoding::Utf8,        "UTF-8",        "UTF-8",        nullptr},
        {TextEncoding::Utf16LE,     "UTF-16LE",     "UTF-16LE",     "UTF-16LE"},
        {TextEncoding::Utf16BE,     "UTF-16BE",     "UTF-16BE",     "UTF-16BE"},
        {TextEncoding::Windows1250, "windows-1250", "Windows-1250", "CP1250"},
        {TextEncoding::Iso8859_2,   "ISO-8859-2",   "ISO-8859-2",   "ISO-8859-2"},
        {TextEncoding::Ibm852,      "IBM852",       "IBM852 (DOS)", "IBM852"},
        {TextEncoding::Windows1252, "windows-1252", "Windows-1252", "CP1252"},
        {TextEncoding::Iso8859_1,   "ISO-8859-1",   "ISO-8859-1",   "ISO-8859-1"},
        {TextEncoding::Iso8859_15,  "ISO-8859-15",  "ISO-8859-15",  "ISO-8859-15"},
        {TextEncoding::Windows1251, "windows-1251", "Windows-1251", "CP1251"},
        {TextEncoding::Koi8R,       "KOI8-R",       "KOI8-R",       "KOI8-R"},
    };
    // clang-format on
    return infos;
}

const EncodingInfo& InfoOf(TextEncoding encoding)
{
    for (const EncodingInfo& info : EncodingInfos())
        if (info.encoding == encoding)
            return info;
    // A value missing from the table is treated as its first entry, UTF-8.
    return EncodingInfos().front();
}

std::optional<TextEncoding> EncodingByName(std::string_view name)
{
    // Compares without regard to case. The casts matter because tolower is undefined for negative
    // values, which a plain char above 7F may have.
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // The iconv name counts too, so "cp1250" finds Windows-1250 without an entry among the
    // aliases.
    for (const EncodingInfo& info : EncodingInfos())
        if (same(name, info.name) || (info.iconvName && same(name, info.iconvName)))
            return info.encoding;
    static const struct {
        const char* alias;
        TextEncoding encoding;
    } aliases[] = {
        {"utf8", TextEncoding::Utf8},           {"latin2", TextEncoding::Iso8859_2},
        {"iso8859-2", TextEncoding::Iso8859_2}, {"cp852", TextEncoding::Ibm852},
        {"latin1", TextEncoding::Iso8859_1},    {"iso8859-1", TextEncoding::Iso8859_1},
        {"latin9", TextEncoding::Iso8859_15},   {"iso8859-15", TextEncoding::Iso8859_15},
    };
    for (const auto& a : aliases)
        if (same(name, a.alias))
            return a.encoding;
    return std::nullopt;
}

bool IsSingleByte(TextEncoding encoding)
{
    return encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE;
}

std::string_view ByteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE:
        return "\xFF\xFE";
    case TextEncoding::Utf16BE:
        return "\xFE\xFF";
    default: break;
    }
    return {};
}

bool FindByteOrderMark(const char* data, size_t n, TextEncoding* encoding)
{
    const std::string_view bytes(data, n);
    // No mark is the beginning of another, so the order of the three does not matter. *encoding is
    // left alone when none fits.
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        if (bytes.starts_with(ByteOrderMark(e))) {
            *encoding = e;
            return true;
        }
    }
    return false;
}

// Steps over whole sequences and returns the start of the first one that is malformed or cut off,
// never a place inside a character. Decoder::decode relies on this to keep the tail for the next
// piece.
size_t ValidUtf8Prefix(const char* data, size_t n, bool* invalid)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    *invalid = false;
    size_t i = 0;
    while (i < n) {
        // Plain ASCII 32 and then eight bytes at a time.
        while (i + 32 <= n) {
            uint64_t w[4];
            // memcpy, because p + i need not be aligned for a 64-bit read.
            memcpy(w, p + i, 32);
            // The mask picks the top bit of each byte; none set means that all 32 are ASCII.
            // Otherwise the narrower loops below find the exact place.
            if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)
                break;
            i += 32;
        }
        while (i + 8 <= n) {
            uint64_t w;
            memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // C0 and C1 could only begin overlong forms and 80 to BF are continuation bytes, so none
        // of them may start a sequence; they fall through to the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;  // no overlong forms
            if (c == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;  // nothing above U+10FFFF
        } else {
            *invalid = true;
            return i;
        }
        for (size_t k = 1; k < len; ++k) {
            // Bytes are checked in order, so E2 82 at the end counts as cut off, while E0 80 is
            // malformed at once, its second byte being below A0.
            if (i + k >= n)
                return i;  // cut off: the caller supplies more
            const unsigned b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
                *invalid = true;
                return i;
            }
        }
        i += len;
    }
    return n;
}

bool IsValidUtf8(const char* data, size_t n)
{
    bool invalid;
    // A sequence cut off at the end also gives a shorter prefix, so the flag need not be looked
    // at.
    return ValidUtf8Prefix(data, n, &invalid) == n;
}

void LineEndSniffer::feed(const char* p, size_t n)
{
    // An empty piece must not get further: p[0] is read below when a CR is pending.
    if (known || n == 0)
        return;
    if (pendingCR) {
        // pendingCR stays set, but known now stops later calls before they reach it.
        decide(p[0] == '\n' ? LineEnd::CRLF : LineEnd::CR);
        return;
    }
    // The first CR or LF; memchr keeps a file of one huge line from being read byte by byte.
    const auto* lf = static_cast<const char*>(memchr(p, '\n', n));
    // Searched only up to the LF, since a CR after it cannot be the first break. In "a\r\nb" the
    // LF is at 2 and the CR is found at 1, with the LF next to it: CRLF.
    const auto* cr = static_cast<const char*>(memchr(p, '\r', lf ? size_t(lf - p) : n));
    if (!cr) {
        if (lf)
            decide(LineEnd::LF);
        return;
    }
    const size_t i = size_t(cr - p);
    if (i + 1 < n)
        return decide(p[i + 1] == '\n' ? LineEnd::CRLF : LineEnd::CR);
    pendingCR = true;
    end = LineEnd::CR;  // unless a LF follows
}

void LineEndSniffer::decide(LineEnd e)
{
    end = e;
    known = true;
}

Decoder::Decoder(TextEncoding from, Undefined undefined)
    : from(from), undefined(undefined), cd(openIconv("UTF-8", iconvName(from)))
{
}

Decoder::~Decoder()
{
    if (opened(cd))
        iconv_close(handle(cd));
}

bool Decoder::ok() const { return from == TextEncoding::Utf8 || opened(cd); }

bool Decoder::decode(const char* data, size_t n, std::string& out)
{
    // UTF-8 is checked and copied without iconv. If ř (C5 99) is split between pieces, the first
    // call keeps C5 in rest and returns true; the second joins the two, appends both bytes and
    // leaves rest empty.
    if (from == TextEncoding::Utf8) {
        std::string joined;
        if (!rest.empty()) {
            joined = rest + std::string(data, n);
            data = joined.data();
            n = joined.size();
        }
        bool invalid;
        const size_t whole = ValidUtf8Prefix(data, n, &invalid);
        // The valid part is appended even when the call then returns false.
        out.append(data, whole);
        rest.assign(data + whole, n - whole);
        return !invalid;
    }
    if (!opened(cd))
        return false;
    auto giveUp = [](const char*, size_t, std::string&, size_t*) { return false; };
    if (!IsSingleByte(from))
        return convert(handle(cd), data, n, out, rest, giveUp);
    // The bytes the code page leaves undefined, one at a time; every other byte converts. (The
    // code pages listed leave only bytes of the C1 range undefined.)
    const bool keep = undefined == Undefined::Keep;
    return convert(handle(cd), data, n, out, rest, [keep](const char* p, size_t, std::string& o, size_t* used) {
        const auto byte = static_cast<unsigned char>(*p);
        // Just the C1 range is mended; an error at any other byte fails the call.
        if (byte < 0x80 || byte > 0x9F)
            return false;
        if (keep)
            appendUtf8(o, char32_t(static_cast<unsigned char>(*p)));
        else
            o += "\xEF\xBF\xBD";
        *used = 1;
        return true;
    });
}

Encoder::Encoder(TextEncoding to) : to(to), cd(openIconv(iconvName(to), "UTF-8"))
{
    // UTF-8 and UTF-16 have no undefined bytes to look for, so undefinedC1 stays 0 for them.
    if (!IsSingleByte(to))
        return;
    // Which C1 bytes the code page leaves undefined: only their C1 controls stand for them.
    iconv_t test = iconv_open("UTF-8", iconvName(to));
    if (test == iconv_t(-1))
        return;
    // Tries each C1 byte alone through the opposite conversion and notes those that fail. For
    // Windows-1250, where 81 83 88 90 98 are undefined, bits 1, 3, 8, 16 and 24 are set:
    // 0x0101010A.
    for (unsigned b = 0x80; b <= 0x9F; ++b) {
        char in = char(b), outBuf[8];
        char* ip = &in;
        char* op = outBuf;
        size_t left = 1, room = sizeof outBuf;
        // Puts the descriptor back in its initial state, so that a failed byte cannot affect the
        // test of the next.
        iconv(test, nullptr, nullptr, nullptr, nullptr);
        if (iconv(test, &ip, &left, &op, &room) == size_t(-1))
            undefinedC1 |= 1u << (b - 0x80);
    }
    iconv_close(test);
}

Encoder::~Encoder()
{
    if (opened(cd))
        iconv_close(handle(cd));
}

bool Encoder::ok() const { return to == TextEncoding::Utf8 || opened(cd); }

bool Encoder::encode(const char* data, size_t n, std::string& out)
{
    if (to == TextEncoding::Utf8) {
        out.append(data, n);
        return true;
    }
    if (!opened(cd))
        return false;
    // C1 controls stand for the bytes the code page leaves undefined (see Decoder).
    const uint32_t undefined = undefinedC1;
    // A character cut by the end of the piece waits in rest, as in Decoder.
    return convert(
        handle(cd), data, n, out, rest, [undefined](const char* p, size_t left, std::string& o, size_t* used) {
            const auto b1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
            // In UTF-8 the controls U+0080 to U+009F are C2 followed by the number itself, so b1
            // is already the byte to write. One whose byte is defined is refused: in Windows-1250
            // byte 80 is the euro sign, so writing U+0080 that way would read back as another
            // character.
            if (static_cast<unsigned char>(p[0]) != 0xC2 || b1 < 0x80 || b1 > 0x9F || !(undefined >> (b1 - 0x80) & 1))
                return false;
            o += char(b1);
            *used = 2;
            return true;
        });
}

} // namespace base
