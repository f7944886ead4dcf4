// SPDX-License-Identifier: GPL-3.0-or-later
// File dialog: the path and name of a file item, with a file chooser.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmFileInfo : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFileInfo(QWidget* parent = nullptr);

  // Shows the dialog with this caption, name and path; true on OK, the entries then in
  // edtName and edtFile.
  bool Execute(const QString& caption, const QString& name, const QString& path);

  // The "..." button: a chosen file gives its full path and its bare file name.
  void CmdGetFile();

  QLineEdit *edtFile, *edtName;
  QPushButton *btnGetFile, *btnOK, *btnCancel;

private:
  QString autoName;  // the name last filled in from the path
};
