// SPDX-License-Identifier: GPL-3.0-or-later
// Text files without a window: what reading tells the sink (the text, a restart when the first
// guess of the encoding was wrong), its failures as codes, and writing in the file's format.
// The round trips through the editing component are the toolkit's tests.
#include "base/textread.h"
#include "base/textwrite.h"

#include "save_fixture.h"

#include <sys/stat.h>

using namespace savetest;

namespace {

// Keeps what it is told: the text since the last restart, and how often it began and restarted.
struct RecordingSink : base::TextSink {
    std::string text;
    int begun = 0, restarts = 0;
    uint64_t size = 0;
    void begin(uint64_t fileSize) override
    {
        begun++;
        size = fileSize;
    }
    void append(const char* p, size_t n) override { text.append(p, n); }
    void restart() override
    {
        restarts++;
        text.clear();
    }
};

class TextFileTest : public SaveScratch {};

TEST_F(TextFileTest, ReadingFindsTheEncodingAndGivesUtf8)
{
    const std::string big(base::TextChunkSize + 10, 'a');  // the first chunk is UTF-8, the next not
    using E = base::TextEncoding;
    using L = base::LineEnd;
    const struct {
        const char* name;
        std::string bytes, text;
        base::TextFormat format;
        int restarts;
    } cases[] = {
        {"UTF-8", "P\xC5\x99\xC3\xADli\xC5\xA1\r\n", "Příliš\r\n", {E::Utf8, L::CRLF, false}, 0},
        {"UTF-8 with its mark", "\xEF\xBB\xBFk\xC5\xAF\xC5\x88\r", "kůň\r", {E::Utf8, L::CR, true}, 0},
        {"Windows-1250", "k\xF9\xF2\n", "kůň\n", {E::Windows1250, L::LF, false}, 1},
        {"ISO-8859-2", "\xBElu\xBBou\xE8k\xFD\n", "žluťoučký\n", {E::Iso8859_2, L::LF, false}, 1},
        {"not UTF-8 only after the first chunk", big + "\x9A\n", big + "š\n", {E::Windows1250, L::LF, false}, 1},
        {"UTF-16LE", std::string("\xFF\xFE~\x01\r\0\n\0", 8), "ž\r\n", {E::Utf16LE, L::CRLF, true}, 0},
        {"UTF-16BE", std::string("\xFE\xFF\x01~", 4), "ž", {E::Utf16BE, L::LF, true}, 0},
        // A UTF-16 mark on bytes that are no UTF-16: read again, byte for byte.
        {"broken UTF-16", "\xFF\xFE" "a", "˙ţa", {E::Windows1250, L::LF, false}, 2},
        {"empty", "", "", {E::Utf8, L::LF, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "t", c.bytes);
        RecordingSink sink;
        const base::ReadResult r = base::ReadTextFile((dir / "t").string(), sink);
        ASSERT_EQ(r.error, base::ReadError::None);
        EXPECT_TRUE(r.begun);
        EXPECT_EQ(sink.begun, 1);
        EXPECT_EQ(sink.size, c.bytes.size());
        EXPECT_TRUE(sink.text == c.text) << sink.text.substr(0, 40);
        EXPECT_EQ(r.format.encoding, c.format.encoding);
        EXPECT_EQ(r.format.lineEnd, c.format.lineEnd);
        EXPECT_EQ(r.format.bom, c.format.bom);
        EXPECT_EQ(sink.restarts, c.restarts);
    }
}

// A code page that nothing in the bytes confirms is said to be a guess.
TEST_F(TextFileTest, AnUnconfirmedCodePageIsUnsure)
{
    const struct {
        std::string bytes;
        bool unsure;
    } cases[] = {{"k\xF9\xF2\n", true}, {"\x9Elu\x9Dou\xE8k\xFD\n", false}, {"k\xC5\xAF\xC5\x88\n", false}};
    for (const auto& c : cases) {
        writeFile(dir / "t", c.bytes);
        RecordingSink sink;
        EXPECT_EQ(base::ReadTextFile((dir / "t").string(), sink).unsure, c.unsure) << c.bytes;
    }
}

// Reading in the encoding the user chose: the bytes as that encoding's text, or Malformed.
TEST_F(TextFileTest, ReadingInAChosenEncoding)
{
    using E = base::TextEncoding;
    const struct {
        std::string bytes;
        E encoding;
        base::ReadError error;
        std::string text;
        bool bom;
    } cases[] = {
        {"\xB9\xBB\xBE", E::Windows1250, base::ReadError::None, "ą»ľ", false},
        {"\xB9\xBB\xBE", E::Iso8859_2, base::ReadError::None, "šťž", false},
        {"\xEF\xBB\xBF\xC5\xA1", E::Utf8, base::ReadError::None, "š", true},
        {"\xEF\xBB\xBF\xC5\xA1", E::Windows1250, base::ReadError::None, "ď»żĹˇ", false},
        {std::string("a\0b\0", 4), E::Utf16LE, base::ReadError::None, "ab", false},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         E::Utf16LE, base::ReadError::None, "a", true},
        {"\xB9", E::Utf8, base::ReadError::Malformed, "", false},
        {"abc", E::Utf16BE, base::ReadError::Malformed, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(dir / "t", c.bytes);
        RecordingSink sink;
        const base::ReadResult r = base::ReadTextFileAs((dir / "t").string(), sink, c.encoding);
        EXPECT_EQ(r.error, c.error);
        if (c.error != base::ReadError::None)
            continue;
        EXPECT_EQ(sink.text, c.text);
        EXPECT_EQ(r.format.encoding, c.encoding);
        EXPECT_EQ(r.format.bom, c.bom);
        EXPECT_FALSE(r.unsure);
    }
}

TEST_F(TextFileTest, ReadingFailuresAreCodesAndNothingBlocks)
{
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);  // opening it would wait for a writer
    fs::create_directory(dir / "folder");
    writeFile(dir / "closed", "secret");
    chmod((dir / "closed").c_str(), 0);
    const struct {
        const char* name;
        base::ReadError error;
        bool asRootToo;  // root may read a file closed to everyone
    } cases[] = {
        {"missing", base::ReadError::Missing, true},
        {"folder", base::ReadError::Folder, true},
        {"fifo", base::ReadError::NotRegular, true},
        {"closed", base::ReadError::Open, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (root() && !c.asRootToo)
            continue;
        RecordingSink sink;
        const base::ReadResult r = base::ReadTextFile((dir / c.name).string(), sink);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(r.begun);
        EXPECT_EQ(sink.begun, 0) << "the sink was touched before the file could be read";
        if (c.error == base::ReadError::Open) {
            EXPECT_EQ(r.sysError, EACCES);
        }
    }
}

TEST_F(TextFileTest, WritingPutsTheMarkAndTheEncodingBack)
{
    const struct {
        base::TextFormat format;
        std::string text, bytes;
    } cases[] = {
        {{base::TextEncoding::Utf8, base::LineEnd::LF, false}, "kůň\xFF", "k\xC5\xAF\xC5\x88\xFF"},
        {{base::TextEncoding::Utf8, base::LineEnd::LF, true}, "kůň", "\xEF\xBB\xBFk\xC5\xAF\xC5\x88"},
        {{base::TextEncoding::Windows1250, base::LineEnd::LF, true}, "kůň\xC2\x81", "k\xF9\xF2\x81"},  // never a mark
        {{base::TextEncoding::Utf16LE, base::LineEnd::LF, true}, "ž", "\xFF\xFE~\x01"},
        {{base::TextEncoding::Utf16BE, base::LineEnd::LF, false}, "ž", "\x01~"},  // chosen without a mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const base::WriteResult w = base::WriteTextFile((dir / "t").string(), c.text.data(), c.text.size(), c.format);
        EXPECT_TRUE(w.ok);
        EXPECT_FALSE(w.unfit);
        EXPECT_EQ(readFile(dir / "t"), c.bytes);
    }
}

TEST_F(TextFileTest, UnfitOrFailedWritesLeaveTheOldFile)
{
    writeFile(dir / "t", "old\n");
    const std::string text = "kůň 日本\n";
    const base::WriteResult unfit = base::WriteTextFile((dir / "t").string(), text.data(), text.size(),
                                                        {base::TextEncoding::Windows1250, base::LineEnd::LF, false});
    EXPECT_FALSE(unfit.ok);
    EXPECT_TRUE(unfit.unfit);
    EXPECT_EQ(readFile(dir / "t"), "old\n");
    EXPECT_EQ(entries(dir), std::set<std::string>{"t"});

    fs::create_directory(dir / "folder");
    const base::WriteResult failed = base::WriteTextFile((dir / "folder").string(), text.data(), text.size(), {});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.unfit);
    EXPECT_EQ(failed.error, base::SaveError::Folder);
}

} // namespace
