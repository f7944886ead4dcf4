// SPDX-License-Identifier: GPL-3.0-or-later
// Project tree: nodes, sort rule, filling from the model, renaming, expanding, drag and drop.
#include "project/projecttree.h"

#include <algorithm>

#include "project/projectstate.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMultiHash>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstring>
#include <exception>
#include <functional>

namespace {

QIcon Picture(int index) {
  // Looked up once: asking the style for every node of a large project costs seconds.
  static const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
  static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  return index == ProjectFolderPicture ? folder : file;
}

QString Label(const std::string& name) { return QString::fromStdString(name); }

// Calls fn for every node of the tree, depth first.
void ForEachNode(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& fn) {
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
    fn(node);
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
}

// Label edits go to the model instead of straight into the node's text.
class TProjectTreeDelegate : public QStyledItemDelegate {
public:
  // Owned by the view, which may outlive the tree's controller.
  TProjectTreeDelegate(TProjectTree* owner, QTreeWidget* view) : QStyledItemDelegate(view), owner(owner) {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* node = owner ? owner->Tree()->itemFromIndex(index) : nullptr;
    if (!line || !node) return;
    // An exception may not cross the view's editing code: report it here.
    try {
      owner->Rename(node, line->text());
    } catch (const std::exception& e) {
      emit owner->renameRefused(QString::fromUtf8(e.what()));
    }
  }
private:
  QPointer<TProjectTree> owner;
};

}  // namespace

namespace {
// Nodes by the item they show (a project has one tree, but windows come and go).
// Never destroyed: a node freed during exit must still find it.
QMultiHash<const TProjectItem*, TProjectNode*>& NodeIndex() {
  static auto* index = new QMultiHash<const TProjectItem*, TProjectNode*>;
  return *index;
}
}  // namespace

TProjectNode::TProjectNode(TProjectItem* item) : QTreeWidgetItem(UserType) { SetItem(item); }

TProjectNode::~TProjectNode() { SetItem(nullptr); }

void TProjectNode::SetItem(TProjectItem* item) {
  if (item == FItem) return;
  if (FItem) NodeIndex().remove(FItem, this);
  FItem = item;
  if (FItem) NodeIndex().insert(FItem, this);
}

void TProjectNode::Forget(const TProjectItem* item) {
  for (TProjectNode* node : NodeIndex().values(item)) node->FItem = nullptr;
  NodeIndex().remove(item);
}

int TProjectNode::ProjectCompare(const QTreeWidgetItem* n1, const QTreeWidgetItem* n2) {
  TProjectItem* i1 = NodeItem(n1);
  TProjectItem* i2 = NodeItem(n2);
  if (!i1 || !i2) return 0;
  if (i1->Kind != i2->Kind) return i1->Kind == pkFolder ? -1 : 1;
  QByteArray t1 = n1->text(0).toLower().toUtf8(), t2 = n2->text(0).toLower().toUtf8();
  int c = std::strcmp(t1.constData(), t2.constData());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TProjectItem* NodeItem(const QTreeWidgetItem* node) {
  if (!node || node->type() != QTreeWidgetItem::UserType) return nullptr;
  return static_cast<const TProjectNode*>(node)->Item();
}

namespace {
// Builds the nodes below `node` while they are not yet in a view: adding a detached subtree costs
// the view one notification, where adding node by node to a shown tree costs one per node.
void BuildChildren(TProjectFolder* folder, QTreeWidgetItem* node) {
  QList<QTreeWidgetItem*> children;
  for (TProjectFile* f = folder->FirstFile(); f; f = f->NextFile()) {
    auto* child = new TProjectNode(&f->Item);
    child->setText(0, Label(f->Name()));
    ShowFileState(child, f);
    child->setFlags(child->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    children.append(child);
  }
  for (TProjectFolder* sub = folder->FirstFolder(); sub; sub = sub->NextFolder()) {
    auto* child = new TProjectNode(&sub->Item);
    child->setText(0, Label(sub->Name()));
    child->setIcon(0, Picture(ProjectFolderPicture));
    child->setFlags(child->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    BuildChildren(sub, child);
    children.append(child);
  }
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return TProjectNode::ProjectCompare(a, b) < 0;
  });
  node->addChildren(children);
}

// Expanded state can only be set once the nodes are in the view.
void ApplyExpanded(QTreeWidgetItem* node) {
  if (TProjectFolder* folder = NodeFolder(node)) {
    // Setting the state fires the expanded/collapsed handlers, which copy it back unchanged.
    const bool expanded = folder->Expanded;
    for (int i = 0; i < node->childCount(); ++i) ApplyExpanded(node->child(i));
    node->setExpanded(expanded);
  }
}
}  // namespace

void FillTree(const TProject& project, QTreeWidget* tree) {
  if (!tree) return;
  tree->setUpdatesEnabled(false);
  tree->clear();
  auto* top = new TProjectNode(&project.Root()->Item);
  top->setText(0, QStringLiteral("root"));
  FillNode(project.Root(), top);
  tree->addTopLevelItem(top);
  ApplyExpanded(top);
  tree->setUpdatesEnabled(true);
}

void FillNode(TProjectFolder* folder, QTreeWidgetItem* node) {
  if (!folder || !node) return;
  node->setText(0, Label(folder->Name()));
  if (node->type() == QTreeWidgetItem::UserType) static_cast<TProjectNode*>(node)->SetItem(&folder->Item);
  qDeleteAll(node->takeChildren());
  node->setIcon(0, Picture(ProjectFolderPicture));
  node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  // Build the children detached, then hand them over in one go.
  QTreeWidgetItem holder;
  BuildChildren(folder, &holder);
  node->addChildren(holder.takeChildren());
  if (node->treeWidget()) ApplyExpanded(node);
}

// ---------------------------------------------------------------- TProjectTree

TProjectTree::TProjectTree(QTreeWidget* tree, TProject* project, QObject* parent)
    : QObject(parent), tree(tree), project(project) {
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tree->setItemDelegate(new TProjectTreeDelegate(this, tree));
  tree->setSortingEnabled(true);
  tree->sortByColumn(0, Qt::AscendingOrder);
  tree->setDragEnabled(true);
  tree->setAcceptDrops(true);
  tree->setDragDropMode(QAbstractItemView::DragDrop);
  tree->setDefaultDropAction(Qt::CopyAction);
  tree->viewport()->installEventFilter(this);

  connect(tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* node) {
    if (TProjectFolder* f = NodeFolder(node)) f->Expanded = true;
  });
  connect(tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* node) {
    if (TProjectFolder* f = NodeFolder(node)) f->Expanded = false;
  });
  connect(tree, &QTreeWidget::currentItemChanged, this, &TProjectTree::selectionChanged);
  connect(tree, &QTreeWidget::itemSelectionChanged, this, &TProjectTree::selectionChanged);
  project->AddListener(this);
}

TProjectTree::~TProjectTree() {
  if (project) project->RemoveListener(this);
}

QTreeWidgetItem* TProjectTree::Selected() const {
  QTreeWidgetItem* node = tree->currentItem();
  return node && node->isSelected() ? node : nullptr;
}

bool TProjectTree::CanDropOn(const QTreeWidgetItem* target) const {
  QTreeWidgetItem* dragged = Selected();
  if (!target || !dragged) return false;
  for (const QTreeWidgetItem* n = target; n; n = n->parent())
    if (n == dragged) return false;
  return true;
}

void TProjectTree::DropOn(QTreeWidgetItem* target) {
  if (!CanDropOn(target)) return;
  QTreeWidgetItem* dragged = Selected();
  QTreeWidgetItem* targetNode = NodeFolder(target) ? target : target->parent();
  TProjectFolder* folder = NodeFolder(targetNode);
  TProjectItem* item = NodeItem(dragged);
  if (!folder || !item || !dragged->parent()) return;
  if (TProjectFolder* moved = item->AsFolder()) {
    // The nodes said the target is not below the folder; should the model say otherwise,
    // nothing moves (unlinked first, the folder would be lost when InsertFolder refuses).
    if (moved->Contains(folder)) return;
    moved->Unlink();
    folder->InsertFolder(moved);
  } else if (TProjectFile* moved = item->AsFile()) {
    moved->Unlink();
    folder->InsertFile(moved);
  }
  QTreeWidgetItem* from = dragged->parent();
  // Moving the node would end its editor and selection: take it out and put it back.
  from->removeChild(dragged);
  targetNode->addChild(dragged);
  if (TProjectFolder* f = NodeFolder(dragged)) dragged->setExpanded(f->Expanded);
  Resort();
  tree->setCurrentItem(dragged);
}

void TProjectTree::Rename(QTreeWidgetItem* node, const QString& text) {
  TProjectItem* item = NodeItem(node);
  if (!item) return;
  if (TProjectFolder* f = item->AsFolder()) {
    f->SetName(text.toStdString());
    node->setText(0, Label(f->Name()));
  } else if (TProjectFile* f = item->AsFile()) {
    node->setText(0, Label(f->Name()));   // shown again should the name be refused
    f->SetName(text.toStdString());
    node->setText(0, Label(f->Name()));
  }
  Resort();
}

void TProjectTree::Resort() { tree->sortItems(0, Qt::AscendingOrder); }

void TProjectTree::ProjectItemDestroying(TProjectItem* item) { TProjectNode::Forget(item); }

void TProjectTree::ProjectContentReleasing() {
  ForEachNode(tree, [](QTreeWidgetItem* node) {
    if (node->type() == QTreeWidgetItem::UserType) static_cast<TProjectNode*>(node)->SetItem(nullptr);
  });
}

// Drags are handled here rather than by the view: the view would move or remove
// rows of its own model, while the tree must follow the project.
bool TProjectTree::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tree->viewport()) return false;
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto* e = static_cast<QDropEvent*>(event);
    QTreeWidgetItem* target = tree->itemAt(e->position().toPoint());
    if (e->source() == tree && CanDropOn(target)) {
      e->setDropAction(Qt::CopyAction);
      e->accept();
    } else {
      e->ignore();
    }
    if (event->type() == QEvent::DragEnter && e->source() == tree) e->accept();  // keep receiving moves
    return true;
  }
  case QEvent::Drop: {
    auto* e = static_cast<QDropEvent*>(event);
    QTreeWidgetItem* target = tree->itemAt(e->position().toPoint());
    if (e->source() == tree && CanDropOn(target)) {
      // Reported as a copy so that the view does not delete the dragged row afterwards.
      e->setDropAction(Qt::CopyAction);
      e->accept();
      DropOn(target);
    } else {
      e->ignore();
    }
    return true;
  }
  default:
    return false;
  }
}
