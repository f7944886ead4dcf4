// SPDX-License-Identifier: GPL-3.0-or-later
// encodingdetect.cpp - uchardet's guess, and a sharper rule of our own for Czech text, where
// uchardet takes short ISO-8859-2 texts for Windows-1250 and the other way round.
#include "base/encodingdetect.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace base {

namespace {

// uchardet has seen enough by then (it reads some 16 MB a second); the Czech counts go on to
// the end.
constexpr size_t DetectorSample = 1 << 20;

uchardet_t handle(void* d) { return static_cast<uchardet_t>(d); }

// What a byte is to the rule, looked up once per byte.
enum : uint8_t {
    Letter = 1,        // a letter in either code page (or both): the bytes beside it are in a word
    Cp1250Letter = 2,  // 8A 8D 8E 9A 9D 9E
    IsoLetter = 4,     // A9 AB AE B9 BB BE
    C1 = 8,            // 80-9F
};

constexpr std::array<uint8_t, 256> ByteKinds = [] {
    std::array<uint8_t, 256> k{};
    for (int b = 'a'; b <= 'z'; ++b)
        k[size_t(b)] = Letter;
    for (int b = 'A'; b <= 'Z'; ++b)
        k[size_t(b)] = Letter;
    for (int b = 0xC0; b <= 0xFF; ++b)
        k[size_t(b)] = Letter;
    for (int b : {0xA3, 0xB3, 0xA5, 0xB5, 0xAF, 0xBF})  // Ł ł Ľ/Ą ľ/µ Ż ż
        k[size_t(b)] = Letter;
    for (int b = 0x80; b <= 0x9F; ++b)
        k[size_t(b)] = C1;
    for (int b : {0x8A, 0x8D, 0x8E, 0x9A, 0x9D, 0x9E})
        k[size_t(b)] = C1 | Cp1250Letter | Letter;
    for (int b : {0xA9, 0xAB, 0xAE, 0xB9, 0xBB, 0xBE})
        k[size_t(b)] = IsoLetter | Letter;
    return k;
}();

// Whether an ISO letter byte counts, by what stands before and after it. Ť (AB) starts a word
// where « ends one, ť (BB) ends a word where » starts one: each counts only on its own side.
bool countsAsIsoLetter(unsigned char b, bool letterBefore, bool letterAfter)
{
    if (b == 0xAB)
        return letterAfter;
    if (b == 0xBB)
        return letterBefore;
    return letterBefore || letterAfter;
}

}  // namespace

EncodingDetector::EncodingDetector() : detector(uchardet_new()) {}

EncodingDetector::~EncodingDetector()
{
    if (detector)
        uchardet_delete(handle(detector));
}

void EncodingDetector::feed(const char* data, size_t n)
{
    if (detector && detectorBytes < DetectorSample) {
        const size_t part = std::min(n, DetectorSample - detectorBytes);
        uchardet_handle_data(handle(detector), data, part);
        detectorBytes += part;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        // Runs of plain ASCII eight bytes at a time: only the last one's letter flag matters.
        if (pendingIso < 0) {
            size_t j = i;
            for (uint64_t w; j + 8 <= n; j += 8) {
                std::memcpy(&w, p + j, 8);
                if (w & 0x8080808080808080ull)
                    break;
            }
            if (j > i) {
                previousIsLetter = ByteKinds[p[j - 1]] & Letter;
                i = j;
                if (i >= n)
                    break;
            }
        }
        const unsigned char b = p[i];
        const uint8_t kind = ByteKinds[b];
        const bool letter = kind & Letter;
        if (pendingIso >= 0) {
            if (countsAsIsoLetter(uint8_t(pendingIso), pendingAfterLetter, letter))
                ++czech.isoLetters;
            pendingIso = -1;
        }
        czech.high += b >= 0x80;
        if (kind & ~Letter) {
            czech.c1 += (kind & C1) != 0;
            czech.cp1250Letters += (kind & Cp1250Letter) != 0;
            if (kind & IsoLetter) {
                pendingIso = b;  // the next byte tells whether it is in a word
                pendingAfterLetter = previousIsLetter;
            }
        }
        previousIsLetter = letter;
    }
}

EncodingGuess EncodingDetector::guess()
{
    if (pendingIso >= 0 && countsAsIsoLetter(uint8_t(pendingIso), pendingAfterLetter, false))
        ++czech.isoLetters;
    pendingIso = -1;
    std::string name;
    if (detector) {
        if (!ended)
            uchardet_data_end(handle(detector));
        ended = true;
        if (const char* charset = uchardet_get_charset(handle(detector)))
            name = charset;
    }
    return DecideEncoding(name, czech);
}

EncodingGuess DecideEncoding(const std::string& detected, const CzechLetterCounts& c)
{
    const std::optional<TextEncoding> named = EncodingByName(detected);
    const bool central = named == TextEncoding::Windows1250 || named == TextEncoding::Iso8859_2;
    // UTF-8 or UTF-16 would have been read as such: a detector naming them here is wrong. On
    // short texts it names code pages at random (Greek for "kůň", IBM852 for "žluť"): where
    // Š Ť Ž š ť ž of the two Czech code pages make a twentieth of the bytes outside ASCII, the
    // rule decides; a few of them (Russian quotes « ») make the detector's answer a guess.
    const uint64_t czechLetters = c.isoLetters + c.cp1250Letters;
    if (named && !central && IsSingleByte(*named) && czechLetters * 20 < c.high)
        return {*named, czechLetters == 0};
    // The control characters of ISO-8859-2 are no text: Windows-1250. Unsure only when Czech
    // letters of ISO-8859-2 outnumber those of Windows-1250 (two files put together).
    if (c.c1 > 0)
        return {TextEncoding::Windows1250, c.isoLetters <= c.cp1250Letters};
    if (c.isoLetters > 0)
        return {TextEncoding::Iso8859_2, true};
    // Nothing tells the two apart: the letters read the same in both, symbols may not.
    return {named == TextEncoding::Iso8859_2 ? TextEncoding::Iso8859_2 : TextEncoding::Windows1250, false};
}

EncodingGuess GuessEncoding(const char* data, size_t n)
{
    EncodingDetector detector;
    detector.feed(data, n);
    return detector.guess();
}

}  // namespace base
