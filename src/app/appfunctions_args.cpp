// SPDX-License-Identifier: GPL-3.0-or-later
// Argument checks shared by the app-, file- and help- script functions.
#include "app/appfunctions_args.h"

#include "app/mainwindow.h"

namespace appapi {

bool NoArgs(LISP_Object* args, const char* message) {
  if (LISP_CheckArgCount(args, 0)) return true;
  LISP_Error(message);
  return false;
}

// The count is checked before anything is evaluated, so a call with a wrong count has no side
// effects. `values` needs room for `n` references.
bool EvalArgs(LISP_Interpreter* interp, LISP_Object* args, int n, const char* countMessage, LISP_Ref* values) {
  if (!LISP_CheckArgCount(args, n)) {
    LISP_Error(countMessage);
    return false;
  }
  for (int i = 0; i < n; ++i, args = LISP_Cdr(args)) {
    values[i].reset(LISP_Eval(interp, LISP_Car(args)));
    // When the third of four arguments fails, the first two values stay filled and the fourth is
    // not evaluated.
    if (!values[i]) return false;  // the failing evaluation has reported
  }
  return true;
}

bool OptionalArg(LISP_Interpreter* interp, LISP_Object* args, const char* countMessage, LISP_Ref& value) {
  // Success with `value` untouched: the caller has to test it before Text(), which follows the
  // pointer without a check.
  if (LISP_CheckArgCount(args, 0)) return true;
  return EvalArgs(interp, args, 1, countMessage, &value);
}

bool IsString(const LISP_Ref& value) { return value && value->type == LISP_STRING; }
bool IsNumber(const LISP_Ref& value) { return value && value->type == LISP_NUMBER; }
// Call it only after IsString() has answered true.
QString Text(const LISP_Ref& value) { return QString::fromUtf8(value->data.text); }

LISP_Object* Answer(bool yes) { return yes ? LISP_T : LISP_NIL; }

LISP_Object* RunCommand(void* context, LISP_Object* args, const char* countMessage, void (TfrmMain::*command)()) {
  // Comes before the test for the main window, so a wrong call is reported in either case.
  if (!NoArgs(args, countMessage)) return nullptr;
  auto* main = static_cast<TfrmMain*>(context);
  if (!main) return LISP_NIL;
  (main->*command)();
  return LISP_T;
}

}  // namespace appapi

void AddAppBuiltins(BuiltinList& list, TfrmMain* main) {
  appapi::AddApplicationFunctions(list, main);
  appapi::AddFileFunctions(list, main);
  appapi::AddHelpFunctions(list, main);
  appapi::AddFindInFilesFunctions(list, main);
}
