// SPDX-License-Identifier: GPL-3.0-or-later
// One window per file: every way of naming an open file finds its window.
#include "appapi_fixture.h"

#include "toolkit/fileidentity.h"

#include <QMimeData>
#include <QUrl>
#include <unistd.h>

using OneWindowTest = AppApiTest;

namespace {
bool Link(const QString& target, const QString& name, bool hard) {
  const QByteArray t = QFile::encodeName(target), n = QFile::encodeName(name);
  return (hard ? ::link(t, n) : ::symlink(t, n)) == 0;
}
}  // namespace

// Names of one file opened one after another give its window, whatever the way they are spelled.
TEST_F(OneWindowTest, NamesOfOneFileGiveOneWindow) {
  QDir(dir.path()).mkpath("sub/deeper");
  const QString a = Write("sub/a.txt", "a\n");
  ASSERT_TRUE(Link(a, Path("sym.txt"), false));
  ASSERT_TRUE(Link(a, Path("hard.txt"), true));
  ASSERT_TRUE(Link(Path("sub"), Path("dirlink"), false));
  ASSERT_TRUE(Link("sym.txt", Path("sym2.txt"), false));  // a link to a link, relative

  TEditorForm* first = w->OpenFile(a);
  Flush();
  ASSERT_NE(first, nullptr);
  const struct {
    const char* name;
  } cases[] = {
      {"sub/a.txt"},             // relative to the current folder
      {"./sub/./a.txt"},
      {"sub/deeper/../a.txt"},
      {"sym.txt"},               // symbolic link
      {"sym2.txt"},              // a link to the link
      {"hard.txt"},              // hard link: another name of the same inode
      {"dirlink/a.txt"},         // through a linked folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w->ActivateChild(0);
    EXPECT_EQ(w->OpenFile(QString::fromUtf8(c.name)), first);
    EXPECT_EQ(w->FindEditor(QString::fromUtf8(c.name)), first);
    EXPECT_EQ(w->EditorCount(), 1);
  }
  // Another file of the same content is another window; the first one's name stays.
  const QString b = Write("b.txt", "a\n");
  TEditorForm* second = w->OpenFile(b);
  Flush();
  EXPECT_NE(second, first);
  EXPECT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(first->FileName(), a);
  // Opening the first again makes it the active one.
  EXPECT_EQ(w->OpenFile("hard.txt"), first);
  EXPECT_EQ(w->ActiveEditor(), first);
}

// Names that lead to nothing are compared by their normalised path; loops of links end.
TEST_F(OneWindowTest, IdentityOfNamesWithoutAFile) {
  ASSERT_TRUE(Link(Path("loop2"), Path("loop1"), false));
  ASSERT_TRUE(Link(Path("loop1"), Path("loop2"), false));
  QDir(dir.path()).mkpath("d");
  EXPECT_TRUE(SameFile("gone.txt", Path("d/../gone.txt")));
  EXPECT_FALSE(SameFile("gone.txt", "d/gone.txt"));
  EXPECT_TRUE(SameFile("loop1", "./loop1"));
  EXPECT_FALSE(SameFile("loop1", "loop2"));
  EXPECT_FALSE(SameFile("", ""));

  // A loop opens nothing, with the usual message, and takes no window's place.
  const int from = int(w->ConsoleLines().size());
  w->OpenFile("loop1");
  Flush();
  EXPECT_EQ(w->EditorCount(), 0);
  EXPECT_EQ(LinesFrom(from), QStringList{"Nepodařilo se otevřít soubor 'loop1'!"});
}

// Scripts, dropped files and the open dialog reach the same window; file-open still answers t, and
// the open hooks do not run again for a window that was not opened.
TEST_F(OneWindowTest, ScriptsDropsAndDialogFindTheOpenWindow) {
  const QString a = Write("a.txt", "a\n");
  Eval("(setq editor-on-open-file '(print 'opened))");
  EXPECT_EQ(Eval("(file-open \"a.txt\")"), "t");
  EXPECT_EQ(lines.count("opened"), 1);
  TEditorForm* first = w->ActiveEditor();
  w->CmdFileNew();
  EXPECT_EQ(Eval("(file-open \"" + a + "\")"), "t");
  EXPECT_EQ(lines.count("opened"), 0);
  EXPECT_EQ(w->ActiveEditor(), first);

  w->CmdFileNew();
  EXPECT_TRUE(w->OpenUrls({QUrl::fromLocalFile(a)}));
  EXPECT_EQ(w->ActiveEditor(), first);

  w->CmdFileNew();
  dialogs.openAnswers = {{a}};
  w->CmdFileOpen();
  EXPECT_EQ(w->ActiveEditor(), first);
  EXPECT_EQ(w->EditorCount(), 4);  // the first and three untitled windows
}

// Save As onto a file another window shows: an unmodified window is closed once the user agrees
// (No keeps both windows and the file), a modified one makes the save fail without a question,
// and batch runs refuse without asking. The name is compared by identity (here a link).
TEST_F(OneWindowTest, SaveAsOntoAFileOpenInAnotherWindow) {
  const QString target = Write("t.txt", "theirs\n");
  ASSERT_TRUE(Link(target, Path("link.txt"), false));
  const QString question =
      QStringLiteral("Soubor '%1' je otevřený v jiném okně.\nChcete ho přepsat? To okno se zavře.").arg(Path("link.txt"));
  TEditorForm* other = w->OpenFile(target);
  TEditorForm* mine = EditorWith("m.txt", "mine\n");
  ASSERT_EQ(w->EditorCount(), 2);

  dialogs.saveAnswers = {Path("link.txt")};
  dialogs.answers = {DlgAnswer::No};
  EXPECT_FALSE(mine->SaveAs());
  Flush();
  EXPECT_EQ(dialogs.Messages(), QStringList{question});
  EXPECT_EQ(dialogs.requests.back().buttons, DlgButtons::YesNo);
  EXPECT_EQ(ReadFile(target), "theirs\n");
  EXPECT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(mine->FileName(), Path("m.txt"));

  // The other window has unsaved changes: refused, nothing asked, nothing lost.
  other->AddLine("edited");
  dialogs.requests.clear();
  dialogs.saveAnswers = {target};
  EXPECT_FALSE(mine->SaveAs());
  Flush();
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_EQ(dialogs.requests.back().icon, DlgIcon::Error);
  EXPECT_TRUE(dialogs.Messages()[0].contains("neuložené změny"));
  EXPECT_EQ(ReadFile(target), "theirs\n");
  EXPECT_TRUE(other->Modified());
  EXPECT_EQ(w->EditorCount(), 2);

  // Batch runs do not ask and do not close the window.
  other->SetModified(false);
  TfrmMain::BatchMode = true;
  dialogs.requests.clear();
  const int from = int(w->ConsoleLines().size());
  EXPECT_FALSE(mine->SaveTo(target));
  TfrmMain::BatchMode = false;
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_EQ(LinesFrom(from), QStringList{QStringLiteral("Soubor '%1' je otevřený v jiném okně; neuložen").arg(target)});
  EXPECT_EQ(w->EditorCount(), 2);

  // Yes: the other window goes, the file holds this window's text, and it is the file's window.
  dialogs.saveAnswers = {Path("link.txt")};
  dialogs.answers = {DlgAnswer::Yes};
  EXPECT_TRUE(mine->SaveAs());
  Flush();
  EXPECT_EQ(ReadFile(target), "mine\n");
  EXPECT_EQ(w->EditorCount(), 1);
  EXPECT_EQ(w->FindEditor(target), mine);
  EXPECT_EQ(w->OpenFile(target), mine);
  EXPECT_EQ(w->EditorCount(), 1);
  // Saving a window under its own name is no conflict.
  dialogs.requests.clear();
  EXPECT_TRUE(mine->SaveTo(target));
  EXPECT_TRUE(dialogs.requests.empty());
}

// The window's file replaced on disk by another program (a new inode, before the watcher reports
// it) is still found under every name that leads to its place; a hard link the replacement broke
// is another file now. After Save As the window is found by its new name only.
TEST_F(OneWindowTest, ReplacedAndRenamedFilesFindTheirWindow) {
  const QString a = Write("a.txt", "old\n");
  ASSERT_TRUE(Link(a, Path("hard.txt"), true));
  ASSERT_TRUE(Link(a, Path("sym.txt"), false));
  TEditorForm* first = w->OpenFile(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w->FindEditor("hard.txt"), first);

  const QString fresh = Write("fresh.txt", "new\n");
  ASSERT_EQ(::rename(QFile::encodeName(fresh), QFile::encodeName(a)), 0);
  EXPECT_EQ(w->FindEditor("sym.txt"), first);
  EXPECT_EQ(w->FindEditor("./a.txt"), first);
  EXPECT_EQ(w->FindEditor("hard.txt"), nullptr);
  TEditorForm* hard = w->OpenFile("hard.txt");
  EXPECT_NE(hard, first);
  EXPECT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(w->FindEditor(Path("hard.txt")), hard);

  EXPECT_TRUE(first->SaveTo(Path("c.txt")));
  EXPECT_EQ(w->FindEditor("c.txt"), first);
  EXPECT_EQ(w->FindEditor("sym.txt"), nullptr);
  EXPECT_EQ(w->FindEditor(Path("hard.txt")), hard);
}
