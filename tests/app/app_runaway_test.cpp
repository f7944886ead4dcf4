// SPDX-License-Identifier: GPL-3.0-or-later
// Runaway host calls: hooks that open windows from window-opening hooks, huge line indexes and
// the extreme numbers end with a message, never with endless windows, memory or undefined behaviour.
#include "apptest.h"

#include <QMdiArea>

class RunawayTest : public AppTest {};

TEST_F(RunawayTest, WindowOpeningHooksEndLikeARecursion) {
  Start();
  Write("same.txt", "x\n");
  // Opening the file that is being opened finds its window: no recursion, one window.
  const struct {
    const char* script;
    bool recursion;
    int maxWindows;
  } cases[] = {
      {"(progn (setq editor-on-create '(file-new)) (file-new))", true, 40},
      {"(progn (setq editor-on-open-file '(file-open \"same.txt\")) (file-open \"same.txt\"))", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const int from = w->ConsoleLines().size();
    const int windows = w->MdiArea()->subWindowList().size();
    w->RunScriptText(QString::fromUtf8(c.script));
    w->RunScriptText("(progn (setq editor-on-create nil) (setq editor-on-open-file nil))");
    EXPECT_EQ(LinesFrom(from).contains("Prilis hluboka rekurze!"), c.recursion) << LinesFrom(from).join('|').toStdString();
    EXPECT_LE(w->MdiArea()->subWindowList().size() - windows, c.maxWindows);
  }
}

// Every editor function that takes numbers, given the extreme ones: each returns, the caret stays
// in the text, and nothing is added for a line index far past the end.
TEST_F(RunawayTest, ExtremeNumbersToEditorFunctions) {
  Start();
  TEditorForm* ed = EditorWith("n.txt", "one\ntwo\nthree\n");
  ASSERT_NE(ed, nullptr);
  struct Case {
    const char* script;
    int caretY;  // 0: not checked
  } cases[] = {
      {"(editor-set-caret-pos 1 -2147483648)", 1},
      {"(editor-set-caret-pos -2147483648 -1)", 1},
      {"(editor-set-caret-pos 2147483647 2147483647)", 4},  // the empty line after the last line break
      {"(editor-set-caret-pos -2147483648 2)", 2},
      {"(editor-get-line -2147483648)", 0},
      {"(editor-get-line 2147483647)", 0},
      {"(editor-set-line -2147483648 \"x\")", 0},
      {"(editor-set-line 2147483647 \"x\")", 0},
      {"(editor-command -2147483648 \"a\" nil)", 0},
      {"(editor-command 2147483647 \"a\" nil)", 0},
      {"(editor-command 3 \"\" (cons -2147483648 (cons 2147483647 nil)))", 0},
      {"(editor-execute-command -2147483648 \"a\" nil)", 0},
      {"(editor-execute-command 2147483647 \"\" nil)", 0},
      {"(app-activate-editor -2147483648)", 0},
      {"(app-activate-editor 2147483647)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    w->RunScriptText(QString::fromUtf8(c.script));
    ASSERT_EQ(w->ActiveEditor(), ed);
    if (c.caretY) {
      EXPECT_EQ(ed->CaretY(), c.caretY);
    }
    EXPECT_LE(ed->LineCount(), 4);
  }
  const int from = w->ConsoleLines().size();
  w->RunScriptText("(editor-set-line 2147483647 \"x\")");
  EXPECT_EQ(LinesFrom(from), QStringList{"Editor-set-line: tolik radku nelze pridat!"});
}

// Every host function that takes numbers, each number at the extremes and around zero (run under
// the sanitizers, none may overflow): the window stays, the caret stays in the text, no line is
// added, and the options and the project take the numbers or refuse them with a message.
TEST_F(RunawayTest, EveryNumericArgumentAtTheExtremes) {
  Start();
  TEditorForm* ed = EditorWith("n.txt", "one\n  two\nthree\n");
  ASSERT_NE(ed, nullptr);
  ASSERT_TRUE(w->RunScriptText("(progn (setq saved (app-get-options))"
                               " (define 'nth '(lambda (n l) (if (eq n 0) l (nth (minus n 1) (cdr l))))))"));
  const char* const values[] = {"-2147483648", "-1", "0", "1", "2147483647"};
  // %1 and %2 stand for the numbers; 17 and 117 go to a point, 351 sets a marker that 301 goes to,
  // 610 to 613 indent by the tab width, 501 deletes back to a tab stop.
  const char* const calls[] = {
      "(editor-set-caret-pos %1 %2)",
      "(editor-get-line %1)",
      "(editor-set-line %1 \"  x\")",
      "(editor-command %1 \"a\" (cons %2 (cons %1 nil)))",
      "(editor-execute-command %1 \"\" (cons %2 (cons %1 nil)))",
      "(editor-command 17 \"\" (cons %1 (cons %2 nil)))",
      "(editor-execute-command 117 \"\" (cons %1 (cons %2 nil)))",
      "(progn (editor-command 351 \"\" (cons %1 (cons %2 nil))) (editor-command 301 \"\" nil))",
      "(progn (editor-set-command-hook '(lambda (c s d) (if (eq c 2) (cons 17 (cons \"\" (cons (cons %1 (cons %2 "
      "nil)) nil))) t))) (editor-command 2 \"\" nil) (editor-set-command-hook nil))",
      "(app-activate-editor %1)",
      "(progn (setq o (app-get-options)) (setcar (nth 4 o) %1) (setcar (nth 9 o) %2)"
      " (setcar (car (car (car (nth 10 o)))) %1)"
      " (app-set-options o) (editor-set-caret-pos 3 2) (editor-command 610 \"\" nil) (editor-command 612 \"\" nil)"
      " (editor-command 501 \"\" nil) (editor-command 611 \"\" nil) (editor-command 613 \"\" nil))",
      "(project-set '(((a . %1)) (%2 \"root\" nil t (%1 \"f.txt\" nil))))",
  };
  for (const char* call : calls) {
    for (const char* x : values) {
      for (const char* y : values) {
        const QString script = QString::fromUtf8(call).replace("%1", x).replace("%2", y);
        SCOPED_TRACE(script.toStdString());
        w->RunScriptText(script);
        Flush();  // painted with what the call set
        w->RunScriptText("(app-set-options saved)");
        ASSERT_EQ(w->ActiveEditor(), ed);
        EXPECT_GE(ed->CaretY(), 1);
        EXPECT_LE(ed->CaretY(), ed->LineCount() + 1);
        EXPECT_GE(ed->CaretX(), 1);
        EXPECT_LE(ed->LineCount(), 4);
      }
    }
  }
  // Every column up to 1 is the first, the largest the end of the line.
  ASSERT_TRUE(w->RunScriptText("(editor-set-line 1 \"  two\")"));
  for (const char* x : values) {
    SCOPED_TRACE(x);
    w->RunScriptText(QStringLiteral("(editor-set-caret-pos %1 2)").arg(x));
    EXPECT_EQ(ed->CaretY(), 2);
    EXPECT_EQ(ed->CaretX(), QByteArray(x) == "2147483647" ? 6 : 1);
  }
}
