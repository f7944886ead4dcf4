// SPDX-License-Identifier: GPL-3.0-or-later
// Searching a folder tree: lines and columns of every line-end style and encoding, what is skipped
// (binary files, version control, pipes, broken links, link loops, unreadable folders), large files
// read in blocks, filters, stopping, and replacing every match of a text.
#include "base/filesearch.h"

#include "save_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using base::FileSearch;
using base::FileSearchResult;
using base::FileSkip;
using base::Regex;
using base::RegexFlags;

namespace {

// Collects what a search reports, as sorted lines "file:line:column:length:text", the text with
// the match in [brackets], and "skip file why".
class Collect : public base::FileSearchListener {
public:
    // The root is kept so that reported paths can be cut to names relative to it, and the expected
    // lines need not know the scratch folder.
    explicit Collect(fs::path root) : root(std::move(root)) {}

    void found(FileSearchResult&& r) override
    {
        // Both callbacks append under the same mutex, so reports may come from several threads at
        // once.
        std::lock_guard lock(mutex);
        for (const auto& m : r.matches) {
            std::string shown = m.text;
            // markAt and length count characters: find their bytes.
            auto byteOf = [&](int chars) {
                // Each turn steps over one lead byte and then its continuation bytes (10xxxxxx).
                // For "žl", one character gives byte 2. A count past the end stops at the size of
                // the text.
                size_t i = 0;
                for (int c = 0; c < chars && i < shown.size(); c++)
                    for (i++; i < shown.size() && (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80; i++)
                        ;
                return i;
            };
            // Both offsets are taken before the brackets go in, as these would shift the second.
            // "x alpha alpha" with markAt 2 and length 5 gives 2 and 7, hence "x [alpha] alpha".
            const size_t b = byteOf(m.markAt), e = byteOf(m.markAt + m.length);
            shown = shown.substr(0, b) + "[" + shown.substr(b, e - b) + "]" + shown.substr(e);
            lines.push_back(rel(r.path) + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + ":" +
                            std::to_string(m.length) + ":" + shown);
        }
    }
    void skipped(const std::string& path, FileSkip why, int) override
    {
        // Looked up by the numeric value of FileSkip, so the order here has to follow the enum.
        static const char* names[] = {"unreadable", "not-regular", "broken-link", "match-limit"};
        std::lock_guard lock(mutex);
        skips.push_back(rel(path) + " " + names[int(why)]);
    }
    // Sorted because the order in which files are reported is not fixed; the order is that of
    // strings, not of line numbers. It reads without the lock, so call it only after searchFolder
    // has returned.
    std::vector<std::string> sortedLines()
    {
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::vector<std::string> sortedSkips()
    {
        std::sort(skips.begin(), skips.end());
        return skips;
    }

private:
    // Works on the text of the path alone: a file reached through a link keeps the link's name.
    std::string rel(const std::string& p) { return fs::path(p).lexically_relative(root).string(); }
    fs::path root;
    std::mutex mutex;
    std::vector<std::string> lines, skips;
};

class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name keep tests that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("wox-fif-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ec;
        // A folder without permissions cannot be listed, so remove_all would fail on it. In tests
        // that have no such folder the error lands in ec and is ignored.
        fs::permissions(root / "closed", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    void put(const std::string& name, const std::string& content)
    {
        fs::create_directories((root / name).parent_path());
        savetest::writeFile(root / name, content);
    }
    // Searches the tree; what it reports goes to `out`.
    std::vector<std::string> search(const std::string& pattern, RegexFlags flags, Collect& out,
                                    std::vector<std::string> filters = {})
    {
        // The lines returned are everything `out` has gathered so far, so a second search in one
        // test needs a Collect of its own.
        Regex re;
        EXPECT_TRUE(re.compile(pattern, flags)) << re.errorMessage();
        FileSearch s(re, {std::move(filters), 3, {}});
        s.searchFolder(root.string(), out);
        return out.sortedLines();
    }
    fs::path root;
};

}  // namespace

TEST_F(FileSearchTest, LinesColumnsAndMarksInEveryLineEndAndEncoding)
{
    put("lf.txt", "alpha beta\nGamma ALPHA\n");
    put("sub/crlf.c", "int alpha;\r\n\r\nx alpha alpha\r\n");
    put("cr.txt", "one\rtwo alpha\rthree");
    put("czech-utf8.txt", "Příliš žluťoučký kůň alpha\n");
    put("czech-1250.txt", "P\xF8\xED\x6C\x69\x9A \x9Elu\x9Dou\xE8k\xFD alpha\n");  // Windows-1250
    put("czech-8859-2.txt", "P\xF8\xED\x6C\x69\xB9 \xBElu\xBBou\xE8k\xFD alpha\n");  // ISO-8859-2
    // The length is given because the text holds NULs: 2 bytes of byte-order mark and 6 characters
    // of 2 bytes make 14.
    put("utf16.txt", std::string("\xFF\xFE"
                                 "a\0l\0p\0h\0a\0\n\0",
                                 14));
    // Split in two because the hex escape would otherwise take the "a" of alpha as another digit.
    // The mark itself takes up no column.
    put("bom.txt", "\xEF\xBB\xBF"
                   "alpha\n");
    put("no-end.txt", "last alpha");
    Collect out(root);
    // Columns count characters, not bytes: in czech-utf8.txt alpha is at column 22, though it
    // begins at byte 31. All three Czech files show the same text once decoded.
    const std::vector<std::string> expected = {
        "bom.txt:1:1:5:[alpha]",
        "cr.txt:2:5:5:two [alpha]",
        "czech-1250.txt:1:18:5:Příliš žluťoučký [alpha]",
        "czech-8859-2.txt:1:18:5:Příliš žluťoučký [alpha]",
        "czech-utf8.txt:1:22:5:Příliš žluťoučký kůň [alpha]",
        "lf.txt:1:1:5:[alpha] beta",
        "lf.txt:2:7:5:Gamma [ALPHA]",
        "no-end.txt:1:6:5:last [alpha]",
        "sub/crlf.c:1:5:5:int [alpha];",
        "sub/crlf.c:3:3:5:x [alpha] alpha",
        "sub/crlf.c:3:9:5:x alpha [alpha]",
        "utf16.txt:1:1:5:[alpha]",
    };
    EXPECT_EQ(search("alpha", {false, true, false}, out), expected);
    EXPECT_TRUE(out.sortedSkips().empty());

    // A decoded file is searched in its characters, whole words and case by Unicode.
    Collect czech(root);
    EXPECT_EQ(search("ŽLUŤOUČKÝ", {false, true, true}, czech),
              (std::vector<std::string>{"czech-1250.txt:1:8:9:Příliš [žluťoučký] alpha",
                                        "czech-8859-2.txt:1:8:9:Příliš [žluťoučký] alpha",
                                        "czech-utf8.txt:1:8:9:Příliš [žluťoučký] kůň alpha"}));
}

TEST_F(FileSearchTest, SkipsBinaryVersionControlPipesBrokenLinksAndLoops)
{
    put("a.txt", "alpha\n");
    // Holds the searched word, but also a NUL. Like the version control folders below, it is
    // passed over silently: neither a match nor a skip is expected for it.
    put("binary.bin", std::string("alpha\0\1\2", 8));
    put(".git/config", "alpha\n");
    put("sub/.hg/store", "alpha\n");
    put("sub/deep/b.txt", "alpha\n");
    fs::create_symlink("..", root / "sub/deep/up");              // a loop
    fs::create_symlink("../a.txt", root / "sub/link-to-a.txt");  // the same file again
    fs::create_symlink("sub/deep", root / "deep-link");          // a folder seen anyway
    fs::create_symlink("nowhere.txt", root / "broken.txt");
    // Opening a pipe to read normally waits for a writer, and none comes here, so the search has
    // to tell it by its type.
    ASSERT_EQ(mkfifo((root / "pipe.txt").c_str(), 0600), 0);
    Collect out(root);
    const auto lines = search("alpha", {}, out);
    // The file behind a link is searched once, under either name; a folder reached by a link is
    // searched once too, under whichever name the walk came to first.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(lines[0] == "a.txt:1:1:5:[alpha]" || lines[0] == "sub/link-to-a.txt:1:1:5:[alpha]") << lines[0];
    EXPECT_TRUE(lines[1].ends_with("b.txt:1:1:5:[alpha]")) << lines[1];
    EXPECT_EQ(out.sortedSkips(), (std::vector<std::string>{"broken.txt broken-link", "pipe.txt not-regular"}));
}

TEST_F(FileSearchTest, UnreadableFolderIsReportedAndTheSearchGoesOn)
{
    if (savetest::root())
        GTEST_SKIP() << "root reads every folder";
    put("closed/x.txt", "alpha\n");
    put("open.txt", "alpha\n");
    // Taken away only after put has written the file inside; TearDown gives the permissions back.
    fs::permissions(root / "closed", fs::perms::none);
    Collect out(root);
    EXPECT_EQ(search("alpha", {}, out), (std::vector<std::string>{"open.txt:1:1:5:[alpha]"}));
    EXPECT_EQ(out.sortedSkips(), (std::vector<std::string>{"closed unreadable"}));
}

TEST_F(FileSearchTest, LargeFilesAreReadInBlocksAndLongLinesInPieces)
{
    // Lines across many blocks; matches on both sides of block edges.
    std::string big;
    for (int i = 1; i <= 300000; i++)
        big += (i % 100000 == 0 ? "match " : "line ") + std::to_string(i) + "\n";
    put("big.txt", big);
    // One line of 40 MB: longer than the search ever holds at once; a match after the first piece.
    std::string longLine(40 << 20, 'x');
    // Overwrites five x at offset 31457280, leaving the length as it was; the match is therefore
    // at column 31457281.
    longLine.replace(30 << 20, 5, "alpha");
    put("long.txt", "first\n" + longLine + "\n");
    Collect out(root);
    auto lines = search("match \\d+|alpha", {true, false, false}, out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "big.txt:100000:1:12:[match 100000]");
    EXPECT_EQ(lines[2], "big.txt:300000:1:12:[match 300000]");
    // The long line's match: the right column, shown as a piece around it.
    const std::string column = std::to_string((30 << 20) + 1);
    // Exactly 200 characters are shown ahead of the match, and the size check below keeps the rest
    // of the 40 MB line out of the result.
    EXPECT_TRUE(lines[3].starts_with("long.txt:2:" + column + ":5:" + std::string(200, 'x') + "[alpha]xxx"))
        << lines[3].substr(0, 60);
    EXPECT_LT(lines[3].size(), 1000u);
}

TEST_F(FileSearchTest, FiltersAndPlainTextAndEmptyMatches)
{
    put("a.c", "a.b\n");
    put("a.h", "axb\n");
    put("a.txt", "a.b\n");
    Collect out(root);
    // With the first flag off the dot is a plain character, so axb in a.h does not match. a.txt
    // does hold a.b, but the filter leaves it out.
    EXPECT_EQ(search("a.b", {false, false, false}, out, base::SplitFileFilter("*.c; *.h")),
              (std::vector<std::string>{"a.c:1:1:3:[a.b]"}));
    // A pattern that matches nothing at every place ends, one empty match a place.
    Collect empty(root);
    // After an empty match the search must move on one character or it would stay at column 1. In
    // axb it gives the place before a, the x itself, the place before b and the end of the line.
    EXPECT_EQ(search("x*", {}, empty, {"*.h"}),
              (std::vector<std::string>{"a.h:1:1:0:[]axb", "a.h:1:2:1:a[x]b", "a.h:1:3:0:ax[]b", "a.h:1:4:0:axb[]"}));
}

TEST_F(FileSearchTest, StopEndsTheSearchAndTheMatchLimitSkipsAFile)
{
    for (int i = 0; i < 200; i++)
        put("f" + std::to_string(i) + ".txt", "alpha\n");
    Regex re;
    ASSERT_TRUE(re.compile("alpha"));
    struct StopAtFirst : base::FileSearchListener {
        FileSearch* search = nullptr;
        // Atomic because found may run on more than one thread.
        std::atomic<int> files{0};
        void found(FileSearchResult&&) override
        {
            files++;
            search->stop();
        }
        void skipped(const std::string&, FileSkip, int) override {}
    } stopper;
    FileSearch s(re, {{}, 2, {}});
    // Set before the search starts, since found calls stop through this pointer.
    stopper.search = &s;
    s.searchFolder(root.string(), stopper);
    EXPECT_TRUE(s.wasStopped());
    // Not exactly 1: files already being searched when stop is called may still report.
    EXPECT_LT(stopper.files, 10);

    // The 40 letters can be split among the nested repeats in exponentially many ways, and the "!"
    // makes each of them fail at $. The search must give the file up and report it rather than try
    // them all.
    put("hard.txt", std::string(40, 'a') + "!\n");
    Collect out(root);
    search("(a+)+$", {}, out, {"hard.txt"});
    EXPECT_EQ(out.sortedSkips(), (std::vector<std::string>{"hard.txt match-limit"}));
}

TEST(ReplaceAllMatchesTest, GroupsEmptyMatchesAndTheLimit)
{
    // Both $2 and \1 name groups in a regex replacement, while in a plain search "$1" is inserted
    // as it stands. x* in "ab" matches at three empty places, giving "-a-b-". ^ does not match
    // after the final line break, hence 2. A count of -1 means the match limit was reached, and
    // the output is then the text unchanged.
    const struct {
        const char* pattern;
        RegexFlags flags;
        const char* text;
        const char* by;
        long count;
        const char* out;
    } cases[] = {
        {"(\\w+)=(\\w+)", {}, "a=1 b=2", "$2=\\1", 2, "1=a 2=b"},
        {"a.b", {false, false, false}, "a.b axb", "$1", 1, "$1 axb"},
        {"x*", {}, "ab", "-", 3, "-a-b-"},
        {"^", {}, "a\nb\n", "> ", 2, "> a\n> b\n"},
        {"ŽLUŤ", {false, true, false}, "žluť žluťák", "Z", 2, "Z Zák"},
        {"(a+)+$",
         {},
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!",
         "",
         -1,
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"},
    };
    for (const auto& c : cases) {
        Regex re;
        ASSERT_TRUE(re.compile(c.pattern, c.flags));
        std::string out;
        EXPECT_EQ(base::ReplaceAllMatches(re, c.text, c.by, out), c.count) << c.pattern;
        EXPECT_EQ(out, c.out) << c.pattern;
    }
}
