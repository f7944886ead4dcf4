// SPDX-License-Identifier: GPL-3.0-or-later
// Project model: linking, ownership, setters and their exceptions, change notifications.
#include "projecttest.h"

using Names = std::vector<std::string>;

// AddFile and AddFolder link the new item in as first child, so adding A, B, C lists as C, B, A.
// The deletes below take the first, last, only and middle item in turn, because each of these
// mends different neighbour links; a wrong one would leave a pointer to a destroyed item.
TEST_F(ProjectTest, NewItemsGoToTheFrontAndRemovalRelinks) {
  TProjectFolder* root = project->Root();
  std::string path = Touch("a.c");
  TProjectFile* a = root->AddFile("A", path);
  TProjectFile* b = root->AddFile("B", path);
  TProjectFile* c = root->AddFile("C", path);
  EXPECT_EQ(FileNames(root), (Names{"C", "B", "A"}));
  EXPECT_EQ(c->PrevFile(), nullptr);
  EXPECT_EQ(a->NextFile(), nullptr);
  EXPECT_EQ(b->Folder(), root);

  delete c;   // the first of three
  EXPECT_EQ(FileNames(root), (Names{"B", "A"}));
  EXPECT_EQ(root->FirstFile(), b);
  EXPECT_EQ(b->PrevFile(), nullptr);
  delete a;   // the last
  EXPECT_EQ(FileNames(root), (Names{"B"}));
  EXPECT_EQ(b->NextFile(), nullptr);
  delete b;   // the only one
  EXPECT_EQ(root->FirstFile(), nullptr);

  TProjectFolder* f1 = root->AddFolder("F1");
  TProjectFolder* f2 = root->AddFolder("F2");
  TProjectFolder* f3 = root->AddFolder("F3");
  EXPECT_EQ(FolderNames(root), (Names{"F3", "F2", "F1"}));
  EXPECT_EQ(f1->Parent(), root);
  EXPECT_EQ(f1->Project(), project);
  delete f2;   // from the middle
  EXPECT_EQ(FolderNames(root), (Names{"F3", "F1"}));
  EXPECT_EQ(f1->PrevFolder(), f3);
  delete f3;   // the first child: the second becomes first
  EXPECT_EQ(root->FirstFolder(), f1);
  EXPECT_EQ(f1->PrevFolder(), nullptr);
}

// Counts what a view would be told.
struct Recorder : TProjectListener {
  // Holds bare addresses. The items are gone by the time a test looks, so they may be compared but
  // not dereferenced.
  std::vector<TProjectItem*> destroyed;
  int releasing = 0, replaced = 0;
  void ProjectItemDestroying(TProjectItem* item) override { destroyed.push_back(item); }
  void ProjectContentReleasing() override { ++releasing; }
  void ProjectContentReplaced() override { ++replaced; }
};

TEST_F(ProjectTest, DestroyingAFolderDestroysItsSubtreeAndTellsListeners) {
  std::string path = Touch("x");
  TProjectFolder* keep = project->Root()->AddFolder("keep");
  TProjectFolder* top = project->Root()->AddFolder("top");
  TProjectFolder* mid = top->AddFolder("mid");
  TProjectFile* f1 = top->AddFile("f1", path);
  TProjectFolder* low = mid->AddFolder("low");
  TProjectFile* f2 = low->AddFile("f2", path);
  // The addresses must be taken before the delete, since going through mid or low afterwards would
  // use released memory.
  std::vector<TProjectItem*> below = {&mid->Item, &low->Item, &f1->Item, &f2->Item};
  TProjectItem* topItem = &top->Item;
  Recorder rec;
  project->AddListener(&rec);

  delete top;
  EXPECT_EQ(FolderNames(project->Root()), (Names{"keep"}));
  EXPECT_EQ(keep->PrevFolder(), nullptr);
  // top itself plus mid, low, f1 and f2 make five; keep is a sibling and must not be reported.
  ASSERT_EQ(rec.destroyed.size(), 5u);
  EXPECT_EQ(rec.destroyed.front(), topItem);   // the folder first, then what lay below it
  for (TProjectItem* item : below)
    EXPECT_NE(std::find(rec.destroyed.begin(), rec.destroyed.end(), item), rec.destroyed.end());
  // The recorder lives on this stack frame while the project belongs to the fixture, so it has to
  // be taken off before the test returns.
  project->RemoveListener(&rec);
}

TEST_F(ProjectTest, ClearKeepsOnlyTheFileNameAndTellsListenersOnce) {
  std::string path = Touch("x");
  project->Root()->AddFolder("f")->AddFile("a", path);
  project->Root()->Notes = {"note"};
  project->Root()->Expanded = false;
  // The property list keeps its own reference to the number, so the one obtained here is released
  // after LISP_PropSet.
  LISP_Object* v = LISP_MakeNumber(1);
  LISP_PropSet(project->Properties(), "p", v);
  LISP_Release(v);
  // Saving is what gives the project a file name for Clear to keep.
  project->Save(Path("p.wox"));
  Recorder rec;
  project->AddListener(&rec);

  project->Clear();
  EXPECT_TRUE(IsEmptyProject());
  EXPECT_TRUE(project->Root()->Expanded);
  EXPECT_EQ(project->FileName(), Path("p.wox"));
  EXPECT_EQ(rec.releasing, 1);
  EXPECT_EQ(rec.replaced, 1);
  EXPECT_TRUE(rec.destroyed.empty());   // covered by the one releasing call
  project->RemoveListener(&rec);
}

TEST_F(ProjectTest, SettersRefuseBadNamesAndMissingFiles) {
  std::string path = Touch("a.c");
  TProjectFile* file = project->Root()->AddFile("a", path);
  EXPECT_THROW(file->SetName(""), EInvalidName);
  EXPECT_EQ(file->Name(), "a");

  // A folder, a path with nothing behind it and the empty string are refused alike, and the old
  // path stays set.
  for (const std::string& bad : {dir.string(), Path("missing.c"), std::string()}) {
    // A plain EXPECT_THROW would not show the text of the exception, which is checked too.
    try {
      file->SetFileName(bad);
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const EFOpenError& e) {
      EXPECT_STREQ(e.what(), "Soubor neexistuje!");
    }
    EXPECT_EQ(file->FileName(), path);
  }

  // The constructor passes the exceptions on, and nothing is added.
  EXPECT_THROW(project->Root()->AddFile("", path), EInvalidName);
  EXPECT_THROW(project->Root()->AddFile("b", Path("missing.c")), EFOpenError);
  EXPECT_EQ(FileNames(project->Root()), (Names{"a"}));

  TProjectFolder* folder = project->Root()->AddFolder("f");
  // Folders are more lenient than files: SetName with an empty name is ignored without an
  // exception, while AddFolder accepts one as it is.
  EXPECT_NO_THROW(folder->SetName(""));
  EXPECT_EQ(folder->Name(), "f");
  EXPECT_EQ(project->Root()->AddFolder("")->Name(), "");
}

TEST_F(ProjectTest, MovingKeepsTheItemAndRefusesAFolderIntoItself) {
  std::string path = Touch("x");
  TProjectFolder* a = project->Root()->AddFolder("a");
  TProjectFolder* b = project->Root()->AddFolder("b");
  TProjectFolder* inner = a->AddFolder("inner");
  TProjectFile* file = a->AddFile("f", path);

  file->Unlink();
  b->InsertFile(file);
  EXPECT_EQ(file->Folder(), b);
  EXPECT_EQ(a->FirstFile(), nullptr);
  b->InsertFile(file);   // still linked: moved, not linked twice
  EXPECT_EQ(FileNames(b), (Names{"f"}));

  b->InsertFolder(a);   // without an Unlink first
  EXPECT_EQ(FolderNames(project->Root()), (Names{"b"}));
  EXPECT_EQ(FolderNames(b), (Names{"a"}));
  EXPECT_EQ(a->Parent(), b);

  // By now b holds a and a holds inner, so putting b into inner would close a loop cut off from
  // the root. The parents checked afterwards show that a refused move leaves both folders where
  // they were.
  EXPECT_THROW(inner->InsertFolder(b), EWoxError);
  EXPECT_THROW(b->InsertFolder(b), EWoxError);
  EXPECT_EQ(b->Parent(), project->Root());
  EXPECT_EQ(inner->Parent(), a);

  // An unlinked folder forgets its siblings, so destroying them first and it
  // afterwards touches nothing released.
  TProjectFolder* c = project->Root()->AddFolder("c");
  // c was added last and so stands just before b. Once unlinked, b belongs to the test, which
  // destroys it together with a, inner and the file below it.
  b->Unlink();
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(b->PrevFolder(), nullptr);
  delete c;
  delete b;
  EXPECT_EQ(project->Root()->FirstFolder(), nullptr);
}

TEST_F(ProjectTest, PropertiesAreTheSharedBox) {
  LISP_Object* box = LISP_AddRef(project->Properties());
  LISP_Object* v = LISP_MakeString("x");
  ASSERT_TRUE(LISP_PropSet(box, "k", v));
  // The box holds its own reference, so the value is still readable through GetProperty after this
  // release.
  LISP_Release(v);
  LISP_Ref got(project->GetProperty("k"));
  ASSERT_TRUE(got);
  EXPECT_STREQ(got->data.text, "x");
  EXPECT_FALSE(project->GetProperty("K"));   // names are case-sensitive
  LISP_Release(box);
}
