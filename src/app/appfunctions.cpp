// SPDX-License-Identifier: GPL-3.0-or-later
// Script functions of the application (app-...): windows, panels, dialogs, options, script runs and
// user functions.
#include "app/appfunctions_args.h"

#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <stdexcept>

namespace appapi {
namespace {

// Every function below acts on the main window; without it they answer nil.
TfrmMain* Main(void* context) { return static_cast<TfrmMain*>(context); }

// Text reaches the interpreter as UTF-8, the encoding Text() reads back. The temporary byte array
// lives until LISP_MakeString has returned, so the pointer is valid during the call.
LISP_Object* NewString(const QString& text) { return LISP_MakeString(text.toUtf8().constData()); }

// ---------------------------------------------------------------- windows

LISP_Object* AppActivateEditor(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref index;
  // EvalArgs has already reported a wrong count or a failed evaluation. Returning nullptr means
  // the call gave no value, which is not the same as the answer nil; the functions below keep to
  // this difference.
  if (!EvalArgs(interp, args, 1, "App-activate-editor musi mit prave jeden parametr!", &index)) return nullptr;
  if (!IsNumber(index)) {
    LISP_Error("App-activate-editor musi mit jako parametr cislo!");
    return nullptr;
  }
  // The main window is tested before it is used. The answer nil covers both a missing main window
  // and an activation that failed, so a script cannot tell the two apart.
  return Answer(Main(context) && Main(context)->ActivateChild(index->data.number));  // a negative index is no window
}

LISP_Object* AppCascade(LISP_Interpreter*, LISP_Object* args, void* context) {
  // The command returns nothing, so the t that RunCommand answers says only that it was called,
  // not that any window was moved.
  return RunCommand(context, args, "App-cascade nesmi mit parametry!", &TfrmMain::CmdWindowCascade);
}

LISP_Object* AppTileH(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-tile-h nesmi mit parametry!", &TfrmMain::CmdWindowTileH);
}

LISP_Object* AppTileV(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-tile-v nesmi mit parametry!", &TfrmMain::CmdWindowTileV);
}

LISP_Object* AppClose(LISP_Interpreter*, LISP_Object* args, void* context) {
  // Same order as in RunCommand: the arguments are checked first, so a wrong call is reported even
  // when there is no main window.
  if (!NoArgs(args, "app-close nesmi mit zadny parametr!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  Main(context)->close();  // the close sequence may refuse; the answer is t either way
  return LISP_T;
}

LISP_Object* AppGetEditorCount(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-get-editor-count nesmi mit parametry!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  // Counts every child window, while app-get-editor-list leaves out those that hold no
  // TEditorForm, so this number can be higher than the length of that list.
  return LISP_MakeNumber(int32_t(Main(context)->ChildWindows().size()));
}

// ((file caption index) ...), the highest index first; index 0 is the active window.
LISP_Object* AppGetEditorList(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-get-editor-list nesmi mi parametry!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  const QList<QMdiSubWindow*> children = Main(context)->ChildWindows();
  LISP_Object* list = LISP_NIL;
  for (int i = 0; i < children.size(); ++i) {
    // Gives nullptr for a window that holds something other than an editor. The skipped window
    // still uses up its index: with editors at 0 and 2 only, the list has the entry for 2, then
    // the entry for 0.
    auto* ed = qobject_cast<TEditorForm*>(children[i]->widget());
    if (!ed) continue;
    // Built from the inside out: (index), then (caption index), then (file caption index).
    // ConsTake takes over the parts it is given, so none of them is released here.
    LISP_Object* entry = LISP_ConsTake(
        NewString(ed->FileName()),
        LISP_ConsTake(NewString(ed->Caption()), LISP_ConsTake(LISP_MakeNumber(i), LISP_NIL)));
    // Each entry goes in front of the earlier ones, which turns the rising loop index into a
    // falling order without a reversal at the end.
    list = LISP_ConsTake(entry, list);  // releases what was built when anything failed
    if (!list) return nullptr;
  }
  return list;
}

// ---------------------------------------------------------------- panels and console

LISP_Object* AppConsoleClear(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-console-clear nesmi mit parametry!", &TfrmMain::ConsoleClear);
}

LISP_Object* AppGetConsoleVisible(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-get-console-visible nesmi mit parametry!")) return nullptr;
  // Hidden and "no main window" both give nil.
  return Answer(Main(context) && Main(context)->ConsoleVisible());
}

LISP_Object* AppGetProjectVisible(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-get-project-visible nesmi mit parametry!")) return nullptr;
  return Answer(Main(context) && Main(context)->ProjectVisible());
}

LISP_Object* AppSetConsoleVisible(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref flag;
  if (!EvalArgs(interp, args, 1, "App-set-console-visible musi mit prave jeden parametr!", &flag)) return nullptr;
  // Only nil counts as false: 0 or an empty string is passed on as true. The answer is what
  // SetConsoleVisible returned, not the new state, so hiding can answer t as well.
  return Answer(Main(context) && Main(context)->SetConsoleVisible(flag.get() != LISP_NIL));
}

LISP_Object* AppSetProjectVisible(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref flag;
  if (!EvalArgs(interp, args, 1, "App-set-project-visible musi mit prav jeden parametr!", &flag)) return nullptr;
  // The flag and the answer are read as in app-set-console-visible.
  return Answer(Main(context) && Main(context)->SetProjectVisible(flag.get() != LISP_NIL));
}

// ---------------------------------------------------------------- dialogs

LISP_Object* AppGetDir(LISP_Interpreter*, LISP_Object* args, void* context) {
  // The context is not looked at here: the folder comes from Qt, so this function answers it
  // without a main window too.
  if (!NoArgs(args, "App-get-dir nesmi mit parametry!")) return nullptr;
  // Qt gives the folder without a final separator, except for the root itself.
  return NewString(QCoreApplication::applicationDirPath());
}

LISP_Object* AppMessage(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref text;
  if (!EvalArgs(interp, args, 1, "App-message musi mit prave jeden parametr!", &text)) return nullptr;
  if (!IsString(text)) return nullptr;  // no message of its own for a wrong type
  // The service is looked up at each call, so the one a batch run puts in place receives the
  // message without any change here.
  DialogService::Current().Info(Main(context), Text(text));
  return LISP_T;
}

LISP_Object* AppYesNoDialog(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref text;
  if (!EvalArgs(interp, args, 1, "App-yes-no-dialog musi mit prave 1 parametr!", &text)) return nullptr;
  if (!IsString(text)) {
    LISP_Error("App-yes-no-dialog musi mit jako parametr retezec!");
    return nullptr;
  }
  // A No is nil, an answer like any other; nullptr is kept for wrong calls. In a batch run
  // questions are answered No, so the script goes on with nil.
  return Answer(DialogService::Current().YesNo(Main(context), Text(text)));
}

LISP_Object* AppGetString(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref prompt;
  if (!EvalArgs(interp, args, 1, "App-get-string musi mit prave jeden parametr!", &prompt)) return nullptr;
  if (!IsString(prompt)) {
    LISP_Error("App-get-string musi mit jako parametr retezec!");
    return nullptr;
  }
  // No proposed text: the prompt dialog keeps what was typed into it last time.
  QString text;
  // The prompt "Name" is shown as "Name:". When the service returns false the answer is nil, while
  // an accepted empty text comes back as an empty string, so a script can tell the two apart.
  if (!DialogService::Current().GetString(Main(context), Text(prompt) + QLatin1Char(':'), text)) return LISP_NIL;
  return NewString(text);
}

// (app-get-open-file-name title filter must-exist multi-select)
LISP_Object* AppGetOpenFileName(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref v[4];
  // All four arguments are evaluated before the first type check, so their side effects have
  // happened even when the title or the filter turns out not to be a string.
  if (!EvalArgs(interp, args, 4, "App-get-open-file-name musi mit prave 4 paremtry!", v)) return nullptr;
  if (!IsString(v[0]) || !IsString(v[1])) {
    LISP_Error("Prvnim a druhym parametrem funkce App-get-open-file-name musi byt retezec!");
    return nullptr;
  }
  if (!Main(context)) return LISP_NIL;  // the dialog belongs to the main window
  FileDialogRequest req;
  req.title = Text(v[0]);
  req.filter = Text(v[1]);
  // The last two arguments are flags of any type: everything but nil switches them on, the number
  // 0 too.
  req.mustExist = v[2].get() != LISP_NIL;
  req.multiSelect = v[3].get() != LISP_NIL;
  const QStringList chosen = DialogService::Current().OpenFiles(Main(context), req);
  // Has to come before first() below, which needs a list with at least one name.
  if (chosen.isEmpty()) return LISP_NIL;
  // The form of the answer follows the request, not the number of files: one file chosen with
  // multi-select on gives a list of one string, with it off a plain string.
  if (!req.multiSelect) return NewString(chosen.first());
  std::vector<std::string> names;
  for (const QString& name : chosen) names.push_back(name.toStdString());
  return LISP_ListFromStrings(&names);
}

LISP_Object* AppPrinterSetup(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-printer-options nesmi mit parametry!", &TfrmMain::CmdPrintSetup);
}

// ---------------------------------------------------------------- options

LISP_Object* AppGetOptions(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-get-options nemsi mit parametry!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  // The result goes to the interpreter as it is, so GetOptionsList has to keep the rule of this
  // file: nullptr only for a call that gives no value.
  return Main(context)->GetOptionsList();
}

LISP_Object* AppSetOptions(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref list;
  if (!EvalArgs(interp, args, 1, "App-set-options musi mit prave 1 parametr!", &list)) return nullptr;
  if (!Main(context)) return LISP_NIL;
  // An exception is stopped here, since it would otherwise pass up through the interpreter that
  // called this function. It becomes an error box and a call without a value.
  try {
    if (!Main(context)->SetOptionsList(list.get())) return nullptr;  // the options reported why
  } catch (const std::exception& e) {
    // A font that is not installed; the options stay as they were.
    DialogService::Current().Error(Main(context), QString::fromUtf8(e.what()));
    return nullptr;
  }
  return LISP_T;
}

LISP_Object* AppOptions(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-options nesmi mit zadne parametry!", &TfrmMain::CmdToolsOptions);
}

// ---------------------------------------------------------------- script runs

LISP_Object* AppRunScript(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-run-script nesmi mit parametry!", &TfrmMain::CmdScriptLoad);
}

LISP_Object* AppRunScriptFromEditor(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-run-script-from-editor nesmi mit parametry!")) return nullptr;
  // Tested here because RunCommand looks only at the main window and would answer t with no editor
  // active. The t below tells that the command was called, not how the script ended.
  if (!Main(context) || !Main(context)->ActiveEditor()) return LISP_NIL;
  Main(context)->CmdScriptRunEditor();
  return LISP_T;
}

LISP_Object* AppRunScriptFromSelection(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "App-run-script-from-selection nesmi mit parametry!")) return nullptr;
  TEditorForm* ed = Main(context) ? Main(context)->ActiveEditor() : nullptr;
  // A null `ed` stands for a missing main window as well as for no active editor, so the command
  // below can use Main(context) without another test.
  if (!ed || ed->GetSelectedText().isEmpty()) return LISP_NIL;
  Main(context)->CmdScriptRunSelection();
  return LISP_T;
}

// ---------------------------------------------------------------- user functions

LISP_Object* AppRegisterFunction(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref v[2];
  if (!EvalArgs(interp, args, 2, "App-register-function musi mit prave 2 parametry!", v)) return nullptr;
  // Only the name is checked for its type; the second value is handed on whatever it is.
  if (!IsString(v[0])) {
    LISP_Error("App-register-function musi mit prvni parametr retezec!");
    return nullptr;
  }
  if (!Main(context)) return LISP_NIL;
  try {
    Main(context)->RegisterFunction(Text(v[0]), v[1].get());
  } catch (const std::exception&) {
    return LISP_NIL;  // the name is taken: the registered function stays, and nothing is shown
  }
  return LISP_T;
}

LISP_Object* AppRemoveFunction(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref name;
  if (!EvalArgs(interp, args, 1, "App-remove-function musi mit prave jeden parametr!", &name)) return nullptr;
  if (!IsString(name)) {
    LISP_Error("App-remove-function musi mit jako parametr retezec!");
    return nullptr;
  }
  if (!Main(context)) return LISP_NIL;
  // No result is looked at, so t is also the answer for a name that was not registered.
  Main(context)->RemoveFunction(Text(name));
  return LISP_T;
}

LISP_Object* AppUpdateFunctions(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "App-update-functions nesmi mit parametry!", &TfrmMain::UpdateFunctionsMenu);
}

}  // namespace

// `main` is stored as void* and Main() casts it back to TfrmMain*, so exactly this type has to be
// passed as the context; a pointer to a base class could point elsewhere. A new function needs a
// row in this table before scripts can call it. The order of the rows is free, since the main
// window registers the finished list alphabetically.
void AddApplicationFunctions(BuiltinList& list, TfrmMain* main) {
  AddBuiltins(list, main, {
      {"app-activate-editor", AppActivateEditor},
      {"app-cascade", AppCascade},
      {"app-close", AppClose},
      {"app-console-clear", AppConsoleClear},
      {"app-get-console-visible", AppGetConsoleVisible},
      {"app-get-dir", AppGetDir},
      {"app-get-editor-count", AppGetEditorCount},
      {"app-get-editor-list", AppGetEditorList},
      {"app-get-open-file-name", AppGetOpenFileName},
      {"app-get-options", AppGetOptions},
      {"app-get-project-visible", AppGetProjectVisible},
      {"app-get-string", AppGetString},
      {"app-message", AppMessage},
      {"app-options", AppOptions},
      {"app-printer-setup", AppPrinterSetup},
      {"app-register-function", AppRegisterFunction},
      {"app-remove-function", AppRemoveFunction},
      {"app-run-script", AppRunScript},
      {"app-run-script-from-editor", AppRunScriptFromEditor},
      {"app-run-script-from-selection", AppRunScriptFromSelection},
      {"app-set-console-visible", AppSetConsoleVisible},
      {"app-set-options", AppSetOptions},
      {"app-set-project-visible", AppSetProjectVisible},
      {"app-tile-h", AppTileH},
      {"app-tile-v", AppTileV},
      {"app-update-functions", AppUpdateFunctions},
      {"app-yes-no-dialog", AppYesNoDialog},
  });
}

}  // namespace appapi
