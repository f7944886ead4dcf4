// Folder dialog.
#include "project/folderinfoform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmFolderInfo::TfrmFolderInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFolderInfo"));
  setWindowTitle(QStringLiteral("Vlastnosti složky"));
  edtName = new QLineEdit(this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Storno"), this);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Jméno:"), edtName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  form->addRow(buttons);
  setMinimumWidth(320);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmFolderInfo::Execute(const QString& caption, const QString& name) {
  setWindowTitle(caption);
  edtName->setText(name);
  edtName->selectAll();
  edtName->setFocus();
  return exec() == QDialog::Accepted;
}
