// SPDX-License-Identifier: GPL-3.0-or-later
// filesearch.h - searching the files of a folder tree, or a list of files, for a regular
// expression on several threads, without loading them into an editor.
//
// Files are read in blocks into a buffer of each thread, so a file of any size costs the same
// memory. A file read as UTF-8 is searched in its own bytes; one that is not UTF-8 is searched in
// the text the editor would show (UTF-16 by its mark, anything else as Windows-1250), so lines and
// columns are the editor's: 1-based text lines split at LF, CR LF and CR, columns counting
// characters. Binary files (a NUL in the first block) and the folders of version control are
// skipped. Symbolic links to files are followed; links to folders too, but never into a folder
// already searched, so a loop of links ends.
#pragma once

#include "base/regex.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace base {

struct FileSearchMatch {
    int line = 0;    // 1-based text line where the match starts
    int column = 0;  // 1-based, in characters
    int length = 0;  // characters of the match on its first line
    // The line without its end; for a very long line only a piece around the match, which then
    // starts markAt characters before the match (column - 1 for a whole line).
    std::string text;
    int markAt = 0;
};

// What the search knew of a file when it read it, so that a later change can be told.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;

    static bool Of(const std::string& path, FileStamp* stamp);
    bool operator==(const FileStamp&) const = default;
};

struct FileSearchResult {
    std::string path;
    FileStamp stamp;
    std::vector<FileSearchMatch> matches;
};

enum class FileSkip {
    Unreadable,  // a folder or file that could not be opened or read (sysError says why)
    NotRegular,  // a pipe, device or socket: never opened, as reading it could block
    BrokenLink,  // a symbolic link to nothing
    MatchLimit,  // the pattern backtracked past the match limit in this file
};

// Told of what the search finds, from its threads: calls may come at once from several of them.
class FileSearchListener {
public:
    virtual ~FileSearchListener() = default;
    // Matches of one file, in its order; a large file may come in several calls.
    virtual void found(FileSearchResult&& result) = 0;
    virtual void skipped(const std::string& path, FileSkip why, int sysError) = 0;
};

struct FileSearchOptions {
    // Shell patterns for file names (fnmatch), any of which a file must match; empty for every file.
    std::vector<std::string> filters;
    unsigned threads = 0;  // 0: as many as the machine has cores, up to 16
    // Texts searched in place of files, by device and inode: what an editor shows of a file it
    // has changed (UTF-8, as the editor holds it).
    std::map<std::pair<dev_t, ino_t>, std::string> texts;
};

// "*.c;*.h" or "*.c *.h" as patterns; empty parts are left out.
std::vector<std::string> SplitFileFilter(const std::string& filter);

class FileSearch {
public:
    // The regex must be valid and outlive the search.
    FileSearch(const Regex& regex, FileSearchOptions options);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // Search every file below folder, or each of the files (the filters apply to them too). Both
    // return when the search is over or stopped. A folder that cannot be opened is skipped
    // (the listener hears of it), so is the root itself.
    void searchFolder(const std::string& folder, FileSearchListener& listener);
    void searchFiles(const std::vector<std::string>& files, FileSearchListener& listener);

    // From any thread: the search ends as soon as each thread sees it.
    void stop() { stopped = true; }
    bool wasStopped() const { return stopped; }
    // Files searched so far (binary ones included), for a progress line.
    uint64_t filesSearched() const { return searched; }

private:
    class Run;
    const Regex& regex;
    FileSearchOptions options;
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> searched{0};
};

// Replaces every match of the regex in utf8 by the replacement (RegexSearch::expand's rules);
// empty matches move on as the search does. The number replaced, or -1 when the match limit
// stopped it (text then unchanged).
long ReplaceAllMatches(const Regex& regex, const std::string& utf8, std::string_view replacement, std::string& out);

}  // namespace base
