// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct.h - the library built-ins and the argument steps they share (internal to the library).
#pragma once

#include "lisp/lisp.h"

// Sends a message about a named thing: the message and then the name, as two lines.
void LISP_ErrorNamed(const char* message, const char* name);

// The step shared by the functions that take one string: checks that there is exactly one argument,
// evaluates it and checks that it is a string. Returns the owned string, or no value after the messages.
LISP_Object* LISP_StringArg(LISP_Interpreter* interp, LISP_Object* args, const char* displayName);

// Evaluates the first n arguments left to right into values[]. When one gives no value, releases the
// values already evaluated and returns false (the failing evaluation has sent its own messages).
bool LISP_EvalArgs(LISP_Interpreter* interp, LISP_Object* args, LISP_Object** values, int n);
void LISP_ReleaseArgs(LISP_Object** values, int n);

// Strings and numbers.
LISP_Object* LISP_FnNumberToStr(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrCat(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrLength(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrLower(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrPos(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrSubstring(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrToNumber(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrUpper(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrPosFrom(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrRegexSearch(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrRegexMatch(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrReplace(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrRegexReplace(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrSplit(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrRegexSplit(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrJoin(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnStrReadFile(LISP_Interpreter* interp, LISP_Object* args, void*);

// Files and commands.
LISP_Object* LISP_FnFileExists(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispExecute(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispRead(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispWrite(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnSystem(LISP_Interpreter* interp, LISP_Object* args, void*);

// Errors, protected calls, the loop, tracing and printing.
LISP_Object* LISP_FnWhile(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispError(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispSafeCall(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispTraceGet(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnLispTraceSet(LISP_Interpreter* interp, LISP_Object* args, void*);
LISP_Object* LISP_FnPrint(LISP_Interpreter* interp, LISP_Object* args, void*);

// Upper- or lower-cases every letter of UTF-8 text; bytes that are not valid UTF-8 are kept as they are.
std::string LISP_MapCase(const char* text, bool upper);
