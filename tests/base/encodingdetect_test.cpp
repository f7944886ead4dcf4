// SPDX-License-Identifier: GPL-3.0-or-later
// Guessing the code page of text that is no UTF-8: Czech in ISO-8859-2 against Windows-1250,
// where the statistical detector alone goes wrong on short texts, the unsure cases, and the
// code pages the detector names by itself.
#include "base/encodingdetect.h"

#include <gtest/gtest.h>

namespace {

using base::TextEncoding;

std::string encoded(const std::string& utf8, TextEncoding to)
{
    base::Encoder encoder(to);
    std::string out;
    EXPECT_TRUE(encoder.encode(utf8.data(), utf8.size(), out)) << utf8;
    return out;
}

TEST(EncodingDetectTest, CzechCodePagesAreToldApartAndUnsureCasesSaySo)
{
    const std::string pangram = "Příliš žluťoučký kůň úpěl ďábelské ódy. Šťastný Žofín, ŠKODA.\n";
    const struct {
        const char* text;
        TextEncoding written, guessed;
        bool sure;
    } cases[] = {
        {pangram.c_str(), TextEncoding::Iso8859_2, TextEncoding::Iso8859_2, true},
        {pangram.c_str(), TextEncoding::Windows1250, TextEncoding::Windows1250, true},
        // Short enough for the statistics to take each for the other.
        {"Mám rád šťávu.", TextEncoding::Iso8859_2, TextEncoding::Iso8859_2, true},
        {"Mám rád šťávu.", TextEncoding::Windows1250, TextEncoding::Windows1250, true},
        {"chuť", TextEncoding::Iso8859_2, TextEncoding::Iso8859_2, true},
        // Where the detector names a code page at random (Greek, Mac, ISO-8859-3), the rule decides.
        {"Ťuk", TextEncoding::Iso8859_2, TextEncoding::Iso8859_2, true},
        {"Ťuk", TextEncoding::Windows1250, TextEncoding::Windows1250, true},
        {"kůň", TextEncoding::Iso8859_2, TextEncoding::Windows1250, false},
        {"žluť", TextEncoding::Windows1250, TextEncoding::Windows1250, true},  // said to be IBM852
        // Windows-1250 quotes and symbols beside words are no ISO-8859-2 letters...
        {"»Dobrý den«, řekl © 2024.", TextEncoding::Windows1250, TextEncoding::Windows1250, false},
        // ... and quotation marks of Windows-1250 are controls in ISO-8859-2.
        {"„Dobrý den“, řekl ©.", TextEncoding::Windows1250, TextEncoding::Windows1250, true},
        // Nothing but letters both read alike: a guess, said to be one.
        {"Čeřicha, vědění, úterý, měřit.", TextEncoding::Windows1250, TextEncoding::Windows1250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + base::InfoOf(c.written).name);
        const std::string bytes = encoded(c.text, c.written);
        const base::EncodingGuess g = base::GuessEncoding(bytes.data(), bytes.size());
        EXPECT_EQ(base::InfoOf(g.encoding).name, std::string(base::InfoOf(c.guessed).name));
        EXPECT_EQ(g.sure, c.sure);
    }
}

TEST(EncodingDetectTest, OtherCodePagesComeFromTheDetector)
{
    const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy. Když se v létě vracel domů, "
                              "viděl na obzoru měsíc a hvězdy nad střechami.\n";
    const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю. "
                                "Широкая электрификация южных губерний даст мощный толчок подъёму сельского "
                                "хозяйства.\n";
    const struct {
        std::string text;
        TextEncoding written;
        bool sure;
    } cases[] = {
        {czech, TextEncoding::Ibm852, true},
        {russian, TextEncoding::Koi8R, true},
        {russian, TextEncoding::Windows1251, true},
        // Quotes beside words stand where ISO-8859-2 has Ť and ť: a guess, still Cyrillic.
        {"«" + russian + "»", TextEncoding::Windows1251, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::InfoOf(c.written).name);
        const std::string bytes = encoded(c.text, c.written);
        const base::EncodingGuess g = base::GuessEncoding(bytes.data(), bytes.size());
        EXPECT_EQ(base::InfoOf(g.encoding).name, std::string(base::InfoOf(c.written).name));
        EXPECT_EQ(g.sure, c.sure);
    }
}

TEST(EncodingDetectTest, NamesAndAliasesFindTheirEncoding)
{
    const struct {
        const char* name;
        std::optional<TextEncoding> encoding;
    } cases[] = {
        {"windows-1250", TextEncoding::Windows1250},
        {"WINDOWS-1250", TextEncoding::Windows1250},
        {"cp1250", TextEncoding::Windows1250},
        {"ISO-8859-2", TextEncoding::Iso8859_2},
        {"latin2", TextEncoding::Iso8859_2},
        {"utf-8", TextEncoding::Utf8},
        {"UTF-16LE", TextEncoding::Utf16LE},
        {"koi8-r", TextEncoding::Koi8R},
        {"ebcdic", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::EncodingByName(c.name), c.encoding) << c.name;
    for (const base::EncodingInfo& info : base::EncodingInfos()) {
        EXPECT_EQ(base::EncodingByName(info.name), info.encoding) << info.name;
        EXPECT_TRUE(base::Decoder(info.encoding).ok()) << info.name;
        EXPECT_TRUE(base::Encoder(info.encoding).ok()) << info.name;
    }
}

}  // namespace
