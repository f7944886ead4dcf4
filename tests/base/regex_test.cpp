// SPDX-License-Identifier: GPL-3.0-or-later
// Regular expressions on UTF-8 bytes: options, walking every match (empty ones too), groups in
// replacements, patterns that do not compile, backtracking that gives up, broken UTF-8.
#include "base/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using base::Regex;
using base::RegexFlags;
using base::RegexSearch;
using base::RegexStatus;

namespace {

// Every match of the pattern in the text, as "begin-end" pieces joined by spaces.
std::string allMatches(const std::string& pattern, const RegexFlags& flags, const std::string& text)
{
    Regex re;
    if (!re.compile(pattern, flags))
        return "error: " + re.errorMessage();
    RegexSearch s(re);
    std::string out;
    for (RegexStatus st = s.find(text.data(), text.size(), 0); st == RegexStatus::Found; st = s.findNext())
        out += (out.empty() ? "" : " ") + std::to_string(s.begin()) + "-" + std::to_string(s.end());
    return out;
}

RegexFlags plain(bool caseless = false, bool word = false) { return {false, caseless, word}; }
RegexFlags regex(bool caseless = false, bool word = false) { return {true, caseless, word}; }

} // namespace

TEST(RegexTest, EveryOptionFindsWhatItShould)
{
    const struct {
        const char* name;
        std::string pattern;
        RegexFlags flags;
        std::string text;
        std::string matches;
    } cases[] = {
        {"plain text", "a.b", plain(), "a.b axb a.b", "0-3 8-11"},
        {"plain text keeps its metacharacters", "(x)*[", plain(), "(x)*[ x", "0-5"},
        {"a backslash in plain text", "\\d", plain(), "\\d 1", "0-2"},
        {"case matters by default", "Kůň", plain(), "kůň Kůň KŮŇ", "6-11"},
        {"case folded for Czech letters", "kůň", plain(true), "kůň Kůň KŮŇ", "0-5 6-11 12-17"},
        {"whole words, Czech letters are letters", "ko", plain(false, true), "ko kočka ko-", "0-2 10-12"},
        {"whole words with a regex", "a+", regex(false, true), "aa baa a", "0-2 7-8"},
        {"a regex", "[0-9]+", regex(), "a1 22 333", "1-2 3-5 6-9"},
        {"caseless regex", "ŽLU", regex(true), "žluťoučký Žlutý", "0-4 14-18"},
        {"^ and $ at every line, LF", "^x$", regex(), "x\nx\ny", "0-1 2-3"},
        {"^ and $ at every line, CR LF", "^x$", regex(), "x\r\nx\r\n", "0-1 3-4"},
        {"a match across a line end", "a\\nb", regex(), "a\nb a b", "0-3"},
        {"any line end", "x\\Ry", regex(), "x\r\ny x\ny", "0-4 5-8"},
        {"nothing found", "zzz", regex(), "abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allMatches(c.pattern, c.flags, c.text), c.matches) << c.name;
}

// A pattern that matches the empty string moves through the text one character at a time and
// never twice at one place; a UTF-8 sequence and a CR LF pair count as one character.
TEST(RegexTest, EmptyMatchesMoveOn)
{
    EXPECT_EQ(allMatches("x*", regex(), "axxb"), "0-0 1-3 3-3 4-4");
    EXPECT_EQ(allMatches("", regex(), "čx"), "0-0 2-2 3-3");
    EXPECT_EQ(allMatches("$", regex(), "a\r\nb"), "1-1 4-4");
    EXPECT_EQ(allMatches("", regex(), ""), "0-0");
}

TEST(RegexTest, SearchStartsWhereAsked)
{
    const std::string text = "one two one";
    Regex re;
    ASSERT_TRUE(re.compile("\\bone", regex()));
    RegexSearch s(re);
    ASSERT_EQ(s.find(text.data(), text.size(), 1), RegexStatus::Found);
    EXPECT_EQ(s.begin(), 8u);
    // What lies before the start still counts: "ne" at 1 is not at a word boundary.
    ASSERT_TRUE(re.compile("\\bne", regex()));
    RegexSearch t(re);
    EXPECT_EQ(t.find(text.data(), text.size(), 1), RegexStatus::NotFound);
    EXPECT_EQ(t.find(text.data(), text.size(), text.size() + 1), RegexStatus::NotFound);
}

// A start limit stops the search for a start there, but a match that starts before it runs on.
TEST(RegexTest, StartLimitBoundsWhereMatchesStart)
{
    const std::string text = "ab abcd ab";
    Regex re;
    ASSERT_TRUE(re.compile("ab\\w*", regex()));
    RegexSearch s(re);
    s.setStartLimit(3);
    ASSERT_EQ(s.find(text.data(), text.size(), 1), RegexStatus::Found);
    EXPECT_EQ(s.begin(), 3u);
    EXPECT_EQ(s.end(), 7u);  // past the limit
    EXPECT_EQ(s.findNext(), RegexStatus::NotFound);
    s.setStartLimit(2);
    EXPECT_EQ(s.find(text.data(), text.size(), 1), RegexStatus::NotFound);
    s.setStartLimit(std::string::npos);
    ASSERT_EQ(s.find(text.data(), text.size(), 4), RegexStatus::Found);
    EXPECT_EQ(s.begin(), 8u);
}

TEST(RegexTest, ReplacementsTakeGroups)
{
    const struct {
        std::string pattern, text, replacement, expanded;
    } cases[] = {
        {"(\\w+)=(\\w+)", "key=value", "$2=$1", "value=key"},
        {"(\\w+)=(\\w+)", "key=value", "\\2:\\1", "value:key"},
        {"(\\w+)=(\\w+)", "key=value", "${2}0", "value0"},
        {"(a)", "a", "$10", "a0"},  // one group: $1 and a "0"
        {"(a)(b)?", "a", "[$2]", "[]"},  // a group that took no part is nothing
        {"(a)", "a", "$$1 \\\\ \\n\\t", "$1 \\ \n\t"},
        {"(a)", "a", "$x ${y} $", "$x ${y} $"},
        {"(a)", "a", "$0$0", "aa"},
    };
    for (const auto& c : cases) {
        Regex re;
        ASSERT_TRUE(re.compile(c.pattern, regex()));
        RegexSearch s(re);
        ASSERT_EQ(s.find(c.text.data(), c.text.size(), 0), RegexStatus::Found) << c.pattern;
        EXPECT_EQ(s.expand(c.replacement), c.expanded) << c.replacement;
    }
    Regex re;
    ASSERT_TRUE(re.compile("(a)(b)", regex()));
    EXPECT_EQ(re.highestGroup("$2 \\1"), 2);
    EXPECT_EQ(re.highestGroup("${12}"), 12);  // more than the pattern has: the caller refuses it
    ASSERT_TRUE(re.compile("$1", plain()));
    RegexSearch s(re);
    const std::string text = "$1";
    ASSERT_EQ(s.find(text.data(), text.size(), 0), RegexStatus::Found);
    EXPECT_EQ(s.expand("\\1$1"), "\\1$1");  // plain text is replaced by plain text
    EXPECT_EQ(re.highestGroup("$5"), 0);
}

TEST(RegexTest, PatternsThatDoNotCompileSayWhyAndWhere)
{
    Regex re;
    EXPECT_FALSE(re.compile("ab(c", regex()));
    EXPECT_FALSE(re.valid());
    EXPECT_NE(re.errorMessage().find("parenthesis"), std::string::npos) << re.errorMessage();
    EXPECT_EQ(re.errorOffset(), 4u);
    EXPECT_FALSE(re.compile("[z-a]", regex()));
    EXPECT_FALSE(re.errorMessage().empty());
    // The same text as plain text is fine.
    EXPECT_TRUE(re.compile("ab(c", plain()));
    EXPECT_TRUE(re.valid());
    EXPECT_TRUE(re.errorMessage().empty());
}

// Catastrophic backtracking gives up with Limit instead of running for ever.
TEST(RegexTest, BacktrackingGivesUp)
{
    Regex re;
    ASSERT_TRUE(re.compile("(a+)+$", regex()));
    const std::string text = std::string(40, 'a') + "!";
    RegexSearch s(re);
    s.setMatchLimit(100000);
    EXPECT_EQ(s.find(text.data(), text.size(), 0), RegexStatus::Limit);
}

// Bytes that are not UTF-8 are searched past: no match starts or ends inside them.
TEST(RegexTest, BrokenUtf8IsSearchedPast)
{
    const std::string text = std::string("ab\xC3") + "ab\xFF\xFE" + "ab" + "\xE8" + "ab";
    EXPECT_EQ(allMatches("ab", plain(), text), "0-2 3-5 7-9 10-12");
    EXPECT_EQ(allMatches(".", regex(), "a\xFF" "b"), "0-1 2-3");
}

// One compiled pattern, searched from several threads at once (find in files).
TEST(RegexTest, OnePatternServesManyThreads)
{
    Regex re;
    ASSERT_TRUE(re.compile("w[a-z]+d", regex(true)));
    std::string text;
    for (int i = 0; i < 20000; i++)
        text += "a word and a WORLD\n";
    std::vector<int> counts(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            RegexSearch s(re);
            for (RegexStatus st = s.find(text.data(), text.size(), 0); st == RegexStatus::Found; st = s.findNext())
                counts[t]++;
        });
    for (auto& th : threads)
        th.join();
    for (int c : counts)
        EXPECT_EQ(c, 40000);
}
