// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: Hledat › Hledat v souborech.
#include "app/findinfiles.h"
#include "app/findinfilesform.h"
#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "project/project.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

void TfrmMain::CmdSearchInFiles() {
  if (!FindInFiles) FindInFiles = new TFindInFiles(this);
  const bool hasProject = !TFindInFiles::ProjectFiles(this).empty();
  const bool first = !FindInFilesDialog;
  if (first) FindInFilesDialog = new TfrmFindInFiles(this, hasProject);
  FindInFilesDialog->rbtProject->setEnabled(hasProject);
  if (first) {
    // The first time: the folder of the active file, and its selection or word as the text.
    TFindInFilesRequest r;
    if (TEditorForm* ed = ActiveEditor()) {
      const QString selected = ed->GetSelectedText();
      r.text = !selected.isEmpty() && !selected.contains(QLatin1Char('\n')) ? selected : ed->WordAtCursor();
      if (!ed->FileName().isEmpty()) r.folder = QFileInfo(ed->FileName()).absolutePath();
    }
    FindInFilesDialog->SetRequest(r);
  } else {
    FindInFilesDialog->edtText->selectAll();
    FindInFilesDialog->edtText->setFocus();
  }
  if (FindInFilesDialog->exec() != QDialog::Accepted) return;
  FindInFiles->Start(FindInFilesDialog->Request());
}
