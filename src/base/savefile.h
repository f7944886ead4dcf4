// SPDX-License-Identifier: GPL-3.0-or-later
// savefile.h - saving a file so that it holds either its old or its new content, never a mix.
//
// Used for every file the program writes on a user's behalf: edited text, project files,
// lisp-write and recovery files. Plain POSIX, so the interpreter can use it too. Failures are
// codes (SaveError with errno); the layers above put them into words. Like everything in src/base,
// its names live in namespace base.
//
// The new content goes to a temporary file beside the target (".NAME.wox-PID-XXXXXX", made with
// O_EXCL|O_NOFOLLOW), every write, fsync and close checked, the old file's mode, owner, group and
// extended attributes (ACLs among them) copied; then it is renamed over the target and the folder
// is synced. A symbolic link is followed to the file it names and stays a link - except a link in
// a sticky folder anyone may write to that belongs neither to the user nor to the folder's owner,
// which refuses the save (see savelinks.h).
//
// Where a rename would change what other names or users see - a file with several hard links, a
// file owned by someone the saving user cannot give a new file to - or where no temporary file can
// be made in the folder, the target is rewritten in place under a rollback journal
// (savejournal.h): open() copies its old bytes aside and syncs them, write() then writes into the
// file itself, and any failure - or a save dropped without commit() - puts the old bytes back; a
// save killed half-way is rolled back by the next start. Two saves of one file in place take turns
// (flock). Without a usable journal folder no file is rewritten in place.
//
// Anything that is not a regular file (folder, pipe, device, socket) is refused, and nothing is
// created. Each temporary is recorded while it exists (savepending.h), so the next start removes
// those of killed saves; the next save of the same file removes them too.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace base {

struct SaveTarget;
class SaveRecord;
class SaveJournal;

enum class SaveError {
    None,
    Folder,       // a folder stands at the path
    NotRegular,   // a pipe, device or socket
    ReadOnly,     // the file exists and the user may not write to it
    NoFolder,     // the folder of the path does not exist
    FolderDenied, // the file does not exist and the folder cannot take a new one
    NoSpace,      // disk full or quota exceeded
    TooLarge,     // past the file size limit
    ReadOnlyFs,   // the file system is mounted read-only
    Io,           // any other failure; errno is kept
    LinkRefused,  // a link in a shared sticky folder that belongs to another user
    JournalFolder,  // the file must be rewritten in place and the journal folder is not usable
    Journal,      // the old content could not be copied to the journal (errno kept); file untouched
    Busy,         // another program is rewriting the same file in place
    RollbackFailed,  // rewriting in place failed and so did putting the old content back; the
                     // journal keeps it and the next start restores it
};

// Something the user should hear of after a save that succeeded.
enum class SaveWarning {
    None,
    FolderNotSynced,  // the new content is in place, but the folder could not be synced (errno kept)
};

class SaveFile {
public:
    explicit SaveFile(const std::string& path);
    ~SaveFile();  // an uncommitted save is dropped: the target keeps or gets back its old content
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Checks the target and prepares the temporary file (or the journal of an in-place save).
    // False (with error()) when the target cannot be saved; nothing has been created then.
    bool open();
    // Appends to the new content. False on the first failure; later calls keep failing.
    bool write(const char* data, size_t n);
    bool write(const std::string& s) { return write(s.data(), s.size()); }
    // Makes the new content the file's. False when it failed; the target then holds its old
    // content (RollbackFailed: the next start puts it back).
    bool commit();

    SaveError error() const { return err; }
    int sysError() const { return errnum; }
    // After a successful commit: what the user should still be told.
    SaveWarning warning() const { return warn; }
    int warningError() const { return warnErrno; }
    // The file actually written: its absolute path with symbolic links followed (after open()).
    std::string target() const;
    // True when the save rewrites the existing file in place (after open()).
    bool inPlace() const { return mode != Mode::Replace; }

private:
    enum class Mode { Replace, InPlace };
    bool fail(SaveError e, int sys = 0);
    bool failErrno(int sys);
    bool failInPlace(int sys);
    bool createTemp(mode_t perms);
    bool beginInPlace();
    bool lockTarget(int out);
    void dropTemp();

    std::string path;
    std::unique_ptr<SaveTarget> where;
    std::unique_ptr<SaveRecord> record;
    std::unique_ptr<SaveJournal> journal;  // while a file is rewritten in place
    std::string temp;  // the temporary's name in the folder
    int fd = -1;       // the temporary, or the file itself when rewritten in place
    Mode mode = Mode::Replace;
    bool exists = false;
    mode_t perms = ~mode_t(0);  // the old file's mode, given to the new content at the end
    size_t length = 0;
    SaveError err = SaveError::None;
    int errnum = 0;
    SaveWarning warn = SaveWarning::None;
    int warnErrno = 0;
    bool failed = false;
};

// How long an in-place save waits for another one of the same file (15 s unless tests say otherwise).
void SetSaveLockWait(int milliseconds);

// Saves text as the whole content of path. False with *error (and *sysError) set on failure.
bool SaveText(const std::string& path, const std::string& text, SaveError* error = nullptr,
              int* sysError = nullptr);

} // namespace base
