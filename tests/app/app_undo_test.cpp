// SPDX-License-Identifier: GPL-3.0-or-later
// One undo step per script run, hook call and multi-edit command; typed text grouped by runs.
#include "apptest.h"

#include "app/findreplace.h"
#include "toolkit/editcomponent.h"

#include <functional>

namespace {
struct UndoCase {
  const char* what;
  std::function<void(TfrmMain*, TEditorForm*)> act;
  QString after;       // the text after the action; empty: any other text
  QString afterUndo;   // after one undo
};

void Type(TEditorForm* ed, const char* text) {
  for (const char* p = text; *p; ++p) ed->Editor()->CommandProcessor(ecChar, char32_t(*p));
}
}  // namespace

class UndoTest : public AppTest {};

// Each action, then one Ctrl+Z and one Ctrl+Y: the undo takes back exactly one step and the
// redo brings it back whole. editor-undo takes the same steps.
TEST_F(UndoTest, OneStepPerRunHookAndCommand) {
  Start();
  QString many;
  for (int i = 0; i < 30; ++i) many += "ab\n";
  const UndoCase cases[] = {
      {"typing on one line", [](TfrmMain*, TEditorForm* ed) { Type(ed, "xyz"); }, "xyzone\ntwo\n", "one\ntwo\n"},
      {"a line break ends the typing step",
       [](TfrmMain*, TEditorForm* ed) {
         Type(ed, "xy");
         ed->Editor()->CommandProcessor(ecLineBreak, 0);
         Type(ed, "zw");
       },
       "xy\nzwone\ntwo\n", "xy\none\ntwo\n"},
      {"a caret move ends the typing step",
       [](TfrmMain*, TEditorForm* ed) {
         Type(ed, "xy");
         ed->Editor()->CommandProcessor(ecLeft, 0);
         ed->Editor()->CommandProcessor(ecRight, 0);
         Type(ed, "z");
       },
       "xyzone\ntwo\n", "xyone\ntwo\n"},
      {"a script run",
       [](TfrmMain* w, TEditorForm*) {
         w->RunScriptText("(progn (editor-set-line 0 \"1\") (editor-set-line 1 \"2\") (editor-add-line \"3\"))");
       },
       "1\n2\n3\n", "one\ntwo\n"},
      {"a command hook's edits and its replacement",
       [](TfrmMain* w, TEditorForm* ed) {
         w->RunScriptText("(editor-set-command-hook (quote (lambda (c s d) (if (eq c 511) "
                          "(progn (editor-set-line 1 \"TWO\") (cons 511 (cons (str-upper s) (cons nil nil)))) t))))");
         Type(ed, "q");
         w->RunScriptText("(editor-set-command-hook nil)");
       },
       "Qone\nTWO\n", "one\ntwo\n"},
      {"block indent", [](TfrmMain*, TEditorForm* ed) {
         ed->Editor()->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
         ed->Editor()->CommandProcessor(ecBlockIndent, 0);
       }, "", "one\ntwo\n"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    TEditorForm* ed = EditorWith(QStringLiteral("u.txt"), "one\ntwo\n");
    ASSERT_NE(ed, nullptr);
    c.act(w, ed);
    Flush();
    const QString after = ed->Editor()->text();
    if (c.after.isEmpty())
      EXPECT_NE(after, c.afterUndo);  // indentation in tabs or spaces, as the options have it
    else
      EXPECT_EQ(after, c.after);
    ed->Editor()->CommandProcessor(ecUndo, 0);
    EXPECT_EQ(ed->Editor()->text(), c.afterUndo);
    ed->Editor()->CommandProcessor(ecRedo, 0);
    EXPECT_EQ(ed->Editor()->text(), after);
    // editor-undo follows the same step.
    w->RunScriptText("(editor-undo)");
    EXPECT_EQ(ed->Editor()->text(), c.afterUndo);
    ed->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    w->RunScriptText("(file-close)");
    Flush();
  }
  // Replace All of 30 matches.
  TEditorForm* ed = EditorWith(QStringLiteral("r.txt"), many.toUtf8());
  w->ReplaceDialog->SetFindText("ab");
  w->ReplaceDialog->SetReplaceText("X");
  w->ReplaceDialog->ReplaceEverything();
  EXPECT_EQ(ed->Editor()->text().count('X'), 30);
  ed->Editor()->CommandProcessor(ecUndo, 0);
  EXPECT_EQ(ed->Editor()->text(), many);
}
