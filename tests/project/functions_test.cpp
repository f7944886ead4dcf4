// SPDX-License-Identifier: GPL-3.0-or-later
// The project's script functions: argument messages, results, and their effect on the project.
#include "projecttest.h"
#include "tree_fixture.h"

#include "project/folderinfoform.h"

// Each bad call gives no value and exactly one message.
TEST_F(TreeTest, FunctionArgumentMessages) {
  struct Case { const char* script; const char* message; } cases[] = {
      {"(project-get 1)", "Project-get nesmi mit parametry!"},
      {"(project-set)", "Project-set musi mit prave jeden parametr!"},
      {"(project-set 1 2)", "Project-set musi mit prave jeden parametr!"},
      {"(project-new 1)", "Project-new nesmi mit parametry!"},
      {"(project-get-prop-list 1)", "Project-get-prop-list nesmi mit parametry!"},
      {"(project-edit-properities 1)", "Project-set-properities nesmi mit parametry!"},
      {"(project-open \"a\" \"b\")", "Project-open smi mit nejvyse jeden parametr!"},
      {"(project-open 5)", "Project-open smi mit jako parametr jen retezec!"},
      {"(project-save \"a\" \"b\")", "Project-save smi mit nejvyse jeden parametr!"},
      {"(project-save (quote x))", "Project-save smi mit jako parametr jen retezec!"},
      {"(project-get-file-name 1)", "Project-get-file-name nesmi mit parametry!"},
  };
  // The project gets a file so that a (project-new 1) which ran in spite of its argument would
  // leave a visible trace.
  Write("x", "");
  project->Root()->AddFile("x", StdPath("x"));
  for (const Case& k : cases) {
    // The console keeps the lines of earlier cases, so the count taken here marks where the output
    // of this one begins.
    const int from = w->ConsoleLines().size();
    EXPECT_EQ(Eval(k.script), "<none>") << k.script;
    EXPECT_EQ(LinesFrom(from), QStringList{k.message}) << k.script;
  }
  EXPECT_NE(project->Root()->FirstFile(), nullptr);   // (project-new 1) changed nothing
  // No file dialog was opened either: a bad argument to open or save is refused, not treated as a
  // missing one.
  EXPECT_TRUE(dialogs.requests.empty());
}

// The evaluator passes only proper argument lists; the functions still refuse others.
TEST_F(TreeTest, DottedArgumentListsAreRefused) {
  struct Case { const char* name; const char* message; } cases[] = {
      {"project-open", "Parametry predane funkci project-open netvori seznam!"},
      {"project-save", "Parametry predane funkce project-save netvori seznam!"},
  };
  for (const Case& k : cases) {
    LISP_Ref fn(LISP_Lookup(w->Interpreter, k.name));
    ASSERT_TRUE(fn.get() && fn.get()->type == LISP_BUILTIN);
    // This builds the pair ("a" . 1). Its first element is a valid string, so only the improper
    // tail can be the reason for the refusal.
    LISP_Ref args(LISP_ConsTake(LISP_MakeString("a"), LISP_MakeNumber(1)));
    const int from = w->ConsoleLines().size();
    // The builtin is called directly with its own stored context, because a script could not get
    // such a list past the evaluator.
    EXPECT_EQ(fn.get()->data.fn(w->Interpreter, args.get(), fn.get()->link.context), nullptr);
    EXPECT_EQ(LinesFrom(from), QStringList{k.message});
  }
}

TEST_F(TreeTest, FailedArgumentEvaluationAddsNoMessage) {
  // (car 1) fails while the argument is being evaluated. That error is reported once, and the
  // project function must stay silent about it.
  for (const char* script : {"(project-set (car 1))", "(project-open (car 1))", "(project-save (car 1))"}) {
    const int from = w->ConsoleLines().size();
    EXPECT_EQ(Eval(script), "<none>");
    QStringList lines = LinesFrom(from);
    EXPECT_FALSE(lines.isEmpty());
    // Leaving out the first letter catches both "Project" and "project".
    for (const QString& l : lines) EXPECT_FALSE(l.contains("roject")) << l.toStdString();
  }
}

TEST_F(TreeTest, SetOfGetReversesSiblingOrder) {
  Write("x", "");
  TProjectFolder* root = project->Root();
  root->AddFolder("F2");
  root->AddFolder("F1");
  root->AddFile("B", StdPath("x"));
  root->AddFile("A", StdPath("x"));
  // The box is fetched before project-set, so the pointer comparison below also shows that the
  // project still holds the same box afterwards.
  Eval("(setq props (project-get-prop-list))");
  EXPECT_EQ(Eval("(project-set (project-get))"), "t");
  EXPECT_EQ(FolderNames(project->Root()), (std::vector<std::string>{"F2", "F1"}));
  EXPECT_EQ(FileNames(project->Root()), (std::vector<std::string>{"B", "A"}));
  LISP_Ref props(LISP_Lookup(w->Interpreter, "props"));
  EXPECT_EQ(props.get(), project->Properties());   // the box itself, shared
  EXPECT_EQ(Labels(Top()), (QStringList{"F1", "F2", "A", "B"}));  // the tree was rebuilt
  // One argument of the wrong shape gives nil, unlike a wrong number of arguments, which gives no
  // value at all.
  EXPECT_EQ(Eval("(project-set (quote (1 2)))"), "nil");
}

TEST_F(TreeTest, FileNameNewOpenAndSave) {
  EXPECT_EQ(Eval("(project-get-file-name)"), "\"\"");
  const int from = w->ConsoleLines().size();
  EXPECT_EQ(Eval(("(project-save \"" + StdPath("p.wox") + "\")").c_str()), "t");
  // No project-on-save is defined here, so looking it up prints two lines, yet the save itself
  // succeeds and returns t.
  EXPECT_EQ(LinesFrom(from), (QStringList{"Symbol not found!", "project-on-save"}));
  EXPECT_EQ(Eval("(project-get-file-name)"), "\"" + StdPath("p.wox") + "\"");
  EXPECT_EQ(Eval("(project-save \"/no/such/dir/p.wox\")"), "nil");   // failed and shown
  EXPECT_EQ(dialogs.Messages().size(), 1);

  // The hook is a quoted expression that opening the project evaluates; the variable it sets shows
  // that it ran.
  Eval("(setq project-on-open (quote (setq opened t)))");
  EXPECT_EQ(Eval(("(project-open \"" + StdPath("p.wox") + "\")").c_str()), "t");
  EXPECT_EQ(Eval("(progn opened)"), "t");
  // Nothing has written "x" yet in this test, so opening it fails and shows a message box.
  EXPECT_EQ(Eval(("(project-open \"" + StdPath("x") + "\")").c_str()), "nil");
  EXPECT_EQ(dialogs.Messages().last(), "nepodařilo se otevřít soubor '" + Path("x") + "'!");
  EXPECT_TRUE(project->Root()->IsEmpty());

  // Without a string the commands' file dialogs are shown.
  dialogs.openAnswers = {{}};
  dialogs.saveAnswers = {QString()};
  EXPECT_EQ(Eval("(project-open)"), "t");
  EXPECT_EQ(Eval("(project-save)"), "t");  // the dialog cancelled: no failure
  // Both dialogs were cancelled, but their requests are recorded: the open dialog is next to last
  // and the save dialog last.
  EXPECT_EQ(dialogs.requests[dialogs.requests.size() - 2].kind, ScriptedDialogService::Request::Open);
  EXPECT_EQ(dialogs.requests.back().kind, ScriptedDialogService::Request::Save);

  Write("x", "");
  project->Root()->AddFile("x", StdPath("x"));
  EXPECT_EQ(Eval("(project-new)"), "t");
  EXPECT_TRUE(project->Root()->IsEmpty());
}

TEST_F(TreeTest, ClearedPropertyBoxIsSavedEmpty) {
  // setcar replaces the content of the shared box with a list of (key value) entries, so the
  // project sees "k" at once, without a project-set.
  Eval("(setcar (project-get-prop-list) (quote ((\"k\" 1))))");
  LISP_Ref v(project->GetProperty("k"));
  EXPECT_EQ(LISP_ToString(v.get()), "1");
  Eval("(setcar (project-get-prop-list) nil)");
  c->SaveProject(Path("p.wox"));
  // An empty box is written as nil in its usual place, so the file keeps its layout.
  EXPECT_TRUE(Read(Path("p.wox")).startsWith("(\n (\n  nil\n )\n"));
}

TEST_F(TreeTest, EditProperitiesRunsTheItemCommand) {
  project->Root()->AddFolder("dir");
  // The folder was added behind the tree's back, so the tree must be rebuilt before the node can
  // be found and selected.
  w->RefreshProjectTree();
  Select(Child(Top(), "dir"));
  // This has to be arranged before the call, since the script does not return until the modal
  // dialog is closed.
  WhenModal([](QWidget* d) { d->close(); });
  EXPECT_EQ(Eval("(project-edit-properities)"), "t");
  // The title shows that the command followed the selected node and opened the folder's dialog.
  EXPECT_EQ(c->frmFolderInfo->windowTitle(), "Vlastnosti složky");
}
