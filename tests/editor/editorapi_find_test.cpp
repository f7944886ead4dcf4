// SPDX-License-Identifier: GPL-3.0-or-later
// editor-find, editor-replace-all and editor-goto-line: every option on a small fixture, groups
// and empty matches in replacements, the messages of bad options, patterns and replacements, and
// what the command hook sees.
#include "editorapi_fixture.h"

namespace {

const char kFixture[] = "Kůň kůň\nconcat cat Cat\nab12 ab345\n";

using EditorFindApiTest = EditorApiTest;

// Each call starts from the caret at (x, y) of the fixture; afterwards the answer, the selected
// text and the caret.
TEST_F(EditorFindApiTest, FindTakesEveryOption)
{
    const struct {
        const char* call;
        int x, y;
        const char* answer;
        const char* selected;
        int caretX, caretY;
    } cases[] = {
        {"(editor-find \"kůň\" nil)", 1, 1, "t", "Kůň", 4, 1},
        {"(editor-find \"kůň\" (quote (case)))", 1, 1, "t", "kůň", 8, 1},
        {"(editor-find \"KŮŇ\" (quote (case)))", 1, 1, "nil", "", 1, 1},
        {"(editor-find \"cat\" (quote (word)))", 1, 1, "t", "cat", 11, 2},
        {"(editor-find \"cat\" (quote (word case)))", 11, 2, "nil", "", 11, 2},
        {"(editor-find \"cat\" (quote (word case wrap)))", 11, 2, "t", "cat", 11, 2},
        {"(editor-find \"cat\" (quote (backward)))", 1, 3, "t", "Cat", 12, 2},
        {"(editor-find \"cat\" (quote (backward word case)))", 12, 2, "t", "cat", 8, 2},
        {"(editor-find \"cat\" (quote (backward)))", 1, 1, "nil", "", 1, 1},
        {"(editor-find \"cat\" (quote (backward wrap)))", 1, 1, "t", "Cat", 12, 2},
        {"(editor-find \"ab\\\\d{3}\" (quote (regex)))", 1, 1, "t", "ab345", 11, 3},
        {"(editor-find \"ab\\\\d+\" (quote (regex backward)))", 11, 3, "t", "ab345", 6, 3},
        {"(editor-find \"ab\\\\d+\" (quote (regex backward)))", 6, 3, "t", "ab12", 1, 3},
        {"(editor-find \"^c\\\\w+\" (quote (regex word)))", 1, 1, "t", "concat", 7, 2},
        {"(editor-find \"ň\\\\nc\" (quote (regex)))", 1, 1, "t", "ň\nc", 2, 2},
        {"(editor-find \"a.c\" nil)", 1, 1, "nil", "", 1, 1},  // plain text: the dot is a dot
        {"(editor-find \"\" nil)", 1, 1, "nil", "", 1, 1},
        {"(editor-find \"$\" (quote (regex)))", 8, 1, "t", "", 15, 2},  // the empty match at the caret moves on
    };
    TEditorForm* ed = Editor(kFixture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ed->MoveCaret(c.x, c.y);
        EXPECT_EQ(Run(c.call), c.answer);
        EXPECT_EQ(ed->GetSelectedText().toStdString(), c.selected);
        EXPECT_EQ(ed->CaretX(), c.caretX);
        EXPECT_EQ(ed->CaretY(), c.caretY);
        EXPECT_EQ(NewConsole(), QStringList{});
    }
    EXPECT_EQ(Text(ed), QString::fromUtf8(kFixture));
}

TEST_F(EditorFindApiTest, ReplaceAllCountsAndIsOneUndoStep)
{
    const struct {
        const char* call;
        const char* answer;
        const char* text;
    } cases[] = {
        {"(editor-replace-all \"kůň\" \"kun\" nil)", "2", "kun kun\nconcat cat Cat\nab12 ab345\n"},
        {"(editor-replace-all \"cat\" \"dog\" (quote (word)))", "2", "Kůň kůň\nconcat dog dog\nab12 ab345\n"},
        {"(editor-replace-all \"cat\" \"dog\" (quote (case backward wrap)))", "2",
         "Kůň kůň\ncondog dog Cat\nab12 ab345\n"},
        {"(editor-replace-all \"ab(\\\\d)(\\\\d+)\" \"$2-\\\\1\" (quote (regex)))", "2",
         "Kůň kůň\nconcat cat Cat\n2-1 45-3\n"},
        {"(editor-replace-all \"\\\\b\" \"|\" (quote (regex)))", "14",
         "|Kůň| |kůň|\n|concat| |cat| |Cat|\n|ab12| |ab345|\n"},
        {"(editor-replace-all \"\\\\n\" \" \" (quote (regex)))", "3", "Kůň kůň concat cat Cat ab12 ab345 "},
        {"(editor-replace-all \"zzz\" \"y\" nil)", "0", kFixture},
        {"(editor-replace-all \"\" \"y\" nil)", "0", kFixture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        TEditorForm* ed = Editor(kFixture);
        EXPECT_EQ(Run(c.call), c.answer);
        EXPECT_EQ(Text(ed), QString::fromUtf8(c.text));
        EXPECT_EQ(NewConsole(), QStringList{});
        EXPECT_EQ(Run("(editor-undo)"), "t");
        EXPECT_EQ(Text(ed), QString::fromUtf8(kFixture));
        ed->SetModified(false);
        ed->SubWindow()->close();
        Settle();
    }
}

// Bad options, patterns and replacements: a message (the thing named on a second line), no value,
// nothing changed.
TEST_F(EditorFindApiTest, BadInputIsReportedAndChangesNothing)
{
    const struct {
        const char* call;
        QStringList messages;
    } cases[] = {
        {"(editor-find \"a\" (quote (regex fast)))", {"Neznama volba hledani!", "fast"}},
        {"(editor-find \"a\" (quote (case \"word\")))", {"Neznama volba hledani!", "\"word\""}},
        {"(editor-replace-all \"a\" \"b\" (quote (1)))", {"Neznama volba hledani!", "1"}},
        {"(editor-find \"(ab\" (quote (regex)))",
         {"Regularni vyraz nelze prelozit!", "missing closing parenthesis (pozice 3)"}},
        {"(editor-replace-all \"[z\" \"\" (quote (regex)))",
         {"Regularni vyraz nelze prelozit!", "missing terminating ] for character class (pozice 2)"}},
        {"(editor-replace-all \"(a)\" \"$2\" (quote (regex)))",
         {"Nahrada odkazuje na skupinu, kterou regularni vyraz nema!", "$2"}},
        {"(editor-find \"(a+)+$\" (quote (regex)))", {"Hledani vzdano, regularni vyraz se prilis vetvi!"}},
        {"(editor-replace-all \"(a+)+$\" \"x\" (quote (regex)))", {"Hledani vzdano, regularni vyraz se prilis vetvi!"}},
    };
    const QByteArray text = QByteArray(36, 'a') + "!\n";
    TEditorForm* ed = Editor(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(c.call), "<no value>");
        EXPECT_EQ(NewConsole(), c.messages);
    }
    EXPECT_EQ(Text(ed), QString::fromUtf8(text));
    EXPECT_FALSE(ed->Modified());
    // A plain-text search names no groups: "$2" is taken as it is.
    EXPECT_EQ(Run("(editor-replace-all \"!\" \"$2\" nil)"), "1");
}

// The command hook sees each match selected, as for Find: a caret move, then a selecting one; a
// hook that cancels the selecting move ends Replace All there.
TEST_F(EditorFindApiTest, TheCommandHookSeesEveryMatch)
{
    TEditorForm* ed = Editor("a a a\n");
    Run("(setq seen nil)");
    Run("(editor-set-command-hook (quote (lambda (c ch d) (progn (setq seen (cons (cons c d) seen)) t))))");
    EXPECT_EQ(Run("(editor-find \"a\" (quote (backward wrap)))"), "t");
    EXPECT_EQ(Global("seen"), "((117 5 1) (17 6 1))");
    EXPECT_EQ(Run("(setq seen nil)"), "nil");
    EXPECT_EQ(Run("(editor-replace-all \"a\" \"bb\" nil)"), "3");
    EXPECT_EQ(Global("seen"), "((117 8 1) (17 7 1) (117 5 1) (17 4 1) (117 2 1) (17 1 1))");
    // A hook that refuses the second selection: one replacement, then the run ends.
    Run("(setq n 0)");
    Run("(editor-set-command-hook (quote (lambda (c ch d) (progn (if (eq c 117) (setq n (plus n 1))) (not (eq n "
        "2))))))");
    EXPECT_EQ(Run("(editor-replace-all \"b\" \"c\" nil)"), "1");
    EXPECT_EQ(Text(ed), "cb bb bb\n");
}

TEST_F(EditorFindApiTest, GotoLineClampsToTheText)
{
    TEditorForm* ed = Editor("one\ntwo\nthree\n");
    const struct {
        const char* call;
        int line;
    } cases[] = {{"(editor-goto-line 2)", 2},
                 {"(editor-goto-line 3)", 3},
                 {"(editor-goto-line 0)", 1},
                 {"(editor-goto-line -5)", 1},
                 {"(editor-goto-line 99)", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ed->MoveCaret(3, 1);
        EXPECT_EQ(Run(c.call), "t");
        EXPECT_EQ(ed->CaretY(), c.line);
        EXPECT_EQ(ed->CaretX(), 1);
    }
}

}  // namespace
