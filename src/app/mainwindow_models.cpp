// Main window: the options, the project and the user functions it owns, and the host's script functions.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "editor/printform.h"
#include "lisp/lisp.h"
#include "options/options.h"
#include "project/project.h"
#include "toolkit/dialogservice.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <QMdiSubWindow>
#include <QTreeWidget>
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

namespace {
THighlighterTargets TargetsOf(TEditorForm* editor) {
  THighlighterTargets t;
  t.Component = editor->smeEditor;
  t.C = static_cast<QsciLexer*>(editor->synC);
  t.Pascal = static_cast<QsciLexer*>(editor->synPascal);
  t.HTML = static_cast<QsciLexer*>(editor->synHTML);
  t.LISP = editor->synLISP;
  return t;
}
}  // namespace

void TfrmMain::ApplyOptionsTo(TEditorForm* editor) {
  if (!Options || !editor || editor->LoadFailed()) return;
  Options->ApplyTo(TargetsOf(editor));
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
    Options->RunDialog();
  } catch (const std::exception& e) {
    Dialogs().Error(this, QString::fromUtf8(e.what()));
    return;
  }
  ApplyOptionsToEditors();
}

void TfrmMain::EditEditorOptions(TEditorForm* editor) {
  if (Options && editor) Options->RunDialogForEditor(TargetsOf(editor));
}

// ---------------------------------------------------------------- project

void TfrmMain::CreateProject() {
  Project = new TProject(Interpreter);
  Project->OnMessage = [this](const std::string& text) { Dialogs().Error(this, QString::fromStdString(text)); };
}

void TfrmMain::DestroyProject() {
  delete Project;
  Project = nullptr;
}

void TfrmMain::RefreshProjectTree() {
  // The project tree view is filled by the project panel; until it is part of the application the
  // tree shows only the root.
  trvProject->clear();
  if (Project && Project->Root())
    new QTreeWidgetItem(trvProject, {QString::fromStdString(Project->Root()->Name())});
}

// ---------------------------------------------------------------- user functions and printing

// The user functions of the Tools menu join the application later.
void TfrmMain::CreateFunctions() {}
void TfrmMain::DestroyFunctions() {}

void TfrmMain::CmdFilePrint() {
  TEditorForm* editor = ActiveEditor();
  if (!editor) return;
  TfrmPrint& dlg = TfrmPrint::Of(this);
  if (dlg.Run() != QDialog::Accepted) return;
  dlg.PrintEditor(*editor->smeEditor, editor->Caption());
}

// ---------------------------------------------------------------- host script functions

namespace {
using BuiltinList = std::vector<std::pair<const char*, LISP_BuiltinFn>>;

// The application, file, editor and project functions scripts call. Each group adds its entries
// here; registration sorts them by name.
BuiltinList HostBuiltins() { return {}; }
}  // namespace

void TfrmMain::RegisterBuiltins() {
  BuiltinList list = HostBuiltins();
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return qstrcmp(a.first, b.first) < 0; });
  for (const auto& [name, fn] : list) LISP_RegisterBuiltin(Interpreter, name, fn);  // a failure is skipped
}
