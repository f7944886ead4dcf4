// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and replacing the project through the main window's operations, and the hooks.
#include "tree_fixture.h"

namespace {
const char kEmptyProject[] = "(\n (\n  nil\n )\n (\n  1\n  \"root\"\n  nil\n  t\n )\n)\n";
}

TEST_F(TreeTest, SaveAndOpenRoundTripAndHooks) {
  Write("x", "");
  project->Root()->AddFolder("docs")->Expanded = false;
  project->Root()->AddFile("x", StdPath("x"));
  Eval("(setq project-on-save (quote (setq saved (project-get-file-name))))");
  c->SaveProject(Path("p.wox"));
  EXPECT_EQ(Eval("(progn saved)"), "\"" + StdPath("p.wox") + "\"");
  EXPECT_EQ(project->FileName(), StdPath("p.wox"));

  c->CmdProjectNew();
  EXPECT_TRUE(project->Root()->IsEmpty());
  EXPECT_EQ(Labels(Top()), QStringList{});
  EXPECT_EQ(project->FileName(), "");   // a new project has no file yet

  // project-on-open runs after the load, while the tree still shows the old nodes.
  Eval("(setq project-on-open (quote (setq opened (project-get-file-name))))");
  EXPECT_TRUE(c->OpenProject(Path("p.wox")));
  EXPECT_EQ(Eval("(progn opened)"), "\"" + StdPath("p.wox") + "\"");
  EXPECT_EQ(Labels(Top()), (QStringList{"docs", "x"}));
  EXPECT_FALSE(Child(Top(), "docs")->isExpanded());
}

TEST_F(TreeTest, SaveWithoutNameAsksAndUnboundSaveHookIsReported) {
  dialogs.saveAnswers = {Path("new.wox")};
  const int from = w->ConsoleLines().size();
  c->CmdProjectSave();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogService::Request::Save);
  EXPECT_EQ(dialogs.requests[0].file.filter, "Wox Projekty (*.wox)|*.wox|Všechny soubory (*.*)|*.*");
  EXPECT_EQ(Read(Path("new.wox")), kEmptyProject);
  EXPECT_EQ(LinesFrom(from), (QStringList{"Symbol not found!", "project-on-save"}));
  // Now it has a name: Save writes there without asking.
  Write("x", "");
  project->Root()->AddFile("x", StdPath("x"));
  c->mnuProjectSave->trigger();
  EXPECT_EQ(dialogs.requests.size(), 1u);
  EXPECT_NE(Read(Path("new.wox")), kEmptyProject);
}

TEST_F(TreeTest, FailedOpenLeavesAnEmptyProjectWithTheOldName) {
  Write("x", "");
  c->SaveProject(Path("keep.wox"));
  project->Root()->AddFile("x", StdPath("x"));
  w->RefreshProjectTree();
  dialogs.openAnswers = {{Path("missing.wox")}};
  dialogs.answers = {DlgAnswer::No};   // "Uložit změny projektu?"
  c->CmdProjectOpen();
  EXPECT_EQ(dialogs.Messages(),
            (QStringList{"Uložit změny projektu?", "nepodařilo se otevřít soubor '" + Path("missing.wox") + "'!"}));
  EXPECT_TRUE(project->Root()->IsEmpty());
  EXPECT_EQ(project->FileName(), StdPath("keep.wox"));
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_TRUE(Labels(Top()).isEmpty());
}

// While project-on-open runs the tree still shows nodes whose items are gone; commands on them
// do nothing, and a project opened from inside the hook leaves a consistent tree.
TEST_F(TreeTest, OpeningFromInsideProjectOnOpenNeverReachesReleasedItems) {
  Write("x", "");
  Write("y", "");
  project->Root()->AddFile("y", StdPath("y"));
  c->SaveProject(Path("b.wox"));
  c->CmdProjectNew();
  project->Root()->AddFolder("dir");
  project->Root()->AddFile("x", StdPath("x"));
  c->SaveProject(Path("a.wox"));
  w->RefreshProjectTree();
  Select(Child(Top(), "x"));
  bool modalShown = false;
  WhenModal([&](QWidget* d) {   // no dialog may open: the selected node has no item any more
    modalShown = true;
    d->close();
  });
  Eval(("(setq project-on-open (quote (progn (setq project-on-open nil) (project-edit-properities)"
        " (project-open \"" + StdPath("b.wox") + "\"))))").c_str());
  EXPECT_TRUE(c->OpenProject(Path("a.wox")));
  EXPECT_FALSE(modalShown);
  EXPECT_EQ(project->FileName(), StdPath("b.wox"));
  EXPECT_EQ(Labels(Top()), QStringList{"y"});
  EXPECT_EQ(NodeFile(Child(Top(), "y")), project->Root()->FirstFile());
  // Nodes left from before a rebuild hold no item: removing through one is a no-op.
  QTreeWidgetItem* stale = Child(Top(), "y");
  project->Clear();
  EXPECT_EQ(NodeItem(stale), nullptr);
  EXPECT_EQ(NodeItem(Top()), nullptr);
  Select(stale);
  c->CmdPRemove();
  c->CmdPEditNotes();
  c->CmdPOpen();
  EXPECT_EQ(w->EditorCount(), 0);
}

// A project file with an entry that cannot be read opens as an empty project that keeps the
// file's name (project-on-open sees it), and the file itself is kept: a save over it asks, with
// keeping it the default; batch runs never write over it. Saving it whole, or opening a sound
// file, ends that.
TEST_F(TreeTest, ProjectFileWithAnUnreadableEntryIsKept) {
  Write("a.c", "");
  const QByteArray damaged = "((nil) (1 \"root\" nil t\n (0 \"a\" \"" + Path("a.c").toUtf8() +
                             "\" nil)\n (2 \"what\" nil nil)))\n";
  const QString file = Write("damaged.wox", damaged);
  Eval("(setq project-on-open (quote (setq opened (project-get-file-name))))");
  Eval("(setq project-on-save nil)");
  dialogs.openAnswers = {{file}};
  c->CmdProjectOpen();
  EXPECT_EQ(Eval("(progn opened)"), "\"" + StdPath("damaged.wox") + "\"");
  EXPECT_EQ(Eval("(project-get-file-name)"), "\"" + StdPath("damaged.wox") + "\"");
  EXPECT_TRUE(project->Root()->IsEmpty());
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages()[0].startsWith("Položky souboru projektu '" + file + "' se nepodařilo načíst"));

  const QString keep = "Soubor projektu '" + file + "' se při otevření nepodařilo načíst celý, proto je projekt "
                       "prázdný.\nChcete soubor ponechat, jak je? (Ne: soubor se přepíše tímto projektem.)";
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::Yes};
  c->mnuProjectSave->trigger();
  EXPECT_EQ(dialogs.Messages(), QStringList{keep});
  EXPECT_EQ(Read(file), damaged);
  EXPECT_EQ(w->ConsoleLines().back(), "Projekt nebyl uložen do souboru '" + file + "'");
  // Under another name (a link to it) as well; a script's save in a batch run keeps it silently.
  ASSERT_TRUE(QFile::link(file, Path("link.wox")));
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::Yes};
  Eval(("(project-save \"" + StdPath("link.wox") + "\")").c_str());
  EXPECT_EQ(dialogs.requests.size(), 1u);
  TfrmMain::BatchMode = true;
  Eval(("(project-save \"" + StdPath("damaged.wox") + "\")").c_str());
  TfrmMain::BatchMode = false;
  EXPECT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(Read(file), damaged);
  // Another file is no question; Ne overwrites this one, and then it is an ordinary project file.
  c->SaveProject(Path("other.wox"));
  EXPECT_EQ(dialogs.requests.size(), 1u);
  dialogs.answers = {DlgAnswer::No};
  c->SaveProject(file);
  EXPECT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(Read(file), kEmptyProject);
  c->SaveProject(file);
  EXPECT_EQ(dialogs.requests.size(), 2u);

  // Opening a sound project file ends it as well.
  Write("damaged.wox", damaged);
  EXPECT_TRUE(c->OpenProject(file));
  EXPECT_TRUE(c->OpenProject(Path("other.wox")));
  dialogs.requests.clear();
  c->SaveProject(file);
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_EQ(Read(file), kEmptyProject);
}
