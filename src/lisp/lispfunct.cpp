// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct.cpp - registration of the library functions and the argument steps they share.
#include "lisp/lispfunct.h"

// Binds the script-visible names to their C++ handlers and gives those handlers shared steps for
// evaluating arguments. A helper that succeeds hands over values the caller must release; one that
// fails leaves nothing to release. Failure travels as a null pointer or false, which is distinct
// from the LISP_NIL object.
void LISP_ErrorNamed(const char* message, const char* name)
{
    LISP_Error(message);
    LISP_Error(name);
}

LISP_Object* LISP_StringArg(LISP_Interpreter* interp, LISP_Object* args, const char* displayName)
{
    // The arguments arrive unevaluated, so a wrong count is reported before any script code in
    // them runs.
    if (!LISP_CheckArgCount(args, 1)) {
        LISP_ErrorNamed("Funkce musi mit prave 1 parametr!", displayName);
        return nullptr;
    }
    LISP_Object* value = LISP_Eval(interp, LISP_Car(args));
    if (!value)
        return nullptr;
    if (value->type != LISP_STRING) {
        LISP_ErrorNamed("Funkce musi mit jako parametr retezec!", displayName);
        // The evaluated value is owned here, and the caller gets only null, so this is the last
        // chance to release it.
        LISP_Release(value);
        return nullptr;
    }
    return value;
}

// The count is not checked here: callers check it first, as lisp-write does, and values needs room
// for n entries.
bool LISP_EvalArgs(LISP_Interpreter* interp, LISP_Object* args, LISP_Object** values, int n)
{
    for (int i = 0; i < n; i++, args = LISP_Cdr(args)) {
        values[i] = LISP_Eval(interp, LISP_Car(args));
        if (!values[i]) {
            // Only the filled slots are released: if the third evaluation fails, i is 2, so
            // values[0] and values[1] go.
            LISP_ReleaseArgs(values, i);
            return false;
        }
    }
    return true;
}

// A value being returned must not pass through here; lisp-write therefore releases only its path
// on success.
void LISP_ReleaseArgs(LISP_Object** values, int n)
{
    for (int i = 0; i < n; i++)
        LISP_Release(values[i]);
}

bool LISP_RegisterLibrary(LISP_Interpreter* interp)
{
    static const struct {
        const char* name;
        LISP_BuiltinFn fn;
    } library[] = {
        {"file-exists", LISP_FnFileExists},
        {"lisp-error", LISP_FnLispError},
        {"lisp-execute", LISP_FnLispExecute},
        {"lisp-read", LISP_FnLispRead},
        {"lisp-safe-call", LISP_FnLispSafeCall},
        {"lisp-trace-get", LISP_FnLispTraceGet},
        {"lisp-trace-set", LISP_FnLispTraceSet},
        {"lisp-write", LISP_FnLispWrite},
        {"number-to-str", LISP_FnNumberToStr},
        {"print", LISP_FnPrint},
        {"str-cat", LISP_FnStrCat},
        {"str-join", LISP_FnStrJoin},
        {"str-length", LISP_FnStrLength},
        {"str-lower", LISP_FnStrLower},
        {"str-pos", LISP_FnStrPos},
        {"str-pos-from", LISP_FnStrPosFrom},
        {"str-read-file", LISP_FnStrReadFile},
        {"str-regex-match", LISP_FnStrRegexMatch},
        {"str-regex-replace", LISP_FnStrRegexReplace},
        {"str-regex-search", LISP_FnStrRegexSearch},
        {"str-regex-split", LISP_FnStrRegexSplit},
        {"str-replace", LISP_FnStrReplace},
        {"str-split", LISP_FnStrSplit},
        {"str-substring", LISP_FnStrSubstring},
        {"str-to-number", LISP_FnStrToNumber},
        {"str-upper", LISP_FnStrUpper},
        {"system", LISP_FnSystem},
        {"while", LISP_FnWhile},
    };
    if (!interp)
        return false;
    // A name already taken keeps its old binding; the registration error has been reported.
    for (const auto& f : library)
        LISP_RegisterBuiltin(interp, f.name, f.fn);
    // True means only that there was an interpreter; a name clash does not change it.
    return true;
}
