// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: the options, the project and the user functions it owns, and the host's script functions.
#include "app/mainwindow.h"

#include "app/appfunctions_args.h"
#include "app/functions.h"
#include "app/documenttabs.h"
#include "app/usersettings.h"

#include "editor/editorwindow.h"
#include "editor/printform.h"
#include "lisp/lisp.h"
#include "lsp/lspclient.h"
#include "options/options.h"
#include "project/project.h"
#include "project/projectcommands.h"
#include "project/projectfunctions.h"
#include "toolkit/dialogservice.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- options

void TfrmMain::CreateOptions() { Options = new TOptions(this); }

void TfrmMain::DestroyOptions() {
  delete Options;
  Options = nullptr;
}

bool TfrmMain::ConfirmAppExit() const { return Options && Options->ConfirmAppExit; }

LISP_Object* TfrmMain::GetOptionsList() { return Options ? Options->GetList() : nullptr; }

bool TfrmMain::SetOptionsList(LISP_Object* list) { return Options && Options->SetList(list); }

void TfrmMain::ApplyOptionsTo(TEditorForm* editor) {
  if (!Options || !editor || editor->LoadFailed()) return;
  Options->ApplyTo(editor->HighlighterTargets());
  editor->ApplyIndentation();  // by language and .editorconfig
}

void TfrmMain::ApplyOptionsToEditors() {
  for (QMdiSubWindow* sw : ChildWindows())
    if (auto* ed = qobject_cast<TEditorForm*>(sw->widget())) ApplyOptionsTo(ed);
}

// The options dialog; the windows take the options whether it was confirmed or not. A font
// that cannot be found is reported as the general error handler reports it, but here, so a
// script that opened the dialog is not unwound by it.
void TfrmMain::CmdToolsOptions() {
  if (!Options) return;
  try {
    if (Options->RunDialog()) SaveUserSettings(*this);
  } catch (const std::exception& e) {
    Dialogs().Error(this, QString::fromUtf8(e.what()));
    return;
  }
  ApplyOptionsToEditors();
  // Servers already running keep going; files opened from now on go by the new settings.
  if (Languages) Languages->setServers(Options->LanguageServers);
  ShowDocumentsAsTabs(mdiArea, Options->TabbedWindows);
}

void TfrmMain::EditEditorOptions(TEditorForm* editor) {
  if (editor) editor->CmdProperities();
}

// ---------------------------------------------------------------- project

void TfrmMain::CreateProject() {
  Project = new TProject(Interpreter);
  Project->OnMessage = [this](const std::string& text) { Dialogs().Error(this, QString::fromStdString(text)); };
  new TProjectCommands(*this, Project);  // the project tree, the "Projekt" menu, its tool bar and dialogs
}

void TfrmMain::DestroyProject() {
  delete TProjectCommands::Of(this);  // stops the tree listening before the project goes
  delete Project;
  Project = nullptr;
}

void TfrmMain::RefreshProjectTree() {
  if (TProjectCommands* commands = TProjectCommands::Of(this)) commands->RefreshProjectTree();
}

// ---------------------------------------------------------------- user functions and printing

void TfrmMain::CmdFilePrint() {
  TEditorForm* editor = ActiveEditor();
  if (!editor) return;
  TfrmPrint& dlg = TfrmPrint::Of(this);
  if (dlg.Run() != QDialog::Accepted) return;
  dlg.PrintEditor(*editor->smeEditor, editor->Caption());
}

// Without an interpreter the start-up fails anyway; the collection needs one.
void TfrmMain::CreateFunctions() {
  if (Interpreter) Functions = new TFunctions(Interpreter);
}

void TfrmMain::DestroyFunctions() {
  delete Functions;
  Functions = nullptr;
}

void TfrmMain::RegisterFunction(const QString& name, LISP_Object* data) {
  if (Functions) Functions->AddFunction(name, data);
}

void TfrmMain::RemoveFunction(const QString& name) {
  if (Functions) Functions->DeleteFunction(name);
}

// Replaces the placeholder, or the submenu of the last update, by a new "Funkce" submenu at the end
// of the Tools menu.
void TfrmMain::UpdateFunctionsMenu() {
  if (!Functions) return;
  mnuTools->removeAction(mnuToolsFunctions);
  // A user function may update the menu it was chosen from: delete the old one once that is over.
  if (QMenu* old = mnuToolsFunctions->menu()) old->deleteLater();
  QMenu* menu = Functions->BuildMenu(this);
  mnuTools->addMenu(menu);
  mnuToolsFunctions = menu->menuAction();
}

// ---------------------------------------------------------------- host script functions

// The application, file, editor and project functions scripts call, each with the object it acts
// on as its context. Each group adds its entries here; registration sorts them by name.
void TfrmMain::RegisterBuiltins() {
  BuiltinList list;
  AddAppBuiltins(list, this);
  AddEditorBuiltins(list, this);
  AddProjectBuiltins(list, TProjectCommands::Of(this));
  GuardHostBuiltins(list, guardedBuiltins);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return qstrcmp(a.name, b.name) < 0; });
  RegisterHostBuiltins(Interpreter, list);  // a failure is skipped
}
