// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's text search: where a match is found from a given caret, each direction.
#include "editor/editorwindowfind.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char *name;
    QStringList lines;
    const char *text;
    bool down, matchCase;
    int caretX, caretY;
    int line, start, end;  // expected match; line 0 for none
};

class FindTextCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextCases, FindsTheRightOccurrence)
{
    const FindCase &c = GetParam();
    auto m = FindText(QString::fromUtf8(c.text), c.down, c.matchCase, c.caretX, c.caretY,
                      int(c.lines.size()), [&](int y) { return c.lines[y - 1]; });
    if (c.line == 0) {
        EXPECT_FALSE(m.has_value()) << "found at " << m->line << ":" << m->start;
        return;
    }
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->line, c.line);
    EXPECT_EQ(m->start, c.start);
    EXPECT_EQ(m->end, c.end);
}

const FindCase findCases[] = {
    {"DownMatchEndsTheLine", {"xxab"}, "ab", true, true, 1, 1, 1, 3, 5},
    {"DownFromAfterMatchGoesToLaterLine", {"xxab", "no", "cab"}, "ab", true, true, 5, 1, 3, 2, 4},
    {"DownMatchAtCaretCounts", {"abab"}, "ab", true, true, 3, 1, 1, 3, 5},
    {"DownSecondOfThree", {"a a a"}, "a", true, true, 2, 1, 1, 3, 4},
    {"DownThirdOfThree", {"a a a"}, "a", true, true, 4, 1, 1, 5, 6},
    {"DownNoWrapAround", {"ab", "x"}, "ab", true, true, 1, 2, 0, 0, 0},
    {"DownCaretBeyondLineEnd", {"ab", "ab"}, "ab", true, true, 9, 1, 2, 1, 3},
    {"UpFromLineEndTakesLast", {"ab ab"}, "ab", false, true, 6, 1, 1, 4, 6},
    {"UpAgainTakesFirst", {"ab ab"}, "ab", false, true, 4, 1, 1, 1, 3},
    {"UpMatchMustBeginBeforeCaret", {"ab ab"}, "ab", false, true, 1, 1, 0, 0, 0},
    {"UpEndingAtCaretCounts", {"xab"}, "ab", false, true, 4, 1, 1, 2, 4},
    {"UpStraddlingCaretCounts", {"xab"}, "ab", false, true, 3, 1, 1, 2, 4},
    {"UpGoesToEarlierLineLastMatch", {"ab ab", "zz"}, "ab", false, true, 2, 2, 1, 4, 6},
    {"UpNoWrapAround", {"x", "ab"}, "ab", false, true, 1, 1, 0, 0, 0},
    {"UpFromLineAfterFinalBreak", {"ab"}, "ab", false, true, 1, 2, 1, 1, 3},
    {"DownFromLineAfterFinalBreak", {"ab"}, "ab", true, true, 1, 2, 0, 0, 0},
    {"UpOverlappingLastOccurrence", {"aaa", ""}, "aa", false, true, 1, 2, 1, 2, 4},
    {"IgnoreCaseFindsLower", {"xab"}, "AB", true, false, 1, 1, 1, 2, 4},
    {"MatchCaseDoesNot", {"xab"}, "AB", true, true, 1, 1, 0, 0, 0},
    {"IgnoreCaseCzechLetters", {"žluťoučký KŮŇ"}, "kůň", true, false, 1, 1, 1, 11, 14},
    // Columns count characters: the emoji takes one column (two UTF-16 units).
    {"DownAfterWideCharacter", {"😀xab ab"}, "ab", true, true, 1, 1, 1, 3, 5},
    {"DownFromCaretAfterWideCharacter", {"😀xab ab"}, "ab", true, true, 5, 1, 1, 6, 8},
    {"UpAfterWideCharacter", {"😀xab ab"}, "ab", false, true, 6, 1, 1, 3, 5},
    {"WideCharacterFound", {"a😀b😀"}, "😀", false, true, 5, 1, 1, 4, 5},
    {"EmptyTextFindsNothing", {"abc"}, "", true, true, 1, 1, 0, 0, 0},
    {"EmptyDocument", {}, "a", true, true, 1, 1, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(EditorWin, FindTextCases, ::testing::ValuesIn(findCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EditorWinLastPos, LastOccurrenceOneBased)
{
    EXPECT_EQ(LastPos("abcabc", "bc"), 5);
    EXPECT_EQ(LastPos("aaaa", "aa"), 3);  // overlapping occurrences count
    EXPECT_EQ(LastPos("abc", "c"), 3);    // the last character is searched too
    EXPECT_EQ(LastPos("abc", "x"), 0);
    EXPECT_EQ(LastPos("abc", ""), 0);
    EXPECT_EQ(LastPos("ABC", "b"), 0);    // case-sensitive by default
}

}  // namespace
