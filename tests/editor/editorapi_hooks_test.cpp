// SPDX-License-Identifier: GPL-3.0-or-later
// Command and keyboard hooks driven by real key events in an editor window.
#include "editorapi_fixture.h"

#include "app/mainwindow.h"

#include <QMdiSubWindow>

namespace {

// Records every call in `seen` (newest first) and answers with the expression `answer`, which
// may use c, s and d.
std::string RecordingHook(const char *answer)
{
    return std::string("(editor-set-command-hook (quote (lambda (c s d) (progn "
                       "(setq seen (cons (cons c (cons s (cons d nil))) seen)) ") +
           answer + "))))";
}

TEST_F(EditorApiTest, HookThatAnswersTLetsTheKeyThrough)
{
    TEditorForm *ed = Editor("");
    Run("(setq seen nil)");
    Run(RecordingHook("t").c_str());
    QTest::keyClick(ed->Editor(), Qt::Key_A);
    EXPECT_EQ(Global("seen"), "((511 \"a\" nil))");
    EXPECT_EQ(Text(ed), "a");
    QTest::keyClick(ed->Editor(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Global("seen"), "((15 \"\" nil) (511 \"a\" nil))");
}

TEST_F(EditorApiTest, HookThatAnswersNilCancelsButTheCaretPanelIsRefreshed)
{
    TEditorForm *ed = Editor("abc\n");
    Run("(setq seen nil)");
    Run(RecordingHook("(not (eq c 511))").c_str());
    const QString before = ed->StatusPanelText(0);
    Run("(editor-execute-command 17 \"\" (quote (3 1)))");  // moves without a status update
    EXPECT_EQ(ed->StatusPanelText(0), before);
    QTest::keyClicks(ed->Editor(), "xy");
    EXPECT_EQ(Text(ed), "abc\n");
    EXPECT_FALSE(ed->Modified());
    EXPECT_EQ(ed->StatusPanelText(0), "1:3");
}

// A replacement runs instead of the command, without calling the hook again.
TEST_F(EditorApiTest, HookReplacesTheCommand)
{
    TEditorForm *ed = Editor("abcdef\nghijkl\n");
    Run("(setq seen nil)");
    Run(RecordingHook("(cond ((eq c 511) (quote (511 \"b\" nil))) "
                      "((eq c 15) (quote (17 \"\" (3 2)))) "
                      "((eq c 16) (quote (550 \"\" \"<end>\"))) (t t))")
            .c_str());
    QTest::keyClicks(ed->Editor(), "xy");
    EXPECT_EQ(ed->GetLine(0), "bbabcdef");
    EXPECT_EQ(Global("seen"), "((511 \"y\" nil) (511 \"x\" nil))");

    QTest::keyClick(ed->Editor(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ed->CaretX(), 3);
    EXPECT_EQ(ed->CaretY(), 2);
    EXPECT_EQ(ed->StatusPanelText(0), "2:3");

    QTest::keyClick(ed->Editor(), Qt::Key_End, Qt::ControlModifier);  // inserts instead of moving
    EXPECT_EQ(ed->GetLine(1), "gh<end>ijkl");
    EXPECT_EQ(ed->CaretY(), 2);
}

// A hook that runs its own replacement with editor-execute-command and ends with its nil.
TEST_F(EditorApiTest, HookEndingWithExecuteCommandCancels)
{
    TEditorForm *ed = Editor("");
    Run("(editor-set-command-hook (quote (lambda (c s d) "
        "(if (eq c 511) (editor-execute-command 511 (str-upper s) nil) t))))");
    QTest::keyClicks(ed->Editor(), "ab");
    EXPECT_EQ(Text(ed), "AB");
}

struct MalformedCase {
    const char *answer;
    QStringList messages;  // the last console lines after one key
};

// Results that do not decode are reported and never cancel the key's command.
TEST_F(EditorApiTest, MalformedResultsLetTheCommandProceed)
{
    const MalformedCase cases[] = {
        {"5", {"Car nedostal jako parametr cons!", "Cdr nedostal jako parametr cons!",
               "Chybna struktura prikazu editoru!"}},
        {"(quote (511 \"b\"))", {"Car nedostal jako parametr cons!", "Chybna struktura prikazu editoru!"}},
        {"(quote (\"511\" \"b\" nil))", {"Chybna struktura prikazu editoru!"}},
        {"(quote (511 b nil))", {"Chybna struktura prikazu editoru!"}},
        {"(quote (17 \"\" (1 \"a\")))", {"Nespravny format dat!"}},
        {"(quote (550 \"\" 7))", {"Nespravny format dat!"}},
        {"(quote (17 \"\" (1)))", {"Car nedostal jako parametr cons!"}},  // too short: no message of its own
        {"undefined-name", {"Symbol not found!", "undefined-name"}},       // a failing hook
    };
    for (const MalformedCase &c : cases) {
        SCOPED_TRACE(c.answer);
        TEditorForm *ed = Editor("");
        Run((std::string("(editor-set-command-hook (quote (lambda (c s d) ") + c.answer + ")))").c_str());
        NewConsole();
        QTest::keyClick(ed->Editor(), Qt::Key_Q);
        EXPECT_EQ(Text(ed), "q");
        EXPECT_EQ(NewConsole(), c.messages);
        ed->SetModified(false);
        ed->SubWindow()->close();
        Settle();
    }
}

// The keyboard hook sees the key first, as a Windows key code with the three modifiers; the
// command the key makes reaches the command hook afterwards.
TEST_F(EditorApiTest, KeyboardHookSeesTheKeyBeforeTheCommandHook)
{
    TEditorForm *ed = Editor("abc\ndef\n");
    Run("(setq log nil)");
    Run("(editor-set-keyboard-hook (quote (lambda (k c a s) "
        "(setq log (cons (cons k (cons c (cons a (cons s nil)))) log)))))");
    Run("(editor-set-command-hook (quote (lambda (c s d) (progn (setq log (cons c log)) t))))");
    ed->MoveCaret(2, 2);
    Run("(setq log nil)");
    QTest::keyClick(ed->Editor(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    // Newest first: the command 115 after the key 36 (the modifier keys' own presses came before).
    EXPECT_EQ(Run("(car log)"), "115");
    EXPECT_EQ(Run("(car (cdr log))"), "(36 t nil t)");
    EXPECT_EQ(ed->GetSelectedText(), "abc\nd");

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *seen;
    } keys[] = {
        {Qt::Key_A, Qt::NoModifier, "(65 nil nil nil)"},
        {Qt::Key_7, Qt::NoModifier, "(55 nil nil nil)"},
        {Qt::Key_F5, Qt::NoModifier, "(116 nil nil nil)"},
        {Qt::Key_Backspace, Qt::AltModifier, "(8 nil t nil)"},
        {Qt::Key_Return, Qt::NoModifier, "(13 nil nil nil)"},
        {Qt::Key_PageDown, Qt::NoModifier, "(34 nil nil nil)"},
        {Qt::Key_Delete, Qt::NoModifier, "(46 nil nil nil)"},
    };
    Run("(editor-set-command-hook nil)");
    for (const auto &k : keys) {
        SCOPED_TRACE(k.seen);
        QTest::keyClick(ed->Editor(), k.key, k.mods);
        EXPECT_EQ(Run("(car log)"), k.seen);
    }
}

// A test stand-in for file-close: closes the active editor window of its main window.
LISP_Object *CloseActive(LISP_Interpreter *, LISP_Object *, void *context)
{
    if (TEditorForm *ed = static_cast<TfrmMain *>(context)->ActiveEditor())
        ed->SubWindow()->close();
    return LISP_T;
}

TEST_F(EditorApiTest, HooksClosingTheirOwnWindowDoNotCrash)
{
    LISP_RegisterBuiltin(main->Interpreter, "test-close-active", CloseActive, main);
    for (const char *hook : {"(editor-set-command-hook (quote (lambda (c s d) (test-close-active))))",
                             "(editor-set-command-hook (quote (lambda (c s d) "
                             "(progn (test-close-active) (quote (550 \"\" \"zz\"))))))",
                             "(editor-set-keyboard-hook (quote (lambda (k c a s) (test-close-active))))"}) {
        SCOPED_TRACE(hook);
        TEditorForm *ed = Editor("");
        Run(hook);
        QTest::keyClicks(ed->Editor(), "ab");
        Settle();
        EXPECT_EQ(SubWindowCount(), 0);
        EXPECT_EQ(main->ActiveEditor(), nullptr);
    }
}

// A hook that runs the same command again through editor-command recurses until the interpreter's
// depth limit stops it; the editor survives and works afterwards.
TEST_F(EditorApiTest, HookRecursingThroughEditorCommandIsStopped)
{
    TEditorForm *ed = Editor("");
    Run("(editor-set-command-hook (quote (lambda (c s d) (editor-command c s d))))");
    NewConsole();
    QTest::keyClick(ed->Editor(), Qt::Key_A);
    EXPECT_TRUE(NewConsole().contains("Prilis hluboka rekurze!"));
    Run("(editor-set-command-hook nil)");
    QTest::keyClick(ed->Editor(), Qt::Key_B);
    EXPECT_TRUE(Text(ed).endsWith("b"));
    EXPECT_EQ(ed->CaretX(), Text(ed).size() + 1);
}

}  // namespace

// Ctrl+/ is command 710: the command hook sees it and may cancel it; when it passes, the line
// is commented in the window's language.
TEST_F(EditorApiTest, CommandHookSeesTheCommentToggle)
{
    TEditorForm* ed = Editor("x = 1\n");
    EXPECT_EQ(Run("(editor-set-language \"python\")"), "t");
    Run("(setq log nil)");
    Run("(editor-set-command-hook (quote (lambda (c s d) (progn (setq log (cons c log)) (not (eq c 710))))))");
    QTest::keyClick(ed->Editor(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(Run("(car log)"), "710");
    EXPECT_EQ(Text(ed), "x = 1\n");
    Run("(editor-set-command-hook (quote (lambda (c s d) t)))");
    QTest::keyClick(ed->Editor(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(Text(ed), "# x = 1\n");
    EXPECT_EQ(Run("(editor-set-language \"sql\")"), "t");
    EXPECT_EQ(Run("(editor-toggle-comment)"), "t");
    EXPECT_EQ(Text(ed), "-- # x = 1\n");
    EXPECT_EQ(Run("(car log)"), "710");
}

// The view switches through scripts: each reads back as set, on the active window.
TEST_F(EditorApiTest, ViewSwitchesThroughScripts)
{
    TEditorForm* ed = Editor("(a\n  b)\n");
    EXPECT_EQ(Run("(editor-set-language \"lisp\")"), "t");
    for (const char* name : {"folding", "whitespace", "line-ends", "indent-guides", "word-wrap"})
        for (const char* value : {"t", "nil"}) {
            SCOPED_TRACE(std::string(name) + " " + value);
            EXPECT_EQ(Run((std::string("(editor-set-view (quote ") + name + ") " + value + ")").c_str()), "t");
            EXPECT_EQ(Run((std::string("(editor-get-view (quote ") + name + "))").c_str()), value);
        }
    EXPECT_EQ(Run("(editor-set-view (quote long-line) 72)"), "t");
    EXPECT_EQ(Run("(editor-get-view (quote long-line))"), "72");
    EXPECT_EQ(ed->Editor()->longLineColumn(), 72);
    EXPECT_EQ(Run("(editor-set-view (quote folding) t)"), "t");
    EXPECT_EQ(Run("(editor-fold-all)"), "t");
    EXPECT_EQ(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL), 0);
    EXPECT_EQ(Run("(editor-unfold-all)"), "t");
    EXPECT_NE(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL), 0);
}
