// SPDX-License-Identifier: GPL-3.0-or-later
// The zavolisp runner, run as a program: its output lines and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The runner is built into the same folder as this test program.
static fs::path runnerPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "zavolisp";
}

struct RunOutput {
    std::string out;
    int status;
};

// Runs a shell command line and collects its standard output and exit status.
static RunOutput shell(const std::string& command)
{
    RunOutput r{"", -1};
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class RunnerTest : public ::testing::Test {
protected:
    std::string runner;
    fs::path dir;

    void SetUp() override
    {
        fs::path exe = runnerPath();
        if (!fs::exists(exe))
            GTEST_SKIP() << "zavolisp is not built in " << exe.parent_path();
        runner = exe.string();
        char name[] = "/tmp/wox-runner-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    std::string script(const char* name, const std::string& text)
    {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(RunnerTest, RunsTheFirstExpressionOfAFile)
{
    RunOutput r = shell(runner + " " + script("ok.lsp", "(progn (print \"hi\" 1) (str-cat \"a\" \"b\"))\n(plus 3 4)"));
    EXPECT_EQ(r.out, "\"hi\" 1\n\"ab\"\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(RunnerTest, ErrorLinesThenAnEmptyResultLine)
{
    RunOutput r = shell(runner + " " + script("bad.lsp", "(progn (print 1) (undefined-fn 2))"));
    EXPECT_EQ(r.out, "1\nSymbol not found!\nundefined-fn\n\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(RunnerTest, MissingFile)
{
    std::string missing = (dir / "missing.lsp").string();
    RunOutput r = shell(runner + " " + missing + " 2>" + (dir / "err").string());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
    std::ifstream err(dir / "err");
    std::string line;
    std::getline(err, line);
    EXPECT_NE(line.find(missing), std::string::npos) << line;
}

TEST_F(RunnerTest, EvaluatesText)
{
    RunOutput r = shell(runner + " -e '(str-upper \"kůň\") (ignored)'");
    EXPECT_EQ(r.out, "\"KŮŇ\"\n");
    EXPECT_EQ(r.status, 0);
    r = shell(runner + " -e '(car nil)'");
    EXPECT_EQ(r.out, "Car nedostal jako parametr cons!\n\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(RunnerTest, ReadsExpressionsFromStandardInput)
{
    // Not a terminal: no prompt. Variables live on from one expression to the next.
    std::string input = script("in.lsp", "(setq x 2)\n# a comment\n(times x 21) (car nil)\n\"last\"\n");
    RunOutput r = shell(runner + " < " + input);
    EXPECT_EQ(r.out, "2\n42\nCar nedostal jako parametr cons!\n\n\"last\"\n");
    EXPECT_EQ(r.status, 1);  // one expression gave no value
    r = shell("printf '(plus 1 2)\\n' | " + runner);
    EXPECT_EQ(r.out, "3\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(RunnerTest, HelpAndBadArguments)
{
    RunOutput r = shell(runner + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: zavolisp [--timeout SECONDS] FILE"), std::string::npos);
    EXPECT_NE(r.out.find("124"), std::string::npos);
    EXPECT_EQ(shell(runner + " --bogus 2>/dev/null").status, 2);
    EXPECT_EQ(shell(runner + " a b c 2>/dev/null").status, 2);
    for (const char* bad : {"", "0", "-1", "x", "1s"})
        EXPECT_EQ(shell(runner + " --timeout '" + bad + "' -e 1 2>/dev/null").status, 2) << bad;
}

// A loop of a billion steps (many seconds), stopped by the time limit or a signal: the message, an
// empty result line and the status that tells what stopped it. A signal is sent once the loop has
// started.
const std::string longLoop =
    "(progn (define 'inner '(lambda (k) (if (eq k 0) nil (inner (minus k 1))))) "
    "(define 'middle '(lambda (j) (if (eq j 0) nil (progn (inner 1000) (middle (minus j 1)))))) "
    "(define 'outer '(lambda (j) (if (eq j 0) nil (progn (middle 1000) (outer (minus j 1)))))) "
    "(system \"touch started\") (outer 1000))";

TEST_F(RunnerTest, TimeoutAndSignalsStopTheEvaluation)
{
    const std::string loop = longLoop;
    std::ofstream(dir / "loop.lsp") << loop;
    const std::string file = (dir / "loop.lsp").string();
    // Runs the loop in the background, and sends the signal once it has started.
    auto signalled = [&](const char* sig) {
        return "cd " + dir.string() + " && rm -f started && (" + runner + " " + file +
               " & p=$!; while [ ! -e started ]; do sleep 0.02; done; kill -" + sig + " $p; wait $p)";
    };
    struct Case {
        std::string command;
        int status;
    } cases[] = {
        // In the test's folder: the loop touches a file in the current one.
        {"cd " + dir.string() + " && " + runner + " --timeout 0.2 " + file, 124},
        {runner + " -e \"(system \\\"sleep 30\\\")\" --timeout 0.2", 124},
        {signalled("INT"), 130},
        {signalled("TERM"), 143},
    };
    for (const Case& c : cases) {
        RunOutput r = shell(c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_NE(r.out.find("Skript byl přerušen!\n\n"), std::string::npos) << c.command << "\n" << r.out;
    }
}

// In the interactive loop Ctrl+C ends the expression under way; the next one runs.
TEST_F(RunnerTest, InterruptEndsOnlyTheCurrentExpressionOfTheLoop)
{
    const std::string input = longLoop + "\n(plus 1 2)\n";
    std::ofstream(dir / "input") << input;
    // The input arrives through a pipe that stays open until the signal has been sent.
    RunOutput r = shell("cd " + dir.string() + " && ( (cat input; while [ ! -e stopped ]; do sleep 0.02; done) | " +
                        runner + " & p=$!; while [ ! -e started ]; do sleep 0.02; done; kill -INT $p; " +
                        "touch stopped; wait $p)");
    EXPECT_EQ(r.status, 1) << r.out;  // the stopped expression gave no value
    EXPECT_EQ(r.out, "Skript byl přerušen!\n\n3\n");
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory running out: the message, an empty result line and status 3. (The address sanitizer
// cannot run under an address-space limit.)
TEST_F(RunnerTest, OutOfMemoryEndsWithStatusThree)
{
    std::string grow = script("grow.lsp",
        "(progn (define 'tree '(lambda (n) (if (eq n 0) nil (cons (tree (minus n 1)) (tree (minus n 1))))))"
        " (tree 28) (print 'after))");
    RunOutput r = shell("ulimit -v 300000; " + runner + " " + grow);
    EXPECT_EQ(r.out, "Nedostatek pameti!\n\n");
    EXPECT_EQ(r.status, 3);
}
#endif
