// SPDX-License-Identifier: GPL-3.0-or-later
// The notes, file, property list and property editor dialogs: OK and Cancel paths.
#include "tree_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QSet>
#include <QPlainTextEdit>
#include <QPushButton>

#include "project/editpropform.h"
#include "project/fileinfoform.h"
#include "project/notesform.h"
#include "project/projectinfoform.h"
#include "toolkit/editcomponent.h"

namespace {
QStringList Rows(const TfrmProjectInfo* d) {
  QStringList rows;
  for (int i = 0; i < d->lsvProperities->topLevelItemCount(); ++i) {
    QTreeWidgetItem* r = d->lsvProperities->topLevelItem(i);
    rows << r->text(0) + "=" + r->text(1);
  }
  rows.sort();   // rows of one name may stand in either order
  return rows;
}
}  // namespace

TEST_F(TreeTest, NotesOkCancelAndEmpty) {
  Write("x", "");
  TProjectFile* f = project->Root()->AddFile("x", StdPath("x"));
  f->Notes = {"one", "two"};
  w->RefreshProjectTree();
  Select(Child(Top(), "x"));
  struct Case { const char* typed; bool ok; TProjectNotes expected; } cases[] = {
      {"changed", false, {"one", "two"}},
      {"a\nb\n", true, {"a", "b"}},
      {"", true, {}},
  };
  for (const Case& k : cases) {
    WhenModal([&](QWidget* d) {
      auto* n = qobject_cast<TfrmNotes*>(d);
      EXPECT_EQ(n->mmoNotes->toPlainText(), QString::fromStdString(
                    f->Notes.empty() ? "" : f->Notes.size() == 1 ? f->Notes[0] : f->Notes[0] + "\n" + f->Notes[1]));
      n->mmoNotes->setPlainText(k.typed);
      (k.ok ? n->btnOK : n->btnCancel)->click();
    });
    c->CmdPEditNotes();
    EXPECT_EQ(f->Notes, k.expected) << k.typed;
  }
}

TEST_F(TreeTest, FileChooserSetsPathAndBareName) {
  Write("chosen.c", "");
  dialogs.openAnswers = {{Path("chosen.c")}};
  TfrmFileInfo* d = c->frmFileInfo;
  d->edtName->setText("typed");
  d->CmdGetFile();
  EXPECT_EQ(d->edtFile->text(), Path("chosen.c"));
  EXPECT_EQ(d->edtName->text(), "chosen.c");
  EXPECT_EQ(dialogs.requests.back().text, "Vyberte soubor");
  d->CmdGetFile();   // cancelled: fields stay
  EXPECT_EQ(d->edtName->text(), "chosen.c");
}

// OK takes what the line under the text announced: the value of exactly one expression, or the
// text as typed; nothing goes to the console, and the dialog always closes.
TEST_F(TreeTest, PropertyEditorStoresTheValueReadOrTheTextTyped) {
  TfrmEditProp* e = c->frmEditProp;
  LISP_Ref nested(LISP_ReadText("(a (b c))"));
  e->SetValue(nested.get());
  EXPECT_EQ(e->Text().toStdString(), "(\n a\n (\n  b\n  c\n )\n)\n");
  EXPECT_EQ(e->lblStored->text(), "Uloží se hodnota: (a (b c))");
  const int from = w->ConsoleLines().size();
  const struct {
    const char* typed;
    const char* shown;
    const char* stored;
  } cases[] = {
      {"(x y) ignored", "Uloží se jako text: \"(x y) ignored\"", "\"(x y) ignored\""},
      {"(\"unclosed\"", "Uloží se jako text: \"(\\\"unclosed\\\"\"", "\"(\\\"unclosed\\\"\""},
      {"", "Uloží se jako text: \"\"", "\"\""},
      {"42", "Uloží se hodnota: 42", "42"},
  };
  for (const auto& k : cases) {
    WhenModal([&](QWidget*) {
      e->SetText(QString::fromUtf8(k.typed));
      EXPECT_EQ(e->lblStored->text(), QString::fromUtf8(k.shown));
      e->btnOK->click();
    });
    EXPECT_EQ(e->exec(), QDialog::Accepted) << k.typed;
    ASSERT_NE(e->Value(), nullptr);
    EXPECT_EQ(LISP_ToString(e->Value()), k.stored);
  }
  EXPECT_EQ(LinesFrom(from), QStringList{});

  // Typing updates the line as well.
  e->ClearText();
  QTest::keyClicks(e->smePropText, "Jan Nov");
  QCoreApplication::processEvents();
  EXPECT_EQ(e->lblStored->text(), "Uloží se jako text: \"Jan Nov\"");
  WhenModal([&](QWidget*) { e->btnCancel->click(); });
  EXPECT_EQ(e->exec(), QDialog::Rejected);
}

// The table's own buttons: "Přidat..." sets a property as "Nastavit..." does, and a name typed
// without quotes is stored as the string typed, not read as a symbol.
TEST_F(TreeTest, PropertyTableAddButtonStoresPlainTextAsAString) {
  TfrmProjectInfo* d = c->frmProjectInfo;
  TfrmEditProp* e = c->frmEditProp;
  int step = 0;
  WhenModal([&](QWidget* modal) {
    ASSERT_EQ(modal, d);
    EXPECT_TRUE(d->btnAdd->isVisible());
    EXPECT_FALSE(d->btnEdit->isEnabled());  // no row yet
    EXPECT_FALSE(d->btnRemove->isEnabled());
    WhenModal([&](QWidget* editor) {
      ASSERT_EQ(editor, e);
      ++step;
      e->edtPropName->setText("author");
      e->SetText(QStringLiteral("Jan Novák"));
      e->btnOK->click();
    });
    d->btnAdd->click();
    EXPECT_EQ(Rows(d), QStringList{"author=\"Jan Novák\""});
    d->lsvProperities->setCurrentItem(d->lsvProperities->topLevelItem(0));
    EXPECT_TRUE(d->btnEdit->isEnabled());
    d->btnRemove->click();
    EXPECT_TRUE(Rows(d).isEmpty());
    WhenModal([&](QWidget*) {
      ++step;
      e->edtPropName->setText("author");
      e->SetText(QStringLiteral("Jan Novák"));
      e->btnOK->click();
    });
    d->btnAdd->click();
    d->btnOK->click();
  });
  c->CmdProjectProperities();
  EXPECT_EQ(step, 2);
  LISP_Ref author(project->GetProperty("author"));
  ASSERT_NE(author.get(), nullptr);
  ASSERT_EQ(author.get()->type, LISP_STRING);
  EXPECT_EQ(LISP_ToString(author.get()), "\"Jan Novák\"");
}

// The property editor colours its text as the editor windows colour LISP: comments, strings,
// keywords and numbers each in a colour of their own, parentheses in purple.
TEST_F(TreeTest, PropertyEditorIsColouredAsLisp) {
  TfrmEditProp* e = c->frmEditProp;
  e->SetText("(setq x \"s\" 42) # note\n");
  EditComponent* ed = e->smePropText;
  ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  auto fore = [&](int pos) {
    return ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(pos)));
  };
  const long plain = fore(6);  // x
  const long purple = 0x800080;
  EXPECT_EQ(fore(0), purple);   // (
  EXPECT_EQ(fore(14), purple);  // )
  for (int pos : {1, 8, 12, 16}) EXPECT_NE(fore(pos), plain) << pos;  // setq, "s", 42, # note
  QSet<long> colours;
  for (int pos : {1, 8, 12, 16}) colours.insert(fore(pos));
  EXPECT_EQ(colours.size(), 4);
}

TEST_F(TreeTest, ProjectPropertiesSetEditRemove) {
  TfrmProjectInfo* d = c->frmProjectInfo;
  TfrmEditProp* e = c->frmEditProp;
  Eval("(setcar (project-get-prop-list) (quote ((\"b\" 2) (\"a\" (1 2)))))");
  ASSERT_TRUE(d->Fill(project->Properties()));
  d->PropBox = project->Properties();
  EXPECT_EQ(Rows(d), (QStringList{"a=(1 2)", "b=2"}));

  // Set a new property: it goes first in the box.
  WhenModal([&](QWidget*) {
    e->edtPropName->setText("on-save");
    e->SetText("(setq hooked t)");
    e->btnOK->click();
  });
  d->CmdSetProp();
  EXPECT_EQ(Eval("(project-get-prop-list)"), "(((\"on-save\" (setq hooked t)) (\"b\" 2) (\"a\" (1 2))))");
  EXPECT_EQ(Rows(d), (QStringList{"a=(1 2)", "b=2", "on-save=(setq hooked t)"}));
  c->SaveProject(Path("p.wox"));
  EXPECT_EQ(Eval("(progn hooked)"), "t");

  // Set an existing name: the entry's value is replaced, one entry of that name stays.
  WhenModal([&](QWidget*) {
    e->edtPropName->setText("b");
    e->SetText("\"two\"");
    e->btnOK->click();
  });
  d->CmdSetProp();
  EXPECT_EQ(Rows(d), (QStringList{"a=(1 2)", "b=\"two\"", "on-save=(setq hooked t)"}));
  EXPECT_EQ(LISP_ListLength(LISP_Car(project->Properties())), 3);

  // Cancel changes nothing.
  d->lsvProperities->setCurrentItem(d->lsvProperities->topLevelItem(0));
  WhenModal([&](QWidget*) {
    e->SetText("99");
    e->btnCancel->click();
  });
  d->CmdEditProp();
  EXPECT_EQ(Rows(d).first(), "a=(1 2)");

  // Edit: shown indented; renamed to an existing name, the box then has two "b" entries and
  // the first one in the box is found.
  WhenModal([&](QWidget*) {
    EXPECT_EQ(e->edtPropName->text(), "a");
    EXPECT_EQ(e->Text(), "(\n 1\n 2\n)\n");
    e->edtPropName->setText("b");
    e->SetText("3");
    e->btnOK->click();
  });
  d->CmdEditProp();
  EXPECT_EQ(Rows(d), (QStringList{"b=\"two\"", "b=3", "on-save=(setq hooked t)"}));
  LISP_Ref first(project->GetProperty("b"));
  EXPECT_EQ(LISP_ToString(first.get()), "\"two\"");

  // Remove the selected row: exactly its own entry goes.
  for (int i = 0; i < d->lsvProperities->topLevelItemCount(); ++i)
    if (d->lsvProperities->topLevelItem(i)->text(1) == "3")
      d->lsvProperities->setCurrentItem(d->lsvProperities->topLevelItem(i));
  d->pmnPropPopup();
  EXPECT_TRUE(d->pmnPropRemove->isEnabled());
  d->CmdRemoveProp();
  EXPECT_EQ(Eval("(project-get-prop-list)"), "(((\"on-save\" (setq hooked t)) (\"b\" \"two\")))");
  EXPECT_EQ(Rows(d), (QStringList{"b=\"two\"", "on-save=(setq hooked t)"}));
  d->lsvProperities->clearSelection();
  d->lsvProperities->setCurrentItem(nullptr);
  d->pmnPropPopup();
  EXPECT_FALSE(d->pmnPropEdit->isEnabled());
  EXPECT_FALSE(d->pmnPropRemove->isEnabled());
  EXPECT_TRUE(d->pmnPropSet->isEnabled());
}

TEST_F(TreeTest, PropertiesDialogShowsOnlyAWellFormedBox) {
  bool shown = false;
  WhenModal([&](QWidget* d) {
    shown = true;
    EXPECT_EQ(d->windowTitle(), "Vlastnosti projektu");
    qobject_cast<TfrmProjectInfo*>(d)->btnOK->click();
  });
  c->mnuProjectProperities->trigger();
  EXPECT_TRUE(shown);
  shown = false;
  Eval("(setcar (project-get-prop-list) (quote ((1 2))))");
  c->CmdProjectProperities();
  EXPECT_FALSE(shown);

  // An entry list that a script closed into a ring has no end to fill rows up to.
  Eval("(setcar (project-get-prop-list) (quote ((\"a\" 1))))");
  Eval("(setcdr (car (project-get-prop-list)) (car (project-get-prop-list)))");
  WhenModal([&](QWidget* d) {
    shown = true;
    d->close();
  });
  c->CmdProjectProperities();
  EXPECT_FALSE(shown);
  Eval("(setcdr (car (project-get-prop-list)) nil)");
}

namespace {

// A double click on a property row edits it; a path typed into "Přidat soubor" names an
// unnamed file, until a name is typed.
TEST_F(TreeTest, PropertyRowDoubleClickAndTypedPath) {
  TfrmProjectInfo* d = c->frmProjectInfo;
  TfrmEditProp* e = c->frmEditProp;
  Eval("(setcar (project-get-prop-list) (quote ((\"b\" 2))))");
  ASSERT_TRUE(d->Fill(project->Properties()));
  d->PropBox = project->Properties();
  QString shown;
  WhenModal([&](QWidget*) {
    shown = e->edtPropName->text();
    e->btnCancel->click();
  });
  QTreeWidgetItem* row = d->lsvProperities->topLevelItem(0);
  ASSERT_TRUE(row);
  d->lsvProperities->setCurrentItem(row);  // the press of a double click selects the row
  emit d->lsvProperities->itemDoubleClicked(row, 1);
  EXPECT_EQ(shown, "b");

  TfrmFileInfo* f = c->frmFileInfo;
  f->edtName->clear();
  f->edtFile->clear();
  QTest::keyClicks(f->edtFile, "/tmp/src/main.c");
  EXPECT_EQ(f->edtName->text(), "main.c");
  f->edtName->setText("own");
  QTest::keyClicks(f->edtFile, "pp");
  EXPECT_EQ(f->edtName->text(), "own");
}

}  // namespace
