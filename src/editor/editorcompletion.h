// SPDX-License-Identifier: GPL-3.0-or-later
// editorcompletion.h — what an editor window adds to its word completion.
#pragma once

class TEditorForm;

// The words of the other open documents, and in a Zavolisp window the names of the functions
// bound in the interpreter's global namespace.
void AddEditorCompletionSources(TEditorForm* editor);
