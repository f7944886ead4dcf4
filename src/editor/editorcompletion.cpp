// SPDX-License-Identifier: GPL-3.0-or-later
// editorcompletion.cpp — what an editor window adds to its word completion.
#include "editor/editorcompletion.h"

#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lisp/lisp.h"
#include "toolkit/editcomponent.h"

#include <cstring>

namespace {

// A binding without a value and a value of any other type are no functions: a variable holding a
// number or a string is never offered.
bool IsFunction(const LISP_Object* value)
{
    if (!value)
        return false;
    if (value->type == LISP_BUILTIN)
        return true;
    // A script's function is a list (lambda ...), its head the special form's record.
    return value->type == LISP_CONS && value->data.car == LISP_FindSpecial("lambda");
}

// Recursion takes the left branches and the loop the right ones, so the call depth grows only with
// left links. The whole tree is visited, and each name is tested against the prefix byte for byte,
// case included.
void AddFunctionNames(const LISP_Binding* binding, const QByteArray& prefix, std::set<QByteArray>& words)
{
    for (; binding; binding = binding->right) {
        AddFunctionNames(binding->left, prefix, words);
        if (std::strncmp(binding->name, prefix.constData(), prefix.size()) == 0 && IsFunction(binding->value))
            words.insert(QByteArray(binding->name));
    }
}

}  // namespace

void AddEditorCompletionSources(TEditorForm* editor)
{
    // The source keeps the bare editor pointer, so it must not be called once the window is gone.
    editor->Editor()->completionSources().add([editor](const QByteArray& prefix, std::set<QByteArray>& words) {
        Workbench* host = editor->Host();
        if (QWidget* main = host ? host->Window() : nullptr)
            for (const TEditorForm* other : main->findChildren<TEditorForm*>())
                if (other != editor)
                    addWordsOfText(*other->Editor(), prefix, words, editor->Editor()->completionWordChars());
        LISP_Interpreter* interp = host ? host->GetInterpreter() : nullptr;
        // An empty prefix would match every name, as strncmp over zero characters finds them
        // equal.
        if (interp && !prefix.isEmpty() && editor->Highlighter() == THighlighterKind::LISP)
            AddFunctionNames(interp->global->root, prefix, words);
    });
}
