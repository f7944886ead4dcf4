// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hledat v souborech" dialog.
#include "app/findinfilesform.h"

#include "toolkit/dialogbuttons.h"
#include "toolkit/dialogservice.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Gathers the settings of one search through files and turns them into a request and back. The
// constructor builds the widgets, connects them and only then sets which are enabled. SetRequest
// loads a request into the fields and Request reads one out; no other copy is kept, so the widgets
// themselves are the state. An empty folder in a request stands for the project's files, and both
// methods translate that to and from the two radio buttons. No searching happens here.
TfrmFindInFiles::TfrmFindInFiles(QWidget* parent, bool hasProject) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Hledat v souborech"));
  auto* grid = new QGridLayout;
  // The buddy makes the label's Alt shortcut move the focus to the field beside it.
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  edtText = new QLineEdit;
  edtText->setObjectName(QStringLiteral("edtText"));
  edtReplace = new QLineEdit;
  edtReplace->setObjectName(QStringLiteral("edtReplace"));
  chbReplace = new QCheckBox(QStringLiteral("Na&hradit čím:"));
  chbReplace->setObjectName(QStringLiteral("chbReplace"));
  rbtFolder = new QRadioButton(QStringLiteral("Ve &složce:"));
  rbtProject = new QRadioButton(QStringLiteral("V souborech &projektu"));
  // SetRequest relies on this state too: it selects the project only while this button is enabled.
  rbtProject->setEnabled(hasProject);
  rbtFolder->setChecked(true);
  edtFolder = new QLineEdit(QDir::currentPath());
  edtFolder->setObjectName(QStringLiteral("edtFolder"));
  btnBrowse = new QPushButton(QStringLiteral("P&rocházet…"));
  edtFilter = new QLineEdit;
  edtFilter->setObjectName(QStringLiteral("edtFilter"));
  edtFilter->setPlaceholderText(QStringLiteral("všechny soubory, nebo např. *.c;*.h"));

  grid->addWidget(label(QStringLiteral("&Najít:"), edtText), 0, 0);
  grid->addWidget(edtText, 0, 1, 1, 2);
  grid->addWidget(chbReplace, 1, 0);
  grid->addWidget(edtReplace, 1, 1, 1, 2);
  grid->addWidget(rbtFolder, 2, 0);
  grid->addWidget(edtFolder, 2, 1);
  grid->addWidget(btnBrowse, 2, 2);
  grid->addWidget(rbtProject, 3, 0, 1, 3);
  grid->addWidget(label(QStringLiteral("Soubory &odpovídající:"), edtFilter), 4, 0);
  grid->addWidget(edtFilter, 4, 1, 1, 2);

  chbCase = new QCheckBox(QStringLiteral("Rozlišovat &malá a velká písmena"));
  chbWord = new QCheckBox(QStringLiteral("&Celá slova"));
  chbRegex = new QCheckBox(QStringLiteral("Re&gulární výraz"));
  auto* options = new QHBoxLayout;
  options->addWidget(chbCase);
  options->addWidget(chbWord);
  options->addWidget(chbRegex);
  options->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(options);
  // Fills in btnOk and btnCancel through the pointers, so it has to come before anything that uses
  // btnOk, UpdateEnabled included.
  layout->addLayout(OkCancelRow(this, &btnOk, &btnCancel));
  btnOk->setText(QStringLiteral("Hledat"));
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmFindInFiles::Browse);
  // Switching between the radio buttons toggles both and so calls UpdateEnabled twice, which does
  // no harm because it works everything out from the current state.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(chbReplace), static_cast<QAbstractButton*>(rbtFolder),
                             static_cast<QAbstractButton*>(rbtProject)})
    connect(b, &QAbstractButton::toggled, this, &TfrmFindInFiles::UpdateEnabled);
  // The folder button was checked before the signals were connected, so the first state has to be
  // set by hand.
  UpdateEnabled();
  resize(560, sizeHint().height());
}

TFindInFilesRequest TfrmFindInFiles::Request() const {
  TFindInFilesRequest r;
  r.text = edtText->text();
  r.folder = rbtProject->isChecked() ? QString() : edtFolder->text();
  r.filter = edtFilter->text();
  // The order is regex, caseless, word. The check box asks for case to matter while the flag says
  // it doesn't, hence the negation: with no box ticked the flags are {false, true, false}.
  r.flags = {chbRegex->isChecked(), !chbCase->isChecked(), chbWord->isChecked()};
  r.replace = chbReplace->isChecked();
  // Filled in even when replacing is off, so a reader must look at `replace` first.
  r.replacement = edtReplace->text();
  return r;
}

void TfrmFindInFiles::SetRequest(const TFindInFilesRequest& r) {
  edtText->setText(r.text);
  // A project request leaves the folder field as it was, so a usable folder is still there if the
  // user switches back.
  if (!r.folder.isEmpty()) edtFolder->setText(r.folder);
  // A request for the project's files falls back to the folder when the dialog was opened without
  // a project.
  if (r.folder.isEmpty() && rbtProject->isEnabled())
    rbtProject->setChecked(true);
  else
    rbtFolder->setChecked(true);
  edtFilter->setText(r.filter);
  chbRegex->setChecked(r.flags.regex);
  chbCase->setChecked(!r.flags.caseless);
  chbWord->setChecked(r.flags.word);
  chbReplace->setChecked(r.replace);
  edtReplace->setText(r.replacement);
  edtText->selectAll();
  edtText->setFocus();
}

void TfrmFindInFiles::Browse() {
  const QString folder =
      DialogService::Current().ChooseFolder(this, QStringLiteral("Složka k prohledání"), edtFolder->text());
  // An empty answer means no folder was chosen, and the typed one stays.
  if (!folder.isEmpty()) edtFolder->setText(QDir::toNativeSeparators(folder));
}

void TfrmFindInFiles::UpdateEnabled() {
  edtReplace->setEnabled(chbReplace->isChecked());
  edtFolder->setEnabled(rbtFolder->isChecked());
  btnBrowse->setEnabled(rbtFolder->isChecked());
  btnOk->setText(chbReplace->isChecked() ? QStringLiteral("Hledat a nahradit") : QStringLiteral("Hledat"));
}
