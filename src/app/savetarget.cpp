// SPDX-License-Identifier: GPL-3.0-or-later
// Saving under the name of a file that another editor window shows.
#include "app/savetarget.h"

#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"
#include "toolkit/fileidentity.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Decides whether a save may write to a path that another editor window shows. The search compares
// file identities rather than path text, and passes over the saving window, untitled windows and
// windows whose load failed. With a match, FreeFileForSave refuses outright or asks the user and
// closes the other window, so true means the caller may go on writing.
TEditorForm* OtherWindowOf(TfrmMain* main, TEditorForm* editor, const QString& path) {
  const TFileIdentity wanted = TFileIdentity::Of(path);
  for (TEditorForm* ed : main->EditorWindows()) {
    if (ed == editor || ed->FileName().isEmpty() || ed->LoadFailed()) continue;
    if (wanted.SameFile(TFileIdentity::Of(ed->FileName()))) return ed;
  }
  return nullptr;
}

}  // namespace

bool FreeFileForSave(TfrmMain* main, TEditorForm* editor, const QString& path) {
  if (!editor || path.isEmpty()) return true;
  // A QPointer, because the question below runs an event loop in which this window can be
  // destroyed; the pointer then reads as null.
  QPointer<TEditorForm> other = OtherWindowOf(main, editor, path);
  if (!other) return true;
  const QString notSaved = QStringLiteral("Soubor '%1' nebyl uložen").arg(path);
  if (other->Modified()) {
    if (TfrmMain::BatchMode) {
      main->ConsoleAddLine(QStringLiteral("Soubor '%1' je otevřený v jiném okně s neuloženými změnami; neuložen").arg(path));
      return false;
    }
    main->ConsoleAddLine(notSaved);
    main->Dialogs().Error(editor, QStringLiteral("Soubor '%1' je otevřený v jiném okně, které má neuložené změny.\n"
                                                 "Nejprve to okno uložte nebo zavřete.").arg(path));
    return false;
  }
  if (TfrmMain::BatchMode) {
    main->ConsoleAddLine(QStringLiteral("Soubor '%1' je otevřený v jiném okně; neuložen").arg(path));
    return false;
  }
  const QPointer<TEditorForm> self(editor);
  const bool replace = main->Dialogs().YesNo(
      editor, QStringLiteral("Soubor '%1' je otevřený v jiném okně.\nChcete ho přepsat? To okno se zavře.").arg(path));
  // With the saving window itself gone there is nothing left to save, so the answer no longer
  // matters.
  if (!self) return false;
  if (!replace) {
    main->ConsoleAddLine(notSaved);
    return false;
  }
  // The question ran an event loop: the other window may have changed or gone meanwhile.
  if (other && (other->Modified() || !other->SubWindow() || !other->SubWindow()->close())) {
    // Reached when the other window gained changes, has no subwindow or refused to close. One that
    // vanished during the question skips this and the save goes on.
    main->ConsoleAddLine(notSaved);
    return false;
  }
  return true;
}
