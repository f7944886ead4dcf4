// savejournal.cpp - writing journals before in-place saves and rolling back those of killed saves.
#include "lisp/savejournal.h"

#include "lisp/datafolder.h"
#include "lisp/saveio.h"
#include "lisp/savelinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using Header = LISP_SaveJournal::Header;

const char magic[8] = {'W', 'O', 'X', 'J', 'R', 'N', 'L', '1'};
const size_t fixedSize = sizeof magic + 11 * 8;  // magic, ten fields, the path's length
const uint64_t maxPath = 1 << 20;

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
    LISP_ContentHash h;
    h.add(bytes.data(), bytes.size());
    return h.value();
}

std::string serialize(const Header& h)
{
    std::string out(magic, sizeof magic);
    for (uint64_t v : {h.dev, h.ino, h.birthSec, h.birthNsec, h.oldSize, h.oldHash, h.newSize, h.newHash, h.pid,
                       uint64_t(0), uint64_t(h.path.size())})
        put64(out, v);
    out += h.path;
    put64(out, hashOf(out));  // a header cut short or damaged is not taken for a journal
    return out;
}

enum class Parsed { Whole, Damaged, Unread };

// Reads the header of a journal. *dataAt: where the old bytes start. Unread (errno set) when it
// could not be read, which says nothing about the journal.
Parsed parse(int fd, Header& h, uint64_t* dataAt)
{
    unsigned char fixed[fixedSize];
    ssize_t n = LISP_PReadFull(fd, reinterpret_cast<char*>(fixed), fixedSize, 0);
    if (n < 0)
        return Parsed::Unread;
    if (n != ssize_t(fixedSize) || memcmp(fixed, magic, sizeof magic) != 0)
        return Parsed::Damaged;
    const unsigned char* p = fixed + sizeof magic;
    uint64_t* fields[] = {&h.dev, &h.ino, &h.birthSec, &h.birthNsec, &h.oldSize, &h.oldHash, &h.newSize, &h.newHash, &h.pid};
    for (uint64_t* f : fields) {
        *f = get64(p);
        p += 8;
    }
    p += 8;  // reserved
    const uint64_t pathSize = get64(p);
    if (pathSize == 0 || pathSize > maxPath)
        return Parsed::Damaged;
    std::string rest(size_t(pathSize) + 8, '\0');
    n = LISP_PReadFull(fd, rest.data(), rest.size(), off_t(fixedSize));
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

enum class Outcome { Restored, Complete, AlreadyOld, Busy, Deleted, Replaced, Changed, Damaged, Failed };

// Writes the journal's old bytes into target and cuts it to the old size, synced. With judge (a
// journal whose save died), a target already holding the whole new or old content is left alone.
Outcome rollBackInto(int journal, const Header& h, uint64_t dataAt, int target, bool judge, int* sysError)
{
    int own = -1;
    if (target < 0) {
        LISP_SaveTarget where;
        int sys = 0;
        switch (LISP_FindSaveTarget(h.path, where, &sys)) {
        case LISP_SaveError::None:
            break;
        case LISP_SaveError::NoFolder:
            return Outcome::Deleted;
        case LISP_SaveError::LinkRefused:
        case LISP_SaveError::Folder:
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
    const uint64_t size = uint64_t(st.st_size);
    if (judge) {
        uint64_t hash = 0;
        if ((size == h.newSize || size == h.oldSize) && !LISP_HashFileRange(target, 0, size, &hash))
            return failed(errno);
        if (size == h.newSize && hash == h.newHash)
            return done(Outcome::Complete);
        if (size == h.oldSize && hash == h.oldHash)
            return done(Outcome::AlreadyOld);
    }
    // A save grows the file to its new size before it writes, and cuts it only at the end: any
    // other size was made by someone else since.
    if (size < std::min(h.oldSize, h.newSize) || size > std::max(h.oldSize, h.newSize))
        return done(Outcome::Changed);
    struct stat js;
    uint64_t kept = 0;
    if (fstat(journal, &js) != 0)
        return failed(errno);
    if (uint64_t(js.st_size) != dataAt + h.oldSize)
        return done(Outcome::Damaged);
    if (!LISP_HashFileRange(journal, off_t(dataAt), h.oldSize, &kept))
        return failed(errno);
    if (kept != h.oldHash)
        return done(Outcome::Damaged);
    std::vector<char> buf(size_t(1) << 20);
    for (uint64_t at = 0; at < h.oldSize;) {
        const size_t want = size_t(std::min<uint64_t>(buf.size(), h.oldSize - at));
        ssize_t n = LISP_PReadFull(journal, buf.data(), want, off_t(dataAt + at));
        if (n != ssize_t(want))
            return failed(n < 0 ? errno : EIO);
        if (!LISP_PWriteAll(target, buf.data(), want, off_t(at)))
            return failed(errno);
        at += want;
    }
    if (ftruncate(target, off_t(h.oldSize)) != 0 || fsync(target) != 0)
        return failed(errno);
    return done(Outcome::Restored);
}

std::string folderPath() { return LISP_JournalFolder(); }

// Looks at one entry of the journal folder. With only, just journals of that file are rolled back,
// into target (open and locked by a save about to begin); reports go to out.
void handleOne(int folder, const std::string& name, const Identity* only, int target,
               std::vector<LISP_JournalReport>* out)
{
    const bool part = endsWith(name, ".part");
    const bool failedSave = endsWith(name, ".failed");  // its save failed and could not restore it
    if (!part && !failedSave && !endsWith(name, ".journal"))
        return;  // retired journals (.kept) and anything else are the user's to look at
    const std::string shown = folderPath() + "/" + name;
    auto report = [&](LISP_JournalReport::Kind kind, const std::string& file, const std::string& journal, int sys) {
        if (out)
            out->push_back({kind, file, journal, sys});
    };
    int fd = openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP && !only)
            report(LISP_JournalReport::Foreign, "", shown, ELOOP);
        else if (errno != ENOENT && !only)
            report(LISP_JournalReport::Failed, "", shown, errno);
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        if (!only)
            report(LISP_JournalReport::Foreign, "", shown, 0);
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
    const std::string base = name.substr(0, name.rfind('.'));
    // A journal that cannot be applied is renamed so that no later start applies it to whatever
    // the file holds then; the old content stays there for the user.
    auto retire = [&] {
        const std::string keptName = base + ".kept";
        return renameat(folder, name.c_str(), folder, keptName.c_str()) == 0 ? folderPath() + "/" + keptName : shown;
    };
    Header h;
    uint64_t dataAt = 0;
    switch (parse(fd, h, &dataAt)) {
    case Parsed::Whole:
        break;
    case Parsed::Damaged:
        if (!only)
            report(LISP_JournalReport::Damaged, "", retire(), 0);
        close(fd);
        return;
    case Parsed::Unread:
        if (!only)
            report(LISP_JournalReport::Failed, "", shown, errno);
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
        report(LISP_JournalReport::Restored, h.path, shown, 0);
        break;
    case Outcome::Complete:
    case Outcome::AlreadyOld:
        unlinkat(folder, name.c_str(), 0);
        break;
    case Outcome::Busy:
        break;
    case Outcome::Deleted:
        report(LISP_JournalReport::Deleted, h.path, retire(), 0);
        break;
    case Outcome::Replaced:
        report(LISP_JournalReport::Replaced, h.path, retire(), 0);
        break;
    case Outcome::Changed:
        report(LISP_JournalReport::Changed, h.path, retire(), 0);
        break;
    case Outcome::Damaged:
        report(LISP_JournalReport::Damaged, h.path, retire(), 0);
        break;
    case Outcome::Failed:
        report(LISP_JournalReport::Failed, h.path, shown, sys);  // tried again at the next start
        break;
    }
    close(fd);
}

void scan(int folder, const Identity* only, int target, std::vector<LISP_JournalReport>* out)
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

std::string LISP_JournalFolder() { return LISP_DataFolder() + "/journal"; }

LISP_SaveJournal::~LISP_SaveJournal() { drop(); }

void LISP_SaveJournal::drop()
{
    if (fd >= 0)
        close(fd);
    if (folder >= 0)
        close(folder);
    fd = folder = -1;
}

bool LISP_SaveJournal::begin(int target, const struct stat& given, const std::string& path, uint64_t newSize,
                             uint64_t newHash, int* sysError)
{
    auto failed = [&](int e) {
        if (fd >= 0)
            unlinkat(folder, name.c_str(), 0);
        drop();
        *sysError = e;
        return false;
    };
    LISP_FolderError fe;
    int sys = 0;
    folder = LISP_OpenDataSubfolder("journal", true, &fe, &sys);
    if (folder < 0)
        return failed(sys ? sys : EACCES);
    // A killed save of this same file left its old content here: that comes back first, so that
    // this journal keeps what the file really held.
    struct stat st = given;
    const Identity id = identityOf(target, st);
    scan(folder, &id, target, nullptr);
    if (fstat(target, &st) != 0)
        return failed(errno);

    const std::string random = LISP_RandomName();
    name = random + ".part";
    fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failed(errno);
    header = Header{id.dev, id.ino, id.birthSec, id.birthNsec, uint64_t(st.st_size), 0, newSize, newHash,
                    uint64_t(getpid()), path};
    std::string head = serialize(header);
    dataAt = head.size();
    if (!LISP_WriteAll(fd, head.data(), head.size()))
        return failed(errno);
    LISP_ContentHash hash;
    std::vector<char> buf(size_t(1) << 20);
    for (uint64_t at = 0; at < header.oldSize;) {
        const size_t want = size_t(std::min<uint64_t>(buf.size(), header.oldSize - at));
        ssize_t n = LISP_PReadFull(target, buf.data(), want, off_t(at));
        if (n != ssize_t(want))
            return failed(n < 0 ? errno : EIO);  // shorter than it was: someone else is writing it
        hash.add(buf.data(), want);
        if (!LISP_WriteAll(fd, buf.data(), want))
            return failed(errno);
        at += want;
    }
    header.oldHash = hash.value();
    head = serialize(header);
    if (!LISP_PWriteAll(fd, head.data(), head.size(), 0) || fsync(fd) != 0)
        return failed(errno);
    const std::string complete = random + ".journal";
    if (renameat(folder, name.c_str(), folder, complete.c_str()) != 0)
        return failed(errno);
    name = complete;
    if (int e = LISP_SyncFolder(folder))
        return failed(e);
    return true;
}

bool LISP_SaveJournal::restore(int target, int* sysError)
{
    if (fd < 0) {
        *sysError = EBADF;
        return false;
    }
    // Marked first: should putting the old content back fail or be cut short, the next start
    // puts it back even where the file looks whole, since this save was reported as failed.
    const std::string failedName = name.substr(0, name.size() - strlen(".journal")) + ".failed";
    if (renameat(folder, name.c_str(), folder, failedName.c_str()) == 0)
        name = failedName;
    int sys = 0;
    const Outcome o = rollBackInto(fd, header, dataAt, target, false, &sys);
    if (o != Outcome::Restored) {
        *sysError = sys ? sys : EIO;
        drop();  // the journal stays; unlocked, the next start rolls it back
        return false;
    }
    finish();
    return true;
}

void LISP_SaveJournal::finish()
{
    // Not synced: should the removal be lost, the next start finds the new content whole.
    if (fd >= 0)
        unlinkat(folder, name.c_str(), 0);
    drop();
}

std::vector<LISP_JournalReport> LISP_RollBackJournals()
{
    std::vector<LISP_JournalReport> reports;
    LISP_FolderError fe;
    int sys = 0;
    int folder = LISP_OpenDataSubfolder("journal", false, &fe, &sys);
    if (folder < 0) {
        if (fe != LISP_FolderError::None)
            reports.push_back({LISP_JournalReport::FolderUnusable, "", folderPath(), sys});
        return reports;
    }
    scan(folder, nullptr, -1, &reports);
    close(folder);
    return reports;
}
