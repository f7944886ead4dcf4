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
