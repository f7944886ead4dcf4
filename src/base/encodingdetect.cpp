// SPDX-License-Identifier: GPL-3.0-or-later
// encodingdetect.cpp - uchardet's guess, and a sharper rule of our own for Czech text, where
// uchardet takes short ISO-8859-2 texts for Windows-1250 and the other way round.
#include "base/encodingdetect.h"

#include <uchardet/uchardet.h>

namespace base {

namespace {

// uchardet has seen enough by then; the Czech counts go on to the end.
constexpr size_t DetectorSample = 4 << 20;

uchardet_t handle(void* d) { return static_cast<uchardet_t>(d); }

bool isCp1250Letter(unsigned char b)
{
    return b == 0x8A || b == 0x8D || b == 0x8E || b == 0x9A || b == 0x9D || b == 0x9E;
}

bool isIsoLetter(unsigned char b) { return b == 0xA9 || b == 0xAB || b == 0xAE || b == 0xB9 || b == 0xBB || b == 0xBE; }

// A letter in either code page (or in both): what makes the bytes beside it a word.
bool isLetter(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0xC0 || isCp1250Letter(b) || isIsoLetter(b) ||
           b == 0xA3 || b == 0xB3 || b == 0xA5 || b == 0xB5 || b == 0xAF || b == 0xBF;
}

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
        const unsigned char b = p[i];
        if (b < 0x80) {  // the bulk of any text: only the letter flag changes
            if (pendingIso >= 0 && countsAsIsoLetter(uint8_t(pendingIso), pendingAfterLetter, isLetter(b)))
                ++czech.isoLetters;
            pendingIso = -1;
            previousIsLetter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
            continue;
        }
        const bool letter = isLetter(b);
        if (pendingIso >= 0 && countsAsIsoLetter(uint8_t(pendingIso), pendingAfterLetter, letter))
            ++czech.isoLetters;
        pendingIso = -1;
        if (b <= 0x9F)
            ++czech.c1;
        if (isCp1250Letter(b))
            ++czech.cp1250Letters;
        if (isIsoLetter(b)) {
            pendingIso = b;  // the next byte tells whether it is in a word
            pendingAfterLetter = previousIsLetter;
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
    // UTF-8 or UTF-16 would have been read as such: a detector naming them here is wrong.
    if (named && !central && IsSingleByte(*named))
        return {*named, true};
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
