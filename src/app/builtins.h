// The host's script functions, by group: each group adds its names and functions to the list
// that the main window registers in alphabetical order.
#pragma once

#include <utility>
#include <vector>

#include "lisp/lisp.h"

using BuiltinList = std::vector<std::pair<const char*, LISP_BuiltinFn>>;

void AddProjectBuiltins(BuiltinList& list);
