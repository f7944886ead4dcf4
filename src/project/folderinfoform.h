// SPDX-License-Identifier: GPL-3.0-or-later
// Folder dialog: the name of a new folder or of an existing one.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmFolderInfo : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFolderInfo(QWidget* parent = nullptr);

  // Shows the dialog with this caption and name; true on OK, the name then in edtName.
  bool Execute(const QString& caption, const QString& name);

  QLineEdit* edtName;
  QPushButton *btnOK, *btnCancel;
};
