// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_args.cpp — argument checks shared by the editor- script functions.
#include "editor/editorfunctions_args.h"

#include "editor/editorfunctions.h"
#include "editor/editorwindow.h"
#include "host/workbench.h"

namespace editorapi {

// The cast is unchecked: the context must be the Workbench pointer that AddEditorBuiltins was
// given, passed on unchanged by the Add functions.
TEditorForm *Active(void *context)
{
    auto *host = static_cast<Workbench *>(context);
    return host ? host->ActiveEditor() : nullptr;
}

bool NoArgs(LISP_Object *args, const char *message)
{
    if (LISP_CheckArgCount(args, 0))
        return true;
    LISP_Error(message);
    return false;
}

bool EvalArgs(LISP_Interpreter *interp, LISP_Object *args, int n, const char *countMessage,
              LISP_Ref *values)
{
    // Counted before anything is evaluated, so a call with the wrong number of arguments has none
    // of their side effects.
    if (!LISP_CheckArgCount(args, n)) {
        LISP_Error(countMessage);
        return false;
    }
    // Stops at the first argument without a value: with n = 3 and the second one failing,
    // values[0] is filled and the third is never evaluated.
    for (int i = 0; i < n; ++i, args = LISP_Cdr(args)) {
        values[i].reset(LISP_Eval(interp, LISP_Car(args)));
        if (!values[i])
            return false;
    }
    return true;
}

// Writes text only on success; after false the caller's string is as it was and the error has been
// raised.
bool StringArg(LISP_Interpreter *interp, LISP_Object *args, const char *countMessage,
               const char *typeMessage, QString &text)
{
    LISP_Ref value;
    if (!EvalArgs(interp, args, 1, countMessage, &value))
        return false;
    if (!IsString(value)) {
        LISP_Error(typeMessage);
        return false;
    }
    text = QString::fromUtf8(value->data.text);
    return true;
}

bool IsNumber(const LISP_Ref &value) { return value && value->type == LISP_NUMBER; }
bool IsString(const LISP_Ref &value) { return value && value->type == LISP_STRING; }
LISP_Object *NewString(const QString &text) { return LISP_MakeString(text.toUtf8().constData()); }

// No value after a wrong call, nil without a window, t once the command has run. The command
// returns nothing, so t does not tell whether it changed the text.
LISP_Object *Run(void *context, LISP_Object *args, const char *countMessage, void (TEditorForm::*command)())
{
    if (!NoArgs(args, countMessage))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    (ed->*command)();
    return LISP_T;
}

}  // namespace editorapi

void AddEditorBuiltins(BuiltinList &list, Workbench *host)
{
    editorapi::AddTextFunctions(list, host);
    editorapi::AddCommandFunctions(list, host);
    editorapi::AddLanguageServerFunctions(list, host);
    editorapi::AddEncodingFunctions(list, host);
    editorapi::AddFindFunctions(list, host);
}
