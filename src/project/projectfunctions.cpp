// SPDX-License-Identifier: GPL-3.0-or-later
// Script functions of the project: project-get, project-set, project-new, project-open, ...
#include "project/projectfunctions.h"

#include "project/projectcommands.h"

namespace {

// The project's commands are the functions' context: null when there is no main window.
TProjectCommands* Commands(void* context) { return static_cast<TProjectCommands*>(context); }
// Gives null when there is no main window; the callers turn that into nil.
TProject* Project(void* context) { return context ? Commands(context)->Project() : nullptr; }

// Tells an error from an answer: after false the caller returns a null pointer, meaning no value,
// whereas LISP_NIL is a proper result.
bool NoArgs(LISP_Object* args, const char* message) {
  if (args == LISP_NIL) return true;
  LISP_Error(message);
  return false;
}

// The two constants are returned without taking a reference, unlike the property box in
// ProjectGetPropList.
LISP_Object* Answer(bool yes) { return yes ? LISP_T : LISP_NIL; }

// Checks an optional single argument and evaluates it. `value` stays null without one.
// False (after the fitting message) when the call must give no value.
struct OptionalArgTexts {
  // Callers fill the three texts by position, so their order here must not change.
  const char* notList;
  const char* tooMany;
  const char* notString;
};
// For example, () gives true with value null, one argument that evaluates to a string gives true
// with value set, and two arguments give false with nothing evaluated.
bool OptionalString(LISP_Interpreter* interp, LISP_Object* args, const OptionalArgTexts& texts, LISP_Ref& value) {
  const int n = LISP_ListLength(args);
  // A negative length means the arguments are no proper list. It is tested first, as the checks
  // below need a real count.
  if (n < 0) {
    LISP_Error(texts.notList);
    return false;
  }
  if (n > 1) {
    LISP_Error(texts.tooMany);
    return false;
  }
  if (n == 0) return true;
  value = LISP_Ref(LISP_Eval(interp, LISP_Car(args)));
  // The evaluation gave no value, so the call gives none either; no further message is added here.
  if (!value.get()) return false;
  if (value.get()->type != LISP_STRING) {
    LISP_Error(texts.notString);
    return false;
  }
  return true;
}

// Reads the text unchecked: call it only after OptionalString succeeded and the reference is known
// not to be null.
QString Text(const LISP_Ref& s) { return QString::fromUtf8(s.get()->data.text); }

// The outer list is built anew for each call, but the property box in it is the project's own, so
// changing that box in place changes the project. GetList gives null when a part cannot be built,
// and the call then has no value.
LISP_Object* ProjectGet(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "Project-get nesmi mit parametry!")) return nullptr;
  TProject* p = Project(context);
  return p ? p->GetList() : LISP_NIL;
}

// The argument is evaluated before the context is looked at, so its side effects happen even
// without a main window. Nil stands for a missing window as well as for a list that SetProject
// refused.
LISP_Object* ProjectSet(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  if (!LISP_CheckArgCount(args, 1)) {
    LISP_Error("Project-set musi mit prave jeden parametr!");
    return nullptr;
  }
  LISP_Ref list(LISP_Eval(interp, LISP_Car(args)));
  if (!list.get()) return nullptr;
  TProjectCommands* c = Commands(context);
  return Answer(c && c->SetProject(list.get()));
}

// T tells that the command was run, whatever came of it.
LISP_Object* ProjectNew(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "Project-new nesmi mit parametry!")) return nullptr;
  TProjectCommands* c = Commands(context);
  if (!c) return LISP_NIL;
  c->NewProject();
  return LISP_T;
}

LISP_Object* ProjectGetPropList(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "Project-get-prop-list nesmi mit parametry!")) return nullptr;
  TProject* p = Project(context);
  // The caller gets a reference of its own to the live box, not a copy.
  return p ? LISP_AddRef(p->Properties()) : LISP_NIL;
}

LISP_Object* ProjectEditProperities(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "Project-set-properities nesmi mit parametry!")) return nullptr;
  TProjectCommands* c = Commands(context);
  if (!c) return LISP_NIL;
  c->CmdPProperities();
  return LISP_T;
}

// Without an argument the user picks the file in the command's dialog and the answer is t; with a
// path the answer tells whether OpenProject succeeded.
LISP_Object* ProjectOpen(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref path;
  if (!OptionalString(interp, args,
                      {"Parametry predane funkci project-open netvori seznam!",
                       "Project-open smi mit nejvyse jeden parametr!",
                       "Project-open smi mit jako parametr jen retezec!"},
                      path))
    return nullptr;
  TProjectCommands* c = Commands(context);
  if (!c) return LISP_NIL;
  // A failed evaluation has already returned above, so null here can only mean that no argument
  // was given.
  if (!path.get()) {
    c->CmdProjectOpen();
    return LISP_T;
  }
  return Answer(c->OpenProject(Text(path)));
}

LISP_Object* ProjectSave(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref path;
  if (!OptionalString(interp, args,
                      {"Parametry predane funkce project-save netvori seznam!",
                       "Project-save smi mit nejvyse jeden parametr!",
                       "Project-save smi mit jako parametr jen retezec!"},
                      path))
    return nullptr;
  TProjectCommands* c = Commands(context);
  if (!c) return LISP_NIL;
  // nil after a failed save, which was shown already; t also when the dialog was cancelled.
  return Answer(path.get() ? c->SaveProject(Text(path)) : c->SaveProjectAs());
}

// Nil means there is no project to ask; a stored name, even an empty one, comes back as a new
// string.
LISP_Object* ProjectGetFileName(LISP_Interpreter*, LISP_Object* args, void* context) {
  if (!NoArgs(args, "Project-get-file-name nesmi mit parametry!")) return nullptr;
  TProject* p = Project(context);
  return p ? LISP_MakeString(p->FileName().c_str()) : LISP_NIL;
}

}  // namespace

// The commands pointer is handed to every function as its context. It may be null, in which case
// calls with valid arguments answer nil; otherwise it must stay alive as long as the functions can
// be called.
void AddProjectBuiltins(BuiltinList& list, TProjectCommands* commands) {
  AddBuiltins(list, commands, {
                              {"project-edit-properities", ProjectEditProperities},
                              {"project-get", ProjectGet},
                              {"project-get-file-name", ProjectGetFileName},
                              {"project-get-prop-list", ProjectGetPropList},
                              {"project-new", ProjectNew},
                              {"project-open", ProjectOpen},
                              {"project-save", ProjectSave},
                              {"project-set", ProjectSet},
                          });
}
