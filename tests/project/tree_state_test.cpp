// SPDX-License-Identifier: GPL-3.0-or-later
// The project's modified mark and the question "Uložit změny projektu?", the ".wox" extension,
// and entries whose files are missing in the tree.
#include "tree_fixture.h"

#include "editor/editorwindow.h"

#include <QCloseEvent>

namespace {
const QString kQuestion = QStringLiteral("Uložit změny projektu?");
}

// Changes through the tree and the scripting functions show in the title; a save takes the mark
// away.
TEST_F(TreeTest, TitleShowsTheProjectAndItsModifiedMark) {
  Write("x", "");
  EXPECT_EQ(w->windowTitle(), "Wox");
  c->SaveProject(Path("p.wox"));
  EXPECT_EQ(w->windowTitle(), "Wox – p.wox[*]");
  EXPECT_FALSE(w->isWindowModified());

  // Script changes show as soon as the script has ended, with no menu opened in between; a
  // property changed in place and changed back again takes the mark away.
  const struct {
    const char* name;
    const char* script;
    bool modified;
  } scripts[] = {
      {"project-set", "(project-set (project-get))", true},
      {"saved", "(project-save (project-get-file-name))", false},
      {"property", "(setcar (project-get-prop-list) (quote ((\"k\" 1))))", true},
      {"property changed back", "(setcar (project-get-prop-list) nil)", false},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.name);
    Eval(s.script);
    EXPECT_EQ(w->isWindowModified(), s.modified);
    EXPECT_EQ(w->windowTitle(), "Wox – p.wox[*]");
  }
  // Renaming in the tree and moving by drag and drop.
  project->Root()->AddFolder("dir");
  project->Root()->AddFile("x", StdPath("x"));
  c->SaveProject(Path("p.wox"));
  w->RefreshProjectTree();
  c->Tree()->Rename(Child(Top(), "dir"), "renamed");
  EXPECT_TRUE(w->isWindowModified());
  c->SaveProject(Path("p.wox"));
  Select(Child(Top(), "x"));
  c->Tree()->DropOn(Child(Top(), "renamed"));
  EXPECT_EQ(project->Root()->FirstFolder()->FirstFile()->Name(), "x");
  EXPECT_TRUE(w->isWindowModified());
  // Removing with the question answered Ano.
  c->SaveProject(Path("p.wox"));
  Select(Child(Child(Top(), "renamed"), "x"));
  dialogs.answers = {DlgAnswer::Yes};
  c->CmdPRemove();
  EXPECT_TRUE(w->isWindowModified());
  EXPECT_TRUE(project->Modified());
  // A new editor window leaves the mark as it is.
  w->CmdFileNew();
  EXPECT_TRUE(w->isWindowModified());
  w->OpenFile(Path("x"));
  EXPECT_TRUE(w->isWindowModified());
}

// Nový and Otevřít ask when the project differs from its file: Storno stops, Ne goes on without
// saving, Ano saves first. Nový gives a project without a file, so Uložit asks for a name.
TEST_F(TreeTest, NewAndOpenAskToSaveAModifiedProject) {
  Write("x", "");
  c->SaveProject(Path("p.wox"));
  c->SaveProject(Path("other.wox"));
  c->SaveProject(Path("p.wox"));
  const QByteArray saved = Read(Path("p.wox"));
  project->Root()->AddFile("x", StdPath("x"));

  dialogs.answers = {DlgAnswer::Cancel};
  c->CmdProjectNew();
  EXPECT_FALSE(project->Root()->IsEmpty());
  dialogs.answers = {DlgAnswer::Cancel};
  c->CmdProjectOpen();
  EXPECT_EQ(dialogs.Messages(), (QStringList{kQuestion, kQuestion}));
  EXPECT_EQ(dialogs.requests.size(), 2u);   // no open dialog after Storno
  EXPECT_FALSE(project->Root()->IsEmpty());

  dialogs.answers = {DlgAnswer::No};
  c->CmdProjectNew();
  EXPECT_TRUE(project->Root()->IsEmpty());
  EXPECT_EQ(project->FileName(), "");
  EXPECT_EQ(Read(Path("p.wox")), saved);
  EXPECT_EQ(w->windowTitle(), "Wox");
  // Nothing to lose now: no question. Uložit asks for a name instead of overwriting p.wox.
  dialogs.requests.clear();
  dialogs.saveAnswers = {QString()};
  c->CmdProjectSave();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogService::Request::Save);
  EXPECT_EQ(Read(Path("p.wox")), saved);

  // Ano saves, then opens.
  ASSERT_TRUE(c->OpenProject(Path("p.wox")));
  project->Root()->AddFolder("added");
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::Yes};
  dialogs.openAnswers = {{Path("other.wox")}};
  c->CmdProjectOpen();
  EXPECT_NE(Read(Path("p.wox")), saved);
  EXPECT_EQ(project->FileName(), StdPath("other.wox"));
  // Ano for an untitled project whose save dialog is cancelled stops the command.
  c->CmdProjectNew();
  project->Root()->AddFolder("unsaved");
  dialogs.answers = {DlgAnswer::Yes};
  dialogs.saveAnswers = {QString()};
  c->CmdProjectNew();
  EXPECT_FALSE(project->Root()->IsEmpty());
  // project-new from a script asks nothing and keeps the name.
  ASSERT_TRUE(c->OpenProject(Path("p.wox")));
  project->Root()->AddFolder("more");
  const size_t asked = dialogs.requests.size();
  EXPECT_EQ(Eval("(project-new)"), "t");
  EXPECT_EQ(dialogs.requests.size(), asked);
  EXPECT_EQ(project->FileName(), StdPath("p.wox"));
}

// Closing the application asks after the editor windows; Storno keeps it open.
TEST_F(TreeTest, ClosingAsksToSaveTheProject) {
  Write("x", "");
  c->SaveProject(Path("p.wox"));
  project->Root()->AddFolder("new");
  dialogs.answers = {DlgAnswer::Cancel};
  QCloseEvent refused;
  QApplication::sendEvent(w, &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_EQ(dialogs.Messages(), QStringList{kQuestion});
  dialogs.answers = {DlgAnswer::Yes};
  QCloseEvent accepted;
  QApplication::sendEvent(w, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  EXPECT_TRUE(Read(Path("p.wox")).contains("\"new\""));
}

// A name chosen without an extension gets ".wox"; an existing file of that name is replaced only
// after a question.
TEST_F(TreeTest, SaveDialogAddsTheProjectExtension) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"plain", "plain.wox"}, {"with.wox", "with.wox"}, {"other.txt", "other.txt"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.chosen);
    dialogs.saveAnswers = {Path(k.chosen)};
    c->CmdSaveProjectAs();
    EXPECT_TRUE(QFile::exists(Path(k.written)));
    EXPECT_EQ(project->FileName(), StdPath(k.written));
  }
  EXPECT_FALSE(QFile::exists(Path("plain")));
  EXPECT_EQ(dialogs.requests[0].file.defaultSuffix, "wox");
  Write("plain.wox", "keep");
  dialogs.saveAnswers = {Path("plain")};
  dialogs.answers = {DlgAnswer::No};
  c->CmdSaveProjectAs();
  EXPECT_EQ(Read(Path("plain.wox")), "keep");
  EXPECT_TRUE(dialogs.Messages().back().contains("již existuje"));
}

// A project file naming missing files: the entries stay, shown as missing; one message box names
// them; the file name is set, also inside project-on-open; opening such an entry says the file
// does not exist.
TEST_F(TreeTest, MissingFilesStayInTheTree) {
  Write("here.c", "int x;\n");
  Write("gone.c", "");
  project->Root()->AddFile("here", StdPath("here.c"));
  project->Root()->AddFile("gone", StdPath("gone.c"));
  c->SaveProject(Path("p.wox"));
  QFile::remove(Path("gone.c"));
  Eval("(setq project-on-open (quote (setq opened (project-get-file-name))))");
  const int from = w->ConsoleLines().size();
  dialogs.answers.clear();
  dialogs.requests.clear();
  EXPECT_TRUE(c->OpenProject(Path("p.wox")));
  EXPECT_EQ(Eval("(progn opened)"), "\"" + StdPath("p.wox") + "\"");
  EXPECT_EQ(project->FileName(), StdPath("p.wox"));
  EXPECT_EQ(LinesFrom(from), (QStringList{"Chybny nazev souboru. Soubor neexistuje!", Path("gone.c")}));
  EXPECT_EQ(dialogs.Messages(),
            QStringList{"Tyto soubory projektu neexistují (v projektu zůstávají):\n" + Path("gone.c")});
  EXPECT_EQ(Labels(Top()), (QStringList{"gone", "here"}));
  QTreeWidgetItem* gone = Child(Top(), "gone");
  EXPECT_EQ(gone->toolTip(0), "Soubor neexistuje: " + Path("gone.c"));
  EXPECT_NE(gone->icon(0).cacheKey(), Child(Top(), "here")->icon(0).cacheKey());
  EXPECT_FALSE(w->isWindowModified());

  Select(gone);
  c->CmdPOpen();
  EXPECT_EQ(w->EditorCount(), 0);
  EXPECT_EQ(dialogs.Messages().back(), "Soubor '" + Path("gone.c") + "' neexistuje!");
  // The entry of an existing file, named relatively, opens once whatever the name.
  Select(Child(Top(), "here"));
  c->CmdPOpen();
  c->CmdPOpen();
  w->OpenFile("here.c");
  EXPECT_EQ(w->EditorCount(), 1);

  // Long lists: the first names and how many more.
  std::string entries;
  for (int i = 0; i < 25; ++i) entries += "(0 \"m\" \"" + StdPath(QString("m%1.c").arg(i)) + "\" nil)";
  Write("many.wox", QByteArray::fromStdString("((nil) (1 \"root\" nil t " + entries + "))"));
  EXPECT_TRUE(c->OpenProject(Path("many.wox")));
  EXPECT_TRUE(dialogs.Messages().back().endsWith("\n… a dalších 5"));
  EXPECT_EQ(dialogs.Messages().back().count('\n'), 21);
}
