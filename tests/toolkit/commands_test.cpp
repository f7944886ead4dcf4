// SPDX-License-Identifier: GPL-3.0-or-later
// Every command through ExecuteCommand on a small text: the text, caret and selection after.
#include "editfixture.h"

#include <QClipboard>
#include <vector>

namespace {

// Runs editor commands from a table and compares the marked-up text afterwards. Each case sets the
// editor from its first string, sends its steps in order through ExecuteCommand and reads the
// state back in the same notation. In that notation | is the caret and ^ the other end of the
// selection, so one string checks text, caret and selection together. The two tables at the end
// feed the same test body, one with movement and selection, the other with changes to the text.
struct Step {
    EditCommand command;
    char32_t character = 0;
    // Column first, then line, both counted from 1: {2, 1} in "abc\ndef" is the place between a
    // and b.
    QPoint point = {};
    QString text = {};
};

// An aggregate, so a table row can leave out the trailing members of a step. The strings are UTF-8
// and are converted before use.
struct CommandCase {
    const char *before;
    std::vector<Step> steps;
    const char *after;
};

// GoogleTest finds this by argument lookup and uses it to print a failing case; without it the
// report would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const CommandCase &c)
{
    return os << c.before << " -> " << c.after;
}

// WithParamInterface adds the parameter to a fixture that already has a base of its own.
class CommandTest : public EditorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, GivesTextCaretAndSelection)
{
    const CommandCase &c = GetParam();
    set(QString::fromUtf8(c.before));
    // The steps share one editor, so overwrite mode, markers, the clipboard or an open completion
    // list carry over from one step to the next.
    for (const Step &s : c.steps)
        ed->ExecuteCommand(s.command, s.character, {s.point, s.text});
    EXPECT_EQ(get(), QString::fromUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(Movement, CommandTest, ::testing::Values(
    CommandCase{"ab|c", {{ecLeft}}, "a|bc"},
    CommandCase{"ab|c", {{ecRight}}, "abc|"},
    CommandCase{"|abc", {{ecLeft}}, "|abc"},
    CommandCase{"abc\nd|ef", {{ecUp}}, "a|bc\ndef"},
    CommandCase{"a|bc\ndef", {{ecDown}}, "abc\nd|ef"},
    CommandCase{"one two|", {{ecWordLeft}}, "one |two"},
    CommandCase{"|one two", {{ecWordRight}}, "one |two"},
    CommandCase{"  ab|c", {{ecLineStart}}, "|  abc"},
    CommandCase{"a|bc\nd", {{ecLineEnd}}, "abc|\nd"},
    CommandCase{"a\nb|", {{ecEditorTop}}, "|a\nb"},
    CommandCase{"|a\nb", {{ecEditorBottom}}, "a\nb|"},
    CommandCase{"a\nb\nc|", {{ecPageTop}}, "a|\nb\nc"},
    CommandCase{"|a\nb\nc", {{ecPageBottom}}, "a\nb\n|c"},
    CommandCase{"|abcdefgh", {{ecPageRight}}, "abcdefgh|"},
    CommandCase{"abcdefgh|", {{ecPageLeft}}, "|abcdefgh"},
    CommandCase{"abc\ndef|", {{ecGotoXY, 0, {2, 1}}}, "a|bc\ndef"},
    CommandCase{"|abc\ndef", {{ecGotoXY, 0, {10000, 10000}}}, "abc\ndef|"},
    CommandCase{"abc\ndef|", {{ecGotoXY, 0, {-5, 0}}}, "|abc\ndef"},
    CommandCase{"|čřž", {{ecGotoXY, 0, {3, 1}}}, "čř|ž"},
    CommandCase{"ab|c", {{ecSelLeft}}, "a|b^c"},
    CommandCase{"|one two", {{ecSelWordRight}}, "^one |two"},
    CommandCase{"ab|c\nd", {{ecSelLineEnd}, {ecSelDown}}, "ab^c\nd|"},
    CommandCase{"a|bc\ndef", {{ecSelGotoXY, 0, {2, 2}}}, "a^bc\nd|ef"},
    CommandCase{"a|b", {{ecSelectAll}}, "^ab|"},
    CommandCase{"^ab|c", {{ecRight}}, "ab|c"},
    CommandCase{"|(a(b))", {{ecMatchBracket}}, "(a(b)|)"},
    CommandCase{"(a(b))|", {{ecMatchBracket}}, "|(a(b))"},
    CommandCase{"a|bc\ndef", {{ecLineSelect}, {ecSelDown}}, "^abc\ndef|"},
    CommandCase{"a\nb|c\nd", {{ecLineSelect}, {ecSelUp}}, "|a\nbc\n^d"},
    CommandCase{"a\nb\nc|\nd", {{ecLineSelect}, {ecSelUp}, {ecSelUp}}, "|a\nb\nc\n^d"},
    CommandCase{"a\nb|\nc", {{ecLineSelect}, {ecSelUp}, {ecSelDown}, {ecSelDown}}, "a\n^b\nc|"},
    CommandCase{"ab|c\ndef", {{ecSetMarker3, 0, {2, 1}}, {ecEditorBottom}, {ecGotoMarker3}}, "a|bc\ndef"},
    CommandCase{"x\nab|c", {{ecSetMarker0, 0, {3, 2}}, {ecEditorTop}, {ecInsertLine}, {ecGotoMarker0}}, "\nx\nab|c"},
    CommandCase{"ab|c", {{ecGotoMarker5}}, "ab|c"}));

// A line break repeats the indent but adds only what is lacking: " | ab" gets none, as the rest
// already starts with a space. A selection ending at the start of a line leaves that line
// unindented. Unindenting takes a tab or, as in "  b", the spaces. Case commands without a
// selection take the word at the caret and select it. Overwriting at the end of the text appends.
// In the last case ecLineBreak accepts the offered word instead of breaking the line.
INSTANTIATE_TEST_SUITE_P(Editing, CommandTest, ::testing::Values(
    CommandCase{"ab|c", {{ecDeleteLastChar}}, "a|c"},
    CommandCase{"ab|c", {{ecDeleteChar}}, "ab|"},
    CommandCase{"^ab|c", {{ecDeleteChar}}, "|c"},
    CommandCase{"|one two", {{ecDeleteWord}}, "|two"},
    CommandCase{"one two|", {{ecDeleteLastWord}}, "one |"},
    CommandCase{"ab|cd", {{ecDeleteBOL}}, "|cd"},
    CommandCase{"ab|cd\ne", {{ecDeleteEOL}}, "ab|\ne"},
    CommandCase{"a\nb|c\nd", {{ecDeleteLine}}, "a\n|d"},
    CommandCase{"a\nb|c", {{ecClearAll}}, "|"},
    CommandCase{"  ab|cd", {{ecLineBreak}}, "  ab\n  |cd"},
    CommandCase{" | ab", {{ecLineBreak}}, " \n| ab"},
    CommandCase{"ab|cd", {{ecInsertLine}}, "ab|\ncd"},
    CommandCase{"a|b", {{ecChar, U'x'}}, "ax|b"},
    CommandCase{"a|b", {{ecChar, U'ř'}}, "ař|b"},
    CommandCase{"a|b", {{ecChar, 0}}, "a|b"},
    CommandCase{"^ab|c", {{ecChar, U'x'}}, "x|c"},
    CommandCase{"a|bc", {{ecOverwriteMode}, {ecChar, U'x'}}, "ax|c"},
    CommandCase{"a|", {{ecOverwriteMode}, {ecChar, U'x'}}, "ax|"},
    CommandCase{"a|bc", {{ecToggleMode}, {ecToggleMode}, {ecChar, U'x'}}, "ax|bc"},
    CommandCase{"a|b", {{ecImeStr, 0, {}, QStringLiteral("čř")}}, "ačř|b"},
    CommandCase{"a|b", {{ecString, 0, {}, QStringLiteral("xy")}}, "axy|b"},
    CommandCase{"a|", {{ecChar, U'b'}, {ecUndo}}, "a|"},
    CommandCase{"a|", {{ecChar, U'b'}, {ecUndo}, {ecRedo}}, "ab|"},
    CommandCase{"^ab|c", {{ecCut}, {ecEditorBottom}, {ecPaste}}, "cab|"},
    CommandCase{"^ab|c", {{ecCopy}, {ecEditorBottom}, {ecPaste}}, "abcab|"},
    CommandCase{"^a\nb|", {{ecBlockIndent}}, "^\ta\n\tb|"},
    CommandCase{"^a\nb\n|c", {{ecBlockIndent}}, "^\ta\n\tb\n|c"},
    CommandCase{"^\ta\n  b|", {{ecBlockUnindent}}, "^a\nb|"},
    CommandCase{"a|b", {{ecTab}}, "a\t|b"},
    CommandCase{"^a\nb|", {{ecTab}}, "^\ta\n\tb|"},
    CommandCase{"a\t|b", {{ecShiftTab}}, "a|b"},
    CommandCase{"ab|", {{ecShiftTab}}, "ab|"},
    CommandCase{"^\ta\n\tb|", {{ecShiftTab}}, "^a\nb|"},
    CommandCase{"^abc| d", {{ecUpperCase}}, "^ABC| d"},
    CommandCase{"ab|c d", {{ecUpperCase}}, "^ABC| d"},
    CommandCase{"|ŽLUŤ^", {{ecLowerCase}}, "|žluť^"},
    CommandCase{"^aBc|", {{ecToggleCase}}, "^AbC|"},
    CommandCase{"^hello wORLD|", {{ecTitleCase}}, "^Hello World|"},
    CommandCase{"alpha alpine a|", {{ecAutoCompletion}, {ecLineBreak}}, "alpha alpine alpha|"}));

} // namespace
