// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the project tree: Delete removes the selected item (asking as the options say), Enter
// opens a file or opens and closes a folder, F2 renames the item in place.
#include "project/projectcommands.h"
#include "project/projecttree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

class ProjectTreeKeys : public QObject {
public:
  ProjectTreeKeys(TProjectCommands* commands, TProjectTree* tree) : QObject(tree), commands(commands), tree(tree) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QTreeWidget* view = tree->Tree();
    QTreeWidgetItem* node = tree->Selected();
    if (!node) return false;
    // A key the in-place editor passed on (its Enter ends the edit) belongs to the edit, not to
    // the item: opening the file would take the focus, and the next key would edit the document.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != view && view->isAncestorOf(focus)) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
      case Qt::Key_Delete:
        commands->CmdPRemove();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (NodeFile(node))
          commands->CmdPOpen();
        else
          node->setExpanded(!node->isExpanded());
        return true;
      case Qt::Key_F2:
        view->editItem(node, 0);
        return true;
      default:
        return false;
    }
  }

private:
  TProjectCommands* commands;
  TProjectTree* tree;
};

}  // namespace

void InstallProjectTreeKeys(TProjectCommands* commands, TProjectTree* tree) {
  tree->Tree()->installEventFilter(new ProjectTreeKeys(commands, tree));
}
