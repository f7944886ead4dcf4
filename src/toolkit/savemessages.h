// SPDX-License-Identifier: GPL-3.0-or-later
// Saving in the user's words: why a save failed, what a save that succeeded still has to say, and
// what the start found of saves a kill or a crash cut short - one Czech sentence each.
#pragma once

#include "base/savefile.h"
#include "base/savejournal.h"

#include <string>
#include <vector>

// The reason of a failed save (base::SaveFile::error() and sysError()).
std::string SaveErrorText(base::SaveError error, int sysError);
// What the user should hear of after a save that succeeded; "" for None.
std::string SaveWarningText(base::SaveWarning warning, int sysError);
// One thing the start did about a killed save (base::FinishInterruptedSaves).
std::string InterruptedSaveText(const base::JournalReport& report);

// Undoes what killed saves left (base::FinishInterruptedSaves) and gives a line for each thing
// the user should hear of. Called first at every start.
std::vector<std::string> FinishInterruptedSaves();
