// SPDX-License-Identifier: GPL-3.0-or-later
// interruptedsaves.h - what every start does first about saves that a kill or a crash cut short.
#pragma once

#include "base/savejournal.h"

#include <vector>

namespace base {

// Rolls back the journals of killed in-place saves and removes the temporaries of killed saves
// (savejournal.h, savepending.h). Gives one report for each thing the user should hear of - a file
// that got its old content back, a journal kept because its file changed since, a journal folder
// that cannot be used; none when there was nothing to do. The layers above word them. Call it
// before anything reads the files a save may have left half-written.
std::vector<JournalReport> FinishInterruptedSaves();

} // namespace base
