// SPDX-License-Identifier: GPL-3.0-or-later
// Project properties dialog.
#include "project/projectinfoform.h"

#include "lisp/lisp.h"
#include "project/editpropform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Shows a project's properties as rows of name and value and edits them in place. The property box
// is a cons whose car is the list of entries, each of the form (name value). Fill makes one row
// per entry, and the edit, set and remove commands change the Lisp cells first and the row
// afterwards. Rows and box share those cells, so every change reaches the project at once and OK
// merely closes the dialog. PropBox is set only while EditProperties has the dialog open.
constexpr int EntryRole = Qt::UserRole;

bool IsString(LISP_Object* o) { return o && o->type == LISP_STRING; }
// Expects a string object; Fill checks each name with IsString before a row is made from it.
QString Text(LISP_Object* string) { return QString::fromUtf8(string->data.text); }
}  // namespace

// The editor is used but not owned: the destructor leaves it alone, and it must exist whenever a
// command here runs.
TfrmProjectInfo::TfrmProjectInfo(TfrmEditProp* editor, QWidget* parent) : QDialog(parent), editor(editor) {
  setObjectName(QStringLiteral("frmProjectInfo"));
  setWindowTitle(QStringLiteral("Vlastnosti projektu"));
  lsvProperities = new QTreeWidget(this);
  lsvProperities->setObjectName(QStringLiteral("lsvProperities"));
  lsvProperities->setRootIsDecorated(false);
  lsvProperities->setColumnCount(2);
  lsvProperities->setHeaderLabels({QStringLiteral("Název vlastnosti"), QStringLiteral("Hodnota")});
  lsvProperities->header()->resizeSection(0, 160);
  // With sorting on, a row may move when its text changes, so the commands hold on to row pointers
  // and not to row numbers.
  lsvProperities->setSortingEnabled(true);
  lsvProperities->sortByColumn(0, Qt::AscendingOrder);
  lsvProperities->setContextMenuPolicy(Qt::CustomContextMenu);

  pmnProp = new QMenu(this);
  pmnPropEdit = pmnProp->addAction(QStringLiteral("Upravit..."), this, &TfrmProjectInfo::CmdEditProp);
  QFont bold = pmnPropEdit->font();
  bold.setBold(true);
  pmnPropEdit->setFont(bold);   // the default item
  pmnProp->setDefaultAction(pmnPropEdit);
  // A double click on a row edits it, as the default item of its menu says.
  connect(lsvProperities, &QTreeWidget::itemDoubleClicked, this, [this] { CmdEditProp(); });
  pmnProp->addSeparator();
  pmnPropSet = pmnProp->addAction(QStringLiteral("Nastavit..."), this, &TfrmProjectInfo::CmdSetProp);
  pmnPropRemove = pmnProp->addAction(QStringLiteral("Odstranit"), this, &TfrmProjectInfo::CmdRemoveProp);
  connect(pmnProp, &QMenu::aboutToShow, this, &TfrmProjectInfo::pmnPropPopup);
  connect(lsvProperities, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnProp->exec(lsvProperities->viewport()->mapToGlobal(pos)); });

  btnAdd = new QPushButton(QStringLiteral("&Přidat..."), this);
  btnEdit = new QPushButton(QStringLiteral("&Upravit..."), this);
  btnRemove = new QPushButton(QStringLiteral("&Odstranit"), this);
  for (QPushButton* b : {btnAdd, btnEdit, btnRemove}) b->setAutoDefault(false);  // Enter stays OK's
  connect(btnAdd, &QPushButton::clicked, this, &TfrmProjectInfo::CmdSetProp);
  connect(btnEdit, &QPushButton::clicked, this, &TfrmProjectInfo::CmdEditProp);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmProjectInfo::CmdRemoveProp);
  // Both signals are needed, because pmnPropPopup looks at the current item and at its selection,
  // and either can change without the other.
  connect(lsvProperities, &QTreeWidget::itemSelectionChanged, this, &TfrmProjectInfo::pmnPropPopup);
  connect(lsvProperities, &QTreeWidget::currentItemChanged, this, &TfrmProjectInfo::pmnPropPopup);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnEdit);
  buttons->addWidget(btnRemove);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lsvProperities, 1);
  layout->addLayout(buttons);
  resize(480, 320);
}

// Deleting a tree item does not release the Lisp reference stored in it, so the rows are cleared
// here, while the view still exists.
TfrmProjectInfo::~TfrmProjectInfo() { ClearRows(); }

// The pointer is borrowed from the row, so callers do not release it. A null row gives null, which
// lets the commands pass currentItem() unchecked.
LISP_Object* TfrmProjectInfo::RowEntry(const QTreeWidgetItem* row) {
  return row ? static_cast<LISP_Object*>(row->data(0, EntryRole).value<void*>()) : nullptr;
}

// Each row holds a reference to its entry, so a row never points at a released list.
void TfrmProjectInfo::AddRow(LISP_Object* entry) {
  auto* row = new QTreeWidgetItem;
  row->setData(0, EntryRole, QVariant::fromValue<void*>(LISP_AddRef(entry)));
  // The texts are set before the row is added, so the sorted view can place it by its name.
  ShowRow(row);
  lsvProperities->addTopLevelItem(row);
}

// For an entry ("width" 80) the first column shows width and the second the printed form of 80.
// Nothing is checked here; the entry must have both elements.
void TfrmProjectInfo::ShowRow(QTreeWidgetItem* row) {
  LISP_Object* entry = RowEntry(row);
  row->setText(0, Text(LISP_Car(entry)));
  row->setText(1, QString::fromStdString(LISP_ToString(LISP_Car(LISP_Cdr(entry)))));
}

// The reference is released first, since it can be reached only through the row. Deleting the item
// also takes it out of the view.
void TfrmProjectInfo::DeleteRow(QTreeWidgetItem* row) {
  LISP_Release(RowEntry(row));
  delete row;
}

void TfrmProjectInfo::ClearRows() {
  while (lsvProperities->topLevelItemCount() > 0) DeleteRow(lsvProperities->topLevelItem(0));
}

// An empty list is valid and gives no rows. The first malformed entry ends the loop with false;
// rows added before it stay, with their references, until the next ClearRows.
bool TfrmProjectInfo::Fill(LISP_Object* box) {
  lsvProperities->setUpdatesEnabled(false);
  ClearRows();
  // A script can close the entry list into a ring: such a list has no last row.
  bool ok = box && box->type == LISP_CONS && LISP_ListLength(LISP_Car(box)) >= 0;
  for (LISP_Object* p = ok ? LISP_Car(box) : nullptr; ok && p != LISP_NIL; p = LISP_Cdr(p)) {
    LISP_Object* entry = p->type == LISP_CONS ? LISP_Car(p) : nullptr;
    // These are the conditions ShowRow relies on: a string as name and a second cell that holds
    // the value.
    ok = entry && entry->type == LISP_CONS && IsString(LISP_Car(entry)) && LISP_Cdr(entry)->type == LISP_CONS;
    if (ok) AddRow(entry);
  }
  lsvProperities->setUpdatesEnabled(true);
  pmnPropPopup();
  return ok;
}

// False means that the property list was malformed and the dialog was not shown.
bool TfrmProjectInfo::EditProperties(TProject& project) {
  if (!Fill(project.Properties())) return false;
  PropBox = project.Properties();
  // The result is not looked at, because closing the dialog in any way keeps the changes already
  // made.
  exec();
  ClearRows();   // the rows' references go with the dialog's use
  PropBox = nullptr;
  return true;
}

// Serves the menu and the buttons alike. Qt can keep an item current after it was deselected, so
// being current is not enough.
void TfrmProjectInfo::pmnPropPopup() {
  const bool row = lsvProperities->currentItem() && lsvProperities->currentItem()->isSelected();
  pmnPropEdit->setEnabled(row);
  pmnPropRemove->setEnabled(row);
  pmnPropSet->setEnabled(true);
  btnEdit->setEnabled(row);
  btnRemove->setEnabled(row);
}

void TfrmProjectInfo::CmdEditProp() {
  QTreeWidgetItem* row = lsvProperities->currentItem();
  LISP_Object* entry = RowEntry(row);
  if (!entry) return;
  editor->SetValue(LISP_Car(LISP_Cdr(entry)));
  editor->edtPropName->setText(row->text(0));
  // Cancelling, or an editor without a value, leaves the entry untouched.
  if (editor->exec() != QDialog::Accepted || !editor->Value()) return;
  // The name is created before anything is changed, so a failure here cannot leave the entry half
  // edited.
  LISP_Object* name = LISP_MakeString(editor->edtPropName->text().toUtf8().constData());
  if (!name) return;
  LISP_SetCar(entry, name);
  // Gives up the reference from LISP_MakeString; the entry keeps the name alive from here on.
  LISP_Release(name);
  LISP_SetCar(LISP_Cdr(entry), editor->Value());
  ShowRow(row);
}

void TfrmProjectInfo::CmdSetProp() {
  editor->ClearText();
  editor->edtPropName->setText(QString());
  if (editor->exec() != QDialog::Accepted || !editor->Value() || !PropBox) return;
  const QString name = editor->edtPropName->text();
  if (!LISP_PropSet(PropBox, name.toUtf8().constData(), editor->Value())) return;
  // LISP_PropSet has already stored the value; the search only decides whether a shown row is
  // refreshed or a new one is added.
  for (int i = 0; i < lsvProperities->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lsvProperities->topLevelItem(i);
    if (row->text(0) == name) {
      LISP_SetCar(LISP_Cdr(RowEntry(row)), editor->Value());
      ShowRow(row);
      return;
    }
  }
  // No row has this name, so the entry is new. It is taken from the front of the list, which
  // relies on LISP_PropSet putting new entries there.
  AddRow(LISP_Car(LISP_Car(PropBox)));
}

// The row's own entry is taken out of the box: with two entries of one name, removing
// by name could take the other one and leave this row pointing at a removed entry.
void TfrmProjectInfo::CmdRemoveProp() {
  QTreeWidgetItem* row = lsvProperities->currentItem();
  LISP_Object* entry = RowEntry(row);
  if (!entry || !PropBox) return;
  LISP_Object* prev = nullptr;
  for (LISP_Object* p = LISP_Car(PropBox); p && p->type == LISP_CONS; prev = p, p = LISP_Cdr(p)) {
    if (LISP_Car(p) != entry) continue;
    // In a list A B C, removing B links A to C; removing A, which has no predecessor, makes the
    // box start at B.
    if (prev) LISP_SetCdr(prev, LISP_Cdr(p));
    else LISP_SetCar(PropBox, LISP_Cdr(p));
    // The relinking may have freed the cell p, so the loop must not step on from it.
    break;
  }
  // Done last: the row's reference kept the entry alive while it was compared and unlinked.
  DeleteRow(row);
}
