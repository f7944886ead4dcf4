// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hledat v souborech" dialog: what to find (and what to put in its place), where, which files.
#pragma once

#include <QDialog>

#include "app/findinfiles.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFindInFiles : public QDialog {
  Q_OBJECT
 public:
  // `hasProject`: the project's files may be chosen instead of a folder.
  TfrmFindInFiles(QWidget* parent, bool hasProject);

  TFindInFilesRequest Request() const;
  void SetRequest(const TFindInFilesRequest& request);

  QLineEdit *edtText = nullptr, *edtReplace = nullptr, *edtFolder = nullptr, *edtFilter = nullptr;
  QCheckBox *chbCase = nullptr, *chbWord = nullptr, *chbRegex = nullptr, *chbReplace = nullptr;
  QRadioButton *rbtFolder = nullptr, *rbtProject = nullptr;
  QPushButton *btnBrowse = nullptr, *btnOk = nullptr, *btnCancel = nullptr;

 private:
  void Browse();
  void UpdateEnabled();
};
