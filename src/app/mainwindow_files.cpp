// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: finding the editor window of a file, so that every file is open in one window only.
#include "app/mainwindow.h"

#include "app/openfiles.h"
#include "editor/editorwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TEditorForm* TfrmMain::FindEditor(const QString& name) const {
  return TOpenFiles::Of(const_cast<TfrmMain*>(this))->Find(name);
}

void TfrmMain::ActivateEditor(TEditorForm* editor) {
  QMdiSubWindow* sw = editor ? editor->SubWindow() : nullptr;
  if (!sw) return;
  if (sw->isMinimized()) sw->showNormal();
  sw->show();
  mdiArea->setActiveSubWindow(sw);
  sw->raise();
  editor->setFocus();
  closingEditor = nullptr;
}
