// Main window: the options, the project and the user functions it owns, and the host's script functions.
#include "app/mainwindow.h"

#include "app/builtins.h"

#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "options/options.h"
#include "project/project.h"
#include "project/projectcommands.h"
#include "toolkit/dialogservice.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <algorithm>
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
  THighlighterTargets t;
  t.Component = editor->smeEditor;
  t.C = static_cast<QsciLexer*>(editor->synC);
  t.Pascal = static_cast<QsciLexer*>(editor->synPascal);
  t.HTML = static_cast<QsciLexer*>(editor->synHTML);
  t.LISP = editor->synLISP;
  Options->ApplyTo(t);
}

void TfrmMain::ApplyOptionsToEditors() {
  for (QMdiSubWindow* sw : ChildWindows())
    if (auto* ed = qobject_cast<TEditorForm*>(sw->widget())) ApplyOptionsTo(ed);
}

// The options dialog is not part of the application yet: the command applies the current options.
void TfrmMain::CmdToolsOptions() { ApplyOptionsToEditors(); }
void TfrmMain::EditEditorOptions(TEditorForm* editor) { ApplyOptionsTo(editor); }

// ---------------------------------------------------------------- project

void TfrmMain::CreateProject() {
  Project = new TProject(Interpreter);
  Project->OnMessage = [this](const std::string& text) { Dialogs().Error(this, QString::fromStdString(text)); };
  new TProjectCommands(this);  // the project tree, the "Projekt" menu, its tool buttons and dialogs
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

// The user functions of the Tools menu and the print dialog join the application later; their
// commands do nothing until then.
void TfrmMain::CreateFunctions() {}
void TfrmMain::DestroyFunctions() {}
void TfrmMain::CmdFilePrint() {}

// ---------------------------------------------------------------- host script functions

namespace {
// The application, file, editor and project functions scripts call. Each group adds its entries
// here; registration sorts them by name.
BuiltinList HostBuiltins() {
  BuiltinList list;
  AddProjectBuiltins(list);
  return list;
}
}  // namespace

void TfrmMain::RegisterBuiltins() {
  BuiltinList list = HostBuiltins();
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return qstrcmp(a.first, b.first) < 0; });
  for (const auto& [name, fn] : list) LISP_RegisterBuiltin(Interpreter, name, fn);  // a failure is skipped
}
