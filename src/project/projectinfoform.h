// SPDX-License-Identifier: GPL-3.0-or-later
// Project properties dialog: the project's property box as a list of names and values.
#pragma once

#include <QDialog>

#include "project/project.h"

struct LISP_Object;
class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmEditProp;

class TfrmProjectInfo : public QDialog {
  Q_OBJECT
public:
  TfrmProjectInfo(TfrmEditProp* editor, QWidget* parent = nullptr);
  ~TfrmProjectInfo() override;

  // Fills the list from the project's box and shows the dialog. A box holding an entry
  // that is not a name string with a value cannot be shown: false, nothing shown.
  bool EditProperties(TProject& project);
  // The filling alone (also used by EditProperties); false for such a box.
  bool Fill(LISP_Object* box);

  // Every change goes to the box at once.
  void CmdEditProp();     // the selected row, through the property editor
  void CmdSetProp();      // a new or replaced property, through the property editor
  void CmdRemoveProp();   // the selected row
  void pmnPropPopup();    // enabling of the pop-up's items and of the buttons

  QTreeWidget* lsvProperities;
  QMenu* pmnProp;
  QAction *pmnPropEdit, *pmnPropSet, *pmnPropRemove;
  // The pop-up's commands as buttons too, so that an empty table shows how to fill it.
  QPushButton *btnAdd, *btnEdit, *btnRemove;
  QPushButton* btnOK;
  LISP_Object* PropBox = nullptr;   // the project's box; no reference of its own

  // The row's entry, the list of name and value inside the box.
  static LISP_Object* RowEntry(const QTreeWidgetItem* row);

private:
  void AddRow(LISP_Object* entry);
  void ShowRow(QTreeWidgetItem* row);
  void DeleteRow(QTreeWidgetItem* row);
  void ClearRows();
  TfrmEditProp* editor;
};
