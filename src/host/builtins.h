// SPDX-License-Identifier: GPL-3.0-or-later
// builtins.h — the host's script functions as groups add them: each group adds its names and
// functions, with the object they act on as their context, to one list that the main window
// registers in alphabetical order.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "lisp/lisp.h"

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

// Registers every function of the list under its name; a name that is taken is skipped.
inline void RegisterHostBuiltins(LISP_Interpreter* interp, const BuiltinList& list) {
  for (const HostBuiltin& b : list) LISP_RegisterBuiltin(interp, b.name, b.fn, b.context);
}
