// SPDX-License-Identifier: GPL-3.0-or-later
// Úpravy › Znovu beside Zpět, and the zoom of the active window from Zobrazit and its keys,
// with the key table's own keys kept.
#include "apptest.h"

#include "toolkit/editcomponent.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using RedoZoomTest = AppTest;

namespace {
void Open(QMenu* menu) { emit menu->aboutToShow(); }
long Zoom(TEditorForm* ed) { return ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM); }
}  // namespace

TEST_F(RedoZoomTest, RedoIsInTheEditMenuAndEnabledWhenThereIsSomethingToRedo) {
  Start();
  ASSERT_TRUE(w->mnuEdit->actions().contains(w->mnuEditRedo));
  EXPECT_EQ(w->mnuEditRedo->text(), "Zn&ovu");
  EXPECT_EQ(w->mnuEditRedo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  Open(w->mnuEdit);
  EXPECT_FALSE(w->mnuEditRedo->isEnabled());  // no editor

  TEditorForm* ed = EditorWith("a.txt", "");
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  QTest::keyClicks(ed->Editor(), "ab");
  Open(w->mnuEdit);
  EXPECT_FALSE(w->mnuEditRedo->isEnabled());  // nothing undone
  w->mnuEditUndo->trigger();
  EXPECT_EQ(ed->GetLine(0), "");
  Open(w->mnuEdit);
  EXPECT_TRUE(w->mnuEditRedo->isEnabled());
  w->mnuEditRedo->trigger();
  EXPECT_EQ(ed->GetLine(0), "ab");
  Open(w->mnuEdit);
  EXPECT_FALSE(w->mnuEditRedo->isEnabled());

  // The keys redo once, as the key table's command: the menu item does not take them too.
  QTest::keyClick(ed->Editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ed->GetLine(0), "");
  QTest::keyClick(ed->Editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ed->GetLine(0), "ab");
  QTest::keyClick(ed->Editor(), Qt::Key_Y, Qt::ControlModifier);  // still the line's deletion
  EXPECT_EQ(ed->Editor()->text(), "");
}

// Zoom acts on the active window alone, from the menu and from the keys; Ctrl+0 stays the key
// table's "go to bookmark 0".
TEST_F(RedoZoomTest, ZoomKeysAndMenuZoomTheActiveWindowOnly) {
  Start();
  for (QAction* a : {w->mnuViewZoomIn, w->mnuViewZoomOut, w->mnuViewZoomReset})
    EXPECT_TRUE(w->mnuView->actions().contains(a)) << a->text().toStdString();
  EXPECT_EQ(w->mnuViewZoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
  EXPECT_EQ(w->mnuViewZoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(w->mnuViewZoomReset->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
  Open(w->mnuView);
  EXPECT_FALSE(w->mnuViewZoomIn->isEnabled());

  TEditorForm* other = EditorWith("b.txt", "other\n");
  TEditorForm* ed = EditorWith("a.txt", "one\ntwo\n");
  ASSERT_EQ(w->ActiveEditor(), ed);
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    long zoom;  // afterwards
  } keys[] = {
      {Qt::Key_Plus, Qt::ControlModifier, 1},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 2},
      {Qt::Key_Equal, Qt::ControlModifier, 3},
      {Qt::Key_Minus, Qt::ControlModifier, 2},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1},
      {Qt::Key_0, Qt::ControlModifier | Qt::AltModifier, 0},
      {Qt::Key_Minus, Qt::ControlModifier, -1},
  };
  for (const auto& k : keys) {
    QTest::keyClick(ed->Editor(), k.key, k.modifiers);
    EXPECT_EQ(Zoom(ed), k.zoom) << QKeySequence(k.modifiers | k.key).toString().toStdString();
  }
  EXPECT_EQ(ed->Editor()->text(), "one\ntwo\n");
  EXPECT_EQ(Zoom(other), 0);

  w->mnuViewZoomIn->trigger();
  w->mnuViewZoomIn->trigger();
  EXPECT_EQ(Zoom(ed), 1);
  w->mnuViewZoomReset->trigger();
  EXPECT_EQ(Zoom(ed), 0);
  w->mnuViewZoomOut->trigger();
  EXPECT_EQ(Zoom(ed), -1);
  EXPECT_EQ(Zoom(other), 0);
  w->ApplyOptionsToEditors();  // new options keep each window's zoom
  EXPECT_EQ(Zoom(ed), -1);

  ed->MoveCaret(2, 2);
  QTest::keyClick(ed->Editor(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);  // bookmark 0 here
  ed->MoveCaret(1, 1);
  QTest::keyClick(ed->Editor(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(ed->CaretY(), 2);
  EXPECT_EQ(ed->CaretX(), 2);
  EXPECT_EQ(Zoom(ed), -1);
}
