// SPDX-License-Identifier: GPL-3.0-or-later
// File dialog.
#include "project/fileinfoform.h"
#include "toolkit/dialogbuttons.h"

#include "toolkit/dialogservice.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// Asks for a file's path and name and leaves both in the edit fields for the caller. While the
// user types a path, the name follows it until a different name is entered; autoName holds the
// last derived name and so tells the two cases apart. Execute starts each run afresh, and
// CmdGetFile fills both fields from the file chooser.
TfrmFileInfo::TfrmFileInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFileInfo"));
  setWindowTitle(QStringLiteral("Vlastnosti souboru"));
  edtFile = new QLineEdit(this);
  btnGetFile = new QPushButton(QStringLiteral("..."), this);
  // Otherwise Enter could press this button, as push buttons in a dialog are auto-default.
  btnGetFile->setAutoDefault(false);
  edtName = new QLineEdit(this);
  connect(btnGetFile, &QPushButton::clicked, this, &TfrmFileInfo::CmdGetFile);
  // A path typed into an empty name gives it the file's name (until the name is typed itself).
  connect(edtFile, &QLineEdit::textEdited, this, [this](const QString& path) {
    const QString name = QFileInfo(path.trimmed()).fileName();
    // Typing "src/a.c" makes the name "src", then empty after the slash, and finally "a.c". A name
    // typed by hand equals neither case and stays.
    if (edtName->text().isEmpty() || edtName->text() == autoName) edtName->setText(name);
    autoName = name;
  });
  auto* file = new QHBoxLayout;
  file->addWidget(edtFile, 1);
  file->addWidget(btnGetFile);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Soubor:"), file);
  form->addRow(QStringLiteral("Název:"), edtName);
  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel);
  form->addRow(buttons);
  setMinimumWidth(420);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmFileInfo::Execute(const QString& caption, const QString& name, const QString& path) {
  setWindowTitle(caption);
  edtName->setText(name);
  edtFile->setText(path);
  // Forgets the previous run's derived name, so a name passed in counts as the user's own unless
  // it is empty.
  autoName.clear();
  return exec() == QDialog::Accepted;
}

void TfrmFileInfo::CmdGetFile() {
  FileDialogRequest req;
  req.title = QStringLiteral("Vyberte soubor");
  req.filter = QStringLiteral(
      "Všechny soubory (*.*)|*.*|C/C++ (*.c; *.cpp; *.h; *.hpp)|*.c;*.cpp;*.h;*.hpp|ELISP (*.el)|*.el|"
      "ZAVOLISP (*.lsp)|*.lsp|Pascal (*.pas)|*.pas|Textové soubory (*.txt)|*.txt|"
      "HTML (*.htm; *.html)|*.htm;*.html");
  req.fileName = edtFile->text();
  const QStringList chosen = DialogService::Current().OpenFiles(this, req);
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen.first()).absoluteFilePath();
  edtFile->setText(path);
  // Set explicitly, because setText does not emit textEdited. This replaces a name typed by hand
  // too.
  edtName->setText(QFileInfo(path).fileName());
}
