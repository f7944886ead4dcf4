// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's Find on the document's bytes: where a match is found from a given caret in
// each direction, with every option; backward searches across the blocks they read; documents
// with display breaks; Replace All as one undo step with groups and empty matches.
#include "editorapi_fixture.h"

#include "toolkit/longlines.h"
#include "toolkit/matchhighlight.h"

namespace {

using Sci = QsciScintillaBase;

// The selection as "line:column-line:column" of its start and end (1-based), "" for none.
std::string Selection(TEditorForm* ed)
{
    int line = 0, from = 0, lineTo = 0, to = 0;
    ed->Editor()->getSelection(&line, &from, &lineTo, &to);
    if (line < 0) {  // an empty selection: the caret
        ed->Editor()->getCursorPosition(&line, &from);
        lineTo = line;
        to = from;
    }
    return std::to_string(line + 1) + ":" + std::to_string(from + 1) + "-" + std::to_string(lineTo + 1) + ":" +
           std::to_string(to + 1);
}

void SetText(TEditorForm* ed, const QByteArray& text)
{
    ed->Editor()->SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
}

TFindOptions Opts(const char* letters)
{
    TFindOptions o;
    for (const char* p = letters; *p; ++p) {
        o.matchCase |= *p == 'c';
        o.word |= *p == 'w';
        o.regex |= *p == 'r';
        o.backward |= *p == 'b';
    }
    return o;
}

using FindWinTest = EditorApiTest;

// Each case puts its text in the window and the caret at (x, y), finds once from the caret and
// gives the selection afterwards; "" is no match, the caret then stays.
TEST_F(FindWinTest, FindsTheRightMatchFromTheCaret)
{
    const struct {
        const char* name;
        const char* text;
        const char* find;
        const char* options;  // c case, w word, r regex, b backward
        int x, y;
        const char* selection;
    } cases[] = {
        {"down, a match ending the line", "xxab\n", "ab", "c", 1, 1, "1:3-1:5"},
        {"down, from after a match to a later line", "xxab\nno\ncab\n", "ab", "c", 5, 1, "3:2-3:4"},
        {"down, a match at the caret counts", "abab\n", "ab", "c", 3, 1, "1:3-1:5"},
        {"down, the third of three", "a a a\n", "a", "c", 4, 1, "1:5-1:6"},
        {"down, no wrap-around", "ab\nx\n", "ab", "c", 1, 2, ""},
        {"down, the caret past the line end", "ab\nab\n", "ab", "c", 9, 1, "2:1-2:3"},
        {"back from the line end takes the last", "ab ab\n", "ab", "cb", 6, 1, "1:4-1:6"},
        {"back again takes the first", "ab ab\n", "ab", "cb", 4, 1, "1:1-1:3"},
        {"back, a match must begin before the caret", "ab ab\n", "ab", "cb", 1, 1, ""},
        {"back, one straddling the caret counts", "xab\n", "ab", "cb", 3, 1, "1:2-1:4"},
        {"back to an earlier line's last match", "ab ab\nzz\n", "ab", "cb", 2, 2, "1:4-1:6"},
        {"back from the line after the final break", "ab\n", "ab", "cb", 1, 2, "1:1-1:3"},
        {"back, the last of overlapping occurrences", "aaa\n", "aa", "cb", 1, 2, "1:2-1:4"},
        {"case folded", "xab\n", "AB", "", 1, 1, "1:2-1:4"},
        {"case kept", "xab\n", "AB", "c", 1, 1, ""},
        {"case folded, Czech letters", "žluťoučký KŮŇ\n", "kůň", "", 1, 1, "1:11-1:14"},
        {"columns count characters", "😀xab ab\n", "ab", "c", 5, 1, "1:6-1:8"},
        {"back after a wide character", "😀xab ab\n", "ab", "cb", 6, 1, "1:3-1:5"},
        {"an empty document", "", "a", "", 1, 1, ""},
        {"whole words", "cat concat cat\n", "cat", "w", 2, 1, "1:12-1:15"},
        {"whole words back", "cat concat cat\n", "cat", "wb", 12, 1, "1:1-1:4"},
        {"plain text keeps metacharacters", "a.c abc a.c\n", "a.c", "", 2, 1, "1:9-1:12"},
        {"a regex", "a.c abc\n", "a.c", "r", 2, 1, "1:5-1:8"},
        {"a regex with case folded", "x ABC\n", "a\\w+", "r", 1, 1, "1:3-1:6"},
        {"a regex across a line end", "one\ntwo\n", "e\\ntw", "r", 1, 1, "1:3-2:3"},
        {"back, a match across the caret's line start", "one\ntwo\n", "e\\ntw", "rb", 1, 3, "1:3-2:3"},
        {"back, a regex takes whole matches", "x word\n", "\\w+", "rb", 7, 1, "1:3-1:7"},
        {"^ at a later line", "ab\nab\n", "^ab", "r", 2, 1, "2:1-2:3"},
        {"$ back", "ab\ncd\n", "$", "rb", 1, 2, "1:3-1:3"},
        {"an empty match at the caret moves on", "ab\n", "x*", "r", 1, 1, "1:2-1:2"},
        {"a lookbehind sees before the caret", "ab ab\n", "(?<=a)b", "r", 3, 1, "1:5-1:6"},
        {"\\b sees before the caret", "xab ab\n", "\\bab", "r", 2, 1, "1:5-1:7"},
        {"whole-word regex", "aa baa a\n", "a+", "rw", 2, 1, "1:8-1:9"},
    };
    TEditorForm* ed = Editor("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(ed, c.text);
        ed->MoveCaret(c.x, c.y);
        const int x = ed->CaretX(), y = ed->CaretY();
        TFindPattern pattern;
        ASSERT_TRUE(pattern.Compile(QString::fromUtf8(c.find), Opts(c.options))) << pattern.Error().toStdString();
        const TFindOptions o = Opts(c.options);
        const TFindStatus st = ed->FindFromCaret(pattern, o.backward);
        EXPECT_EQ(st == TFindStatus::Found ? Selection(ed) : "", c.selection);
        EXPECT_EQ(st == TFindStatus::Found, *c.selection != 0);
        if (!*c.selection) {
            EXPECT_EQ(ed->CaretX(), x);
            EXPECT_EQ(ed->CaretY(), y);
        } else {  // forward the caret ends after the match, back at its start
            int line = 0, index = 0;
            ed->Editor()->getCursorPosition(&line, &index);
            int l0, i0, l1, i1;
            ed->Editor()->getSelection(&l0, &i0, &l1, &i1);
            if (l0 < 0)
                l0 = l1 = line, i0 = i1 = index;
            EXPECT_EQ(o.backward ? std::make_pair(l0, i0) : std::make_pair(l1, i1), std::make_pair(line, index));
        }
    }
    EXPECT_FALSE(ed->Find("", true, true));  // an empty text finds nothing
}

// Back through many blocks: the only match near the top is found from the end, a match that runs
// across a block's edge is found whole, and repeated searches walk every match in turn.
TEST_F(FindWinTest, BackwardSearchCrossesBlocksWithoutLosingMatches)
{
    QByteArray text = "needle at the top\n";
    for (int i = 0; i < 20000; ++i)
        text += "filler line " + QByteArray::number(i) + "\n";
    text += "two\nlines\n";  // a match across a line end, which is where blocks begin
    for (int i = 0; i < 20000; ++i)
        text += "more filler\n";
    TEditorForm* ed = Editor(text);
    TFindPattern p;
    ASSERT_TRUE(p.Compile("needle", Opts("")));
    ASSERT_EQ(ed->FindFromEnd(p, true), TFindStatus::Found);
    EXPECT_EQ(Selection(ed), "1:1-1:7");
    ASSERT_TRUE(p.Compile("two\\nlines", Opts("r")));
    ASSERT_EQ(ed->FindFromEnd(p, true), TFindStatus::Found);
    EXPECT_EQ(Selection(ed), "20002:1-20003:6");
    // Every 1000th filler line, back from the end, one after another.
    ASSERT_TRUE(p.Compile("^filler line \\d+000$", Opts("r")));
    ASSERT_EQ(ed->FindFromEnd(p, true), TFindStatus::Found);
    int found = 1;
    while (ed->FindPastSelection(p, true) == TFindStatus::Found)
        ++found;
    EXPECT_EQ(found, 19);  // 1000 .. 19000
    EXPECT_EQ(Selection(ed), "1002:1-1002:17");
}

// A document with display breaks is searched as its text: a match across a break is found, and the
// selection and the replacement land where the text has them.
TEST_F(FindWinTest, DisplayBreaksAreNoText)
{
    QByteArray line;
    while (line.size() < longLineBytes * 2)
        line += "word ";
    line += "needle tail";
    const QByteArray text = "first\n" + line + "\nlast\n";
    TEditorForm* ed = Editor(text);
    ASSERT_TRUE(ed->Editor()->hasDisplayBreaks());
    TFindPattern p;
    // Two words the breaks cut between somewhere, with the blank that ends a piece.
    ASSERT_TRUE(p.Compile("(word ){400}needle", Opts("r")));
    ASSERT_EQ(ed->FindFromCaret(p, false), TFindStatus::Found);
    EXPECT_EQ(ed->GetSelectedText().size(), 400 * 5 + 6);
    EXPECT_EQ(ed->CaretY(), 2);
    ASSERT_EQ(ed->FindFromEnd(p, true), TFindStatus::Found);
    EXPECT_EQ(ed->GetSelectedText().size(), 400 * 5 + 6);
    ASSERT_TRUE(p.Compile("word", Opts("w")));
    long count = 0;
    ASSERT_EQ(ed->ReplaceAll(p, "w", count), TFindStatus::Found);
    QByteArray expected = line;
    expected.replace("word", "w");
    EXPECT_EQ(count, line.count("word"));
    EXPECT_EQ(ed->Editor()->documentBytes(), "first\n" + expected + "\nlast\n");
}

TEST_F(FindWinTest, ReplaceAllIsOneUndoStep)
{
    const struct {
        const char* name;
        const char* text;
        const char* find;
        const char* options;
        const char* by;
        long count;
        const char* after;
    } cases[] = {
        {"plain text, case folded", "Ab ab aB\n", "ab", "", "x", 3, "x x x\n"},
        {"groups with $ and \\", "k=v\nname=value\n", "(\\w+)=(\\w+)", "r", "$2:\\1", 2, "v:k\nvalue:name\n"},
        {"${N} and $$", "ab\n", "(a)(b)", "r", "${2}$$", 1, "b$\n"},
        {"a replacement holding the pattern", "aa\n", "a", "", "aa", 2, "aaaa\n"},
        {"empty matches do not loop", "ab\n", "x*", "r", "-", 4, "-a-b-\n-"},
        {"^ is taken on the text as it was", "aaa\n", "^a", "r", "", 1, "aa\n"},
        {"across line ends", "a\nb\nc\n", "\\n(?=.)", "r", ",", 2, "a,b,c\n"},
        {"escapes in a regex replacement", "a b\n", " ", "r", "\\t", 1, "a\tb\n"},
        {"whole words", "cat concat cat\n", "cat", "w", "dog", 2, "dog concat dog\n"},
        {"nothing found", "abc\n", "z", "", "y", 0, "abc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* ed = Editor(c.text);
        TFindPattern p;
        ASSERT_TRUE(p.Compile(QString::fromUtf8(c.find), Opts(c.options)));
        ASSERT_TRUE(p.CheckReplacement(QString::fromUtf8(c.by)));
        long count = -1;
        EXPECT_EQ(ed->ReplaceAll(p, QString::fromUtf8(c.by), count),
                  c.count ? TFindStatus::Found : TFindStatus::NotFound);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(ed->Editor()->documentBytes().toStdString(), c.after);
        if (c.count) {
            ed->CmdUndo();
            EXPECT_EQ(ed->Editor()->documentBytes().toStdString(), c.text);
            EXPECT_FALSE(ed->CanUndo());
        }
        ed->SetModified(false);
    }
}

// Bad patterns and replacements say why; a catastrophic pattern gives up and changes nothing.
TEST_F(FindWinTest, BadPatternsAreReportedAndChangeNothing)
{
    TFindPattern p;
    EXPECT_FALSE(p.Compile("ž(ab", Opts("r")));
    EXPECT_EQ(p.Error().toStdString(), "Regulární výraz nelze použít: missing closing parenthesis (na pozici 4).");
    ASSERT_TRUE(p.Compile("(a)", Opts("r")));
    EXPECT_TRUE(p.CheckReplacement("$1 \\1 $0"));
    EXPECT_FALSE(p.CheckReplacement("$2"));
    EXPECT_EQ(p.Error().toStdString(), "Náhrada odkazuje na skupinu 2, ale regulární výraz má skupin jen 1.");
    ASSERT_TRUE(p.Compile("(", Opts("")));  // plain text: no groups, nothing to refuse
    EXPECT_TRUE(p.CheckReplacement("$7"));

    const QByteArray text = QByteArray(40, 'a') + "!\n";
    TEditorForm* ed = Editor(text);
    ASSERT_TRUE(p.Compile("(a+)+$", Opts("r")));
    long count = 0;
    EXPECT_EQ(ed->ReplaceAll(p, "x", count), TFindStatus::Limit);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ed->FindFromCaret(p, false), TFindStatus::Limit);
    EXPECT_EQ(ed->FindFromEnd(p, true), TFindStatus::Limit);
    EXPECT_EQ(ed->Editor()->documentBytes(), text);
    EXPECT_FALSE(ed->Modified());
}

// The matches of the search are marked in the lines shown and nowhere else; scrolling, editing
// and a new pattern mark them again, an empty one clears them.
TEST_F(FindWinTest, MatchesAreMarkedInTheLinesShown)
{
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "ab " + QByteArray::number(i) + "\n";
    TEditorForm* ed = Editor(text);
    EditComponent* c = ed->Editor();
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    ed->ShowMatches("ab \\d*7\\b", Opts("r"));
    settle();
    auto* marks = c->findChild<MatchHighlight*>();
    ASSERT_NE(marks, nullptr);
    const long shown = c->SendScintilla(Sci::SCI_LINESONSCREEN);
    ASSERT_GT(shown, 5);
    auto lineOf = [c](long pos) { return c->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos); };
    auto check = [&](long first) {
        const auto m = marks->marked();
        ASSERT_FALSE(m.empty());
        for (const auto& [b, e] : m) {
            EXPECT_GE(lineOf(b), first);
            EXPECT_LE(lineOf(b), first + shown + 1);
            EXPECT_EQ(c->text(int(lineOf(b))).trimmed().right(1), "7");
            EXPECT_EQ(e - b, c->text(int(lineOf(b))).trimmed().size());
        }
        // Every line of the screen that ends in 7 is marked.
        long expected = 0;
        for (long l = first; l <= first + shown + 1; ++l)
            expected += c->text(int(l)).trimmed().endsWith('7');
        EXPECT_EQ(long(m.size()), expected);
    };
    SCOPED_TRACE("top");
    check(0);
    c->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 3000UL);
    settle();
    settle();
    SCOPED_TRACE("scrolled");
    check(3000);
    // An edit on screen: the line that now ends in 7 is marked too.
    ed->MoveCaret(1, 3001);
    c->SendScintilla(Sci::SCI_GOTOPOS, c->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 3000UL));
    c->SendScintilla(Sci::SCI_ADDTEXT, 1UL, "7");
    settle();
    settle();
    SCOPED_TRACE("edited");
    check(c->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    EXPECT_EQ(c->text(3000).trimmed().toStdString(), "ab 30007");
    ed->ShowMatches("", Opts(""));
    EXPECT_TRUE(marks->marked().empty());
}

}  // namespace
