// SPDX-License-Identifier: GPL-3.0-or-later
// Folder dialog.
#include "project/folderinfoform.h"
#include "toolkit/dialogbuttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// Asks for a folder's name: Execute loads the caption and the current name and runs the dialog
// modally, and after OK the caller reads the entry from edtName.
TfrmFolderInfo::TfrmFolderInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFolderInfo"));
  setWindowTitle(QStringLiteral("Vlastnosti složky"));
  edtName = new QLineEdit(this);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Jméno:"), edtName);
  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel);
  form->addRow(buttons);
  setMinimumWidth(320);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmFolderInfo::Execute(const QString& caption, const QString& name) {
  setWindowTitle(caption);
  edtName->setText(name);
  // With the text selected and focused, the first key typed replaces the old name. A reused dialog
  // may have left the focus elsewhere.
  edtName->selectAll();
  edtName->setFocus();
  return exec() == QDialog::Accepted;
}
