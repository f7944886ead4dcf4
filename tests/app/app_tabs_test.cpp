// SPDX-License-Identifier: GPL-3.0-or-later
// Documents as tabs: the view switches at run time with every window kept, a tab's close button
// asks the window's close question, and Ctrl+F6 goes through the windows as it does without tabs.
#include "apptest.h"

#include "app/documenttabs.h"
#include "options/options.h"
#include "toolkit/editcomponent.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

using TabsTest = AppTest;

QTabBar* TabsOf(QMdiArea* area) { return area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly); }

// The files of the windows Ctrl+F6 brings up, one press after another.
QStringList CtrlF6Order(TfrmMain* w, int presses) {
  QStringList out;
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(w, Qt::Key_F6, Qt::ControlModifier);
    out << QFileInfo(w->ActiveEditor()->FileName()).fileName();
  }
  return out;
}

TEST_F(TabsTest, SwitchingKeepsWindowsAndCtrlF6Order) {
  Start();
  QMdiArea* area = w->MdiArea();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) w->OpenFile(Write(name, name));
  TEditorForm* b = w->FindEditor("b.txt");
  b->AddLine("changed");
  w->ActivateEditor(b);
  QApplication::setActiveWindow(w);
  const QStringList windowed = CtrlF6Order(w, 4);

  ShowDocumentsAsTabs(area, true);
  Flush();
  ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
  QTabBar* tabs = TabsOf(area);
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(tabs->tabsClosable());
  EXPECT_TRUE(tabs->isMovable());
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "a.txt");
  EXPECT_EQ(tabs->tabText(2), "c.txt");
  EXPECT_EQ(w->EditorCount(), 3);
  EXPECT_TRUE(b->Modified());
  w->ActivateEditor(b);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(CtrlF6Order(w, 4), windowed);
  EXPECT_TRUE(w->ActiveEditor()->SubWindow()->isMaximized());  // a tab fills the area

  ShowDocumentsAsTabs(area, false);
  Flush();
  EXPECT_EQ(area->viewMode(), QMdiArea::SubWindowView);
  EXPECT_EQ(w->EditorCount(), 3);
  EXPECT_TRUE(b->Modified());
  EXPECT_TRUE(b->Editor()->text().contains("changed"));
  for (QMdiSubWindow* sw : area->subWindowList()) EXPECT_FALSE(sw->isMaximized());  // as before the tabs
  w->ActivateEditor(b);
  EXPECT_EQ(CtrlF6Order(w, 4), windowed);
}

// The close button of a modified document's tab asks; Storno keeps it, Ne closes it unsaved.
TEST_F(TabsTest, ClosingATabAsksTheCloseQuestion) {
  Start();
  w->Options->TabbedWindows = true;
  ShowDocumentsAsTabs(w->MdiArea(), true);
  const QString a = Write("a.txt", "a\n");
  TEditorForm* ed = w->OpenFile(a);
  w->OpenFile(Write("b.txt", "b\n"));
  EXPECT_TRUE(w->ActiveEditor()->SubWindow()->isMaximized());  // the new tab fills the area
  ed->AddLine("typed");
  QTabBar* tabs = TabsOf(w->MdiArea());
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  auto closeButton = [&] {
    QWidget* b = tabs->tabButton(0, QTabBar::RightSide);
    if (!b) b = tabs->tabButton(0, QTabBar::LeftSide);
    return b;
  };
  ASSERT_NE(closeButton(), nullptr);

  dialogs.answers = {DlgAnswer::Cancel};
  QTest::mouseClick(closeButton(), Qt::LeftButton);
  Flush();
  EXPECT_EQ(dialogs.Messages(), QStringList{"Soubor 'a.txt' byl změněn, chcete ho uložit?"});
  EXPECT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(tabs->count(), 2);

  dialogs.answers = {DlgAnswer::No};
  QTest::mouseClick(closeButton(), Qt::LeftButton);
  Flush();
  EXPECT_EQ(w->EditorCount(), 1);
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(ReadFile(a), "a\n");
}

}  // namespace
