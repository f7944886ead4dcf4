// SPDX-License-Identifier: GPL-3.0-or-later
// printform.cpp — the print dialog and the print command's set-up of the print component.
#include "editor/printform.h"

#include "editor/print.h"
#include "editor/printersetup.h"
#include "toolkit/dialogservice.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Collects print options in a dialog and passes them to the TEditorPrinter that the dialog owns.
// Of finds or creates the dialog of an owner window, Run shows it, and PrintEditor then does the
// printing as a separate step: pressing OK only closes the dialog. Because dialog and printer live
// on between prints, the ticked boxes and the chosen printer carry over, while PrintEditor sets
// the text options and header afresh each time.
std::function<int(TfrmPrint&)> TfrmPrint::ExecOverride;

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent), sepPrint(std::make_unique<TEditorPrinter>()) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Vytisknout"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  grbPrint = new QGroupBox(QStringLiteral("Tisk"));
  cseCopy = new QSpinBox;
  cseCopy->setRange(1, 65536);
  cseCopy->setValue(1);
  chbSyntax = new QCheckBox(QStringLiteral("Zvýrazňovat syntaxi"));
  chbBaW = new QCheckBox(QStringLiteral("Černobílý tisk"));
  chbPrintSelection = new QCheckBox(QStringLiteral("Tisknout z výběru"));
  chbPrintLineNumbers = new QCheckBox(QStringLiteral("Tisknout čísla řádků"));
  auto* form = new QFormLayout(grbPrint);
  form->addRow(QStringLiteral("Počet kopií:"), cseCopy);
  for (QCheckBox* c : {chbSyntax, chbBaW, chbPrintSelection, chbPrintLineNumbers}) form->addRow(c);

  btnOK = new QPushButton(QStringLiteral("OK"));
  btnCancel = new QPushButton(QStringLiteral("Storno"));
  btnSetupPrinter = new QPushButton(QStringLiteral("Tiskárna..."));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSetupPrinter, &QPushButton::clicked, this, &TfrmPrint::CmdSetupPrinter);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {btnOK, btnCancel, btnSetupPrinter}) buttons->addWidget(b);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grbPrint, 1);
  layout->addLayout(buttons);
  // The dialog follows its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumSize(292, 145);
}

// Defined here, where TEditorPrinter is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmPrint::~TfrmPrint() = default;

TfrmPrint& TfrmPrint::Of(QWidget* owner) {
  // Found by the object name set in the constructor, so the two strings must match. A new dialog
  // becomes a child of the owner, which deletes it; the owner must not be null.
  if (auto* dlg = owner->findChild<TfrmPrint*>(QStringLiteral("frmPrint"), Qt::FindDirectChildrenOnly)) return *dlg;
  return *new TfrmPrint(owner);
}

int TfrmPrint::Run() { return ExecOverride ? ExecOverride(*this) : exec(); }

bool TfrmPrint::CmdSetupPrinter() {
  // On screen the set-up works on the print component's own printer, so the choice holds
  // for the next print; scripted and batch services answer it themselves.
  if (dynamic_cast<QtDialogService*>(&DialogService::Current())) {
    // Accepting writes straight into sepPrint, so the choice stays even if the print dialog is
    // cancelled afterwards.
    TfrmPrinterSetup dlg(*sepPrint, this);
    return dlg.exec() == QDialog::Accepted;
  }
  return DialogService::Current().PrinterSetup(this);
}

bool TfrmPrint::PrintEditor(EditComponent& component, const QString& caption) {
  TEditorPrinter& p = *sepPrint;
  // The printer is reused, so without clearing, a second print would carry four header lines
  // instead of two.
  p.Header.clear();
  p.Header.push_back({QStringLiteral("$TITLE$"), Qt::AlignLeft, 1});
  p.Header.push_back({QStringLiteral("$PAGENUM$/$PAGECOUNT$"), Qt::AlignRight, 1});
  p.Copies = cseCopy->value();
  p.Highlight = chbSyntax->isChecked();
  p.LineNumbers = chbPrintLineNumbers->isChecked();
  p.SelectedOnly = chbPrintSelection->isChecked();
  p.Colors = !chbBaW->isChecked();  // "Černobílý tisk" ticked prints black on white
  p.Title = caption;
  p.DocTitle = caption;

  // With no printer to print to, the job goes into a PDF file chosen for it.
  const bool askFile = !PrinterHasTarget(p);
  // The answer is kept in askFile because PrinterHasTarget would say yes once the file name below
  // is set.
  if (askFile) {
    FileDialogRequest req;
    req.title = QStringLiteral("Tisk do souboru");
    req.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
    // Only the last suffix is replaced: a caption ending in "dir/a.b.lsp" suggests "a.b.pdf".
    req.fileName = QFileInfo(caption).completeBaseName() + QStringLiteral(".pdf");
    req.defaultSuffix = QStringLiteral("pdf");
    const QString file = DialogService::Current().SaveFile(this, req);
    // Cancelling returns false as a failed print does, but without the error box.
    if (file.isEmpty()) return false;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
  }
  const bool ok = p.Print(component);
  // The file was chosen for this job only. A name left in the printer would count as a target, and
  // the next print would go to the same file without asking.
  if (askFile) p.setOutputFileName(QString());
  if (!ok) DialogService::Current().Error(this, QStringLiteral("Tisk se nezdařil."));
  return ok;
}
