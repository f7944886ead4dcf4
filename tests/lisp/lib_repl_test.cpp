// SPDX-License-Identifier: GPL-3.0-or-later
// The zavolisp runner on a terminal (a pseudo-terminal here): prompt, expressions over several lines,
// history; and through a pipe, without any of it. Also the rules both interactive loops share.
#include "lisp/interactive.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path runnerPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "zavolisp"; }

// zavolisp started on a pseudo-terminal; everything it writes is collected in `seen`.
class Terminal {
public:
    explicit Terminal(const std::string& program)
    {
        pid = forkpty(&fd, nullptr, nullptr, nullptr);
        if (pid == 0) {
            setenv("TERM", "xterm", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0)
            close(fd);
    }
    bool started() const { return pid > 0; }
    void type(const std::string& keys) { ASSERT_EQ(write(fd, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Waits until `text` appears after position `from` of the output; false after a generous limit.
    bool waitFor(const std::string& text, size_t from = 0, int limitMs = 20000)
    {
        for (int waited = 0; seen.find(text, from) == std::string::npos; waited += 100) {
            if (waited >= limitMs)
                return false;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[512];
                ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    return seen.find(text, from) != std::string::npos;
                seen.append(buf, size_t(n));
            }
        }
        return true;
    }
    int exitStatus()
    {
        int status = -1;
        for (int waited = 0; waited < 20000; waited += 50) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Drain the output meanwhile; once the terminal is closed, the process may still be ending.
            if (!waitFor("\x01never", 0, 100))
                usleep(50000);
        }
        return -1;
    }
    // Types a line's keys and waits for `result` and then the next prompt, so that what a later
    // line prints is not taken for this one's.
    bool enter(const std::string& keys, const std::string& result)
    {
        const size_t at = seen.size();
        type(keys);
        if (!waitFor(result, at))
            return false;
        return waitFor("zavolisp> ", seen.find(result, at) + result.size());
    }
    std::string seen;

private:
    int fd = -1;
    pid_t pid = -1;
};

class ReplTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(runnerPath()))
            GTEST_SKIP() << "zavolisp is not built";
    }
};

TEST_F(ReplTest, PromptExpressionOverTwoLinesAndHistory)
{
    Terminal t(runnerPath().string());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("zavolisp> "));
    // An open list asks for more; a parenthesis in a string or a comment does not count.
    t.type("(str-cat \"(\" # (\r");
    ASSERT_TRUE(t.waitFor("..> ")) << t.seen;
    ASSERT_TRUE(t.enter("\")\")\r", "\"()\"\r\n")) << t.seen;

    ASSERT_TRUE(t.enter("(times 6 7)\r", "42\r\n")) << t.seen;
    // Up brings the last expression back; the two-line one before it comes back as one line.
    ASSERT_TRUE(t.enter("\x1b[A\r", "42\r\n")) << t.seen;
    ASSERT_TRUE(t.enter("\x1b[A\x1b[A\x1b[A\r", "\"()\"\r\n")) << t.seen;

    t.type("\x04");  // Ctrl+D ends the loop
    EXPECT_EQ(t.exitStatus(), 0);
}

TEST_F(ReplTest, HistoryIsKeptBetweenRuns)
{
    {
        Terminal t(runnerPath().string());
        ASSERT_TRUE(t.waitFor("zavolisp> "));
        ASSERT_TRUE(t.enter("(plus 1000 337)\r", "1337\r\n")) << t.seen;
        // Ctrl+D typed as soon as the prompt shows ends the loop.
        t.type("\x04");
        ASSERT_EQ(t.exitStatus(), 0) << t.seen;
    }
    Terminal t(runnerPath().string());
    ASSERT_TRUE(t.waitFor("zavolisp> "));
    EXPECT_TRUE(t.enter("\x1b[A\r", "1337\r\n")) << t.seen;
}

// A home without ~/.local yet: the data folder is made with its parents, all private.
TEST_F(ReplTest, HistoryFolderMadeWithItsParents)
{
    char name[] = "/tmp/wox-repl-home-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path home = name;
    const std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    {
        Terminal t(runnerPath().string());
        ASSERT_TRUE(t.waitFor("zavolisp> ")) << t.seen;
        ASSERT_TRUE(t.enter("(plus 20 22)\r", "42\r\n")) << t.seen;
        t.type("\x04");
        EXPECT_EQ(t.exitStatus(), 0) << t.seen;
        EXPECT_EQ(t.seen.find("no history kept"), std::string::npos) << t.seen;
    }
    setenv("HOME", oldHome.c_str(), 1);
    setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    EXPECT_TRUE(fs::exists(home / ".local/share/wox/zavolisp_history"));
    for (const char* dir : {".local", ".local/share", ".local/share/wox"})
        EXPECT_EQ(fs::status(home / dir).permissions(), fs::perms::owner_all) << dir;
    fs::remove_all(home);
}

// The history lives in the data folder: an open folder of the user's is closed first, and one
// that is a link is not used at all.
TEST_F(ReplTest, HistoryOnlyInAPrivateFolder)
{
    char name[] = "/tmp/wox-repl-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path root = name;
    const std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    struct {
        const char* what;
        bool link;
    } const cases[] = {{"open", false}, {"link", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = root / c.what, wox = data / "wox", target = root / (std::string(c.what) + "-target");
        fs::create_directories(target);
        fs::permissions(target, fs::perms::owner_all);
        if (c.link) {
            fs::create_directories(data);
            fs::create_directory_symlink(target, wox);
        } else {
            fs::create_directories(wox);
            fs::permissions(wox, fs::perms::all);
        }
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        Terminal t(runnerPath().string());
        ASSERT_TRUE(t.waitFor("zavolisp> ")) << t.seen;
        ASSERT_TRUE(t.enter("(plus 1 2)\r", "3\r\n")) << t.seen;
        t.type("\x04");
        EXPECT_EQ(t.exitStatus(), 0) << t.seen;
        EXPECT_EQ(t.seen.find("no history kept") != std::string::npos, c.link) << t.seen;
        EXPECT_EQ(fs::exists(target / "zavolisp_history"), false);
        if (!c.link) {
            EXPECT_EQ(fs::status(wox).permissions(), fs::perms::owner_all);
            EXPECT_TRUE(fs::exists(wox / "zavolisp_history"));
        }
    }
    setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    fs::remove_all(root);
}

TEST(InteractiveInput, CompleteWhenNothingIsLeftOpen)
{
    const struct {
        const char* text;
        bool complete;
    } cases[] = {
        {"", true},
        {"(plus 1 2)\n", true},
        {"(plus 1\n", false},
        {"(str-cat \"(\" # (\n", false},  // the string's and the comment's parentheses do not count
        {"(str-cat \"(\" # (\n\")\")\n", true},
        {"\"open\n", false},
        {"\"a\\\"\n", false},  // an escaped quote closes nothing
        {"'\n", false},        // a quote waits for its expression
        {"'x\n", true},
        {"(a))\n", true},  // too many closing: complete, the reader reports it
    };
    for (const auto& c : cases)
        EXPECT_EQ(LISP_InputComplete(c.text), c.complete) << c.text;
}

TEST(InteractiveInput, HistoryEntryJoinsLinesAndDropsComments)
{
    const struct {
        const char* text;
        const char* entry;
    } cases[] = {
        {"(plus 1\n 2)\n", "(plus 1  2)"},  // lines joined, the blank at the end dropped
        {"(str-cat \"#a\nb\" # note\n \"c\")\n", "(str-cat \"#a\nb\"   \"c\")"},  // strings kept whole
        {"# only a comment\n", ""},
        {"   \n", ""},
        {"(a \"\\\"#\")\n", "(a \"\\\"#\")"},  // an escaped quote ends no string
    };
    for (const auto& c : cases)
        EXPECT_EQ(LISP_HistoryEntry(c.text), c.entry) << c.text;
}

TEST_F(ReplTest, PipeGetsNoPromptAndTheSameBytes)
{
    // What the runner wrote before it had a terminal loop, for input that spans lines, fails to read
    // and fails to evaluate.
    const std::string command = "printf '(plus 1\\n 2)\\n-x\\n(car nil) \"a\\n b\"\\n' | " + runnerPath().string();
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(out, "3\nNot a number!\n\nCar nedostal jako parametr cons!\n\n\"a\\n b\"\n");
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
