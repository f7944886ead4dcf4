// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: finding the editor window of a file, so that every file is open in one window only.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "toolkit/fileidentity.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TEditorForm* TfrmMain::FindEditor(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  const TFileIdentity wanted = TFileIdentity::Of(name);
  for (TEditorForm* ed : EditorWindows()) {
    if (ed->FileName().isEmpty() || ed->LoadFailed()) continue;
    if (ed->FileName() == name || wanted.SameFile(TFileIdentity::Of(ed->FileName()))) return ed;
  }
  return nullptr;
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
