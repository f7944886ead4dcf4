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
    EXPECT_NE(r.out.find("Usage: zavolisp FILE"), std::string::npos);
    EXPECT_EQ(shell(runner + " --bogus 2>/dev/null").status, 2);
    EXPECT_EQ(shell(runner + " a b c 2>/dev/null").status, 2);
}
