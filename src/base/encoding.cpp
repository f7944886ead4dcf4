// SPDX-License-Identifier: GPL-3.0-or-later
// encoding.cpp - UTF-8 checks, byte-order marks, line ends, and iconv for the other encodings.
#include "base/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace base {

namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }
bool opened(void* cd) { return handle(cd) != iconv_t(-1); }

// iconv's name of an encoding; nullptr for UTF-8, which needs no conversion.
const char* iconvName(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Utf8:
        return nullptr;
    case TextEncoding::Windows1250:
        return "CP1250";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    }
    return nullptr;
}

void* openIconv(const char* to, const char* from)
{
    if (!to || !from)
        return iconv_t(-1);
    return iconv_open(to, from);
}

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
        const size_t r = iconv(cd, &ip, &left, &op, &room);
        out.append(buf, size_t(op - buf));
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL) {  // incomplete sequence at the end
            rest.assign(ip, left);
            return true;
        }
        size_t used = 0;  // EILSEQ
        if (!onError(ip, left, out, &used))
            return false;
        ip += used;
        left -= used;
    }
    return true;
}

} // namespace

std::string_view ByteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE:
        return "\xFF\xFE";
    case TextEncoding::Utf16BE:
        return "\xFE\xFF";
    case TextEncoding::Windows1250:
        break;
    }
    return {};
}

bool FindByteOrderMark(const char* data, size_t n, TextEncoding* encoding)
{
    const std::string_view bytes(data, n);
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        if (bytes.starts_with(ByteOrderMark(e))) {
            *encoding = e;
            return true;
        }
    }
    return false;
}

size_t ValidUtf8Prefix(const char* data, size_t n, bool* invalid)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    *invalid = false;
    size_t i = 0;
    while (i < n) {
        // Plain ASCII 32 and then eight bytes at a time.
        while (i + 32 <= n) {
            uint64_t w[4];
            memcpy(w, p + i, 32);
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
    return ValidUtf8Prefix(data, n, &invalid) == n;
}

void LineEndSniffer::feed(const char* p, size_t n)
{
    if (known || n == 0)
        return;
    if (pendingCR) {
        decide(p[0] == '\n' ? LineEnd::CRLF : LineEnd::CR);
        return;
    }
    // The first CR or LF; memchr keeps a file of one huge line from being read byte by byte.
    const auto* lf = static_cast<const char*>(memchr(p, '\n', n));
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
    if (from == TextEncoding::Utf8) {
        std::string joined;
        if (!rest.empty()) {
            joined = rest + std::string(data, n);
            data = joined.data();
            n = joined.size();
        }
        bool invalid;
        const size_t whole = ValidUtf8Prefix(data, n, &invalid);
        out.append(data, whole);
        rest.assign(data + whole, n - whole);
        return !invalid;
    }
    if (!opened(cd))
        return false;
    auto giveUp = [](const char*, size_t, std::string&, size_t*) { return false; };
    if (from != TextEncoding::Windows1250)
        return convert(handle(cd), data, n, out, rest, giveUp);
    // The bytes the code page leaves undefined, one at a time; every other byte converts.
    const bool keep = undefined == Undefined::Keep;
    return convert(handle(cd), data, n, out, rest, [keep](const char* p, size_t, std::string& o, size_t* used) {
        if (keep)
            appendUtf8(o, char32_t(static_cast<unsigned char>(*p)));
        else
            o += "\xEF\xBF\xBD";
        *used = 1;
        return true;
    });
}

Encoder::Encoder(TextEncoding to) : to(to), cd(openIconv(iconvName(to), "UTF-8")) {}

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
    // C1 controls stand for the Windows-1250 bytes the code page leaves undefined (see Decoder).
    const bool cp1250 = to == TextEncoding::Windows1250;
    return convert(handle(cd), data, n, out, rest, [cp1250](const char* p, size_t left, std::string& o, size_t* used) {
        const auto b1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
        if (!cp1250 || static_cast<unsigned char>(p[0]) != 0xC2 || b1 < 0x80 || b1 > 0x9F)
            return false;
        o += char(b1);
        *used = 2;
        return true;
    });
}

} // namespace base
