// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_args.h — argument checks and helpers shared by the editor- script functions.
#pragma once

#include "host/builtins.h"

#include <QString>

class TEditorForm;

namespace editorapi {

// The active editor window of the host that is the functions' context (a Workbench); null when
// there is none or no host.
TEditorForm *Active(void *context);

// Checks that the call has no arguments; otherwise sends message and answers false.
bool NoArgs(LISP_Object *args, const char *message);

// Checks that the call has exactly n arguments (else countMessage), then evaluates them left to
// right into values. False when the count is wrong or an argument gave no value (which has
// reported); whatever was evaluated is released by the references.
bool EvalArgs(LISP_Interpreter *interp, LISP_Object *args, int n, const char *countMessage,
              LISP_Ref *values);

// One string argument: the count check, its evaluation and the type check (typeMessage).
bool StringArg(LISP_Interpreter *interp, LISP_Object *args, const char *countMessage,
               const char *typeMessage, QString &text);

bool IsNumber(const LISP_Ref &value);
bool IsString(const LISP_Ref &value);
LISP_Object *NewString(const QString &text);

// A function without arguments that answers from the active window: query's value, or nil
// without a window.
template <class Query>
LISP_Object *Ask(void *context, LISP_Object *args, const char *countMessage, Query query)
{
    if (!NoArgs(args, countMessage))
        return nullptr;
    TEditorForm *ed = Active(context);
    return ed ? query(ed) : LISP_NIL;
}

// A function without arguments that runs one of the window's own commands: t, nil without a
// window.
LISP_Object *Run(void *context, LISP_Object *args, const char *countMessage, void (TEditorForm::*command)());

// Whether editor-set-line may let its line wait: not inside another host function, which may
// read the document once its arguments or hooks have set lines.
bool LinesMayWait();

// The groups of editor functions.
void AddTextFunctions(BuiltinList &list, void *context);     // lines, caret, selection, word, clipboard, flags
void AddCommandFunctions(BuiltinList &list, void *context);  // commands, hooks, highlighter, properties
void AddLanguageServerFunctions(BuiltinList& list, void* context);  // diagnostics, lsp-request
void AddEncodingFunctions(BuiltinList &list, void *context);  // encoding and line ends
void AddFindFunctions(BuiltinList& list, void* context);     // find, replace all, go to line

}  // namespace editorapi
