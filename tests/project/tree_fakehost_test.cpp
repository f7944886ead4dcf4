// SPDX-License-Identifier: GPL-3.0-or-later
// The project's commands against a fake host: no main window. The project builds its own tree
// panel, menu and tool bar and the host only places them; files are opened by asking the host.
#include "host/fakeworkbench.h"
#include "project/projectcommands.h"
#include "project/projectfunctions.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(ProjectWithFakeHost, PlacesItsControlsAndActsThroughTheHost) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  QFile(path).open(QIODevice::WriteOnly);
  ScriptedDialogService dialogs;
  DialogServiceScope scope(&dialogs);
  FakeWorkbench host;
  TProject project(host.GetInterpreter());
  TProjectCommands commands(host, &project);

  // Its controls, placed through the host.
  EXPECT_EQ(host.sidePanels, QList<QWidget*>{commands.twiProject});
  EXPECT_TRUE(commands.twiProject->isAncestorOf(commands.trvProject));
  EXPECT_EQ(host.menus, QList<QMenu*>{commands.mnuProject});
  EXPECT_EQ(commands.mnuProject->title(), "Projekt");
  EXPECT_EQ(host.toolBars, QList<QToolBar*>{commands.tbrProject});
  EXPECT_EQ(host.editorActions, QList<QAction*>{commands.tbtProjectAdd});
  EXPECT_EQ(host.title, qMakePair(QStringLiteral("Wox"), false));
  EXPECT_FALSE(commands.tbtProjectRemove->isEnabled());

  // A file added shows in the tree; the title gets the modified mark.
  project.Root()->AddFile("a.txt", path.toStdString());
  commands.RefreshProjectTree();
  QTreeWidgetItem* top = commands.trvProject->topLevelItem(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->childCount(), 1);
  EXPECT_EQ(top->child(0)->text(0), "a.txt");
  EXPECT_EQ(host.title, qMakePair(QStringLiteral("Wox – nový projekt[*]"), true));

  // Opening the selected file asks the host; the buttons follow the selection.
  commands.trvProject->setCurrentItem(top->child(0));
  top->child(0)->setSelected(true);
  EXPECT_TRUE(commands.tbtProjectRemove->isEnabled());
  commands.CmdPOpen();
  EXPECT_EQ(host.opened, QStringList{path});

  // The project functions take the commands from their context; the hooks run in the host.
  BuiltinList list;
  AddProjectBuiltins(list, &commands);
  RegisterHostBuiltins(host.GetInterpreter(), list);
  EXPECT_EQ(host.Eval("(car (cdr (car (cdr (cdr (cdr (cdr (car (cdr (project-get))))))))))"), "\"a.txt\"");
  // Saving and opening run the project's hooks in the host: project-on-save looked up loudly,
  // project-on-open quietly, and only after a load that worked.
  const QString file = dir.filePath("p.wox");
  ASSERT_TRUE(commands.SaveProject(file));
  EXPECT_EQ(host.console.mid(host.console.size() - 2), (QStringList{"Symbol not found!", "project-on-save"}));
  QStringList messages;
  project.OnMessage = [&](const std::string& text) { messages << QString::fromStdString(text); };
  EXPECT_FALSE(commands.OpenProject(dir.filePath("missing.wox")));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(host.hooksCalled.contains("project-on-open"));
  EXPECT_TRUE(commands.OpenProject(file));
  EXPECT_EQ(host.hooksCalled, QStringList{"project-on-open"});
  EXPECT_EQ(host.consoleBatch, 0);  // every console batch the loads began has ended
  EXPECT_EQ(host.title, qMakePair(QStringLiteral("Wox – p.wox[*]"), false));
  EXPECT_TRUE(host.errors.isEmpty());
}

}  // namespace
