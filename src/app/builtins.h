// The host's script functions, by group: each group adds its names and functions to the list
// that the main window registers in alphabetical order.
#pragma once

#include <utility>
#include <vector>

#include "lisp/lisp.h"

using BuiltinList = std::vector<std::pair<const char*, LISP_BuiltinFn>>;

void AddAppBuiltins(BuiltinList& list);      // app-, file- and help- functions
void AddEditorBuiltins(BuiltinList& list);   // editor- functions
void AddProjectBuiltins(BuiltinList& list);  // project- functions
// Makes every function in the list but the line functions apply the lines that wait to be set
// (EditComponent::setLineWaiting) first; call once the list is complete.
void GuardHostBuiltins(BuiltinList& list);
