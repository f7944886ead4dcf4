// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions.h — the editor- script functions, and the guard that lets the host functions
// see the documents with the lines scripts have set.
#pragma once

#include "host/builtins.h"

#include <deque>

class Workbench;

// Adds the editor- functions; they act on the host's active editor window.
void AddEditorBuiltins(BuiltinList &list, Workbench *host);

// The functions a guard wraps, kept for as long as the interpreter they are registered in.
struct GuardedBuiltin {
    LISP_BuiltinFn fn;
    void *context;
};
// Makes every function in the list but the line functions apply the lines that wait to be set
// (EditComponent::setLineWaiting) first; call once the list is complete. `store` keeps what
// the guards call (a deque: what it holds stays in place as it grows).
void GuardHostBuiltins(BuiltinList &list, std::deque<GuardedBuiltin> &store);
