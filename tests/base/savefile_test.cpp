// SPDX-License-Identifier: GPL-3.0-or-later
// The common save path: failing saves leave the target byte for byte, links, owners and modes
// are kept, special files are refused, leftovers of killed saves are cleared.
//
// Running as root (as CI does), permission bits do not stop the test process, so the cases that
// need an ordinary user run the save in a forked child that has dropped to nobody (65534); a
// full disk is a small tmpfs mounted in the test's own folder. Without root, the file size limit
// stands in for the full disk and the root-only cases are skipped.
#include "base/savefile.h"

#include "base/regularfile.h"
#include "base/savepending.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const uid_t nobody = 65534;

class SaveFileTest : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<std::string> mounts;

    fs::path data;  // the data folder of the saving user (journals of in-place saves)

    void SetUp() override
    {
        char name[] = "/tmp/wox-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        chmod(name, 0755);  // the unprivileged child must reach its files
        char dataName[] = "/tmp/wox-save-data-XXXXXX";
        ASSERT_NE(mkdtemp(dataName), nullptr);
        data = dataName;
        chmod(dataName, 0755);
        base::SetDataFolder((data / "wox").string());
    }
    void TearDown() override
    {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
        base::SetDataFolder("");
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::remove_all(data, ec);
    }
    static bool root() { return geteuid() == 0; }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::set<std::string> entries(const std::string& sub = "") const
    {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(dir / sub))
            names.insert(e.path().filename().string());
        return names;
    }
    // A tmpfs of the given size (and options) at dir/name.
    bool mountTmpfs(const std::string& name, const std::string& options)
    {
        fs::create_directory(dir / name);
        if (mount("tmpfs", path(name).c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        mounts.push_back(path(name));
        return true;
    }
    // Runs fn in a child process as user and group nobody, with a data folder of nobody's; gives
    // its result, or -1.
    int asNobody(const std::function<int()>& fn) const
    {
        const fs::path own = data / "nobody";
        fs::create_directories(own);
        chown(own.c_str(), nobody, nobody);
        return savetest::runAs(nobody, own, fn);
    }
    static int saveCode(const std::string& p, const std::string& text)
    {
        base::SaveError e;
        return base::SaveText(p, text, &e) ? 0 : 10 + int(e);
    }
};

const std::string oldText = "old content\n";
const std::string newText(64 * 1024, 'n');  // more than the small file systems hold

// Each case prepares the folder, saves newText to "t" (in the case's folder) and expects the
// save to fail with its error, the target unchanged and nothing else created.
TEST_F(SaveFileTest, FailingSavesLeaveTheTargetByteForByte)
{
    struct Case {
        const char* name;
        std::function<bool()> prepare;  // false: not possible here
        std::string folder;             // where "t" is, below dir
        base::SaveError expected;
        bool unprivileged = false;      // the save runs as nobody
        std::function<int(const std::string&)> save = nullptr;
    };
    auto file = [this](const std::string& p) { write(p, oldText); return true; };
    const Case cases[] = {
        {"full disk", [&] { return root() && mountTmpfs("full", "size=16k") && file("full/t"); }, "full",
         base::SaveError::NoSpace},
        {"file size limit", [&] { return file("limit/t") || true; }, "limit", base::SaveError::TooLarge, false,
         [](const std::string& p) {
             rlimit saved, small;
             getrlimit(RLIMIT_FSIZE, &saved);
             small = saved;
             small.rlim_cur = 4096;
             auto old = signal(SIGXFSZ, SIG_IGN);
             setrlimit(RLIMIT_FSIZE, &small);
             int r = saveCode(p, newText);
             setrlimit(RLIMIT_FSIZE, &saved);
             signal(SIGXFSZ, old);
             return r;
         }},
        {"read-only file system", [&] {
             return root() && mountTmpfs("rofs", "size=1m") && file("rofs/t") &&
                    mount("tmpfs", path("rofs").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
         }, "rofs", base::SaveError::ReadOnlyFs},
        {"read-only file", [&] { return root() && file("ro/t") && chmod(path("ro/t").c_str(), 0444) == 0; }, "ro",
         base::SaveError::ReadOnly, true},
        {"read-only folder", [&] { return root() && chmod(path("rodir").c_str(), 0555) == 0; }, "rodir",
         base::SaveError::FolderDenied, true},
        {"fifo", [&] { return mkfifo(path("fifo/t").c_str(), 0666) == 0; }, "fifo", base::SaveError::NotRegular},
        {"device node", [&] { return root() && mknod(path("dev/t").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "dev", base::SaveError::NotRegular},
        {"folder in the way", [&] { return fs::create_directory(dir / "dir/t"); }, "dir", base::SaveError::Folder},
        {"missing folder", [&] { return true; }, "gone/deeper", base::SaveError::NoFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.find('/') == std::string::npos)
            fs::create_directories(dir / c.folder);
        if (!c.prepare()) {
            std::cout << "[ skipped  ] " << c.name << " (needs root)\n";
            continue;
        }
        const std::string target = c.folder + "/t";
        const bool wasFile = fs::is_regular_file(dir / target);
        const auto typeBefore = fs::symlink_status(dir / target).type();
        const auto before = fs::exists(dir / c.folder) ? entries(c.folder) : std::set<std::string>{};
        int code;
        if (c.save)
            code = c.save(path(target));
        else if (c.unprivileged)
            code = asNobody([&] { return saveCode(path(target), newText); });
        else
            code = saveCode(path(target), newText);
        EXPECT_EQ(code, 10 + int(c.expected));
        if (wasFile) {
            EXPECT_EQ(read(target), oldText);
        }
        EXPECT_EQ(fs::symlink_status(dir / target).type(), typeBefore);
        if (fs::exists(dir / c.folder)) {
            EXPECT_EQ(entries(c.folder), before) << "something was created or removed";
        }
    }
}

TEST_F(SaveFileTest, ModeOwnerAndGroupAreKept)
{
    write("t", oldText);
    ASSERT_EQ(chmod(path("t").c_str(), 02751), 0);  // setgid survives too
    const bool changeOwner = root();
    if (changeOwner) {
        ASSERT_EQ(chown(path("t").c_str(), 1234, 5678), 0);
    }
    struct stat before, after;
    ASSERT_EQ(stat(path("t").c_str(), &before), 0);
    ASSERT_TRUE(base::SaveText(path("t"), "new\n"));
    ASSERT_EQ(stat(path("t").c_str(), &after), 0);
    EXPECT_EQ(read("t"), "new\n");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "an ordinary file is replaced, not rewritten";
    EXPECT_EQ(entries(), std::set<std::string>{"t"});
}

TEST_F(SaveFileTest, ReadOnlyFileIsKeptReadOnlyWhenTheSystemAllowsTheSave)
{
    write("t", oldText);
    ASSERT_EQ(chmod(path("t").c_str(), 0444), 0);
    if (!root()) {
        EXPECT_FALSE(base::SaveText(path("t"), "new\n"));
        EXPECT_EQ(read("t"), oldText);
        return;
    }
    ASSERT_TRUE(base::SaveText(path("t"), "new\n"));  // root may write it
    EXPECT_EQ(read("t"), "new\n");
    EXPECT_EQ(fs::status(dir / "t").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SaveFileTest, SymbolicLinksAreFollowedAndKept)
{
    fs::create_directory(dir / "real");
    write("real/t", oldText);
    fs::create_symlink("real/t", dir / "rel");          // relative
    fs::create_symlink(dir / "rel", dir / "chain");     // to another link
    fs::create_symlink("real/new", dir / "dangling");  // its file does not exist yet
    ASSERT_TRUE(base::SaveText(path("chain"), "one\n"));
    EXPECT_EQ(read("real/t"), "one\n");
    ASSERT_TRUE(base::SaveText(path("dangling"), "two\n"));
    EXPECT_EQ(read("real/new"), "two\n");
    for (const char* link : {"rel", "chain", "dangling"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    EXPECT_EQ(entries(), (std::set<std::string>{"real", "rel", "chain", "dangling"}));
    EXPECT_EQ(entries("real"), (std::set<std::string>{"t", "new"}));
}

TEST_F(SaveFileTest, HardLinksAllSeeTheNewContent)
{
    write("a", oldText);
    fs::create_hard_link(dir / "a", dir / "b");
    ASSERT_EQ(chmod(path("a").c_str(), 02751), 0);  // writing clears setgid; the save puts it back
    struct stat before, after;
    stat(path("a").c_str(), &before);
    ASSERT_TRUE(base::SaveText(path("a"), "new and longer content\n"));
    stat(path("a").c_str(), &after);
    EXPECT_EQ(read("b"), "new and longer content\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ASSERT_TRUE(base::SaveText(path("b"), "short\n"));  // truncated to the new length
    EXPECT_EQ(read("a"), "short\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"a", "b"}));
}

TEST_F(SaveFileTest, HardLinkOnAFullDiskKeepsTheOldContent)
{
    if (!root() || !mountTmpfs("full", "size=16k"))
        GTEST_SKIP() << "needs root for a small tmpfs";
    write("full/a", oldText);
    fs::create_hard_link(dir / "full/a", dir / "full/b");
    EXPECT_FALSE(base::SaveText(path("full/a"), newText));
    EXPECT_EQ(read("full/b"), oldText);
    EXPECT_EQ(entries("full"), (std::set<std::string>{"a", "b"}));
}

// Cases where the saving user is an ordinary one: a writable file in a folder closed to them is
// rewritten in place; a file owned by someone else (writable through its group) keeps its owner.
TEST_F(SaveFileTest, UnprivilegedUserSavesInPlace)
{
    if (!root())
        GTEST_SKIP() << "needs root to set up files for another user";
    fs::create_directory(dir / "closed");
    write("closed/t", oldText);
    chown(path("closed/t").c_str(), nobody, nobody);
    chmod(path("closed").c_str(), 0755);  // root's folder: nobody cannot create files in it
    EXPECT_EQ(asNobody([&] { return saveCode(path("closed/t"), "new\n"); }), 0);
    EXPECT_EQ(read("closed/t"), "new\n");
    EXPECT_EQ(asNobody([&] { return saveCode(path("closed/other"), "new\n"); }),
              10 + int(base::SaveError::FolderDenied));
    EXPECT_EQ(entries("closed"), std::set<std::string>{"t"});

    fs::create_directory(dir / "shared");
    chown(path("shared").c_str(), nobody, nobody);
    write("shared/t", oldText);
    chown(path("shared/t").c_str(), 0, nobody);
    chmod(path("shared/t").c_str(), 0664);
    EXPECT_EQ(asNobody([&] { return saveCode(path("shared/t"), "new\n"); }), 0);
    struct stat st;
    stat(path("shared/t").c_str(), &st);
    EXPECT_EQ(read("shared/t"), "new\n");
    EXPECT_EQ(st.st_uid, 0u) << "the owner changed";
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(entries("shared"), std::set<std::string>{"t"});
}

// A save killed before it ends leaves the old file and a temporary that the next start removes
// (its record names it), as does the next save of the file; the temporary of a save still under
// way in another process is left alone.
TEST_F(SaveFileTest, KilledSaveLeavesTheOldFileAndItsTemporaryIsCleared)
{
    write("t", oldText);
    pid_t pid = fork();
    if (pid == 0) {
        base::SaveFile f(path("t"));
        if (f.open() && f.write(newText))
            raise(SIGKILL);
        _exit(1);
    }
    int status;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read("t"), oldText);
    auto left = entries();
    ASSERT_EQ(left.size(), 2u);
    const std::string temp = *left.begin();  // ".t.wox-…" sorts before "t"
    EXPECT_EQ(temp.rfind(".t.wox-" + std::to_string(pid) + "-", 0), 0u) << temp;

    write(".t.wox-1-abcdef", "a save under way in process 1");
    write(".t.wox-" + std::to_string(pid) + "-zzzzzz", "no record names it");
    // The next start removes what the killed save recorded, and nothing else.
    EXPECT_EQ(base::RemoveTemporariesOfKilledSaves(), 1);
    EXPECT_EQ(entries(), (std::set<std::string>{"t", ".t.wox-1-abcdef", ".t.wox-" + std::to_string(pid) + "-zzzzzz"}));
    EXPECT_EQ(savetest::entries(data / "wox" / "saving"), std::set<std::string>{});
    ASSERT_TRUE(base::SaveText(path("t"), "new\n"));  // the same file's save clears its own leftovers
    EXPECT_EQ(read("t"), "new\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"t", ".t.wox-1-abcdef"}));
}

TEST_F(SaveFileTest, NamesWithSpacesAndCzechLetters)
{
    const std::string name = "žluťoučký kůň.txt";
    ASSERT_TRUE(base::SaveText(path(name), "nový\n"));
    EXPECT_EQ(read(name), "nový\n");
    ASSERT_TRUE(base::SaveText(path(name), "znovu\n"));
    EXPECT_EQ(read(name), "znovu\n");
    EXPECT_EQ(entries(), std::set<std::string>{name});
}

TEST_F(SaveFileTest, ReadingRefusesEverythingButRegularFiles)
{
    write("t", "text");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0666), 0);
    FILE* f = base::OpenRegular(path("t").c_str());
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(base::OpenRegular(path("fifo").c_str()), nullptr);  // would block without a writer
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(base::OpenRegular(dir.c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(base::OpenRegular(path("missing").c_str()), nullptr);
}

} // namespace
