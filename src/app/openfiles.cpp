// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the open editor windows, by identity.
#include "app/openfiles.h"

#include "app/mainwindow.h"
#include "editor/editorwindow.h"

TOpenFiles::TOpenFiles(TfrmMain* main) : QObject(main) { setObjectName(QStringLiteral("OpenFiles")); }

TOpenFiles* TOpenFiles::Of(TfrmMain* main) {
  if (!main) return nullptr;
  if (auto* index = main->findChild<TOpenFiles*>(QStringLiteral("OpenFiles"), Qt::FindDirectChildrenOnly)) return index;
  return new TOpenFiles(main);
}

void TOpenFiles::Add(TEditorForm* editor) {
  if (!editor || known.contains(editor)) return;
  Refresh(editor);
  connect(editor, &QObject::destroyed, this, [this, editor] { known.remove(editor); });
}

void TOpenFiles::Refresh(TEditorForm* editor) {
  if (!editor) return;
  Known& k = known[editor];
  k.name = editor->FileName();
  k.id = k.name.isEmpty() ? TFileIdentity{} : TFileIdentity::Of(k.name);
  k.normal = k.name.isEmpty() ? QString() : NormalPath(k.name);
}

TOpenFiles::Known& TOpenFiles::Current(TEditorForm* editor, Known& k) {
  if (k.name != editor->FileName()) Refresh(editor);  // renamed by Save As or by the recovery
  return k;
}

TEditorForm* TOpenFiles::Find(const QString& name) {
  if (name.isEmpty()) return nullptr;
  const TFileIdentity wanted = TFileIdentity::Of(name);
  for (auto it = known.begin(); it != known.end(); ++it) {
    TEditorForm* ed = it.key();
    if (ed->FileName().isEmpty() || ed->LoadFailed()) continue;
    const Known& k = Current(ed, it.value());
    if (ed->FileName() == name) return ed;
    if (!wanted.SameFile(k.id)) continue;
    // Rare (the file is open already), so one more stat: the identity may be older than the disk.
    Refresh(ed);
    if (wanted.SameFile(it.value().id)) return ed;
  }
  const QString normal = NormalPath(name);
  for (auto it = known.begin(); it != known.end(); ++it) {
    TEditorForm* ed = it.key();
    if (ed->FileName().isEmpty() || ed->LoadFailed() || it->normal != normal) continue;
    Refresh(ed);
    return ed;
  }
  return nullptr;
}
