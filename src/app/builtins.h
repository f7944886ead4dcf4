// The host's script functions, by group: each group adds its names and functions, with the
// object they act on as their context, to the list that the main window registers in
// alphabetical order.
#pragma once

#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "lisp/lisp.h"

class TfrmMain;
class TProjectCommands;

struct HostBuiltin {
  const char* name;
  LISP_BuiltinFn fn;
  void* context;  // handed to fn on every call
};
using BuiltinList = std::vector<HostBuiltin>;

// Adds the functions of one group, all with the group's context.
inline void AddBuiltins(BuiltinList& list, void* context,
                        std::initializer_list<std::pair<const char*, LISP_BuiltinFn>> group) {
  for (const auto& [name, fn] : group) list.push_back({name, fn, context});
}

// The groups; a null context makes every function answer nil after its argument checks.
void AddAppBuiltins(BuiltinList& list, TfrmMain* main);      // app-, file- and help- functions
void AddEditorBuiltins(BuiltinList& list, TfrmMain* main);   // editor- functions
void AddProjectBuiltins(BuiltinList& list, TProjectCommands* commands);  // project- functions

// The functions a guard wraps, kept for as long as the interpreter they are registered in.
struct GuardedBuiltin {
  LISP_BuiltinFn fn;
  void* context;
};
// Makes every function in the list but the line functions apply the lines that wait to be set
// (EditComponent::setLineWaiting) first; call once the list is complete. `store` keeps what
// the guards call (a deque: what it holds stays in place as it grows).
void GuardHostBuiltins(BuiltinList& list, std::deque<GuardedBuiltin>& store);
