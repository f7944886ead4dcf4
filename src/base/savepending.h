// SPDX-License-Identifier: GPL-3.0-or-later
// savepending.h - records of saves in progress, so that the temporaries of killed saves do not
// stay behind.
//
// Before a save makes its temporary file, it writes a small record naming it into
// $XDG_DATA_HOME/wox/saving and keeps the record locked (flock) while it runs; after the rename
// (or when the temporary is dropped) the record goes. The next start removes the temporaries that
// unlocked records name - wherever they were made - and the records. Without a usable data folder
// saves go on unrecorded: the next save of the same file still clears its leftovers.
#pragma once

#include <string>

namespace base {

class SaveRecord {
public:
    SaveRecord() = default;
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;
    ~SaveRecord() { end(); }

    // Records that the temporary at this absolute path is about to be made (again: the name
    // changes). Best effort: a save never fails for its record.
    void name(const std::string& tempPath);
    // The temporary is renamed or removed: the record goes.
    void end();
    // The temporary could not be removed: the record stays for the next start.
    void leave();

private:
    int folder = -1, fd = -1;
    std::string file;  // the record's name in folder
};

// Whether a file name is that of a temporary that process pid made: ".NAME.wox-PID-XXXXXX".
bool IsSaveTemporaryOf(const std::string& name, long pid);

// Removes the temporaries named by records of saves that died, and those records. Only regular
// files of the user with a temporary's name are removed, reached through no link. Gives how many.
int RemoveTemporariesOfKilledSaves();

} // namespace base
