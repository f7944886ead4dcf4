// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog focus: every dialog opens with the focus in its first field, also when shown again
// after a button hid it; the find field comes filled from the editor.
#include "apptest.h"

#include "app/findreplace.h"
#include "editor/printform.h"
#include "options/options.h"
#include "options/optionsform.h"
#include "project/editpropform.h"
#include "project/fileinfoform.h"
#include "project/folderinfoform.h"
#include "project/notesform.h"
#include "project/projectcommands.h"
#include "project/projectinfoform.h"
#include "toolkit/dialogfocus.h"
#include "toolkit/editcomponent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using DialogFocusTest = AppTest;

// Shows a dialog (without a modal loop), moves the focus to its last button, hides it, shows
// it again, and gives the widget that then has the focus.
QWidget* FocusAfterReopen(QDialog* d) {
  d->show();
  QApplication::processEvents();
  const QList<QPushButton*> buttons = d->findChildren<QPushButton*>();
  if (!buttons.isEmpty()) buttons.last()->setFocus();
  d->hide();
  d->show();
  QApplication::processEvents();
  QWidget* f = d->focusWidget();
  d->hide();
  return f;
}

TEST_F(DialogFocusTest, EveryDialogOpensWithTheFocusInItsFirstField) {
  Start();
  TProjectCommands* pc = TProjectCommands::Of(w);
  ASSERT_TRUE(pc);
  struct Case {
    const char* name;
    QDialog* dialog;
    std::function<QWidget*()> first;
  };
  TfrmPrint& print = TfrmPrint::Of(w);
  const Case cases[] = {
      {"find", w->FindDialog, [&] { return w->FindDialog->findChild<QLineEdit*>(); }},
      {"replace", w->ReplaceDialog, [&] { return w->ReplaceDialog->findChildren<QLineEdit*>().value(0); }},
      {"notes", pc->frmNotes, [&] { return pc->frmNotes->mmoNotes; }},
      {"file", pc->frmFileInfo, [&] { return pc->frmFileInfo->edtFile; }},
      {"folder", pc->frmFolderInfo, [&] { return pc->frmFolderInfo->edtName; }},
      {"property", pc->frmEditProp, [&] { return pc->frmEditProp->edtPropName; }},
      {"print", &print, [&] { return print.cseCopy; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.dialog);
    QWidget* expected = c.first();
    ASSERT_TRUE(expected);
    EXPECT_EQ(FirstField(c.dialog), expected);
    EXPECT_EQ(FocusAfterReopen(c.dialog), expected);
    // Wide enough for the title and for a path in its line fields.
    c.dialog->show();
    QApplication::processEvents();
    EXPECT_GE(c.dialog->width(), c.dialog->fontMetrics().horizontalAdvance(c.dialog->windowTitle()) + 100);
    for (QLineEdit* e : c.dialog->findChildren<QLineEdit*>())
      if (e->isVisible() && !e->parentWidget()->inherits("QAbstractSpinBox")) {
        EXPECT_GE(e->width(), 240);
      }
    c.dialog->hide();
  }
}

// The find field takes the selection, or the word at the caret, selected so typing replaces it;
// the dialog's accelerators are distinct.
TEST_F(DialogFocusTest, FindFieldIsFilledFromTheEditorAndSelected) {
  Start();
  TEditorForm* ed = EditorWith("f.lsp", "(alpha beta)\n(gamma)\n");
  auto* field = w->FindDialog->findChild<QLineEdit*>();
  ASSERT_TRUE(field);
  ed->MoveCaret(9, 1);  // in "beta"
  w->CmdEditFind();
  QApplication::processEvents();
  EXPECT_EQ(field->text(), "beta");
  EXPECT_EQ(field->selectedText(), "beta");
  EXPECT_EQ(w->FindDialog->focusWidget(), field);
  w->FindDialog->btnClose->click();

  ed->Editor()->setSelection(0, 1, 0, 7);  // "alpha "
  w->CmdEditFind();
  QApplication::processEvents();
  EXPECT_EQ(field->text(), "alpha ");
  EXPECT_EQ(w->FindDialog->focusWidget(), field);
  w->FindDialog->btnClose->click();

  // A selection over two lines is no search text: the word at the caret is taken.
  ed->Editor()->setSelection(0, 8, 1, 3);
  w->CmdEditFind();
  EXPECT_EQ(field->text(), "gamma");
  w->FindDialog->btnClose->click();

  for (TfrmFind* d : {w->FindDialog, w->ReplaceDialog}) {
    QStringList keys;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
      const int amp = b->text().indexOf('&');
      if (amp >= 0) keys << b->text().mid(amp + 1, 1).toLower();
    }
    for (const QString& k : keys) EXPECT_EQ(keys.count(k), 1) << k.toStdString() << " in " << keys.join(',').toStdString();
  }
}

}  // namespace

namespace {

using MdiTest = AppTest;

// New editor windows take about two thirds of the area, cascaded; Ctrl+F4 closes the active
// one, Ctrl+F6 and Ctrl+Shift+F6 go through them.
TEST_F(MdiTest, WindowSizesAndKeys) {
  Start();
  w->resize(1000, 800);
  QApplication::processEvents();
  TEditorForm* a = EditorWith("a.txt", "a\n");
  TEditorForm* b = EditorWith("b.txt", "b\n");
  TEditorForm* c = EditorWith("c.txt", "c\n");
  const QSize room = w->MdiArea()->viewport()->size();
  for (TEditorForm* ed : {a, b, c}) {
    EXPECT_NEAR(ed->SubWindow()->width(), room.width() * 2 / 3, 2);
    EXPECT_NEAR(ed->SubWindow()->height(), room.height() * 2 / 3, 2);
  }
  EXPECT_GT(b->SubWindow()->y(), a->SubWindow()->y());
  EXPECT_GT(c->SubWindow()->x(), b->SubWindow()->x());

  QApplication::setActiveWindow(w);
  c->Editor()->setFocus();
  ASSERT_EQ(w->ActiveEditor(), c);
  QTest::keyClick(c->Editor(), Qt::Key_F6, Qt::ControlModifier);
  TEditorForm* next = w->ActiveEditor();
  EXPECT_NE(next, c);
  QTest::keyClick(next->Editor(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(w->ActiveEditor(), c);
  QPointer<TEditorForm> closing = c;
  QTest::keyClick(c->Editor(), Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(w->EditorWindows().size(), 2);
}

}  // namespace
