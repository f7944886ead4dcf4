// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands: opening, saving and replacing the project, and the item commands of the tree.
#include "project/projectcommands.h"

#include "host/workbench.h"
#include "lisp/lisp.h"
#include "options/options.h"
#include "project/fileinfoform.h"
#include "project/folderinfoform.h"
#include "project/notesform.h"
#include "project/projectinfoform.h"
#include "project/projectstate.h"
#include "project/projecttree.h"
#include "toolkit/dialogservice.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>
#include <exception>

namespace {

// The model's setters throw; a command stops there and the error is shown, as the
// application's general handler would, without the exception crossing Qt's code.
template <class F>
void Guarded(Workbench& host, F&& command) {
  try {
    command();
  } catch (const std::exception& e) {
    // Only the rest of the command is skipped. Nothing is rolled back, so what it changed before
    // the throw stays changed.
    host.ShowError(QString::fromUtf8(e.what()));
  }
}

// Both conversions go through UTF-8, so Czech names pass unchanged between the model's strings and
// Qt's.
std::string Std(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---------------------------------------------------------------- operations

void TProjectCommands::RefreshProjectTree() {
  tree->Refresh();
  // A rebuild can change what is selected, and the tool buttons depend on the selection.
  trvProjectChange();
}

bool TProjectCommands::OpenProject(const QString& path) {
  // A project of thousands of missing files reports each on the console: shown in one go.
  host.BeginConsoleBatch();
  const bool loaded = project->Load(Std(path));
  host.EndConsoleBatch();
  if (loaded) {
    emit projectFileUsed(path);
    // The hook runs before the tree is rebuilt, so items its script adds or removes are already in
    // the model when the nodes are made.
    RunProjectHook("project-on-open", true);
  } else {
    // Load leaves the clearing to its caller. Clear makes a new root, so the tree has to be
    // rebuilt after it on this path too.
    project->Clear();
  }
  RefreshProjectTree();
  if (loaded) ReportMissingFiles(host, project->MissingFiles());
  // Load can answer true and still have left an empty project because its items were unreadable.
  // UnreadFile tells that case from a file that really is empty.
  if (loaded && !project->UnreadFile().empty()) ReportUnreadFile(host, path);
  UpdateTitle();
  return loaded;
}

bool TProjectCommands::SaveProject(const QString& path) {
  // A refusal here returns before the hook, whereas a save that was tried and failed still runs
  // project-on-save.
  if (!MayOverwriteUnreadFile(path)) return false;
  const bool saved = project->Save(Std(path));
  // The name comes from the model, not from path, because a failed Save leaves FileName as it was.
  // An untitled project whose first save fails has "" here and emits nothing.
  if (!project->FileName().empty()) emit projectFileUsed(Q(project->FileName()));
  RunProjectHook("project-on-save", false);
  UpdateTitle();
  return saved;
}

bool TProjectCommands::SetProject(LISP_Object* list) {
  host.BeginConsoleBatch();
  const bool ok = project->SetList(list);
  host.EndConsoleBatch();
  // The rebuild does not depend on ok, since SetList can answer false after it has already taken
  // the new properties.
  RefreshProjectTree();
  return ok;
}

// project-on-open is looked up quietly; project-on-save reports a missing binding.
void TProjectCommands::RunProjectHook(const char* name, bool quiet) {
  if (quiet) {
    host.CallHook(name);
    return;
  }
  LISP_Interpreter* interp = host.GetInterpreter();
  if (!interp) return;
  LISP_Object* value = LISP_Lookup(interp, name);
  if (!value) return;
  // The result of the evaluation is owned and not needed, so it is released at once. The looked-up
  // value is released only after the evaluation that uses it.
  LISP_Release(LISP_Eval(interp, value));
  LISP_Release(value);
}

// ---------------------------------------------------------------- project commands

void TProjectCommands::NewProject() {
  // FileName survives Clear, so a following CmdProjectSave writes to the same file without a
  // dialog.
  project->Clear();
  RefreshProjectTree();
}

// A new project from the menu has no file yet, so that "Uložit" cannot overwrite the last one.
void TProjectCommands::CmdProjectNew() {
  if (!QueryProjectSave()) return;
  project->Clear();
  project->ClearFileName();
  RefreshProjectTree();
  // ClearFileName tells no listener, and Clear reports only a change of the modified flag, before
  // the name is gone. The title must therefore be set here.
  UpdateTitle();
}

void TProjectCommands::CmdProjectOpen() {
  if (!QueryProjectSave()) return;
  FileDialogRequest req;
  req.filter = QString::fromUtf8(ProjectFileFilter);
  const QStringList chosen = host.Dialogs().OpenFiles(host.Window(), req);
  if (chosen.isEmpty()) return;
  if (!OpenProject(chosen.first())) RefreshProjectTree();
}

void TProjectCommands::CmdProjectSave() {
  if (project->FileName().empty()) CmdSaveProjectAs();
  else SaveProject(Q(project->FileName()));
}

void TProjectCommands::CmdSaveProjectAs() { SaveProjectAs(); }

bool TProjectCommands::SaveProjectAs() {
  FileDialogRequest req;
  req.filter = QString::fromUtf8(ProjectFileFilter);
  req.mustExist = false;
  req.confirmOverwrite = true;
  req.defaultSuffix = QStringLiteral("wox");
  const QString path = WithProjectSuffix(host, host.Dialogs().SaveFile(host.Window(), req));
  // True does not prove that a file was written: an empty path also gives true.
  return path.isEmpty() || SaveProject(path);
}

void TProjectCommands::CmdProjectProperities() {
  frmProjectInfo->EditProperties(*project);
  // Properties edited in place do not set the model's flag and call no listener. Modified() finds
  // them only by comparison, so the title is refreshed by hand.
  UpdateTitle();
}

// ---------------------------------------------------------------- item commands

TProjectFolder* TProjectCommands::TargetFolder(QTreeWidgetItem** node) const {
  QTreeWidgetItem* selected = tree->Selected();
  TProjectItem* item = NodeItem(selected);
  if (TProjectFolder* folder = item ? item->AsFolder() : nullptr) {
    *node = selected;
    return folder;
  }
  if (TProjectFile* file = item ? item->AsFile() : nullptr) {
    *node = selected->parent();
    return file->Folder();
  }
  *node = tree->Tree()->topLevelItem(0);
  // topLevelItem(0) is null while the tree has no nodes, so callers must test node before using
  // it. The folder returned is still valid then.
  return project->Root();
}

void TProjectCommands::CmdPAddFile() {
  Guarded(host, [this] {
    if (!frmFileInfo->Execute(QStringLiteral("Přidat soubor"), QString(), QString())) return;
    QTreeWidgetItem* node = nullptr;
    // The target is looked up after the dialog closes, because the selection may change while its
    // event loop runs.
    TProjectFolder* folder = TargetFolder(&node);
    // An empty name or a path without a file throws here, which ends the command before the node
    // is refilled.
    folder->AddFile(Std(frmFileInfo->edtName->text()), Std(frmFileInfo->edtFile->text()));
    if (!node || NodeFolder(node) != folder) return;   // no tree yet: shown at the next rebuild
    const bool expanded = node->isExpanded();
    FillNode(folder, node);
    node->setExpanded(expanded);
  });
}

void TProjectCommands::CmdAddFolder() {
  if (!frmFolderInfo->Execute(QStringLiteral("Přidat složku"), QString())) return;
  QTreeWidgetItem* node = nullptr;
  TProjectFolder* folder = TargetFolder(&node);
  QTreeWidget* view = tree->Tree();
  view->setUpdatesEnabled(false);
  // Guarded is not needed: a folder's SetName ignores "" instead of throwing, and a new folder
  // cannot contain its parent. The updates switched off above are thus switched on again below.
  folder->AddFolder(Std(frmFolderInfo->edtName->text()));
  if (node && NodeFolder(node) == folder) {
    const bool expanded = node->isExpanded();
    FillNode(folder, node);
    node->setExpanded(expanded);
  }
  view->setUpdatesEnabled(true);
}

void TProjectCommands::CmdPRemove() {
  QTreeWidgetItem* node = tree->Selected();
  TProjectItem* item = NodeItem(node);
  if (!item) return;
  const TOptions* o = host.GetOptions();
  DialogService& dlg = host.Dialogs();
  if (TProjectFolder* folder = item->AsFolder()) {
    if (folder == project->Root()) return;
    // ConfirmRemoveFolder switched off silences the question for full folders too. With it on, an
    // empty folder is asked about only if ConfirmRemoveEmptyFolder is on as well. Without options,
    // a folder with content asks and an empty one goes at once.
    if ((!o || o->ConfirmRemoveFolder) && ((o && o->ConfirmRemoveEmptyFolder) || !folder->IsEmpty())) {
      const QString q = QStringLiteral("Opravdu chcete složku '") + Q(folder->Name()) +
                        QStringLiteral("' odebrat z projektu? Soubory na disku zůstanou.");
      if (dlg.Message(host.Window(), q, DlgIcon::Question, DlgButtons::YesNo) != DlgAnswer::Yes) return;
    }
    // The destructor marks the project modified, tells the listeners, unlinks the folder and
    // destroys everything below it. Neither item nor folder may be used afterwards.
    delete folder;
  } else if (TProjectFile* file = item->AsFile()) {
    if (!o || o->ConfirmRemoveFile) {
      // Only the item goes: the file on disk stays, which the question must not leave in doubt.
      const QString q = QStringLiteral("Opravdu chcete soubor '") + Q(file->Name()) +
                        QStringLiteral("' odebrat z projektu? Soubor na disku zůstane.");
      if (dlg.Message(host.Window(), q, DlgIcon::Question, DlgButtons::YesNo) != DlgAnswer::Yes) return;
    }
    delete file;
  }
  // Deleting a tree item also takes its child nodes out of the widget, so the parent needs no
  // refill.
  delete node;
  trvProjectChange();
}

void TProjectCommands::CmdPEditNotes() {
  TProjectItem* item = tree->SelectedItem();
  if (!item) return;
  TProjectNotes& notes = item->AsFolder() ? item->AsFolder()->Notes : item->AsFile()->Notes;
  const TProjectNotes before = notes;
  frmNotes->EditNotes(notes);
  // The order of the tests matters: notes refers into the item, so it is compared only once the
  // selected node is known to show that item still.
  if (NodeItem(tree->Selected()) == item && notes != before) project->Touch();
}

void TProjectCommands::CmdPProperities() {
  Guarded(host, [this] {
    QTreeWidgetItem* node = tree->Selected();
    TProjectItem* item = NodeItem(node);
    if (!item) return;
    // The dialog runs an event loop: act only if the node still shows the same item.
    auto still = [&] { return tree->Selected() == node && NodeItem(node) == item; };
    if (TProjectFolder* folder = item->AsFolder()) {
      if (!frmFolderInfo->Execute(QStringLiteral("Vlastnosti složky"), Q(folder->Name())) || !still()) return;
      folder->SetName(Std(frmFolderInfo->edtName->text()));
      // The text is read back from the model, because SetName keeps the old name when the new one
      // is empty.
      node->setText(0, Q(folder->Name()));
    } else if (TProjectFile* file = item->AsFile()) {
      if (!frmFileInfo->Execute(QStringLiteral("Vlastnosti souboru"), Q(file->Name()), Q(file->FileName())) ||
          !still())
        return;
      file->SetName(Std(frmFileInfo->edtName->text()));
      file->SetFileName(Std(frmFileInfo->edtFile->text()));
      node->setText(0, Q(file->Name()));
      ShowFileState(node, file);
    }
    // A new name can change the node's place in the sorted tree. The cancelled paths return
    // earlier and skip this.
    tree->Resort();
  });
}

void TProjectCommands::CmdPOpen() {
  TProjectFile* file = NodeFile(tree->Selected());
  if (!file) return;
  const QString path = Q(file->FileName());
  // Open editors are searched before the disk is checked, so a file deleted while it is being
  // edited can still be brought to the front.
  if (TEditorForm* ed = host.FindEditor(path)) {
    host.ActivateEditor(ed);
    return;
  }
  // An entry kept from a project file although its file was missing, or a file deleted since.
  if (!QFileInfo::exists(path)) {
    const QString text = QStringLiteral("Soubor '%1' neexistuje!").arg(path);
    host.ConsoleAddLine(text);
    host.Dialogs().Error(host.Window(), text);
    return;
  }
  host.OpenFile(path);
}
