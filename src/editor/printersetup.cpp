// SPDX-License-Identifier: GPL-3.0-or-later
// printersetup.cpp — the printer set-up dialog on the print component's printer.
#include "editor/printersetup.h"

#include "toolkit/dialogservice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Copies a QPrinter's state into a dialog's controls and writes it back when the user confirms.
// The constructor reads the output, paper and orientation from the printer, and Apply sends them
// the other way, so the printer stays untouched until OK. The entry text from PdfEntry links the
// parts: the list, the enabling of the file controls and Apply all compare against it to tell PDF
// output from a real printer. PrinterHasTarget stands apart and tests a printer after set-up.
const QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                         QPageSize::Legal};
}

QString TfrmPrinterSetup::PdfEntry() { return QStringLiteral("Tisk do souboru (PDF)"); }

// For PDF output only the presence of a file name counts, not whether it can be written. Otherwise
// the name must still belong to an installed printer: printerInfo gives a null record for one that
// has been removed.
bool PrinterHasTarget(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty() && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

TfrmPrinterSetup::TfrmPrinterSetup(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer) {
  setWindowTitle(QStringLiteral("Nastavení tiskárny"));

  cmbPrinter = new QComboBox;
  cmbPrinter->addItems(QPrinterInfo::availablePrinterNames());
  cmbPrinter->addItem(PdfEntry());
  // A printer without a name also counts as PDF. That entry was added last, so with two installed
  // printers the count is 3 and index 2 is selected. A named printer that is not in the list falls
  // back to the first entry.
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty();
  const int current = pdf ? cmbPrinter->count() - 1 : cmbPrinter->findText(printer.printerName());
  cmbPrinter->setCurrentIndex(current < 0 ? 0 : current);

  edtFile = new QLineEdit(printer.outputFileName());
  edtFile->setMinimumWidth(260);
  btnBrowse = new QPushButton(QStringLiteral("&Procházet..."));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtFile, 1);
  fileRow->addWidget(btnBrowse);

  cmbPaper = new QComboBox;
  // The page size id travels as an int in the item's data, so the lookup below and Apply do not
  // depend on the displayed name. An id outside kPapers is not found and the list starts on A4.
  for (QPageSize::PageSizeId id : kPapers) cmbPaper->addItem(QPageSize::name(id), int(id));
  const int paper = cmbPaper->findData(int(printer.pageLayout().pageSize().id()));
  cmbPaper->setCurrentIndex(paper < 0 ? 0 : paper);

  // Both buttons end up with the dialog as parent, where Qt makes them exclude each other, so
  // Apply needs to look at only one of them.
  rbtPortrait = new QRadioButton(QStringLiteral("Na &výšku"));
  rbtLandscape = new QRadioButton(QStringLiteral("Na &šířku"));
  (printer.pageLayout().orientation() == QPageLayout::Landscape ? rbtLandscape : rbtPortrait)->setChecked(true);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(rbtPortrait);
  orientation->addWidget(rbtLandscape);
  orientation->addStretch();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Tiskárna:"), cmbPrinter);
  // A row holding a layout gets a label without a buddy, which would show the '&' as text.
  auto* fileLabel = new QLabel(QStringLiteral("&Soubor:"));
  fileLabel->setBuddy(edtFile);
  form->addRow(fileLabel, fileRow);
  form->addRow(QStringLiteral("P&apír:"), cmbPaper);
  form->addRow(QStringLiteral("Orientace:"), orientation);

  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnCancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  btnOK->setDefault(true);
  // Apply runs before accept, so the printer is already set up when exec() returns Accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Apply(); accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmPrinterSetup::Browse);
  connect(cmbPrinter, &QComboBox::currentIndexChanged, this, &TfrmPrinterSetup::UpdateFileControls);

  // Installing the layout makes the dialog the parent of the controls created above without one,
  // and so their owner.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // The index was chosen before the signal was connected, so the initial enabled state has to be
  // set by hand.
  UpdateFileControls();
  cmbPrinter->setFocus();
}

void TfrmPrinterSetup::UpdateFileControls() {
  const bool pdf = cmbPrinter->currentText() == PdfEntry();
  edtFile->setEnabled(pdf);
  btnBrowse->setEnabled(pdf);
}

void TfrmPrinterSetup::Browse() {
  FileDialogRequest req;
  req.title = QStringLiteral("Tisk do souboru");
  req.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
  req.fileName = edtFile->text();
  req.defaultSuffix = QStringLiteral("pdf");
  const QString name = DialogService::Current().SaveFile(this, req);
  // An empty answer means nothing was chosen; the name already typed stays.
  if (!name.isEmpty()) edtFile->setText(name);
}

void TfrmPrinterSetup::Apply() {
  if (cmbPrinter->currentText() == PdfEntry()) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(edtFile->text().trimmed());  // empty: the file is asked for at each print
  } else {
    // The file name is cleared first, because one left over from PDF output would keep a native
    // printer printing to a file.
    printer_.setOutputFileName(QString());
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(cmbPrinter->currentText());
  }
  printer_.setPageSize(QPageSize(QPageSize::PageSizeId(cmbPaper->currentData().toInt())));
  printer_.setPageOrientation(rbtLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}
