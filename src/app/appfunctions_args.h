// SPDX-License-Identifier: GPL-3.0-or-later
// Argument checks shared by the app-, file- and help- script functions.
#pragma once

#include <QString>
#include <initializer_list>

#include "host/builtins.h"

class TfrmMain;

namespace appapi {

// Checks that the call has no arguments; otherwise sends `message` and answers false.
bool NoArgs(LISP_Object* args, const char* message);

// Checks that the call has exactly `n` arguments (else `countMessage`), then evaluates them left to
// right into `values`. False when the count is wrong or an argument gave no value; what was
// evaluated is released by the references.
bool EvalArgs(LISP_Interpreter* interp, LISP_Object* args, int n, const char* countMessage, LISP_Ref* values);

// For calls that take no argument or one: the count check and the evaluation. `value` stays empty
// without an argument. False (after `countMessage` for two or more arguments or an improper list)
// when the call must give no value.
bool OptionalArg(LISP_Interpreter* interp, LISP_Object* args, const char* countMessage, LISP_Ref& value);

bool IsString(const LISP_Ref& value);
bool IsNumber(const LISP_Ref& value);
QString Text(const LISP_Ref& value);  // the text of a string value

LISP_Object* Answer(bool yes);  // t or nil

// A function without arguments that runs a command of the main window (the function's context):
// t, or nil when there is no main window.
LISP_Object* RunCommand(void* context, LISP_Object* args, const char* countMessage, void (TfrmMain::*command)());

// Adds the groups to the registration list.
void AddApplicationFunctions(BuiltinList& list, TfrmMain* main);
void AddFileFunctions(BuiltinList& list, TfrmMain* main);
void AddHelpFunctions(BuiltinList& list, TfrmMain* main);
void AddFindInFilesFunctions(BuiltinList& list, TfrmMain* main);

}  // namespace appapi

// The app-, file- and help- functions; they act on the main window.
void AddAppBuiltins(BuiltinList& list, TfrmMain* main);
