// SPDX-License-Identifier: GPL-3.0-or-later
// printform.h — the print dialog: copies and switches, kept from one print to the next.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class EditComponent;
class TEditorPrinter;

class TfrmPrint : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPrint(QWidget* parent = nullptr);
  ~TfrmPrint() override;

  // The dialog of a main window, made on first use and kept with it.
  static TfrmPrint& Of(QWidget* owner);

  // exec(), or ExecOverride when set (tests).
  int Run();
  static std::function<int(TfrmPrint&)> ExecOverride;

  // Sets the print component up from the controls and prints the component's text under
  // the given caption.
  bool PrintEditor(EditComponent& component, const QString& caption);
  // The printer set-up dialog, on the print component's printer.
  bool CmdSetupPrinter();

  QGroupBox* grbPrint;
  QSpinBox* cseCopy;
  QCheckBox *chbSyntax, *chbBaW, *chbPrintSelection, *chbPrintLineNumbers;
  QPushButton *btnOK, *btnCancel, *btnSetupPrinter;
  std::unique_ptr<TEditorPrinter> sepPrint;
};
