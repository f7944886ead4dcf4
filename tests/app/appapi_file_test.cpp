// SPDX-License-Identifier: GPL-3.0-or-later
// Main paths of the file- and help- functions.
#include "appapi_fixture.h"

#include "app/about.h"
#include "toolkit/helpviewer.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>

using FileFunctionsTest = AppApiTest;

TEST_F(FileFunctionsTest, NewAndOpenRunTheirHooks) {
  // The hooks are stored as quoted forms and evaluated when the event happens; each print leaves a
  // console line that shows which hook ran and in what order.
  Eval("(setq editor-on-create '(print 'create))");
  Eval("(setq editor-on-open-file '(print 'open))");
  EXPECT_EQ(Eval("(file-new)"), "t");
  EXPECT_EQ(lines, QStringList{"create"});
  const QString a = Write("a.txt", "a\n");
  EXPECT_EQ(Eval("(file-open \"" + a + "\")"), "t");
  // Opening a file in a new window runs the create hook before the open hook. Only the last two
  // lines are compared.
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"create", "open"}));
  ASSERT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(w->ActiveEditor()->FileName(), a);

  // Without a name the open dialog asks; Cancel still answers t.
  const QString b = Write("b.txt", "b\n");
  dialogs.openAnswers = {{b}, {}};
  EXPECT_EQ(Eval("(file-open)"), "t");
  EXPECT_EQ(w->ActiveEditor()->FileName(), b);
  EXPECT_EQ(Eval("(file-open)"), "t");
  // The three windows are the untitled one, a.txt and b.txt; the cancelled dialog added none.
  EXPECT_EQ(w->EditorCount(), 3);
  EXPECT_EQ(dialogs.requests.size(), 2u);
}

TEST_F(FileFunctionsTest, SaveAsWithAndWithoutEditor) {
  const QString target = Path("out.txt");
  // With no editor open both forms answer nil before a file is written or a dialog shown.
  EXPECT_EQ(Eval("(file-save-as \"" + target + "\")"), "nil");
  EXPECT_EQ(Eval("(file-save-as)"), "nil");
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_TRUE(dialogs.requests.empty());

  TEditorForm* ed = EditorWith("in.txt", "one\n");
  // The line is added in the window only, so finding it in the target proves that the window's
  // text was saved and not a copy of in.txt.
  ed->AddLine("two");
  EXPECT_EQ(Eval("(file-save-as \"" + target + "\")"), "t");
  EXPECT_EQ(ReadFile(target), "one\ntwo\n");
  EXPECT_EQ(ed->FileName(), target);

  const QString other = Path("other.txt");
  dialogs.saveAnswers = {other};
  EXPECT_EQ(Eval("(file-save-as)"), "t");
  EXPECT_EQ(dialogs.requests.back().kind, ScriptedDialogService::Request::Save);
  EXPECT_EQ(ReadFile(other), "one\ntwo\n");
}

TEST_F(FileFunctionsTest, SaveAndSaveAll) {
  EXPECT_EQ(Eval("(file-save)"), "t");  // nothing to save
  TEditorForm* a = EditorWith("a.txt", "a\n");
  TEditorForm* b = EditorWith("b.txt", "b\n");
  a->AddLine("a2");
  b->AddLine("b2");
  EXPECT_EQ(Eval("(file-save)"), "t");  // the active one, b
  EXPECT_EQ(ReadFile(Path("b.txt")), "b\nb2\n");
  EXPECT_EQ(ReadFile(Path("a.txt")), "a\n");
  EXPECT_EQ(Eval("(file-save-all)"), "t");
  EXPECT_EQ(ReadFile(Path("a.txt")), "a\na2\n");
}

// A file that cannot be opened or saved answers nil, after the same messages as before; a
// cancelled file dialog is no failure.
TEST_F(FileFunctionsTest, FailedOpenAndSaveAnswerNil) {
  const QString missing = Path("missing.txt");
  EXPECT_EQ(Eval("(file-open \"" + missing + "\")"), "nil");
  EXPECT_EQ(dialogs.Messages().last(), "Nepodařilo se otevřít soubor '" + missing + "'!");
  const QString a = Write("a.txt", "a\n");
  // One dialog answer may hold several files. A single failure makes the whole call nil, yet the
  // files that could be opened stay open.
  dialogs.openAnswers = {{a, missing}};
  EXPECT_EQ(Eval("(file-open)"), "nil");  // a opened, the other not
  Flush();
  ASSERT_EQ(w->EditorCount(), 1);

  // A window whose folder is gone cannot be saved; the others are, and save-all tells.
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  TEditorForm* gone = EditorWith("sub/g.txt", "g\n");
  gone->AddLine("g2");
  // The window outlives its folder, so saving it to its own path fails until it gets a new name.
  ASSERT_TRUE(QDir(Path("sub")).removeRecursively());
  // Three failing calls follow, file-save, file-save-as and file-save-all, and each shows one
  // message box, hence the + 3 below.
  const int boxes = dialogs.Messages().size();
  EXPECT_EQ(Eval("(file-save)"), "nil");
  EXPECT_TRUE(lines.contains("Nepodařilo se uložit soubor 'g.txt'!")) << lines.join('|').toStdString();
  EXPECT_EQ(Eval("(file-save-as \"" + Path("sub/h.txt") + "\")"), "nil");
  w->ActivateEditor(w->FindEditor(a));
  w->ActiveEditor()->AddLine("a2");
  // Saving does not end at the window that fails: a.txt is written although the answer is nil.
  EXPECT_EQ(Eval("(file-save-all)"), "nil");
  EXPECT_EQ(ReadFile(a), "a\na2\n");
  EXPECT_EQ(dialogs.Messages().size(), boxes + 3);
  w->ActivateEditor(gone);
  // Saved under a folder that exists, the window takes the new name, so the next file-save-all no
  // longer meets a failure.
  EXPECT_EQ(Eval("(file-save-as \"" + Path("g.txt") + "\")"), "t");
  EXPECT_EQ(Eval("(file-save-all)"), "t");

  // An untitled window: the save dialog cancelled, then a folder that is not there.
  EXPECT_EQ(Eval("(file-new)"), "t");
  // The null string is a cancelled save dialog, which answers t; the path in a missing folder is a
  // real failure and answers nil.
  dialogs.saveAnswers = {QString(), Path("none/x.txt")};
  EXPECT_EQ(Eval("(file-save)"), "t");
  EXPECT_EQ(Eval("(file-save-as)"), "nil");
}

TEST_F(FileFunctionsTest, CloseAsksForAModifiedWindow) {
  EXPECT_EQ(Eval("(file-close)"), "nil");
  TEditorForm* ed = EditorWith("a.txt", "a\n");
  ed->AddLine("changed");
  // Cancel, used by the first close, keeps the window open; No, used by the second, closes it and
  // drops the added line.
  dialogs.answers = {DlgAnswer::Cancel, DlgAnswer::No};
  EXPECT_EQ(Eval("(file-close)"), "t");  // refused, still t
  Flush();
  EXPECT_EQ(w->EditorCount(), 1);
  EXPECT_EQ(Eval("(file-close)"), "t");  // closed without saving
  Flush();
  EXPECT_EQ(w->EditorCount(), 0);
  EXPECT_EQ(ReadFile(Path("a.txt")), "a\n");
  EXPECT_EQ(dialogs.Messages().size(), 2);
}

TEST_F(FileFunctionsTest, HelpPagesAndAboutBox) {
  EXPECT_EQ(Eval("(help-index)"), "t");
  EXPECT_TRUE(w->HelpViewer->isVisible());
  EXPECT_EQ(w->HelpViewer->Browser()->source(), THelpViewer::IndexUrl());
  EXPECT_EQ(Eval("(help-context)"), "t");
  EXPECT_EQ(w->HelpViewer->Browser()->source(), THelpViewer::ContentsUrl());

  bool shown = false;
  // help-about blocks in its modal box, so the closing must be queued before the call. Accepting
  // the box lets Eval return, and shown stays false if some other widget is modal.
  QTimer::singleShot(0, [&shown] {
    auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
    shown = about != nullptr;
    if (about) about->accept();
  });
  EXPECT_EQ(Eval("(help-about)"), "t");
  EXPECT_TRUE(shown);
}
