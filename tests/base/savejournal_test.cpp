// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of in-place saves: what the next start does with journals that killed saves left
// (rolled back, or kept when the file is not the same any more), journal folders that cannot be
// used, a full disk while the journal is written, two saves of one file at once.
#include "base/interruptedsaves.h"
#include "base/savefile.h"
#include "base/saveio.h"
#include "base/savejournal.h"

#include "save_fixture.h"

#include <signal.h>

#include <chrono>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>

using namespace savetest;

namespace {

using Report = base::JournalReport;

std::string text(char c, size_t n, size_t salt = 0)
{
    std::string s(n, c);
    for (size_t i = 0; i < n; i += 997)
        s[i] = char('0' + (i / 997 + salt) % 10);
    return s;
}

class SaveJournalTest : public SaveScratch {
protected:
    const std::string oldText = text('o', 3 * 1024 * 1024 + 17);
    const std::string newText = text('n', 2 * 1024 * 1024 + 5, 3);

    // Leaves the journal of an in-place save of `file` killed after it had written `torn` over
    // the start of the file: as a kill -9 in the middle of the save would. With newSize, killed
    // at the end, once the save had noted the size of the new content.
    void leaveJournal(const fs::path& file, const std::string& torn, long newSize = -1)
    {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(file.c_str(), O_RDWR);
            struct stat st;
            int sys = 0;
            base::SaveJournal journal;
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0 ||
                !journal.begin(fd, st, fs::canonical(file).string(), &sys))
                _exit(1);
            if (pwrite(fd, torn.data(), torn.size(), 0) != ssize_t(torn.size()))
                _exit(2);
            if (newSize >= 0 && !journal.setNewSize(uint64_t(newSize), &sys))
                _exit(3);
            raise(SIGKILL);
        }
        int status;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the journal could not be written: " << WEXITSTATUS(status);
    }
    std::set<std::string> journals() const { return entries(journalFolder()); }
    static bool endsWith(const std::string& s, const std::string& tail)
    {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

// Each case leaves a journal, does something to the file, then starts: the report, what the file
// holds and what became of the journal.
TEST_F(SaveJournalTest, JournalsOfKilledSavesAtTheNextStart)
{
    struct Case {
        const char* name;
        std::string (*file)();        // the file's name (any bytes)
        std::function<void(const fs::path&, const std::string&)> after;  // after the kill
        std::optional<Report::Kind> report;  // what the start reports (nothing: nullopt)
        enum { Old, New, Untouched } expect;
        const char* journalLeft;      // the journal's suffix afterwards, "" when gone
        bool sizeNoted = false;       // killed after the save noted the new size
    };
    const std::string torn = text('n', 1024 * 1024);  // the first MiB new, the rest old
    const Case cases[] = {
        {"torn file", [] { return std::string("t"); }, nullptr, Report::Restored, Case::Old, ""},
        {"name with a line feed and bytes that are not UTF-8", [] { return std::string("a\nb\xff\xfe.txt"); },
         nullptr, Report::Restored, Case::Old, ""},
        {"killed as the new content was cut to its size", [] { return std::string("t"); },
         [this](const fs::path& f, const std::string&) { writeFile(f, newText); }, Report::Restored,
         Case::Old, "", true},
        {"killed before a byte was written", [] { return std::string("t"); },
         [this](const fs::path& f, const std::string&) { writeFile(f, oldText); }, std::nullopt, Case::Old, ""},
        {"deleted since", [] { return std::string("t"); },
         [](const fs::path& f, const std::string&) { fs::remove(f); }, Report::Deleted, Case::Untouched,
         ".kept"},
        {"replaced since by another file", [] { return std::string("t"); },
         [](const fs::path& f, const std::string&) {
             writeFile(f.string() + ".other", "another file");
             fs::rename(f.string() + ".other", f);
         },
         Report::Replaced, Case::Untouched, ".kept"},
        {"replaced by a link to a copy", [] { return std::string("t"); },
         [](const fs::path& f, const std::string&) {
             fs::copy_file(f, f.string() + ".moved");
             fs::remove(f);
             fs::create_symlink(f.filename().string() + ".moved", f);
         },
         Report::Replaced, Case::Untouched, ".kept"},
        {"changed since", [] { return std::string("t"); },
         [](const fs::path& f, const std::string&) { writeFile(f, "written by another program\n"); },
         Report::Changed, Case::Untouched, ".kept"},
        {"journal cut short", [] { return std::string("t"); },
         [this](const fs::path&, const std::string&) {
             for (const std::string& j : journals())
                 fs::resize_file(journalFolder() / j, fs::file_size(journalFolder() / j) - 100);
         },
         Report::Damaged, Case::Untouched, ".kept"},
        {"journal header damaged", [] { return std::string("t"); },
         [this](const fs::path&, const std::string&) {
             for (const std::string& j : journals()) {
                 std::fstream io(journalFolder() / j, std::ios::in | std::ios::out | std::ios::binary);
                 io.seekp(30);
                 io.put('X');
             }
         },
         Report::Damaged, Case::Untouched, ".kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(journalFolder());
        const fs::path file = dir / c.file();
        fs::remove(file);
        writeFile(file, oldText);
        leaveJournal(file, torn, c.sizeNoted ? long(newText.size()) : -1);
        ASSERT_EQ(journals().size(), 1u);
        ASSERT_TRUE(endsWith(*journals().begin(), ".journal"));
        if (c.after)
            c.after(file, torn);
        const std::string before = fs::exists(file) ? readFile(file) : "";
        const std::vector<Report> report = base::FinishInterruptedSaves();
        if (c.report) {
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0].kind, *c.report);
            EXPECT_NE(report[0].journal.find(journalFolder().string()), std::string::npos) << report[0].journal;
            // A damaged journal may not tell which file it belongs to.
            if (c.report != Report::Damaged) {
                EXPECT_NE(report[0].target.find(file.string()), std::string::npos) << report[0].target;
            }
        } else {
            EXPECT_TRUE(report.empty()) << report[0].target;
        }
        if (c.expect == Case::Old) {
            EXPECT_TRUE(readFile(file) == oldText);
        } else if (c.expect == Case::New) {
            EXPECT_TRUE(readFile(file) == newText);
        } else {
            EXPECT_TRUE((fs::exists(file) ? readFile(file) : "") == before) << "a journal was written into another file";
        }
        const auto left = journals();
        if (*c.journalLeft) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(endsWith(*left.begin(), c.journalLeft)) << *left.begin();
            // Kept for the user, and never applied by a later start.
            EXPECT_TRUE(base::FinishInterruptedSaves().empty());
        } else {
            EXPECT_TRUE(left.empty());
        }
        fs::remove(dir / "t.moved");
    }
}

TEST_F(SaveJournalTest, StartWithoutJournalsSaysNothingAndMakesNothing)
{
    EXPECT_TRUE(base::FinishInterruptedSaves().empty());
    EXPECT_FALSE(fs::exists(data / "wox")) << "a start with nothing to do made the data folder";
    // A journal that never became complete (killed while it was written) goes without a word.
    fs::create_directories(journalFolder());
    chmod(journalFolder().c_str(), 0700);
    writeFile(journalFolder() / "abc.part", "half a journal");
    EXPECT_TRUE(base::FinishInterruptedSaves().empty());
    EXPECT_TRUE(journals().empty());
}

TEST_F(SaveJournalTest, JournalOfASaveStillRunningIsLeftAlone)
{
    writeFile(dir / "t", oldText);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open((dir / "t").c_str(), O_RDWR);
        struct stat st;
        int sys = 0;
        base::SaveJournal journal;
        fstat(fd, &st);
        flock(fd, LOCK_EX);
        bool ok = journal.begin(fd, st, (dir / "t").string(), &sys);
        pwrite(fd, "x", 1, 0);
        if (write(fds[1], ok ? "y" : "n", 1) != 1)
            _exit(1);
        pause();  // a save that takes its time
        _exit(0);
    }
    char ready;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');
    EXPECT_TRUE(base::FinishInterruptedSaves().empty());
    EXPECT_EQ(journals().size(), 1u);
    EXPECT_EQ(readFile(dir / "t")[0], 'x') << "the journal of a running save was applied";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(base::FinishInterruptedSaves().size(), 1u);
    EXPECT_TRUE(readFile(dir / "t") == oldText);
    EXPECT_TRUE(journals().empty());
}

// A journal left by a save of this same file, found by the next in-place save before it begins.
TEST_F(SaveJournalTest, LeftJournalOfTheSameFileIsRolledBackBeforeTheNextSave)
{
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    leaveJournal(dir / "t", text('n', 1024 * 1024));
    ASSERT_EQ(journals().size(), 1u);
    ASSERT_TRUE(base::SaveText((dir / "u").string(), "short\n"));
    EXPECT_EQ(readFile(dir / "t"), "short\n");
    EXPECT_TRUE(journals().empty());
    EXPECT_TRUE(base::FinishInterruptedSaves().empty()) << "the next start undid the save";
    EXPECT_EQ(readFile(dir / "t"), "short\n");
}

// A save given up half-way (a character its encoding lacks, say) puts the old content back.
TEST_F(SaveJournalTest, InPlaceSaveDroppedWithoutCommitLeavesTheOldContent)
{
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    struct stat before, after;
    stat((dir / "t").c_str(), &before);
    {
        base::SaveFile file((dir / "u").string());
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.inPlace());
        ASSERT_TRUE(file.write(newText));
        EXPECT_EQ(journals().size(), 1u);
    }
    stat((dir / "t").c_str(), &after);
    EXPECT_TRUE(readFile(dir / "t") == oldText);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the file's time was not put back";
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(entries(dir), (std::set<std::string>{"t", "u"}));
}

TEST_F(SaveJournalTest, JournalFolderThatCannotBeUsedRefusesInPlaceSaves)
{
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    fs::create_directories(data / "wox");
    chmod((data / "wox").c_str(), 0700);
    fs::create_directory(dir / "elsewhere");
    struct Case {
        const char* name;
        std::function<bool()> prepare;  // false: needs root
        bool saves;                      // the save goes on (the folder was fixed)
    };
    const Case cases[] = {
        {"a link", [&] { fs::create_directory_symlink(dir / "elsewhere", journalFolder()); return true; }, false},
        {"a file", [&] { writeFile(journalFolder(), "x"); return true; }, false},
        {"another user's", [&] {
             fs::create_directory(journalFolder());
             return root() && chown(journalFolder().c_str(), nobody, nobody) == 0 && chmod(journalFolder().c_str(), 0700) == 0;
         }, false},
        {"open to the group: closed", [&] {
             fs::create_directory(journalFolder());
             return chmod(journalFolder().c_str(), 0770) == 0;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(journalFolder(), ec);
        fs::remove_all(journalFolder(), ec);
        writeFile(dir / "t", oldText);
        if (!c.prepare()) {
            std::cout << "[ skipped  ] " << c.name << " (needs root)\n";
            continue;
        }
        base::SaveError e = base::SaveError::None;
        const bool saved = base::SaveText((dir / "u").string(), newText, &e);
        EXPECT_EQ(saved, c.saves);
        if (c.saves) {
            EXPECT_TRUE(readFile(dir / "t") == newText);
            EXPECT_EQ(fs::status(journalFolder()).permissions(), fs::perms::owner_all);
        } else {
            EXPECT_EQ(e, base::SaveError::JournalFolder);
            EXPECT_TRUE(readFile(dir / "t") == oldText);
            EXPECT_TRUE(entries(dir / "elsewhere").empty());
        }
        EXPECT_EQ(entries(dir), (std::set<std::string>{"t", "u", "elsewhere"}));
        // An ordinary save does not need the journal.
        EXPECT_TRUE(base::SaveText((dir / "plain").string(), "x"));
        fs::remove(dir / "plain");
    }
}

TEST_F(SaveJournalTest, FullDiskWhileTheJournalIsWrittenLeavesTheFileUntouched)
{
    if (!root())
        GTEST_SKIP() << "needs root for a small tmpfs";
    fs::create_directories(data / "wox");
    ASSERT_EQ(mount("tmpfs", (data / "wox").c_str(), "tmpfs", 0, "size=1m,mode=0700"), 0);
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    base::SaveError e = base::SaveError::None;
    int sys = 0;
    EXPECT_FALSE(base::SaveText((dir / "t").string(), newText, &e, &sys));
    EXPECT_EQ(e, base::SaveError::Journal);
    EXPECT_EQ(sys, ENOSPC);
    EXPECT_TRUE(readFile(dir / "u") == oldText);
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(entries(dir), (std::set<std::string>{"t", "u"}));
    umount2((data / "wox").c_str(), MNT_DETACH);
}

TEST_F(SaveJournalTest, TwoProcessesSavingOneFileInPlaceTakeTurns)
{
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    // While another program rewrites the file in place (holding its lock), a save waits.
    int held = open((dir / "t").c_str(), O_RDWR);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    pid_t waiting = fork();
    if (waiting == 0) {
        close(held);  // the lock stays the parent's
        _exit(base::SaveText((dir / "u").string(), newText) ? 0 : 1);
    }
    usleep(300 * 1000);
    EXPECT_TRUE(readFile(dir / "t") == oldText) << "the save did not wait";
    close(held);
    int status;
    waitpid(waiting, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(readFile(dir / "t") == newText);
    // One that does not end in time: the save gives up, the file as it was.
    held = open((dir / "t").c_str(), O_RDWR);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    base::SetSaveLockWait(200);
    base::SaveError e = base::SaveError::None;
    EXPECT_FALSE(base::SaveText((dir / "u").string(), "x", &e));
    base::SetSaveLockWait(15000);
    close(held);
    EXPECT_EQ(e, base::SaveError::Busy);
    EXPECT_TRUE(readFile(dir / "t") == newText);
    EXPECT_TRUE(journals().empty());

    const std::string a = text('a', 6 * 1024 * 1024, 1), b = text('b', 5 * 1024 * 1024 + 3, 2);
    for (int round = 0; round < 4; round++) {
        pid_t pids[2];
        for (int i = 0; i < 2; i++) {
            pids[i] = fork();
            if (pids[i] == 0)
                _exit(base::SaveText((dir / (i ? "u" : "t")).string(), i ? b : a) ? 0 : 1);
        }
        for (pid_t pid : pids) {
            int status;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string now = readFile(dir / "t");
        EXPECT_TRUE(now == a || now == b) << "the two saves were mixed (" << now.size() << " bytes)";
        EXPECT_TRUE(journals().empty());
    }
}

// Saves killed at random moments of an in-place save; the next start leaves old or new.
TEST_F(SaveJournalTest, KilledInPlaceSavesAreWholeAfterTheNextStart)
{
    writeFile(dir / "t", oldText);
    fs::create_hard_link(dir / "t", dir / "u");
    const std::string big = text('n', 24 * 1024 * 1024, 5);
    // Kills spread over the time a whole save takes.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(base::SaveText((dir / "t").string(), big));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const int kills = 10;
    int olds = 0, news = 0;
    for (int i = 0; i < kills; i++) {
        writeFile(dir / "t", oldText);
        pid_t pid = fork();
        if (pid == 0)
            _exit(base::SaveText((dir / "t").string(), big) ? 0 : 1);
        usleep(useconds_t(whole.count() * (i + 1) / (kills + 1)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        base::FinishInterruptedSaves();
        const std::string now = readFile(dir / "u");
        EXPECT_TRUE(now == oldText || now == big) << "torn: " << now.size() << " bytes";
        olds += now == oldText;
        news += now == big;
        EXPECT_TRUE(journals().empty());
        EXPECT_EQ(entries(dir), (std::set<std::string>{"t", "u"}));
    }
    std::cout << "[ kills    ] " << olds << " old, " << news << " new\n";
}

} // namespace
