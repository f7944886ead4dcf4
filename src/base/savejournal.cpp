// SPDX-License-Identifier: GPL-3.0-or-later
// savejournal.cpp - writing journals before in-place saves and rolling back those of killed saves.
#include "base/savejournal.h"

#include "base/datafolder.h"
#include "base/saveio.h"
#include "base/savelinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace base {

namespace {

using Header = SaveJournal::Header;

const char magic[8] = {'W', 'O', 'X', 'J', 'R', 'N', 'L', '1'};
const char doneMagic[8] = {'W', 'O', 'X', 'J', 'D', 'O', 'N', 'E'};  // a journal that could not be removed
const size_t fixedSize = sizeof magic + 11 * 8;  // magic, ten fields, the path's length
const uint64_t maxPath = 1 << 20;
const uint64_t unknown = ~uint64_t(0);

void put64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        out += char((v >> (8 * i)) & 0xFF);
}

uint64_t get64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

uint64_t hashOf(const std::string& bytes)
{
    ContentHash h;
    h.add(bytes.data(), bytes.size());
    return h.value();
}

std::string serialize(const Header& h)
{
    std::string out(magic, sizeof magic);
    for (uint64_t v : {h.dev, h.ino, h.birthSec, h.birthNsec, h.oldSize, h.newSize, h.pid, h.mode, h.mtimeSec,
                       h.mtimeNsec, uint64_t(h.path.size())})
        put64(out, v);
    out += h.path;
    put64(out, hashOf(out));  // a header cut short or damaged is not taken for a journal
    return out;
}

enum class Parsed { Whole, Done, Damaged, Unread };

// Reads the header of a journal. *dataAt: where the old bytes start. Unread (errno set) when it
// could not be read, which says nothing about the journal.
Parsed parse(int fd, Header& h, uint64_t* dataAt)
{
    unsigned char fixed[fixedSize];
    ssize_t n = PReadFull(fd, reinterpret_cast<char*>(fixed), fixedSize, 0);
    if (n < 0)
        return Parsed::Unread;
    if (n >= ssize_t(sizeof doneMagic) && memcmp(fixed, doneMagic, sizeof doneMagic) == 0)
        return Parsed::Done;
    if (n != ssize_t(fixedSize) || memcmp(fixed, magic, sizeof magic) != 0)
        return Parsed::Damaged;
    const unsigned char* p = fixed + sizeof magic;
    uint64_t* fields[] = {&h.dev,  &h.ino,  &h.birthSec, &h.birthNsec, &h.oldSize,
                          &h.newSize, &h.pid, &h.mode,     &h.mtimeSec, &h.mtimeNsec};
    for (uint64_t* f : fields) {
        *f = get64(p);
        p += 8;
    }
    const uint64_t pathSize = get64(p);
    if (pathSize == 0 || pathSize > maxPath)
        return Parsed::Damaged;
    std::string rest(size_t(pathSize) + 8, '\0');
    n = PReadFull(fd, rest.data(), rest.size(), off_t(fixedSize));
    if (n < 0)
        return Parsed::Unread;
    if (n != ssize_t(rest.size()))
        return Parsed::Damaged;
    h.path = rest.substr(0, size_t(pathSize));
    std::string all(reinterpret_cast<const char*>(fixed), fixedSize);
    all += h.path;
    if (hashOf(all) != get64(reinterpret_cast<const unsigned char*>(rest.data()) + pathSize))
        return Parsed::Damaged;
    *dataAt = fixedSize + pathSize + 8;
    return Parsed::Whole;
}

struct Identity {
    uint64_t dev = 0, ino = 0, birthSec = 0, birthNsec = 0;
};

Identity identityOf(int fd, const struct stat& st)
{
    Identity id{uint64_t(st.st_dev), uint64_t(st.st_ino), 0, 0};
    struct statx sx;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        id.birthSec = uint64_t(sx.stx_btime.tv_sec);
        id.birthNsec = sx.stx_btime.tv_nsec;
        if (id.birthSec == 0 && id.birthNsec == 0)
            id.birthNsec = 1u << 31;  // kept apart from "no birth time"
    }
    return id;
}

bool sameFile(const Identity& a, const Header& h)
{
    if (a.dev != h.dev || a.ino != h.ino)
        return false;
    const bool both = (a.birthSec || a.birthNsec) && (h.birthSec || h.birthNsec);
    return !both || (a.birthSec == h.birthSec && a.birthNsec == h.birthNsec);
}

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = strlen(tail);
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

enum class Outcome { Restored, AlreadyOld, Busy, Deleted, Replaced, Changed, Damaged, Failed };

// Writes the journal's old bytes into target and cuts it to the old size, synced. With judge (a
// journal whose save died), a target that already holds the old content is left alone, and one
// whose size no save could have left is taken for changed since.
Outcome rollBackInto(int journal, const Header& h, uint64_t dataAt, int target, bool judge, int* sysError)
{
    int own = -1;
    if (target < 0) {
        SaveTarget where;
        int sys = 0;
        switch (FindSaveTarget(h.path, where, &sys)) {
        case SaveError::None:
            break;
        case SaveError::NoFolder:
            return Outcome::Deleted;
        case SaveError::LinkRefused:
        case SaveError::Folder:
            return Outcome::Replaced;
        default:
            *sysError = sys;
            return Outcome::Failed;
        }
        own = openat(where.dirFd, where.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (own < 0) {
            if (errno == ENOENT)
                return Outcome::Deleted;
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR)
                return Outcome::Replaced;
            *sysError = errno;
            return Outcome::Failed;
        }
        target = own;
    }
    auto done = [own](Outcome o) {
        if (own >= 0)
            close(own);
        return o;
    };
    auto failed = [&](int e) {
        *sysError = e;
        return done(Outcome::Failed);
    };
    struct stat st;
    if (fstat(target, &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode) || !sameFile(identityOf(target, st), h))
        return done(Outcome::Replaced);
    if (own >= 0 && flock(own, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? done(Outcome::Busy) : failed(errno);
    struct stat js;
    if (fstat(journal, &js) != 0)
        return failed(errno);
    if (uint64_t(js.st_size) != dataAt + h.oldSize)
        return done(Outcome::Damaged);
    const uint64_t size = uint64_t(st.st_size);
    if (judge) {
        bool same = false;
        if (size == h.oldSize && !SameRange(target, 0, journal, off_t(dataAt), size, &same))
            return failed(errno);
        if (size == h.oldSize && same)
            return done(Outcome::AlreadyOld);
        // Writing goes from the start and the file is cut to the new size only at the end: it is
        // no shorter than the old content until then, and no longer than the longer of the two.
        const bool plausible = h.newSize == unknown
                                   ? size >= h.oldSize
                                   : size >= std::min(h.oldSize, h.newSize) && size <= std::max(h.oldSize, h.newSize);
        if (!plausible)
            return done(Outcome::Changed);
    }
    if (!CopyRange(journal, off_t(dataAt), target, 0, h.oldSize) || ftruncate(target, off_t(h.oldSize)) != 0)
        return failed(errno);
    // Writing cleared setuid and setgid and moved the time: the owner gets them back, so that the
    // file looks to others (the editor's own watch of it among them) as if nothing had happened.
    if (fstat(target, &st) == 0 && (st.st_mode & 07777) != (h.mode & 07777))
        fchmod(target, mode_t(h.mode & 07777));
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(h.mtimeSec), long(h.mtimeNsec)}};
    futimens(target, times);
    if (fsync(target) != 0)
        return failed(errno);
    return done(Outcome::Restored);
}

// Looks at one entry of the journal folder. With only, just journals of that file are rolled back,
// into target (open and locked by a save about to begin); reports go to out.
void handleOne(int folder, const std::string& name, const Identity* only, int target,
               std::vector<JournalReport>* out)
{
    const bool part = endsWith(name, ".part");
    const bool failedSave = endsWith(name, ".failed");  // its save failed and could not restore it
    if (!part && !failedSave && !endsWith(name, ".journal"))
        return;  // retired journals (.kept) and anything else are the user's to look at
    const std::string folderPath = JournalFolder();
    const std::string shown = folderPath + "/" + name;
    auto report = [&](JournalReport::Kind kind, const std::string& file, const std::string& journal, int sys) {
        if (out)
            out->push_back({kind, file, journal, sys});
    };
    int fd = openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            report(JournalReport::Foreign, "", shown, ELOOP);
        else if (errno != ENOENT)
            report(JournalReport::Failed, "", shown, errno);
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        report(JournalReport::Foreign, "", shown, 0);
        close(fd);
        return;
    }
    // Locked: its save is running. Unlinked once locked: another start dealt with it meanwhile.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        close(fd);
        return;
    }
    if (part) {
        unlinkat(folder, name.c_str(), 0);  // its save died before it touched the target
        close(fd);
        return;
    }
    const std::string stem = name.substr(0, name.rfind('.'));
    // A journal that cannot be applied is renamed so that no later start applies it to whatever
    // the file holds then; the old content stays there for the user.
    auto retire = [&] {
        const std::string keptName = stem + ".kept";
        return renameat(folder, name.c_str(), folder, keptName.c_str()) == 0 ? folderPath + "/" + keptName : shown;
    };
    Header h;
    uint64_t dataAt = 0;
    switch (parse(fd, h, &dataAt)) {
    case Parsed::Whole:
        break;
    case Parsed::Done:
        unlinkat(folder, name.c_str(), 0);
        close(fd);
        return;
    case Parsed::Damaged:
        if (!only)
            report(JournalReport::Damaged, "", retire(), 0);
        close(fd);
        return;
    case Parsed::Unread:
        report(JournalReport::Failed, "", shown, errno);
        close(fd);
        return;
    }
    if (only && (h.dev != only->dev || h.ino != only->ino)) {
        close(fd);
        return;
    }
    int sys = 0;
    switch (rollBackInto(fd, h, dataAt, only ? target : -1, !failedSave, &sys)) {
    case Outcome::Restored:
        unlinkat(folder, name.c_str(), 0);
        report(JournalReport::Restored, h.path, shown, 0);
        break;
    case Outcome::AlreadyOld:
        unlinkat(folder, name.c_str(), 0);
        break;
    case Outcome::Busy:
        break;
    case Outcome::Deleted:
        report(JournalReport::Deleted, h.path, retire(), 0);
        break;
    case Outcome::Replaced:
        report(JournalReport::Replaced, h.path, retire(), 0);
        break;
    case Outcome::Changed:
        report(JournalReport::Changed, h.path, retire(), 0);
        break;
    case Outcome::Damaged:
        report(JournalReport::Damaged, h.path, retire(), 0);
        break;
    case Outcome::Failed:
        report(JournalReport::Failed, h.path, shown, sys);  // tried again at the next start
        break;
    }
    close(fd);
}

void scan(int folder, const Identity* only, int target, std::vector<JournalReport>* out)
{
    int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    for (const std::string& name : names)
        handleOne(folder, name, only, target, out);
}

} // namespace

std::string JournalFolder() { return DataFolder() + "/journal"; }

SaveJournal::~SaveJournal() { drop(); }

void SaveJournal::drop()
{
    if (fd >= 0)
        close(fd);
    if (folder >= 0)
        close(folder);
    fd = folder = -1;
}

bool SaveJournal::begin(int target, const struct stat& given, const std::string& path, int* sysError)
{
    auto failed = [&](int e) {
        if (fd >= 0)
            unlinkat(folder, name.c_str(), 0);
        drop();
        *sysError = e;
        return false;
    };
    FolderError fe;
    int sys = 0;
    folder = OpenDataSubfolder("journal", true, &fe, &sys);
    if (folder < 0)
        return failed(sys ? sys : EACCES);
    // A killed save of this same file left its old content here: that comes back first, so that
    // this journal keeps what the file really held.
    struct stat st = given;
    const Identity id = identityOf(target, st);
    scan(folder, &id, target, nullptr);
    if (fstat(target, &st) != 0)
        return failed(errno);

    const std::string random = RandomName();
    name = random + ".part";
    fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failed(errno);
    header = Header{id.dev,
                    id.ino,
                    id.birthSec,
                    id.birthNsec,
                    uint64_t(st.st_size),
                    unknown,
                    uint64_t(getpid()),
                    uint64_t(st.st_mode & 07777),
                    uint64_t(st.st_mtim.tv_sec),
                    uint64_t(st.st_mtim.tv_nsec),
                    path};
    const std::string head = serialize(header);
    dataAt = head.size();
    if (!WriteAll(fd, head.data(), head.size()) ||
        !CopyRange(target, 0, fd, off_t(dataAt), header.oldSize) || fdatasync(fd) != 0)
        return failed(errno);
    const std::string complete = random + ".journal";
    if (renameat(folder, name.c_str(), folder, complete.c_str()) != 0)
        return failed(errno);
    name = complete;
    if (int e = SyncFolder(folder))
        return failed(e);
    return true;
}

bool SaveJournal::setNewSize(uint64_t size, int* sysError)
{
    // Not synced: a kill finds it; after a power cut a start that does not know the new size
    // still tells whether the old content can go back.
    header.newSize = size;
    const std::string head = serialize(header);
    if (head.size() != dataAt || !PWriteAll(fd, head.data(), head.size(), 0)) {
        *sysError = errno;
        return false;
    }
    return true;
}

bool SaveJournal::restore(int target, int* sysError)
{
    if (fd < 0) {
        *sysError = EBADF;
        return false;
    }
    // Marked first: should putting the old content back fail or be cut short, the next start
    // puts it back whatever the file holds, since this save was reported as failed.
    const std::string failedName = name.substr(0, name.rfind('.')) + ".failed";
    if (renameat(folder, name.c_str(), folder, failedName.c_str()) == 0)
        name = failedName;
    int sys = 0;
    if (rollBackInto(fd, header, dataAt, target, false, &sys) != Outcome::Restored) {
        *sysError = sys ? sys : EIO;
        drop();  // the journal stays; unlocked, the next start rolls it back
        return false;
    }
    finish();
    return true;
}

void SaveJournal::finish()
{
    if (fd < 0)
        return;
    // Synced, so that a power cut does not bring the journal back to undo a finished save. One
    // that cannot be removed is marked done, which a start only clears away.
    if (unlinkat(folder, name.c_str(), 0) == 0)
        SyncFolder(folder);
    else if (PWriteAll(fd, doneMagic, sizeof doneMagic, 0))
        fdatasync(fd);
    CloseLater(fd);  // the last close frees the journal's space, which the save need not wait for
    fd = -1;
    drop();
}

std::vector<JournalReport> RollBackJournals()
{
    std::vector<JournalReport> reports;
    FolderError fe;
    int sys = 0;
    int folder = OpenDataSubfolder("journal", false, &fe, &sys);
    if (folder < 0) {
        if (fe != FolderError::None)
            reports.push_back({JournalReport::FolderUnusable, "", JournalFolder(), sys});
        return reports;
    }
    scan(folder, nullptr, -1, &reports);
    close(folder);
    return reports;
}

} // namespace base
