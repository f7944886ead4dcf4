// SPDX-License-Identifier: GPL-3.0-or-later
// filesearch.cpp - the folder walk, the queue of files, and searching one file block by block.
#include "base/filesearch.h"

#include "base/encodingdetect.h"

#include "base/encoding.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace base {

namespace {

// Read at a time; a line longer than maxCarry is searched in pieces of that size.
constexpr size_t blockSize = 1 << 20;
constexpr size_t maxCarry = 16 << 20;
// A line longer than this shows only a piece around its match.
constexpr size_t maxShownLine = 1000;
constexpr size_t shownBefore = 200, shownAfter = 500;

// The folders of version control systems, never searched.
bool IsVcsFolder(const char* name)
{
    static const char* const names[] = {".git", ".hg", ".svn", ".bzr", "_darcs", "CVS", ".pijul", ".fossil-settings"};
    for (const char* n : names)
        if (strcmp(name, n) == 0)
            return true;
    return false;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t Characters(const char* s, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < n; i++)
        count += !IsContinuation(static_cast<unsigned char>(s[i]));
    return count;
}

// LF bytes in [s, s + n), eight at a time: a byte of x is zero exactly where t gets its top bit.
// The bits are added up per byte lane and the lanes summed every 255 words, without a popcount
// instruction the target may lack.
size_t CountLineFeeds(const char* s, size_t n)
{
    constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full, lf = 0x0A0A0A0A0A0A0A0Aull;
    size_t count = 0, i = 0;
    while (i + 8 <= n) {
        uint64_t lanes = 0;
        for (int k = 0; k < 255 && i + 8 <= n; k++, i += 8) {
            uint64_t w;
            memcpy(&w, s + i, 8);
            const uint64_t x = w ^ lf;
            lanes += (~(((x & lows) + lows) | x | lows)) >> 7;
        }
        // Each lane holds at most 255: split into two halves so the multiply cannot carry over.
        count += size_t(
            (((lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull)) * 0x0001000100010001ull) >> 48);
    }
    for (; i < n; i++)
        count += s[i] == '\n';
    return count;
}

// CR bytes in [s, s + n) that are a line end of their own, with no LF after them; the byte after
// one may lie up to `limit` (a CR LF pair cut by n is counted by its LF).
size_t CountLoneReturns(const char* s, size_t n, size_t limit)
{
    size_t count = 0;
    for (const char* p = s; (p = static_cast<const char*>(memchr(p, '\r', size_t(s + n - p)))); p++)
        if (p + 1 == s + limit || p[1] != '\n')
            count++;
    return count;
}

// The last byte of a line end in [s, s + n) plus one, or 0 when there is none.
size_t AfterLastLineEnd(const char* s, size_t n, bool returns)
{
    const auto* lf = static_cast<const char*>(memrchr(s, '\n', n));
    size_t at = lf ? size_t(lf - s) + 1 : 0;
    if (returns) {
        const auto* cr = static_cast<const char*>(memrchr(s + at, '\r', n - at));
        if (cr)
            at = size_t(cr - s) + 1;
    }
    return at;
}

size_t LineEndFrom(const char* s, size_t from, size_t n)
{
    for (size_t i = from; i < n; i++)
        if (s[i] == '\n' || s[i] == '\r')
            return i;
    return n;
}

bool NameMatches(const std::vector<std::string>& filters, const char* name)
{
    if (filters.empty())
        return true;
    for (const std::string& f : filters)
        if (fnmatch(f.c_str(), name, 0) == 0)
            return true;
    return false;
}

const char* BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

FileStamp StampOf(const struct stat& st)
{
    FileStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

}  // namespace

bool FileStamp::Of(const std::string& path, FileStamp* stamp)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    *stamp = StampOf(st);
    return true;
}

std::vector<std::string> SplitFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter + ";") {
        if (c == ';' || c == ' ' || c == ',') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// One search: a queue of folders to list and files to search, which every thread takes from,
// so the walk goes on in parallel as well. Items are added a folder's worth at a time, so that
// threads are woken per folder and not per file.
class FileSearch::Run {
public:
    struct Item {
        std::string path;
        bool folder;
    };

    Run(FileSearch& owner, FileSearchListener& listener) : owner(owner), listener(listener) {}

    // Runs the search over what was queued, on the threads; returns when it is over.
    void run()
    {
        unsigned n = owner.options.threads;
        if (n == 0)
            n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < n; i++)
            threads.emplace_back([this] { work(); });
        for (std::thread& t : threads)
            t.join();
    }

    void addFolder(const std::string& folder) { push({Item{folder, true}}); }

    // A file of the list: taken when it is a regular file (after links) whose name passes the filters.
    void addFile(const std::string& path, std::vector<Item>& items)
    {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            const int e = errno;
            struct stat lst;
            const bool link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
            listener.skipped(path, link ? FileSkip::BrokenLink : FileSkip::Unreadable, e);
            return;
        }
        if (!NameMatches(owner.options.filters, BaseName(path)))
            return;
        if (!S_ISREG(st.st_mode)) {
            listener.skipped(path, S_ISDIR(st.st_mode) ? FileSkip::Unreadable : FileSkip::NotRegular,
                             S_ISDIR(st.st_mode) ? EISDIR : 0);
            return;
        }
        if (firstSight(seenFiles, st.st_dev, st.st_ino))
            items.push_back({path, false});
    }

    void push(std::vector<Item>&& items)
    {
        if (items.empty())
            return;
        {
            std::lock_guard lock(mutex);
            outstanding += items.size();
            for (Item& i : items)
                queue.push_back(std::move(i));
        }
        if (items.size() > 1)
            ready.notify_all();
        else
            ready.notify_one();
    }

private:
    bool firstSight(std::set<std::pair<dev_t, ino_t>>& seen, dev_t dev, ino_t ino)
    {
        std::lock_guard lock(seenMutex);
        return seen.insert({dev, ino}).second;
    }

    void work()
    {
        Searcher searcher(owner, listener);
        bool busy = false;  // an item taken before is done
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex);
                if (busy && --outstanding == 0)
                    ready.notify_all();
                busy = false;
                ready.wait(lock, [this] { return owner.stopped || !queue.empty() || outstanding == 0; });
                if (owner.stopped || queue.empty()) {
                    ready.notify_all();
                    return;
                }
                item = std::move(queue.front());
                queue.pop_front();
                busy = true;
            }
            if (item.folder) {
                std::vector<Item> found;
                walkFolder(item.path, found);
                push(std::move(found));
            } else {
                searcher.search(item.path);
                owner.searched++;
            }
        }
    }

    void walkFolder(const std::string& folder, std::vector<Item>& items)
    {
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            listener.skipped(folder, FileSkip::Unreadable, errno);
            return;
        }
        struct stat st;
        if (fstat(dirfd(dir), &st) != 0 || !firstSight(seenFolders, st.st_dev, st.st_ino)) {
            closedir(dir);
            return;  // reached again through a link: searched already
        }
        const dev_t dev = st.st_dev;
        const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
        const auto& filters = owner.options.filters;
        while (const dirent* e = readdir(dir)) {
            if (owner.stopped)
                break;
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            std::string path = prefix + name;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat lst;
                if (lstat(path.c_str(), &lst) != 0) {
                    listener.skipped(path, FileSkip::Unreadable, errno);
                    continue;
                }
                type = S_ISDIR(lst.st_mode)   ? DT_DIR
                       : S_ISREG(lst.st_mode) ? DT_REG
                       : S_ISLNK(lst.st_mode) ? DT_LNK
                                              : DT_FIFO;
            }
            if (type == DT_DIR) {
                if (!IsVcsFolder(name))
                    items.push_back({std::move(path), true});
            } else if (type == DT_REG) {
                if (NameMatches(filters, name) && firstSight(seenFiles, dev, e->d_ino))
                    items.push_back({std::move(path), false});
            } else if (type == DT_LNK) {
                struct stat target;
                if (stat(path.c_str(), &target) != 0) {
                    if (NameMatches(filters, name))
                        listener.skipped(path, FileSkip::BrokenLink, errno);
                } else if (S_ISDIR(target.st_mode)) {
                    // A folder seen already is not listed again (the check when it is opened
                    // covers one reached twice meanwhile).
                    bool seen;
                    {
                        std::lock_guard lock(seenMutex);
                        seen = seenFolders.count({target.st_dev, target.st_ino}) > 0;
                    }
                    if (!IsVcsFolder(name) && !seen)
                        items.push_back({std::move(path), true});
                } else if (NameMatches(filters, name)) {
                    if (!S_ISREG(target.st_mode))
                        listener.skipped(path, FileSkip::NotRegular, 0);
                    else if (firstSight(seenFiles, target.st_dev, target.st_ino))
                        items.push_back({std::move(path), false});
                }
            } else if (NameMatches(filters, name)) {
                listener.skipped(path, FileSkip::NotRegular, 0);
            }
        }
        closedir(dir);
    }

    // Searches one file after another with the buffers and matcher of one thread.
    class Searcher {
    public:
        Searcher(FileSearch& owner, FileSearchListener& listener)
            : owner(owner), listener(listener), matcher(owner.regex)
        {}

        void search(const std::string& path)
        {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (fd < 0) {
                listener.skipped(path, FileSkip::Unreadable, errno);
                return;
            }
            struct stat st;
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                listener.skipped(path, FileSkip::NotRegular, 0);
                close(fd);
                return;
            }
            result.path = path;
            result.stamp = StampOf(st);
            result.matches.clear();
            const auto given = owner.options.texts.find({st.st_dev, st.st_ino});
            if (given != owner.options.texts.end()) {
                const std::string& t = given->second;
                line = 1;
                columnBase = 0;
                if (!searchPiece(t.data(), t.size(), memchr(t.data(), '\r', t.size()) != nullptr, false, true)) {
                    listener.skipped(path, FileSkip::MatchLimit, 0);
                    result.matches.clear();
                }
            } else if (!scan(fd, path)) {
                result.matches.clear();
            }
            if (!result.matches.empty())
                listener.found(std::move(result));
            close(fd);
        }

    private:
        enum class Mode { Utf8, Decode };

        // Reads into raw until it holds a block or the file ends; false on a read error.
        bool readBlock(int fd, bool* end)
        {
            size_t got = 0;
            *end = false;
            while (got < blockSize) {
                const ssize_t n = read(fd, raw.get() + got, blockSize - got);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                if (n == 0) {
                    *end = true;
                    break;
                }
                got += size_t(n);
            }
            rawSize = got;
            return true;
        }

        // False when the file is to be left out (binary, unreadable, the match limit): what was
        // found in it so far is then dropped, unless it went to the listener already.
        bool scan(int fd, const std::string& path)
        {
            Mode mode = Mode::Utf8;
            std::unique_ptr<Decoder> decoder;
            text.clear();
            size_t checked = 0;  // text before this is known to be valid UTF-8
            bool first = true, flushed = false;
            line = 1;
            columnBase = 0;
            for (;;) {
                if (owner.stopped)
                    return false;
                bool end = false;
                if (!readBlock(fd, &end)) {
                    listener.skipped(path, FileSkip::Unreadable, errno);
                    return false;
                }
                size_t skip = 0;
                if (first) {
                    TextEncoding marked;
                    if (FindByteOrderMark(raw.get(), rawSize, &marked)) {
                        if (marked == TextEncoding::Utf8) {
                            skip = 3;
                        } else {
                            mode = Mode::Decode;
                            decoder = std::make_unique<Decoder>(marked, Decoder::Undefined::Replace);
                            skip = ByteOrderMark(marked).size();
                        }
                    } else if (memchr(raw.get(), 0, rawSize)) {
                        return false;  // binary
                    }
                }
                if (mode == Mode::Utf8) {
                    text.append(raw.get() + skip, rawSize - skip);
                    bool invalid = false;
                    checked += ValidUtf8Prefix(text.data() + checked, text.size() - checked, &invalid);
                    if (invalid || (end && checked < text.size())) {
                        // Not UTF-8: the whole file in the code page opening would guess from the
                        // text read so far - from its start when nothing went out yet, else from here on.
                        mode = Mode::Decode;
                        const TextEncoding guessed =
                            GuessEncoding(text.data(), std::min<size_t>(text.size(), 1 << 20)).encoding;
                        decoder = std::make_unique<Decoder>(guessed, Decoder::Undefined::Replace);
                        if (!decoder->ok())
                            return false;
                        if (!flushed) {
                            if (lseek(fd, 0, SEEK_SET) != 0)
                                return false;
                            text.clear();
                            result.matches.clear();
                            line = 1;
                            columnBase = 0;
                            first = false;
                            continue;
                        }
                        std::string rest = text.substr(checked);
                        text.resize(checked);
                        decoder->decode(rest.data(), rest.size(), text);
                    }
                } else {
                    if (!decoder->ok())
                        return false;
                    decoder->decode(raw.get() + skip, rawSize - skip, text);
                }
                first = false;
                const bool returns = memchr(text.data(), '\r', text.size()) != nullptr;
                size_t upTo = end ? text.size() : AfterLastLineEnd(text.data(), text.size(), returns);
                bool cut = false;
                if (upTo == 0 && !end) {
                    if (text.size() < maxCarry)
                        continue;
                    // A line longer than any sensible one: searched in pieces, at a character's edge.
                    upTo = text.size();
                    while (upTo > 0 && IsContinuation(static_cast<unsigned char>(text[upTo - 1])))
                        upTo--;
                    if (upTo > 0)
                        upTo--;
                    cut = true;
                }
                if (!searchPiece(text.data(), upTo, returns, cut, end)) {
                    listener.skipped(path, FileSkip::MatchLimit, 0);
                    return false;
                }
                text.erase(0, upTo);
                checked = checked > upTo ? checked - upTo : 0;
                if (end)
                    return true;
                if (!result.matches.empty()) {
                    // A large file: what it holds so far goes out now, so memory stays bounded.
                    FileSearchResult part;
                    part.path = result.path;
                    part.stamp = result.stamp;
                    part.matches = std::move(result.matches);
                    result.matches.clear();
                    listener.found(std::move(part));
                    flushed = true;
                }
            }
        }

        // Searches s[0, n), which starts a line (or goes on with a cut one: columnBase) and ends with
        // a line end, the file's end (last) or a cut. False when the match limit stopped it.
        bool searchPiece(const char* s, size_t n, bool returns, bool cut, bool last)
        {
            // After the file's last line end there is no line: an empty match there is none.
            const bool endsLine = last && n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r');
            size_t counted = 0, lineStart = 0;
            auto advance = [&](size_t to) {
                const size_t breaks = CountLineFeeds(s + counted, to - counted) +
                                      (returns ? CountLoneReturns(s + counted, to - counted, n - counted) : 0);
                if (breaks) {
                    line += int(breaks);
                    lineStart = counted + AfterLastLineEnd(s + counted, to - counted, returns);
                    columnBase = 0;
                }
                counted = to;
            };
            RegexStatus status = matcher.find(s, n, 0);
            while (status == RegexStatus::Found) {
                const size_t b = matcher.begin(), e = matcher.end();
                if (b == n && endsLine)
                    break;
                advance(b);
                const size_t lineEnd = LineEndFrom(s, b, n);
                FileSearchMatch m;
                m.line = line;
                const size_t before = Characters(s + lineStart, b - lineStart);
                m.column = int(columnBase + before) + 1;
                m.length = int(Characters(s + b, std::min(e, lineEnd) - b));
                if (lineEnd - lineStart <= maxShownLine) {
                    // The rest of a cut line shows that it goes on from before.
                    m.text = columnBase ? "…" : "";
                    m.text.append(s + lineStart, lineEnd - lineStart);
                    m.markAt = int(before) + (columnBase ? 1 : 0);
                } else {
                    size_t from = b > lineStart + shownBefore ? b - shownBefore : lineStart;
                    while (from > lineStart && IsContinuation(static_cast<unsigned char>(s[from])))
                        from--;
                    size_t to = std::min(lineEnd, std::max(e, b) + shownAfter);
                    while (to < lineEnd && IsContinuation(static_cast<unsigned char>(s[to])))
                        to++;
                    m.text.assign(s + from, to - from);
                    m.markAt = int(Characters(s + from, b - from));
                }
                result.matches.push_back(std::move(m));
                status = matcher.findNext();
            }
            if (status == RegexStatus::Limit || status == RegexStatus::Error)
                return false;
            if (last)
                return true;  // no line comes after this piece: nothing more to count
            advance(n);
            if (cut)
                columnBase += Characters(s + lineStart, n - lineStart);
            return true;
        }

        FileSearch& owner;
        FileSearchListener& listener;
        RegexSearch matcher;
        std::unique_ptr<char[]> raw{new char[blockSize]};  // never cleared: only rawSize bytes count
        size_t rawSize = 0;
        std::string text;
        FileSearchResult result;
        int line = 1;
        size_t columnBase = 0;  // characters of the current line before the piece, when it was cut
    };

    FileSearch& owner;
    FileSearchListener& listener;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Item> queue;
    size_t outstanding = 0;  // items queued or being worked on
    std::mutex seenMutex;
    std::set<std::pair<dev_t, ino_t>> seenFolders, seenFiles;
};

FileSearch::FileSearch(const Regex& regex, FileSearchOptions options) : regex(regex), options(std::move(options)) {}

FileSearch::~FileSearch() = default;

void FileSearch::searchFolder(const std::string& folder, FileSearchListener& listener)
{
    Run run(*this, listener);
    run.addFolder(folder);
    run.run();
}

void FileSearch::searchFiles(const std::vector<std::string>& files, FileSearchListener& listener)
{
    Run run(*this, listener);
    std::vector<Run::Item> items;
    for (const std::string& f : files) {
        if (stopped)
            break;
        run.addFile(f, items);
    }
    run.push(std::move(items));
    run.run();
}

long ReplaceAllMatches(const Regex& regex, const std::string& utf8, std::string_view replacement, std::string& out)
{
    RegexSearch matcher(regex);
    out.clear();
    long count = 0;
    size_t copied = 0;
    RegexStatus status = matcher.find(utf8.data(), utf8.size(), 0);
    while (status == RegexStatus::Found) {
        out.append(utf8, copied, matcher.begin() - copied);
        out += matcher.expand(replacement);
        copied = matcher.end();
        count++;
        status = matcher.findNext();
    }
    if (status != RegexStatus::NotFound) {
        out = utf8;
        return -1;
    }
    out.append(utf8, copied, std::string::npos);
    return count;
}

}  // namespace base
