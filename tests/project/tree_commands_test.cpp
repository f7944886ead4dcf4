// SPDX-License-Identifier: GPL-3.0-or-later
// The project tree: sort order, filling, adding, removing, renaming, drag and drop, enabling.
#include "tree_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QPushButton>

#include "editor/editorwindow.h"
#include "options/options.h"
#include "project/fileinfoform.h"
#include "project/folderinfoform.h"

namespace {
// Answers the file dialog of the add command.
void AnswerFileInfo(QWidget* dlg, const QString& path, const QString& name) {
  // The cast gives null for any other kind of dialog, so the check stops before a field is
  // touched. ASSERT returns from this helper, not from the test that called it.
  auto* f = qobject_cast<TfrmFileInfo*>(dlg);
  ASSERT_NE(f, nullptr);
  f->edtFile->setText(path);
  f->edtName->setText(name);
  f->btnOK->click();
}
}  // namespace

TEST_F(TreeTest, FoldersFirstThenCaseInsensitiveOrder) {
  // One file on disk stands behind all three entries, because a label comes from the name given to
  // AddFile and not from the path.
  Write("x", "");
  TProjectFolder* root = project->Root();
  root->AddFile("a.h", StdPath("x"));
  root->AddFile("Z", StdPath("x"));
  root->AddFile("A.c", StdPath("x"));
  root->AddFolder("C");
  root->AddFolder("b");
  w->RefreshProjectTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(Top()->text(0), "root");
  // Plain byte order would put "C" before "b" and "Z" before "a.h", so this list holds only if
  // case is ignored. The items were also added in a different order.
  EXPECT_EQ(Labels(Top()), (QStringList{"b", "C", "A.c", "a.h", "Z"}));
  // The order holds after a rename too.
  c->Tree()->Rename(Child(Top(), "Z"), "0");
  // The digit sorts before the letters, so the renamed node moves from last to first among the
  // files but stays behind both folders.
  EXPECT_EQ(Labels(Top()), (QStringList{"b", "C", "0", "A.c", "a.h"}));
}

TEST_F(TreeTest, FillNodeCopiesExpandedStateAndTracksChanges) {
  Write("x", "");
  TProjectFolder* sub = project->Root()->AddFolder("sub");
  sub->AddFile("f", StdPath("x"));
  // Set before the refresh, because filling is the moment when the node takes its state from the
  // item.
  sub->Expanded = false;
  w->RefreshProjectTree();
  QTreeWidgetItem* node = Child(Top(), "sub");
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->isExpanded());
  EXPECT_TRUE(Top()->isExpanded());
  // From here the state runs the other way: expanding or collapsing a node writes to its folder at
  // once, with no refresh in between.
  node->setExpanded(true);
  EXPECT_TRUE(sub->Expanded);
  Top()->setExpanded(false);
  EXPECT_FALSE(project->Root()->Expanded);
}

TEST_F(TreeTest, DestroyedItemsLeaveNoNodePointingAtThem) {
  Write("x", "");
  TProjectFolder* gone = project->Root()->AddFolder("gone");
  gone->AddFolder("inner")->AddFile("f", StdPath("x"));
  TProjectFile* kept = project->Root()->AddFile("kept", StdPath("x"));
  w->RefreshProjectTree();
  QTreeWidgetItem* goneNode = Child(Top(), "gone");
  QTreeWidgetItem* inner = Child(goneNode, "inner");
  QTreeWidgetItem* f = Child(inner, "f");
  ASSERT_TRUE(goneNode && inner && f);
  // Deleting the folder destroys "inner" and "f" with it, but the three nodes stay in the tree
  // until the next refresh. Each must then give null instead of a pointer to a destroyed item,
  // while unrelated nodes keep theirs.
  delete gone;
  EXPECT_EQ(NodeItem(goneNode), nullptr);
  EXPECT_EQ(NodeItem(inner), nullptr);
  EXPECT_EQ(NodeItem(f), nullptr);
  EXPECT_EQ(NodeFile(Child(Top(), "kept")), kept);
  EXPECT_EQ(NodeFolder(Top()), project->Root());

  w->RefreshProjectTree();   // the old nodes go; the new ones follow the items
  delete kept;
  EXPECT_EQ(NodeItem(Child(Top(), "kept")), nullptr);
}

TEST_F(TreeTest, AddFileGoesToTheSelectedFilesFolderAndKeepsItsExpandedState) {
  Write("x", "");
  Write("new.c", "");
  TProjectFolder* sub = project->Root()->AddFolder("sub");
  sub->AddFile("f", StdPath("x"));
  w->RefreshProjectTree();
  QTreeWidgetItem* subNode = Child(Top(), "sub");
  // Collapsed by hand so that the last check can tell whether adding a file opens the folder
  // again.
  subNode->setExpanded(false);
  // The selection is a file, which can't hold other items, so its folder "sub" becomes the target.
  Select(Child(subNode, "f"));
  // The answer is prepared before the command, because the modal dialog holds the command until it
  // is closed.
  WhenModal([&](QWidget* d) { AnswerFileInfo(d, Path("new.c"), "new.c"); });
  c->CmdPAddFile();
  // The model puts a new file at the front of its folder, while the tree sorts by name; hence
  // "new.c" is first here but second in the labels below.
  EXPECT_EQ(sub->FirstFile()->Name(), "new.c");
  // Looked up again, so the test doesn't depend on the old node surviving the command.
  subNode = Child(Top(), "sub");
  EXPECT_EQ(Labels(subNode), (QStringList{"f", "new.c"}));
  EXPECT_FALSE(subNode->isExpanded());
  EXPECT_EQ(c->frmFileInfo->windowTitle(), "Přidat soubor");
}

TEST_F(TreeTest, AddWithNothingSelectedGoesToRoot) {
  Write("x", "");
  w->RefreshProjectTree();
  WhenModal([&](QWidget* d) { AnswerFileInfo(d, Path("x"), "x"); });
  // Triggering the menu action instead of calling the command also covers the connection between
  // the two.
  c->pmnPAddFile->trigger();
  EXPECT_EQ(Labels(Top()), QStringList{"x"});

  WhenModal([](QWidget* d) {
    auto* f = qobject_cast<TfrmFolderInfo*>(d);
    f->edtName->setText("dir");
    f->btnOK->click();
  });
  c->pmnPAddFolder->trigger();
  EXPECT_EQ(Labels(Top()), (QStringList{"dir", "x"}));
  EXPECT_EQ(project->Root()->FirstFolder()->Name(), "dir");
}

TEST_F(TreeTest, AddWithoutTreeNodesChangesOnlyTheModel) {
  Write("x", "");
  ASSERT_EQ(tree->topLevelItemCount(), 0);   // no start-up script: the tree was never filled
  WhenModal([&](QWidget* d) { AnswerFileInfo(d, Path("x"), "x"); });
  c->CmdPAddFile();
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  ASSERT_NE(project->Root()->FirstFile(), nullptr);
  w->RefreshProjectTree();
  EXPECT_EQ(Labels(Top()), QStringList{"x"});
}

// Two ways for an add to fail: Cancel ends it silently, and OK with a path that doesn't exist ends
// it with a message. The single expected message therefore belongs to the second attempt.
TEST_F(TreeTest, AddFileErrorsAndCancelLeaveTheProject) {
  w->RefreshProjectTree();
  WhenModal([](QWidget* d) { qobject_cast<TfrmFileInfo*>(d)->btnCancel->click(); });
  c->CmdPAddFile();
  WhenModal([&](QWidget* d) { AnswerFileInfo(d, Path("missing"), "m"); });
  c->CmdPAddFile();
  EXPECT_TRUE(project->Root()->IsEmpty());
  EXPECT_EQ(dialogs.Messages(), QStringList{"Soubor neexistuje!"});
}

// Whether removing a folder asks, by the two switches and the folder's content.
TEST_F(TreeTest, RemoveFolderConfirmation) {
  Write("x", "");
  // All five rows fit asks = folder && (hasFile || emptyFolder). For example {true, false, false}
  // removes an empty folder without a question, while {true, false, true} asks because the folder
  // has content.
  struct Case { bool folder, emptyFolder, hasFile, asks; } cases[] = {
      {true, true, false, true},  {true, false, false, false}, {true, false, true, true},
      {false, true, true, false}, {true, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.folder << k.emptyFolder << k.hasFile);
    w->Options->ConfirmRemoveFolder = k.folder;
    w->Options->ConfirmRemoveEmptyFolder = k.emptyFolder;
    TProjectFolder* f = project->Root()->AddFolder("d");
    if (k.hasFile) f->AddFile("x", StdPath("x"));
    w->RefreshProjectTree();
    // First answer No: a question keeps the folder; then Yes removes it.
    dialogs.requests.clear();
    // When no question is due, this No is not used and the folder goes on the first call. When one
    // is due, the folder must survive it.
    dialogs.answers = {DlgAnswer::No};
    Select(Child(Top(), "d"));
    c->CmdPRemove();
    EXPECT_EQ(dialogs.requests.size(), k.asks ? 1u : 0u);
    if (k.asks) {
      EXPECT_EQ(dialogs.requests[0].text, "Opravdu chcete složku 'd' odebrat z projektu? Soubory na disku zůstanou.");
      EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question);
      EXPECT_EQ(project->Root()->FirstFolder(), f);
      dialogs.answers = {DlgAnswer::Yes};
      // Called without selecting again, so a refused removal must leave the selection on the
      // folder.
      c->CmdPRemove();
    }
    // Both paths end with an empty root, which lets the next row add its own "d" and find it by
    // label.
    EXPECT_EQ(project->Root()->FirstFolder(), nullptr);
    EXPECT_TRUE(Labels(Top()).isEmpty());
  }
}

// The question says the item leaves the project, not the disk, and asks with the question icon.
TEST_F(TreeTest, RemoveFileAsksWithQuestionIconAndRootIsNeverRemoved) {
  Write("x", "");
  project->Root()->AddFile("x", StdPath("x"));
  w->RefreshProjectTree();
  Select(Child(Top(), "x"));
  // The answers are used in order, one for each question: the first removal is refused and the
  // second goes through.
  dialogs.answers = {DlgAnswer::No, DlgAnswer::Yes};
  c->CmdPRemove();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].text, "Opravdu chcete soubor 'x' odebrat z projektu? Soubor na disku zůstane.");
  EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question);
  EXPECT_NE(project->Root()->FirstFile(), nullptr);
  c->CmdPRemove();
  EXPECT_EQ(project->Root()->FirstFile(), nullptr);
  EXPECT_TRUE(QFile::exists(Path("x")));   // only the item goes

  Select(Top());
  c->pmnProjectPopup();
  EXPECT_FALSE(c->pmnPRemove->isEnabled());
  // Calls the command directly, past the disabled menu entry, so the command itself has to refuse
  // the root.
  c->CmdPRemove();
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(NodeFolder(Top()), project->Root());
}

TEST_F(TreeTest, DragOverRefusesTheDraggedNodeAndItsDescendants) {
  TProjectFolder* a = project->Root()->AddFolder("a");
  a->AddFolder("inner")->AddFolder("deep");
  project->Root()->AddFolder("b");
  w->RefreshProjectTree();
  QTreeWidgetItem* aNode = Child(Top(), "a");
  QTreeWidgetItem* inner = Child(aNode, "inner");
  // The selected node is the one being dragged; CanDropOn and DropOn are given just the target.
  Select(aNode);
  TProjectTree* t = c->Tree();
  EXPECT_FALSE(t->CanDropOn(aNode));
  EXPECT_FALSE(t->CanDropOn(inner));
  EXPECT_FALSE(t->CanDropOn(Child(inner, "deep")));
  // A null target stands for a drop on no node at all, which is refused as well.
  EXPECT_FALSE(t->CanDropOn(nullptr));
  EXPECT_TRUE(t->CanDropOn(Child(Top(), "b")));
  EXPECT_TRUE(t->CanDropOn(Top()));
  t->DropOn(inner);   // refused: nothing moves
  EXPECT_EQ(a->Parent(), project->Root());
  Select(Top());
  EXPECT_FALSE(t->CanDropOn(aNode));   // the root cannot be moved at all

  // Nodes not yet rebuilt after a model change: the model's own nesting still decides.
  TProjectFolder* b = NodeFolder(Child(Top(), "b"));
  // This nests "b" under "a" in the model, while the nodes still show them side by side. By the
  // nodes alone the drop below looks allowed, yet it would put "a" inside its own child.
  a->InsertFolder(b);
  Select(aNode);
  // The refusal must not leave DropOn as an exception, and both parents must stay as they were.
  EXPECT_NO_THROW(t->DropOn(Child(Top(), "b")));
  EXPECT_EQ(a->Parent(), project->Root());
  EXPECT_EQ(b->Parent(), a);
}

TEST_F(TreeTest, DroppingMovesModelAndNode) {
  Write("x", "");
  TProjectFolder* a = project->Root()->AddFolder("a");
  TProjectFile* target = a->AddFile("t", StdPath("x"));
  TProjectFile* moved = project->Root()->AddFile("m", StdPath("x"));
  TProjectFolder* b = project->Root()->AddFolder("b");
  w->RefreshProjectTree();
  // A file dropped on a file goes into that file's folder.
  Select(Child(Top(), "m"));
  // The target is a file, so "m" goes into the folder of "t" and is put at the front of the list,
  // ahead of "t".
  c->Tree()->DropOn(Child(Child(Top(), "a"), "t"));
  EXPECT_EQ(moved->Folder(), a);
  EXPECT_EQ(a->FirstFile(), moved);
  EXPECT_EQ(target->PrevFile(), moved);
  EXPECT_EQ(Labels(Child(Top(), "a")), (QStringList{"m", "t"}));
  // A folder dropped on a folder becomes its child.
  Select(Child(Top(), "b"));
  c->Tree()->DropOn(Child(Top(), "a"));
  EXPECT_EQ(b->Parent(), a);
  // Both "m" and "b" have left the root by now, so a node that was copied instead of moved would
  // show up here.
  EXPECT_EQ(Labels(Top()), QStringList{"a"});
  EXPECT_EQ(Labels(Child(Top(), "a")), (QStringList{"b", "m", "t"}));
}

TEST_F(TreeTest, RenamingALabel) {
  Write("x", "");
  project->Root()->AddFolder("dir");
  project->Root()->AddFile("file", StdPath("x"));
  w->RefreshProjectTree();
  TProjectTree* t = c->Tree();
  // An empty name for a folder is ignored without an exception, unlike the empty file name below,
  // which throws.
  t->Rename(Child(Top(), "dir"), "");
  EXPECT_EQ(Labels(Top()), (QStringList{"dir", "file"}));
  QTreeWidgetItem* file = Child(Top(), "file");
  EXPECT_THROW(t->Rename(file, ""), EInvalidName);
  // After the exception the label and the model must still agree on the old name, so a refused
  // rename changes neither.
  EXPECT_EQ(file->text(0), "file");
  EXPECT_EQ(project->Root()->FirstFile()->Name(), "file");
  t->Rename(file, "new");
  EXPECT_EQ(project->Root()->FirstFile()->Name(), "new");
  EXPECT_EQ(file->text(0), "new");
}

// An edit accepted in the view reaches the model; a refused one is reported in an error box.
TEST_F(TreeTest, InPlaceEditorCommitsThroughTheModel) {
  Write("x", "");
  project->Root()->AddFile("file", StdPath("x"));
  w->show();
  w->RefreshProjectTree();
  QTreeWidgetItem* node = Child(Top(), "file");
  // The first pass is refused and the second accepted, both on the same node, so a refusal must
  // leave the node ready for another edit.
  for (const char* text : {"", "renamed"}) {
    Select(node);
    tree->editItem(node);
    // The view creates its line editor as a child of the viewport, so it can be found there while
    // the edit is open.
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    // Sends the delegate's two signals by hand in the order that Enter causes: first store the
    // text, then close the editor.
    emit tree->itemDelegate()->commitData(editor);
    emit tree->itemDelegate()->closeEditor(editor);
    QCoreApplication::processEvents();
    // The view frees a closed editor through deleteLater, and processEvents alone may not carry
    // that out here. Without this line the second pass could find the old editor instead of the
    // new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The empty name throws inside the model, but in the view it has to end as one message box.
  EXPECT_EQ(dialogs.Messages(), QStringList{"Neplatné jméno!"});
  EXPECT_EQ(project->Root()->FirstFile()->Name(), "renamed");
  EXPECT_EQ(node->text(0), "renamed");
}

TEST_F(TreeTest, EnablingFollowsTheSelection) {
  Write("x", "");
  project->Root()->AddFile("f", StdPath("x"));
  w->RefreshProjectTree();
  // The click handler brings the entries up to date, so it runs again below after the selection
  // has changed.
  c->mnuProjectClick();
  EXPECT_FALSE(c->mnuProjectAddFile->isEnabled());
  EXPECT_FALSE(c->mnuProjectRemove->isEnabled());
  // This entry opens the property table of the whole project and so needs no selection, unlike
  // tbtProjectProperities, which works on the selected item.
  EXPECT_TRUE(c->mnuProjectProperities->isEnabled());
  EXPECT_TRUE(c->mnuProjectSave->isEnabled());
  EXPECT_FALSE(c->tbtProjectRemove->isEnabled());
  EXPECT_FALSE(c->tbtProjectProperities->isEnabled());

  Select(Child(Top(), "f"));
  c->mnuProjectClick();
  c->pmnProjectPopup();
  EXPECT_TRUE(c->mnuProjectAddFolder->isEnabled());
  EXPECT_TRUE(c->mnuProjectNotes->isEnabled());
  EXPECT_TRUE(c->tbtProjectRemove->isEnabled());
  EXPECT_TRUE(c->tbtProjectProperities->isEnabled());
  EXPECT_TRUE(c->pmnPOpen->isEnabled());
  EXPECT_TRUE(c->pmnPRemove->isEnabled());

  // No selection: the pop-up disables Open, Notes and Properties; Remove keeps its state.
  tree->clearSelection();
  // clearSelection leaves the current item in place, so it has to be reset separately to get a
  // tree with nothing chosen.
  tree->setCurrentItem(nullptr);
  c->pmnProjectPopup();
  EXPECT_FALSE(c->pmnPOpen->isEnabled());
  EXPECT_FALSE(c->pmnPNotes->isEnabled());
  EXPECT_FALSE(c->pmnPProperities->isEnabled());
  EXPECT_TRUE(c->pmnPRemove->isEnabled());
  EXPECT_TRUE(c->pmnPAddFile->isEnabled());
  // Unlike the pop-up's Remove, the tool button doesn't keep its earlier state; it goes off
  // although mnuProjectClick has not run again.
  EXPECT_FALSE(c->tbtProjectRemove->isEnabled());
}

TEST_F(TreeTest, MenuOrder) {
  QStringList items;
  for (QAction* a : c->mnuProject->actions()) items << (a->isSeparator() ? "-" : a->text());
  // The two menus list the add commands in opposite order: file before folder here, folder before
  // file in the pop-up.
  EXPECT_EQ(items, (QStringList{"Nový...", "Otevřít...", "Uložit", "Uložit jako...", "-", "Přidat soubor...",
                                "Přidat složku...", "Odstranit", "-", "Poznámky...", "Vlastnosti...", "-",
                                "Vlastnosti projektu..."}));
  items.clear();
  for (QAction* a : c->pmnProject->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, (QStringList{"Otevřít", "-", "Přidat složku...", "Přidat soubor...", "-", "Vlastnosti",
                                "Poznámky", "-", "Odstranit"}));
}

TEST_F(TreeTest, OpenItemOpensOrActivatesItsEditor) {
  Write("a.txt", "alpha\n");
  Write("b.txt", "beta\n");
  project->Root()->AddFile("a.txt", StdPath("a.txt"));
  w->RefreshProjectTree();
  w->show();
  Select(Child(Top(), "a.txt"));
  c->CmdPOpen();
  ASSERT_EQ(w->EditorCount(), 1);
  TEditorForm* a = w->ActiveEditor();
  EXPECT_EQ(w->FindEditor(Path("a.txt")), a);
  // Opening a second document takes the first one out of the foreground, so the double click below
  // has something to bring back.
  w->OpenFile(Path("b.txt"));
  EXPECT_NE(w->ActiveEditor(), a);
  emit tree->itemDoubleClicked(Child(Top(), "a.txt"), 0);
  EXPECT_EQ(w->EditorCount(), 2);   // brought to the front, not opened again
  EXPECT_EQ(w->ActiveEditor(), a);
  // Looking up a path that isn't open gives null, so callers have to check the result.
  EXPECT_EQ(w->FindEditor(Path("nothing")), nullptr);
}

TEST_F(TreeTest, ItemPropertiesDialogs) {
  Write("x", "");
  Write("y", "");
  project->Root()->AddFolder("dir");
  TProjectFile* f = project->Root()->AddFile("file", StdPath("x"));
  w->RefreshProjectTree();

  Select(Child(Top(), "dir"));
  WhenModal([](QWidget* d) {
    auto* dlg = qobject_cast<TfrmFolderInfo*>(d);
    EXPECT_EQ(dlg->windowTitle(), "Vlastnosti složky");
    EXPECT_EQ(dlg->edtName->text(), "dir");
    dlg->edtName->setText("docs");
    dlg->btnOK->click();
  });
  c->CmdPProperities();
  EXPECT_EQ(project->Root()->FirstFolder()->Name(), "docs");
  EXPECT_EQ(Labels(Top()), (QStringList{"docs", "file"}));

  // A refused path: the name is already set, the label still shows the old one.
  Select(Child(Top(), "file"));
  WhenModal([&](QWidget* d) {
    auto* dlg = qobject_cast<TfrmFileInfo*>(d);
    EXPECT_EQ(dlg->windowTitle(), "Vlastnosti souboru");
    // The dialog starts with the item's present path, so an OK that changes just the name passes
    // the same path back.
    EXPECT_EQ(dlg->edtFile->text(), Path("x"));
    dlg->edtName->setText("renamed");
    dlg->edtFile->setText(Path("missing"));
    dlg->btnOK->click();
  });
  c->CmdPProperities();
  EXPECT_EQ(f->Name(), "renamed");
  EXPECT_EQ(f->FileName(), StdPath("x"));
  // The node is still found under "file", since the refused path ended the command before the
  // label was updated.
  EXPECT_EQ(Child(Top(), "file")->text(0), "file");
  EXPECT_EQ(dialogs.Messages(), QStringList{"Soubor neexistuje!"});

  // Only the path is typed this time. The name set by the refused attempt is still in the model,
  // and the label catches up with it once the command succeeds.
  WhenModal([&](QWidget* d) {
    auto* dlg = qobject_cast<TfrmFileInfo*>(d);
    dlg->edtFile->setText(Path("y"));
    dlg->btnOK->click();
  });
  c->CmdPProperities();
  EXPECT_EQ(f->FileName(), StdPath("y"));
  EXPECT_EQ(Labels(Top()), (QStringList{"docs", "renamed"}));
}

namespace {

// Delete removes the selected item (with the question the options ask for), Enter opens a
// file or opens and closes a folder, F2 starts renaming in place.
TEST_F(TreeTest, KeysDeleteEnterAndF2) {
  Write("x", "");
  Write("y", "text\n");
  TProjectFolder* d = project->Root()->AddFolder("d");
  d->AddFile("x", StdPath("x"));
  project->Root()->AddFile("y", StdPath("y"));
  w->show();
  w->RefreshProjectTree();
  QTreeWidgetItem* folder = Child(Top(), "d");
  Select(folder);
  // The starting state is read instead of assumed; the first Return must flip it and the second
  // must restore it.
  const bool open = folder->isExpanded();
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_NE(folder->isExpanded(), open);
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(folder->isExpanded(), open);

  Select(Child(Top(), "y"));
  // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so the tree has to
  // handle both codes.
  QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_TRUE(w->ActiveEditor());
  EXPECT_EQ(w->ActiveEditor()->FileName(), Path("y"));

  Select(Child(Top(), "y"));
  QTest::keyClick(tree, Qt::Key_F2);
  EXPECT_NE(tree->viewport()->findChild<QLineEdit*>(), nullptr);
  // Ends the edit without a new name, so the lookups of "y" below still find the node.
  tree->closePersistentEditor(Child(Top(), "y"));
  QCoreApplication::processEvents();

  // Set explicitly, so the expected question doesn't depend on the option's default.
  w->Options->ConfirmRemoveFile = true;
  Select(Child(Top(), "y"));
  tree->setFocus();
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::No, DlgAnswer::Yes};
  QTest::keyClick(tree, Qt::Key_Delete);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].text, "Opravdu chcete soubor 'y' odebrat z projektu? Soubor na disku zůstane.");
  EXPECT_NE(project->Root()->FirstFile(), nullptr);
  // The refused Delete leaves "y" selected, so a second key press is enough to remove it.
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(project->Root()->FirstFile(), nullptr);
}

}  // namespace

// F2, a new name and Enter rename the item and nothing else: the item's file is not opened, the
// tree keeps the focus, and the next key (Delete) acts on the tree, never on a document.
TEST_F(TreeTest, RenameInPlaceKeepsTheFocusInTheTree) {
  Write("hello.pas", "program Hello;\n");
  project->Root()->AddFile("hello.pas", StdPath("hello.pas"));
  w->show();
  // QApplication::focusWidget() reports a widget of the active window, so the focus checks below
  // need this window to be active.
  QApplication::setActiveWindow(w);
  TEditorForm* ed = w->OpenFile(Path("hello.pas"));
  ASSERT_NE(ed, nullptr);
  // With the document open and a caret in it, a Delete that strayed there would show in GetLine(0)
  // or Modified().
  ed->MoveCaret(1, 1);
  w->RefreshProjectTree();
  Select(Child(Top(), "hello.pas"));
  tree->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), tree);

  // Keys go to whichever widget has the focus, as from a real keyboard. Sending them straight to
  // the tree would hide a lost focus.
  auto typeIntoFocus = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
  };
  typeIntoFocus(Qt::Key_F2);
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  // The label isn't cleared first, so F2 must select the whole old name; otherwise the typed text
  // would be mixed with "hello.pas".
  QTest::keyClicks(QApplication::focusWidget(), "main.pas");
  typeIntoFocus(Qt::Key_Return);
  // Lets the closed line editor really be destroyed, so the focus is checked in its final state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(project->Root()->FirstFile()->Name(), "main.pas");
  EXPECT_EQ(QApplication::focusWidget(), tree);
  // The Return that accepts the name must not also count as Enter on the node, which would open
  // the file.
  EXPECT_EQ(w->EditorCount(), 1);
  w->Options->ConfirmRemoveFile = true;
  // With No the item stays, so the question itself is the proof that Delete reached the tree.
  dialogs.answers = {DlgAnswer::No};
  typeIntoFocus(Qt::Key_Delete);
  EXPECT_EQ(dialogs.requests.size(), 1u);  // the tree's remove question
  EXPECT_EQ(ed->GetLine(0), "program Hello;");
  EXPECT_FALSE(ed->Modified());
}
