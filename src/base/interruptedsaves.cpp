// SPDX-License-Identifier: GPL-3.0-or-later
// interruptedsaves.cpp - the start-up clean-up after killed saves.
#include "base/interruptedsaves.h"

#include "base/savepending.h"

namespace base {

std::vector<JournalReport> FinishInterruptedSaves()
{
    std::vector<JournalReport> reports = RollBackJournals();
    RemoveTemporariesOfKilledSaves();
    return reports;
}

} // namespace base
