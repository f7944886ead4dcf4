// SPDX-License-Identifier: GPL-3.0-or-later
// projectfunctions.h — the project- script functions.
#pragma once

#include "host/builtins.h"

class TProjectCommands;

// Adds the project- functions; they act on these commands and their project.
void AddProjectBuiltins(BuiltinList& list, TProjectCommands* commands);
