// SPDX-License-Identifier: GPL-3.0-or-later
// Every call of every save path failing in turn - with ENOSPC, with EIO, or the process killed
// right there - and a second failure at every call of the rollback that the first one started:
// the file holds its old or its new content byte for byte, the message names the reason, and once
// the next start has run nothing is left behind (no temporary, no journal, no record).
//
// The saves are real zavolisp runs of lisp-write with a preloaded library that fails the Nth call
// of a named function (tests/savefault/faultshim.c); a first run without failures counts the calls.
#include "base/save_fixture.h"
#include "base/savefile.h"
#include "lisp/savemessages.h"

#include <cstring>
#include <map>

using namespace savetest;

namespace {

// Each way a save can go, and what the test sets up for it.
struct Scenario {
    const char* name;
    bool needsRoot;
    bool asNobody;     // the saving user is nobody (as root) or the user running the test
    bool inPlace;      // rewritten in place under a journal
    bool newLarger;    // the new content is longer than the old one
    bool newFile;      // the target does not exist before the save
};

const Scenario scenarios[] = {
    {"NewFile", false, false, false, true, true},
    {"Replace", false, false, false, false, false},
    {"HardLink", false, false, true, true, false},
    {"ClosedFolder", false, true, true, false, false},
    {"OtherOwner", true, true, true, true, false},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::string lines(const char* word, size_t bytes)
{
    std::string s;
    for (int i = 0; s.size() < bytes; i++)
        s += std::string(word) + " " + std::to_string(i) + "\n";
    return s;
}

// A list of strings of that many bytes, as lisp-read takes it (a string holds at most 9999).
std::string listOf(const std::string& text)
{
    std::string s = "(";
    for (size_t at = 0; at < text.size(); at += 8000)
        s += "\"" + text.substr(at, 8000) + "\"\n";
    return s + ")";
}

class SaveFaultTest : public SaveScratch, public ::testing::WithParamInterface<Scenario> {
protected:
    const Scenario& sc = GetParam();
    fs::path folder, target, link, source, userData;
    std::string oldText, newText;
    uid_t user = uid_t(-1);  // -1: the user running the test

    bool prepare()
    {
        if (sc.needsRoot && !root())
            return false;
        if (sc.asNobody && root())
            user = nobody;
        const uid_t owner = user == uid_t(-1) ? geteuid() : user;
        folder = dir / "files";
        fs::create_directory(folder);
        target = folder / "t";
        source = dir / "new.lsp";
        userData = user == uid_t(-1) ? data : dataFor(user);
        // Two chunks and a half of the in-place copy (1 MiB), shorter or longer than the other.
        oldText = lines("old", sc.newLarger ? 1500 * 1024 : 2600 * 1024);
        const std::string newBody = lines("new", sc.newLarger ? 2600 * 1024 : 1500 * 1024);
        writeFile(source, listOf(newBody));
        resetTarget();
        if (std::string(sc.name) == "HardLink") {
            link = folder / "other-name";
            fs::create_hard_link(target, link);
        }
        if (std::string(sc.name) == "ClosedFolder") {
            chown(target.c_str(), owner, owner);
            chown(folder.c_str(), owner, owner);
            chmod(folder.c_str(), 0555);  // no temporary can be made here
        }
        if (std::string(sc.name) == "OtherOwner") {
            chown(folder.c_str(), nobody, nobody);  // nobody may make the temporary...
            chmod(target.c_str(), 0666);             // ...and write root's file, not give it to root
        }
        // What lisp-write makes of the source, taken from a save that nothing disturbs.
        const fs::path probe = dir / "probe";
        fs::create_directory(probe);
        chown(probe.c_str(), owner, owner);
        ProgramRun r = zavolisp(probe / "p", "", false);
        newText = readFile(probe / "p");
        fs::remove_all(probe);
        finishStart();  // the data folder now exists, as it will for every counted run
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_GT(newText.size(), newBody.size()) << r.out;
        return true;
    }
    void resetTarget()
    {
        if (sc.newFile) {
            fs::remove(target);
            return;
        }
        if (!fs::exists(target)) {
            writeFile(target, oldText);
            return;
        }
        writeFile(target, oldText);  // in place: links, owner and folder stay as they were set up
    }
    std::vector<std::string> environment(const std::string& fault, const std::string& counts) const
    {
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "LC_ALL=C",
                                        "XDG_DATA_HOME=" + userData.string(),
                                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                        "UBSAN_OPTIONS=print_stacktrace=1"};
        if (!fault.empty() || !counts.empty()) {
            env.push_back("LD_PRELOAD=" WOX_FAULT_SHIM);
            env.push_back("WOX_FAULT_ARM==/");  // the save's walk from the root: its first call
        }
        if (!fault.empty())
            env.push_back("WOX_FAULT=" + fault);
        if (!counts.empty())
            env.push_back("WOX_FAULT_COUNT=" + counts);
        return env;
    }
    ProgramRun zavolisp(const fs::path& to, const std::string& fault, bool count)
    {
        const std::string counts = count ? (userData / "counts").string() : "";
        if (count)
            fs::remove(counts);
        const std::string expr = "(progn (lisp-write (lisp-read \"" + source.string() + "\") \"" + to.string() +
                                 "\") t)";
        return runProgram({WOX_ZAVOLISP, "-e", expr}, environment(fault, counts), user);
    }
    // A start with nothing injected: it rolls back and clears what a killed save left.
    ProgramRun finishStart() { return runProgram({WOX_ZAVOLISP, "-e", "t"}, environment("", ""), user); }

    // name -> (calls after arming, calls before the first failure)
    std::map<std::string, std::pair<long, long>> readCounts() const
    {
        std::map<std::string, std::pair<long, long>> m;
        std::ifstream in(userData / "counts");
        std::string name;
        long total, before;
        while (in >> name >> total >> before)
            if (total > 0)
                m[name] = {total, before};
        return m;
    }

    std::set<std::string> expectedEntries(bool saved) const
    {
        std::set<std::string> e;
        if (!sc.newFile || saved)
            e.insert("t");
        if (!link.empty())
            e.insert(link.filename().string());
        return e;
    }

    // Runs one case and checks it; what became of it: 'n' new content, 'o' old, 'r' rolled back
    // only by the next start, 'k' killed.
    char check(const std::string& fault)
    {
        SCOPED_TRACE(fault);
        resetTarget();
        struct stat before {};
        stat(target.c_str(), &before);
        const ProgramRun r = zavolisp(target, fault, false);
        const bool killed = fault.find("KILL") != std::string::npos;
        const bool failed = r.out.find("Lisp-write nemuze otevrit soubor") != std::string::npos;
        const bool rollbackFailed = r.out.find("puvodni obsah se nepodarilo vratit") != std::string::npos;
        char outcome = 'k';
        if (killed) {
            EXPECT_TRUE(r.killed) << r.out;
        } else if (!failed) {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(readFile(target) == newText) << "reported saved, but the file is not the new content\n" << r.out;
            outcome = 'n';
        } else {
            // The reason named: the injected errno's own words.
            const std::string reason = fault.find("ENOSPC") != std::string::npos ? "neni dost mista" : strerror(EIO);
            EXPECT_NE(r.out.find(reason), std::string::npos) << "the message does not say why\n" << r.out;
            if (rollbackFailed) {
                outcome = 'r';
            } else {
                EXPECT_TRUE(sc.newFile ? !fs::exists(target) : readFile(target) == oldText)
                    << "a failed save changed the file\n" << r.out;
                // Even its time, where the saving user may set it (not in another owner's file).
                struct stat after {};
                if (!sc.newFile && std::string(sc.name) != "OtherOwner" && stat(target.c_str(), &after) == 0) {
                    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
                    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
                }
                outcome = 'o';
            }
        }
        const ProgramRun next = finishStart();
        const std::string now = fs::exists(target) ? readFile(target) : std::string("(none)");
        if (outcome == 'n') {
            EXPECT_TRUE(now == newText) << "the next start undid a save\n" << next.out;
        } else if (outcome == 'o' || outcome == 'r') {
            EXPECT_TRUE(sc.newFile ? !fs::exists(target) : now == oldText) << next.out;
        } else {
            EXPECT_TRUE(now == newText || (sc.newFile ? !fs::exists(target) : now == oldText))
                << "torn after a kill and the next start\n" << next.out;
        }
        if (outcome == 'r') {
            EXPECT_NE(next.out.find("soubor ma zpet svuj puvodni obsah"), std::string::npos) << next.out;
        }
        EXPECT_EQ(entries(folder), expectedEntries(fs::exists(target))) << "something was left beside the file";
        EXPECT_EQ(entries(journalFolderOf()), std::set<std::string>{}) << "a journal was left";
        EXPECT_EQ(entries(userData / "wox" / "saving"), std::set<std::string>{}) << "a record was left";
        return outcome;
    }
    fs::path journalFolderOf() const { return userData / "wox" / "journal"; }
};

TEST_P(SaveFaultTest, EveryCallFailingLeavesOldOrNewAndNothingBehind)
{
    if (!prepare())
        GTEST_SKIP() << "needs root to give files to another user";
    ASSERT_FALSE(HasFailure());
    resetTarget();
    zavolisp(target, "", false);  // makes the journal folder, which later saves find made
    resetTarget();
    ProgramRun counted = zavolisp(target, "", true);
    ASSERT_EQ(counted.status, 0) << counted.out;
    ASSERT_EQ(readFile(target), newText);
    const auto counts = readCounts();
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(fs::exists(journalFolderOf()), sc.inPlace) << "journals are for in-place saves only";

    std::vector<std::string> rolledBack;  // single failures after the journal was complete
    int cases = 0, saved = 0;
    for (const auto& [name, calls] : counts) {
        for (long n = 1; n <= calls.first; n++) {
            for (const char* what : {"ENOSPC", "EIO", "KILL"}) {
                const std::string fault = name + ":" + std::to_string(n) + ":" + what;
                const char outcome = check(fault);
                cases++;
                saved += outcome == 'n';
                if (sc.inPlace && std::string(what) == "EIO" && outcome == 'o')
                    rolledBack.push_back(fault);
            }
        }
    }
    // Second failures: at every call made after a first one, which the save answers by putting
    // the old content back.
    int second = 0;
    for (const std::string& first : rolledBack) {
        resetTarget();
        zavolisp(target, first, true);
        for (const auto& [name, calls] : readCounts()) {
            for (long n = calls.second + 1; n <= calls.first; n++) {
                if (name + ":" + std::to_string(n) + ":EIO" == first)
                    continue;
                check(first + "," + name + ":" + std::to_string(n) + ":EIO");
                second++;
            }
        }
        finishStart();
    }
    std::cout << "[ cases    ] " << cases << " single (" << saved << " saved all the same), " << second
              << " second failures after " << rolledBack.size() << " first ones\n";
    EXPECT_GT(cases, 30);
    if (sc.inPlace) {
        EXPECT_GT(second, 10);
    }
}

// The folder cannot be synced after the rename: the new content is in place, so the save counts
// as done, with a warning line.
class SaveFolderSyncTest : public SaveScratch {};

TEST_F(SaveFolderSyncTest, FolderNotSyncedAfterTheRenameIsAWarning)
{
    const fs::path target = dir / "t";
    writeFile(target, "old\n");
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "LC_ALL=C",
                                          "XDG_DATA_HOME=" + data.string(), "LD_PRELOAD=" WOX_FAULT_SHIM,
                                          "WOX_FAULT_ARM==/", "WOX_FAULT=fsync:2:EIO",
                                          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    const ProgramRun r =
        runProgram({WOX_ZAVOLISP, "-e", "(lisp-write \"new\" \"" + target.string() + "\")"}, env);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(LISP_SaveWarningText(base::SaveWarning::FolderNotSynced, EIO)), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("nemuze"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(target), "\"new\"\n");
}

// A link another user planted in a shared sticky folder: lisp-write refuses it and says why on
// the error channel (the save path's own cases: tests/base/savelinks_test.cpp).
class LispWriteLinkTest : public SaveScratch {};

TEST_F(LispWriteLinkTest, PlantedLinkIsRefusedWithTheReason)
{
    if (!root())
        GTEST_SKIP() << "needs root to plant links as another user";
    const uid_t userA = 54321, userB = 54322;  // saves, plants the link
    const fs::path home = folder("home-a", 0755, userA);
    writeFile(home / ".bashrc", "A's own settings\n");
    chown((home / ".bashrc").c_str(), userA, userA);  // A could write it, were the link followed
    const fs::path shared = folder("shared", 01777, 0);  // /tmp-like, root's
    ASSERT_TRUE(plant(userB, (home / ".bashrc").string(), shared / "report.txt"));
    const ProgramRun r = runProgram(
        {WOX_ZAVOLISP, "-e", "(lisp-write \"text\" \"" + (shared / "report.txt").string() + "\")"},
        {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "XDG_DATA_HOME=" + dataFor(userA).string()}, userA);
    EXPECT_NE(r.out.find("Lisp-write nemuze otevrit soubor"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(LISP_SaveErrorText(base::SaveError::LinkRefused, 0)), std::string::npos) << r.out;
    EXPECT_EQ(readFile(home / ".bashrc"), "A's own settings\n");
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFaultTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
