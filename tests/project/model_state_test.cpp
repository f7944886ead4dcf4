// SPDX-License-Identifier: GPL-3.0-or-later
// The project against its file: the modified state, and entries whose files are missing.
#include "projecttest.h"

#include <functional>

namespace {
struct ModifiedListener : TProjectListener {
  int calls = 0;
  void ProjectModifiedChanged() override { ++calls; }
};
}  // namespace

// Every change of the model makes the project differ from its file; a load or a save takes that
// back. Folders opened or closed do not count.
TEST_F(ProjectTest, EveryChangeMarksTheProjectModified) {
  const std::string a = Touch("a.c"), b = Touch("b.c");
  project->Root()->AddFolder("f")->AddFile("a", a);
  project->Save(Path("p.wox"));
  ASSERT_FALSE(project->Modified());
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"add file", [&] { project->Root()->AddFile("b", b); }},
      {"add folder", [&] { project->Root()->AddFolder("g"); }},
      {"rename folder", [&] { project->Root()->FirstFolder()->SetName("h"); }},
      {"rename file", [&] { project->Root()->FirstFolder()->FirstFile()->SetName("x"); }},
      {"new path", [&] { project->Root()->FirstFolder()->FirstFile()->SetFileName(b); }},
      {"move file", [&] { project->Root()->InsertFile(project->Root()->FirstFolder()->FirstFile()); }},
      {"remove file", [&] { delete project->Root()->FirstFolder()->FirstFile(); }},
      {"remove folder", [&] { delete project->Root()->FirstFolder(); }},
      {"property set in place", [&] { LISP_PropSet(project->Properties(), "k", LISP_T); }},
      {"project-set", [&] { LISP_Ref list(project->GetList()); project->SetList(list.get()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(project->Load(Path("p.wox")));
    EXPECT_FALSE(project->Modified());
    c.change();
    EXPECT_TRUE(project->Modified());
  }
  // Unchanged names, opening and closing folders: no change.
  ASSERT_TRUE(project->Load(Path("p.wox")));
  project->Root()->FirstFolder()->SetName("f");
  project->Root()->FirstFolder()->Expanded = false;
  project->Root()->FirstFolder()->SetName("");
  EXPECT_FALSE(project->Modified());
  // Listeners hear each switch once, not once per change.
  ModifiedListener listener;
  project->AddListener(&listener);
  project->Root()->AddFolder("1");
  project->Root()->AddFolder("2");
  project->Save(Path("p.wox"));
  EXPECT_FALSE(project->Modified());
  EXPECT_EQ(listener.calls, 2);
  project->RemoveListener(&listener);
  project->Clear();   // nothing left to lose
  EXPECT_FALSE(project->Modified());
}

// Entries whose files are gone are kept (reported on the error channel as before), the load
// succeeds and sets the file name, and a save writes them back unchanged.
TEST_F(ProjectTest, MissingFilesAreKeptAndSavedBack) {
  const std::string here = Touch("here.c");
  const std::string gone1 = Path("gone1.c"), gone2 = Path("sub/gone2.c");
  WriteFile(Path("p.wox"), "((nil) (1 \"root\" nil t (1 \"sub\" nil t (0 \"g2\" \"" + gone2 +
                               "\" (\"note\"))) (0 \"here\" \"" + here + "\" nil) (0 \"g1\" \"" + gone1 + "\" nil)))");
  ASSERT_TRUE(project->Load(Path("p.wox")));
  EXPECT_EQ(project->FileName(), Path("p.wox"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gErrors, (std::vector<std::string>{"Chybny nazev souboru. Soubor neexistuje!", gone2,
                                               "Chybny nazev souboru. Soubor neexistuje!", gone1}));
  EXPECT_EQ(project->MissingFiles(), (std::vector<std::string>{gone2, gone1}));
  EXPECT_FALSE(project->Modified());
  EXPECT_EQ(FileNames(project->Root()), (std::vector<std::string>{"g1", "here"}));
  TProjectFile* g1 = project->Root()->FirstFile();
  EXPECT_TRUE(g1->Missing());
  EXPECT_EQ(g1->FileName(), gone1);
  EXPECT_FALSE(g1->NextFile()->Missing());
  EXPECT_EQ(project->Root()->FirstFolder()->FirstFile()->Notes, (TProjectNotes{"note"}));

  // Saved and read again: the same entries, the missing ones with their paths and notes.
  project->Save(Path("q.wox"));
  ASSERT_TRUE(project->Load(Path("q.wox")));
  EXPECT_EQ(project->MissingFiles(), (std::vector<std::string>{gone2, gone1}));   // folders are written first
  EXPECT_EQ(FileNames(project->Root()), (std::vector<std::string>{"here", "g1"}));
  EXPECT_EQ(project->Root()->FirstFolder()->FirstFile()->Notes, (TProjectNotes{"note"}));
  ASSERT_TRUE(project->Load(Path("p.wox")));

  // A path set anew that exists ends the entry's missing state.
  g1 = project->Root()->FirstFile();
  g1->SetFileName(here);
  EXPECT_FALSE(g1->Missing());
}

// The copy the properties are compared with after every script run tells every change made in
// place from none, cycles included.
TEST_F(ProjectTest, ValueSnapshotSeesChangesMadeInPlace) {
  auto eval = [&](const std::string& text) { LISP_Release(LISP_EvalText(interp, text.c_str())); };
  const char* const plain = "(setq v (quote (\"k\" 1 (a b))))";
  const char* const ring = "(progn (setq v (quote (1 2))) (setcdr (cdr v) v))";  // a value with a cycle in it
  const struct {
    const char* start;
    const char* change;
    bool differs;
  } cases[] = {
      {plain, "(setcar v \"k\")", false},  // another string of the same text
      {plain, "(setcar v \"K\")", true},
      {plain, "(setcar v (quote k))", true},  // a symbol where a string was
      {plain, "(setcar (cdr v) 2)", true},
      {plain, "(setcar (cdr (cdr v)) (quote (a c)))", true},
      {plain, "(setcdr (cdr (cdr v)) (quote (x)))", true},
      {plain, "(setcdr (cdr v) nil)", true},
      {plain, "(setcar (cdr v) nil)", true},
      {plain, "(setcdr (cdr (cdr v)) v)", true},  // closes a cycle
      {ring, "(setcar v 5)", true},
      {ring, "(setcdr (cdr v) nil)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    eval(c.start);
    LISP_Ref v(LISP_Lookup(interp, "v"));
    ASSERT_TRUE(v.get());
    TValueSnapshot snapshot;
    snapshot.Take(v.get());
    EXPECT_TRUE(snapshot.Matches(v.get()));
    eval(c.change);
    EXPECT_EQ(snapshot.Matches(v.get()), !c.differs) << c.start;
  }
  eval("(setq v nil)");
}
