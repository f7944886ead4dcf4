// SPDX-License-Identifier: GPL-3.0-or-later
// printersetup.h — the printer set-up dialog: which printer (or a PDF file), paper and orientation.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QPrinter;

class TfrmPrinterSetup : public QDialog {
  Q_OBJECT
 public:
  // Shows the printer's current set-up; Apply() writes the controls back into it.
  explicit TfrmPrinterSetup(QPrinter& printer, QWidget* parent = nullptr);
  void Apply();

  // The entry of the printer list that stands for printing into a PDF file.
  static QString PdfEntry();

  QComboBox* cmbPrinter;
  QLineEdit* edtFile;
  QPushButton* btnBrowse;
  QComboBox* cmbPaper;
  QRadioButton *rbtPortrait, *rbtLandscape;
  QPushButton *btnOK, *btnCancel;

 private:
  void UpdateFileControls();
  void Browse();
  QPrinter& printer_;
};

// Whether the printer has somewhere to print to: an installed printer, or a PDF file name.
bool PrinterHasTarget(const QPrinter& printer);
