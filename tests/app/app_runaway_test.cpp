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
