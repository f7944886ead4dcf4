// SPDX-License-Identifier: GPL-3.0-or-later
// Editor script functions on the active window: lines, caret, selection, word, clipboard, flags,
// names, highlighter, property list, hook slots, and the answers of the command functions.
#include "editorapi_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

TEST_F(EditorApiTest, LinesAreZeroBasedAndEndAtTheFinalLineBreak)
{
    TEditorForm *ed = Editor("one\ntwo\nthree\n");
    EXPECT_EQ(Run("(editor-get-line-count)"), "3");
    EXPECT_EQ(Run("(editor-get-line 0)"), "\"one\"");
    EXPECT_EQ(Run("(editor-get-line 2)"), "\"three\"");
    EXPECT_EQ(Run("(editor-get-line 3)"), "\"\"");
    EXPECT_EQ(Run("(editor-get-line -1)"), "\"\"");

    EXPECT_EQ(Run("(editor-set-line 1 \"TWO\")"), "\"TWO\"");
    EXPECT_EQ(Run("(editor-set-line -1 \"x\")"), "\"x\"");
    EXPECT_EQ(Text(ed), "one\nTWO\nthree\n");
    EXPECT_EQ(Run("(editor-set-line 5 \"x\")"), "\"x\"");
    EXPECT_EQ(Run("(editor-get-line-count)"), "6");
    EXPECT_EQ(Run("(editor-get-line 5)"), "\"x\"");
    EXPECT_EQ(Run("(editor-get-line 4)"), "\"\"");

    EXPECT_EQ(Run("(editor-add-line \"seven\")"), "t");
    EXPECT_EQ(Run("(editor-get-line 6)"), "\"seven\"");
    EXPECT_EQ(Run("(editor-get-line-count)"), "7");
    EXPECT_EQ(Run("(editor-get-modified)"), "t");
}

// Lines pass between the text and scripts as UTF-8 bytes; bytes that are not UTF-8 (half of a
// character cut off by str-substring) are written as the replacement character.
TEST_F(EditorApiTest, LinesKeepTheirCharactersAndReplaceBrokenBytes)
{
    TEditorForm *ed = Editor("žluťoučký kůň\nb\n");
    EXPECT_EQ(Run("(str-length (editor-get-line 0))"), "19");
    EXPECT_EQ(Run("(editor-set-line 1 (str-cat (editor-get-line 0) \"!\"))"), "\"žluťoučký kůň!\"");
    EXPECT_EQ(Run("(editor-set-line 0 (str-substring \"ž\" 0 1))"), "\"\xC5\"");
    EXPECT_EQ(Text(ed), QString::fromUtf8("\uFFFD\nžluťoučký kůň!\n"));
}

// A text without a final line break gets one before the added line.
TEST_F(EditorApiTest, AddLineEndsAnUnfinishedLastLineFirst)
{
    TEditorForm *ed = Editor("one\ntwo");
    EXPECT_EQ(Run("(editor-add-line \"three\")"), "t");
    EXPECT_EQ(Text(ed), "one\ntwo\nthree\n");
    EXPECT_EQ(Run("(editor-get-line-count)"), "3");
}

TEST_F(EditorApiTest, CaretIsOneBased)
{
    TEditorForm *ed = Editor("abcdef\nghijkl\n");
    EXPECT_EQ(Run("(editor-set-caret-pos 3 2)"), "t");
    EXPECT_EQ(Run("(editor-get-caret-x)"), "3");
    EXPECT_EQ(Run("(editor-get-caret-y)"), "2");
    EXPECT_EQ(ed->StatusPanelText(0), "2:3");  // a command, so the status bar follows
    EXPECT_EQ(Run("(editor-set-caret-pos 1 1)"), "t");
    EXPECT_EQ(Run("(progn (editor-set-sel-text \"X\") (editor-get-line 0))"), "\"Xabcdef\"");
}

TEST_F(EditorApiTest, SelectionAndWord)
{
    TEditorForm *ed = Editor("hello world\n");
    EXPECT_EQ(Run("(editor-get-sel-text)"), "\"\"");
    // Select "world" with the selecting go-to command.
    EXPECT_EQ(Run("(editor-set-caret-pos 7 1)"), "t");
    EXPECT_EQ(Run("(editor-command 117 \"\" (quote (12 1)))"), "nil");
    EXPECT_EQ(Run("(editor-get-sel-text)"), "\"world\"");
    EXPECT_EQ(Run("(editor-set-sel-text \"there\")"), "t");
    EXPECT_EQ(Text(ed), "hello there\n");

    EXPECT_EQ(Run("(editor-set-caret-pos 3 1)"), "t");
    EXPECT_EQ(Run("(editor-get-word-at-cursor)"), "\"hello\"");
    EXPECT_EQ(Run("(editor-set-word-at-cursor \"bye\")"), "t");
    EXPECT_EQ(Text(ed), "bye there\n");
}

TEST_F(EditorApiTest, ClipboardAndUndo)
{
    TEditorForm *ed = Editor("abc");
    EXPECT_EQ(Run("(editor-command 199 \"\" nil)"), "nil");  // select all
    EXPECT_EQ(Run("(editor-copy)"), "t");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
    EXPECT_EQ(Run("(editor-cut)"), "t");
    EXPECT_EQ(Text(ed), "");
    EXPECT_EQ(Run("(progn (editor-paste) (editor-paste))"), "t");
    EXPECT_EQ(Text(ed), "abcabc");
    EXPECT_EQ(Run("(editor-undo)"), "t");
    EXPECT_EQ(Text(ed), "");  // both pastes were one script run: one undo step
    EXPECT_EQ(Run("(editor-undo)"), "t");
    EXPECT_EQ(Text(ed), "abc");  // the cut, a run of its own
}

TEST_F(EditorApiTest, ModifiedFlagAndNames)
{
    TEditorForm *ed = Editor("x\n", "b.txt");
    EXPECT_EQ(Run("(editor-get-modified)"), "nil");
    EXPECT_EQ(Run("(editor-set-modified t)"), "nil");
    EXPECT_EQ(Run("(editor-get-modified)"), "t");
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(Run("(editor-set-modified nil)"), "nil");
    EXPECT_EQ(Run("(editor-get-modified)"), "nil");
    EXPECT_EQ(Run("(editor-get-name)"), "\"b.txt\"");
    EXPECT_EQ(Run("(editor-get-filename)"), "\"" + Path("b.txt").toStdString() + "\"");

    new TEditorForm(main);
    Settle();
    EXPECT_EQ(Run("(editor-get-filename)"), "\"\"");
    EXPECT_EQ(Run("(editor-get-name)"), "\"(nepojmenovaný)\"");
}

TEST_F(EditorApiTest, HighlighterByExactName)
{
    TEditorForm *ed = Editor("x\n");
    const struct {
        const char *name;
        THighlighterKind kind;
    } cases[] = {{"c++", THighlighterKind::C},   {"pascal", THighlighterKind::Pascal},
                 {"html", THighlighterKind::HTML}, {"lisp", THighlighterKind::LISP},
                 {"none", THighlighterKind::None}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ed->SetHighlighter(THighlighterKind::C == c.kind ? THighlighterKind::HTML : THighlighterKind::C);
        EXPECT_EQ(Run(("(editor-set-highlighter \"" + std::string(c.name) + "\")").c_str()), "t");
        EXPECT_EQ(ed->Highlighter(), c.kind);
    }
    NewConsole();
    EXPECT_EQ(Run("(editor-set-highlighter \"LISP\")"), "t");
    EXPECT_EQ(NewConsole(), QStringList{"Neznamy nazev highlighteru!"});
    EXPECT_EQ(ed->Highlighter(), THighlighterKind::None);
    EXPECT_EQ(ed->Editor()->highlighter(), nullptr);
}

// Scripts get the window's own box: a change through one reference is seen by the window and
// by every later call.
TEST_F(EditorApiTest, PropListIsTheWindowsOwnBox)
{
    TEditorForm *ed = Editor("x\n");
    LISP_Object *box = LISP_EvalText(main->Interpreter, "(editor-get-prop-list)");
    EXPECT_EQ(box, ed->Properties());
    LISP_Release(box);
    EXPECT_EQ(Run("(setcar (editor-get-prop-list) (quote ((\"k\" 7))))"), "(((\"k\" 7)))");
    LISP_Object *k = LISP_PropGet(ed->Properties(), "k");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->data.number, 7);
    LISP_Release(k);
    EXPECT_EQ(Run("(editor-get-prop-list)"), "(((\"k\" 7)))");
}

TEST_F(EditorApiTest, HookSlotsAreSetReadAndEmptied)
{
    TEditorForm *ed = Editor("x\n");
    EXPECT_EQ(Run("(editor-set-command-hook (quote my-hook))"), "my-hook");
    EXPECT_EQ(Run("(editor-get-command-hook)"), "my-hook");
    EXPECT_EQ(Run("(editor-set-keyboard-hook (quote (lambda (k c a s) t)))"), "(lambda (k c a s) t)");
    EXPECT_EQ(Run("(editor-get-keyboard-hook)"), "(lambda (k c a s) t)");
    EXPECT_EQ(Run("(editor-set-command-hook nil)"), "nil");
    EXPECT_EQ(Run("(editor-get-command-hook)"), "nil");
    EXPECT_EQ(ed->CommandHook(), nullptr);
    EXPECT_NE(ed->KeyboardHook(), nullptr);

    // A hook belongs to its window: a new window starts without one.
    new TEditorForm(main);
    Settle();
    EXPECT_EQ(Run("(editor-get-keyboard-hook)"), "nil");
}

// editor-command goes through the command hook, editor-execute-command does not; both answer nil.
TEST_F(EditorApiTest, CommandPassesTheHookExecuteCommandDoesNot)
{
    TEditorForm *ed = Editor("abc\ndef\n");
    Run("(setq calls 0)");
    Run("(editor-set-command-hook (quote (lambda (c s d) (progn (setq calls (plus calls 1)) "
        "(setq seen (cons c (cons s (cons d nil)))) t))))");
    const QString panel = ed->StatusPanelText(0);
    EXPECT_EQ(Run("(editor-execute-command 17 \"\" (quote (3 2)))"), "nil");
    EXPECT_EQ(Global("calls"), "0");
    EXPECT_EQ(ed->CaretX(), 3);
    EXPECT_EQ(ed->CaretY(), 2);
    EXPECT_EQ(ed->StatusPanelText(0), panel);  // no command event, no status update

    EXPECT_EQ(Run("(editor-command 17 \"\" (quote (1 1)))"), "nil");
    EXPECT_EQ(Global("calls"), "1");
    EXPECT_EQ(Global("seen"), "(17 \"\" (1 1))");
    EXPECT_EQ(ed->CaretX(), 1);
    EXPECT_EQ(ed->CaretY(), 1);

    // The first character of the string counts; the empty string is character 0.
    EXPECT_EQ(Run("(editor-command 511 \"xyz\" 5)"), "nil");
    EXPECT_EQ(Global("seen"), "(511 \"x\" nil)");
    EXPECT_EQ(Run("(editor-command 8 \"\" nil)"), "nil");
    EXPECT_EQ(Global("seen"), "(8 \"\" nil)");
    EXPECT_EQ(Run("(editor-command 550 \"\" \"čaj\")"), "nil");
    EXPECT_EQ(Global("seen"), "(550 \"\" \"čaj\")");
    EXPECT_EQ(ed->GetLine(0), "xabcčaj");

    // A point list that is too short refuses the command without running anything.
    NewConsole();
    EXPECT_EQ(Run("(editor-command 17 \"\" (quote (1)))"), "<no value>");
    EXPECT_EQ(Global("calls"), "4");
}

}  // namespace
