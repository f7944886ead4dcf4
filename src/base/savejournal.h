// SPDX-License-Identifier: GPL-3.0-or-later
// savejournal.h - the rollback journal of in-place saves: the old bytes of a file kept safe while
// the file itself is rewritten.
//
// Before the first byte of a file is overwritten in place, its old content and its identity
// (device, inode, birth time where the file system keeps one, size, path) go into a journal file
// in $XDG_DATA_HOME/wox/journal (0600, made with O_EXCL|O_NOFOLLOW, the folder the user's alone).
// The journal is written as NAME.part, synced, renamed to NAME.journal and its folder synced: only
// a complete journal has that name. While the save runs, the journal is locked (flock), which
// tells a later start that its save is alive. Once the new content is whole and synced, the
// journal goes (its folder synced, so that a power cut does not bring it back).
//
// A journal left by a killed save is rolled back by the next start (RollBackJournals): the
// target gets its old bytes back - but only when it is still the same file and its size is one
// the save could have left. A target that was deleted, replaced or changed since is never written;
// its journal is renamed NAME.kept (never applied after that) and reported. A journal whose save
// failed and could not put the old content back itself is NAME.failed, and rolled back alike.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class SaveJournal {
public:
    SaveJournal() = default;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;
    ~SaveJournal();  // closes; a journal not finished stays on disk for the next start

    // Copies the old content of target (open for reading and writing, locked by the caller, st its
    // fstat) into a new journal and makes it durable; path is the target's absolute path. Journals
    // that killed saves left for this same file are rolled back first. False with *sysError when
    // the journal cannot be written: nothing is left behind then and the target is untouched.
    bool begin(int target, const struct stat& st, const std::string& path, int* sysError);
    bool active() const { return fd >= 0; }
    // Notes the size the new content ends with, just before the target is cut to it.
    bool setNewSize(uint64_t size, int* sysError);
    // Puts the old content back into target: the old bytes, the old size, synced; then the journal
    // goes. False with *sysError when that failed: the journal stays for the next start.
    bool restore(int target, int* sysError);
    // The new content is whole and synced: the journal goes.
    void finish();

    // What the journal file holds before the old bytes.
    struct Header {
        uint64_t dev = 0, ino = 0;
        uint64_t birthSec = 0, birthNsec = 0;  // both 0: the file system keeps no birth time
        uint64_t oldSize = 0;
        uint64_t newSize = ~uint64_t(0);  // not known yet
        uint64_t pid = 0;
        uint64_t mode = 0;  // permission bits: setuid and setgid do not survive writing
        uint64_t mtimeSec = 0, mtimeNsec = 0;  // put back too: the file looks as it did before
        std::string path;
    };

private:
    int folder = -1, fd = -1;
    std::string name;  // in folder
    Header header;
    uint64_t dataAt = 0;
    void drop();
};

// What became of a journal that a killed save left.
struct JournalReport {
    enum Kind {
        Restored,      // the target has its old content again
        Deleted,       // kept: the target is gone
        Replaced,      // kept: another file stands at the target's path
        Changed,       // kept: the target changed since the save
        Damaged,       // kept: the journal cannot be read
        Failed,        // kept: writing the old content back failed (sysError)
        Foreign,       // left alone: a file in the journal folder that is not the user's
        FolderUnusable // the journal folder is not the user's alone; nothing was looked at
    } kind;
    std::string target;   // the file saved in place (empty when the journal cannot tell)
    std::string journal;  // the journal file, or the folder
    int sysError = 0;
};

// Rolls back every journal of a killed save (those of saves still running are locked and left
// alone). Only what the user should hear of is reported: journals discarded before their save
// touched the target, and targets found already whole, are not. Costs one failed open when no
// journal folder exists.
std::vector<JournalReport> RollBackJournals();

// The journal folder: $XDG_DATA_HOME/wox/journal.
std::string JournalFolder();

} // namespace base
