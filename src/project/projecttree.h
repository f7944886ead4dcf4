// SPDX-License-Identifier: GPL-3.0-or-later
// Project tree: the tree view's nodes over the project model, its sort rule, filling,
// label editing, expanding and drag and drop.
#pragma once

#include <QObject>
#include <QTreeWidgetItem>

#include "project/project.h"

class QTreeWidget;

// A node of the project tree. Item points at the folder or file it shows; it is
// cleared when that item is released, so a node can outlive its data (for example
// while project-on-open runs before the tree is rebuilt).
class TProjectNode : public QTreeWidgetItem {
public:
  explicit TProjectNode(TProjectItem* item = nullptr);
  ~TProjectNode() override;
  bool operator<(const QTreeWidgetItem& other) const override { return ProjectCompare(this, &other) < 0; }

  // Folders before files; within a kind, labels compared case-insensitively.
  // Nodes without data give no order (0).
  static int ProjectCompare(const QTreeWidgetItem* n1, const QTreeWidgetItem* n2);

  TProjectItem* Item() const { return FItem; }
  void SetItem(TProjectItem* item);
  // Clears the data of every node that shows this item; found through an index, so that
  // destroying a folder of many items does not search the whole tree once per item.
  static void Forget(const TProjectItem* item);

private:
  TProjectItem* FItem = nullptr;
};

enum { ProjectFolderPicture = 0, ProjectFilePicture = 1 };

// The item a node shows, or null (no node, a foreign node, a released item).
TProjectItem* NodeItem(const QTreeWidgetItem* node);
inline TProjectFolder* NodeFolder(const QTreeWidgetItem* node) {
  TProjectItem* item = NodeItem(node);
  return item ? item->AsFolder() : nullptr;
}
inline TProjectFile* NodeFile(const QTreeWidgetItem* node) {
  TProjectItem* item = NodeItem(node);
  return item ? item->AsFile() : nullptr;
}

// Deletes every node and builds the tree anew: one top node for the root folder.
void FillTree(const TProject& project, QTreeWidget* tree);
// Makes `node` show `folder`: label, data, picture, children (files, then child
// folders, each filled the same way) and expanded state. Nothing without either.
void FillNode(TProjectFolder* folder, QTreeWidgetItem* node);

// Binds a tree widget to the project: node settings, the expanded flag of folders,
// in-place renaming, and moving items by drag and drop inside the tree. The tree
// never reaches a released item: it listens to the project and clears the data of
// the nodes whose items go away.
class TProjectTree : public QObject, public TProjectListener {
  Q_OBJECT
public:
  TProjectTree(QTreeWidget* tree, TProject* project, QObject* parent = nullptr);
  ~TProjectTree() override;

  QTreeWidget* Tree() const { return tree; }
  void Refresh() { FillTree(*project, tree); }
  QTreeWidgetItem* Selected() const;
  TProjectItem* SelectedItem() const { return NodeItem(Selected()); }

  // The drag-over test: a node is a drop target unless it is the dragged (selected)
  // node or lies below it.
  bool CanDropOn(const QTreeWidgetItem* target) const;
  // Moves the selected node's item into the target's folder (the target itself, or
  // the folder of a file node). Does nothing for a refused target.
  void DropOn(QTreeWidgetItem* target);
  // An accepted label edit: the item takes the text through its SetName, then the
  // label shows the item's name. A file refuses an empty name with EInvalidName,
  // which is passed on after the label got its old text back.
  void Rename(QTreeWidgetItem* node, const QString& text);

  // Sorts every level again (after moves and renames).
  void Resort();

  // TProjectListener
  void ProjectItemDestroying(TProjectItem* item) override;
  void ProjectContentReleasing() override;

signals:
  void selectionChanged();
  // A label edit the item refused (a file's empty name): why, for the error box.
  void renameRefused(const QString& message);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTreeWidget* tree;
  TProject* project;
};
