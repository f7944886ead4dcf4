// SPDX-License-Identifier: GPL-3.0-or-later
// savemessages.h - the save path's failures as the interpreter reports them: Czech without
// diacritics, on the error channel.
#pragma once

#include "base/savefile.h"
#include "base/savejournal.h"

#include <string>
#include <vector>

// The reason of a failed save (base::SaveFile::error() and sysError()).
std::string LISP_SaveErrorText(base::SaveError error, int sysError);
// What the user should hear of after a save that succeeded; "" for None.
std::string LISP_SaveWarningText(base::SaveWarning warning, int sysError);
// One thing the start did about a killed save.
std::string LISP_InterruptedSaveText(const base::JournalReport& report);

// Undoes what killed saves left (base::FinishInterruptedSaves) and gives a line for each thing
// the user should hear of: the first thing zavolisp does.
std::vector<std::string> LISP_FinishInterruptedSaves();
