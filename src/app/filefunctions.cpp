// SPDX-License-Identifier: GPL-3.0-or-later
// Script functions of files (file-...): new, open, save, save as, save all and close.
#include "app/appfunctions_args.h"

#include "app/mainwindow.h"
#include "editor/editorwindow.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace appapi {
namespace {

TfrmMain* Main(void* context) { return static_cast<TfrmMain*>(context); }

LISP_Object* FileNew(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "File-new nesmi mit zadne parametry!", &TfrmMain::CmdFileNew);
}

// The answers: t when the files are open or saved, or when the user cancelled the file dialog;
// nil when one could not be opened or saved (after the window's own message).

// (file-open name) opens the file; (file-open) asks for files with the open dialog.
LISP_Object* FileOpen(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref name;
  if (!OptionalArg(interp, args, "File-open musi mit nejvyse jeden parametr!", name)) return nullptr;
  if (name && !IsString(name)) {
    LISP_Error("File-open musi mit jako parametr retezec!");
    return nullptr;
  }
  if (!Main(context)) return LISP_NIL;
  if (!name) return Answer(Main(context)->OpenChosenFiles());
  bool loaded = false;
  Main(context)->OpenFile(Text(name), &loaded);  // a file that cannot be read is reported by its window
  return Answer(loaded);
}

LISP_Object* FileSave(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "file-save nesmi mit zadny parametr!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  // Nothing to save is no failure. The save's hooks may close the window.
  QPointer<TEditorForm> ed = Main(context)->ActiveEditor();
  return Answer(!ed || ed->Save() || (ed && ed->SaveDialogCancelled()));
}

LISP_Object* FileSaveAll(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "File-save-all nesmi mit parametry!")) return nullptr;
  if (!Main(context)) return LISP_NIL;
  return Answer(Main(context)->SaveAllEditors());
}

// (file-save-as name) saves the active editor under that name; (file-save-as) asks for one.
LISP_Object* FileSaveAs(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref name;
  if (!OptionalArg(interp, args, "File-save-as musi mit nejvyse jeden parametr!", name)) return nullptr;
  if (name && !IsString(name)) return nullptr;  // no message of its own for a wrong type
  if (!Main(context) || !Main(context)->ActiveEditor()) return LISP_NIL;
  if (name) return Answer(Main(context)->SaveActiveAs(Text(name)));
  QPointer<TEditorForm> ed = Main(context)->ActiveEditor();
  return Answer(ed->SaveAs() || (ed && ed->SaveDialogCancelled()));
}

LISP_Object* FileClose(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "File-close nesmi mit parametry!")) return nullptr;
  TEditorForm* ed = Main(context) ? Main(context)->ActiveEditor() : nullptr;
  if (!ed) return LISP_NIL;
  // The window asks about unsaved changes and may stay open; the answer is t either way.
  if (QMdiSubWindow* sw = ed->SubWindow()) sw->close();
  return LISP_T;
}

}  // namespace

void AddFileFunctions(BuiltinList& list, TfrmMain* main) {
  AddBuiltins(list, main, {
      {"file-close", FileClose},
      {"file-new", FileNew},
      {"file-open", FileOpen},
      {"file-save", FileSave},
      {"file-save-all", FileSaveAll},
      {"file-save-as", FileSaveAs},
  });
}

}  // namespace appapi
