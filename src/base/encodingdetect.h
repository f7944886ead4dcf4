// SPDX-License-Identifier: GPL-3.0-or-later
// encodingdetect.h - guessing the code page of a text that is no UTF-8.
#pragma once

#include "base/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// What the bytes most likely are, and whether anything in them told the likely one from the
// others: an unsure guess is shown as such, and the user may choose another.
struct EncodingGuess {
    TextEncoding encoding = TextEncoding::Windows1250;
    bool sure = false;
};

// The counts the rule for Czech text goes by. ISO-8859-2 and Windows-1250 share their letters
// but for a few: Š Ť Ž š ť ž are A9 AB AE B9 BB BE in the one and 8A 8D 8E 9A 9D 9E in the
// other, where A9 AB AE B9 BB BE are © « ® ą » ľ, and 80-9F are control characters of
// ISO-8859-2, never seen in a text.
struct CzechLetterCounts {
    uint64_t isoLetters = 0;     // A9 AB AE B9 BB BE inside a word
    uint64_t cp1250Letters = 0;  // 8A 8D 8E 9A 9D 9E
    uint64_t c1 = 0;             // any byte 80-9F
    uint64_t high = 0;           // any byte 80-FF
};

// Fed the bytes of a file in pieces: the statistical detector of uchardet on the first MB, the
// counts of the Czech rule on all of them.
class EncodingDetector {
public:
    EncodingDetector();
    ~EncodingDetector();
    EncodingDetector(const EncodingDetector&) = delete;
    EncodingDetector& operator=(const EncodingDetector&) = delete;

    void feed(const char* data, size_t n);
    EncodingGuess guess();

    const CzechLetterCounts& counts() const { return czech; }

private:
    void* detector;  // uchardet_t
    size_t detectorBytes = 0;
    bool ended = false;
    bool previousIsLetter = false;
    int pendingIso = -1;  // an ISO letter byte waiting for the next byte to say whether it is in a word
    bool pendingAfterLetter = false;
    CzechLetterCounts czech;
};

// The choice between the detector's answer (its charset name, "" when it found none) and the
// Czech rule: the rule decides between ISO-8859-2 and Windows-1250 whenever the detector names
// either or nothing we know.
EncodingGuess DecideEncoding(const std::string& detected, const CzechLetterCounts& counts);

// All of a text's bytes at once.
EncodingGuess GuessEncoding(const char* data, size_t n);

}  // namespace base
