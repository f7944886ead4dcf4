// SPDX-License-Identifier: GPL-3.0-or-later
// Zobrazit: the view switches and the language act on the active window alone; the options give
// every window its defaults.
#include "apptest.h"

#include "lisp/lisp.h"
#include "options/options.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"

#include <Qsci/qscilexer.h>
#include <QAction>
#include <QMenu>

using ViewTest = AppTest;

namespace {
void Open(QMenu* menu) { emit menu->aboutToShow(); }
}  // namespace

TEST_F(ViewTest, SwitchesActOnTheActiveWindowAndTheOptionsSetTheDefaults) {
  Start();
  Open(w->mnuView);
  EXPECT_FALSE(w->mnuViewWhitespace->isEnabled());  // no editor
  TEditorForm* other = EditorWith("b.py", "x\n");
  TEditorForm* ed = EditorWith("a.py", "def f():\n    return 1\n");
  ASSERT_EQ(w->ActiveEditor(), ed);
  EXPECT_STREQ(ed->CurrentLanguage().name, "python");

  struct Switch {
    QAction* item;
    bool (EditComponent::*get)() const;
  };
  const Switch switches[] = {{w->mnuViewWhitespace, &EditComponent::whitespaceVisible},
                             {w->mnuViewLineEnds, &EditComponent::lineEndsVisible},
                             {w->mnuViewIndentGuides, &EditComponent::indentGuides},
                             {w->mnuViewWordWrap, &EditComponent::wordWrap}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.item->text().toStdString());
    Open(w->mnuView);
    ASSERT_TRUE(s.item->isEnabled());
    EXPECT_FALSE(s.item->isChecked());
    s.item->trigger();
    EXPECT_TRUE((ed->Editor()->*s.get)());
    EXPECT_FALSE((other->Editor()->*s.get)());
    Open(w->mnuView);
    EXPECT_TRUE(s.item->isChecked());
  }
  // Folding is on by default; fold all closes the function.
  Open(w->mnuView);
  EXPECT_TRUE(w->mnuViewFolding->isChecked());
  w->mnuViewFoldAll->trigger();
  EXPECT_EQ(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL), 0);
  w->mnuViewUnfoldAll->trigger();
  EXPECT_NE(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL), 0);
  w->mnuViewFolding->trigger();
  EXPECT_FALSE(ed->Editor()->folding());
  EXPECT_TRUE(other->Editor()->folding());
  // The long-line marker: the options' column, 80 when they name none.
  w->mnuViewLongLine->trigger();
  EXPECT_EQ(ed->Editor()->longLineColumn(), 80);
  EXPECT_EQ(other->Editor()->longLineColumn(), 0);

  // The Jazyk menu shows the active window's language and changes it.
  Open(w->mnuViewLanguage);
  QAction* sql = nullptr;
  for (QAction* a : w->mnuViewLanguage->actions()) {
    EXPECT_EQ(a->isChecked(), a->data().toString() == "python") << a->text().toStdString();
    if (a->data().toString() == "sql") sql = a;
  }
  ASSERT_TRUE(sql);
  sql->trigger();
  EXPECT_STREQ(ed->CurrentLanguage().name, "sql");
  EXPECT_STREQ(other->CurrentLanguage().name, "python");

  // New options are every window's defaults.
  w->Options->ShowWhitespace = true;
  w->Options->LongLineColumn = 100;
  w->Options->Folding = false;
  w->ApplyOptionsToEditors();
  for (TEditorForm* e : {ed, other}) {
    EXPECT_TRUE(e->Editor()->whitespaceVisible());
    EXPECT_FALSE(e->Editor()->lineEndsVisible());
    EXPECT_EQ(e->Editor()->longLineColumn(), 100);
    EXPECT_FALSE(e->Editor()->folding());
  }
}

// Completion offers the words of every open document; a Zavolisp window also the names of the
// functions bound in the interpreter, built-in or defined by a script.
TEST_F(ViewTest, CompletionTakesOtherDocumentsAndBoundFunctions) {
  Start();
  TEditorForm* other = EditorWith("notes.txt", "editorial editor-note\n");
  TEditorForm* ed = EditorWith("script.lsp", "(editor\n");
  ASSERT_STREQ(ed->CurrentLanguage().name, "lisp");
  LISP_Release(LISP_EvalText(w->GetInterpreter(), "(setq editor-square '(lambda (x) (times x x)))"));
  LISP_Release(LISP_EvalText(w->GetInterpreter(), "(setq editor-number 5)"));
  const QList<QByteArray> words = ed->Editor()->completionWords("editor-");
  for (const char* expected : {"editor-note", "editor-get-language", "editor-set-language", "editor-square"})
    EXPECT_TRUE(words.contains(expected)) << expected;
  EXPECT_FALSE(words.contains("editor-number"));  // not a function
  EXPECT_TRUE(ed->Editor()->completionWords("edit").contains("editorial"));
  // Another language: no function names, and a word ends at '-'; the other documents' words still.
  ed->SetLanguage(QStringLiteral("python"));
  EXPECT_TRUE(ed->Editor()->completionWords("editor-").isEmpty());
  const QList<QByteArray> python = ed->Editor()->completionWords("edit");
  EXPECT_TRUE(python.contains("editorial"));
  EXPECT_TRUE(python.contains("editor"));
  EXPECT_FALSE(python.contains("editor-note"));
  EXPECT_TRUE(other->Editor()->completionWords("edit").contains("editor"));  // from script.lsp
}

// A window's new language takes the user's colours: each style from the C/C++ slot of its role.
TEST_F(ViewTest, LanguageChosenInAWindowTakesTheUsersColours) {
  Start();
  w->Options->Highlighters.Slot(2).Foreground = 0x112233;  // C/C++ comments
  w->Options->Highlighters.Slot(6).Foreground = 0x445566;  // C/C++ keywords
  TEditorForm* ed = EditorWith("a.sh", "# c\n");
  for (const char* name : {"bash", "python", "sql"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ed->SetLanguage(QString::fromLatin1(name)));
    const THighlighterTargets t = ed->HighlighterTargets();
    ASSERT_TRUE(t.Language);
    for (const StyleRoleRow& row : styleRoleTable()) {
      if (QLatin1String(row.family) != QLatin1String(t.LanguageStyles)) continue;
      if (row.role != StyleRole::Comment && row.role != StyleRole::Keyword) continue;
      const QColor expected = row.role == StyleRole::Comment ? QColor(0x33, 0x22, 0x11) : QColor(0x66, 0x55, 0x44);
      for (int style : row.styles) EXPECT_EQ(t.Language->color(style), expected) << style;
    }
  }
}
