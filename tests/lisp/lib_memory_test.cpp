// SPDX-License-Identifier: GPL-3.0-or-later
// lib_memory_test.cpp - memory running out inside the interpreter: the evaluation ends with one
// message, every record is freed and the next evaluation works. Each case runs in a child process
// whose address space is limited, so that allocations really fail.
#include "lib_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NO_ADDRESS_LIMIT 1
#endif
#endif

namespace {

const char* const noMemory = "Nedostatek pameti!";
const char* const noMemoryForString = "Nepodarilo se alokovat pamet pro retezec!";  // str-cat's own

const char* const setup = R"((progn
  (define 'dbl '(lambda (s) (dbl (str-cat s s))))
  (define 'tree '(lambda (n) (if (eq n 0) nil (cons (tree (minus n 1)) (tree (minus n 1))))))
  (define 'twice '(lambda (x) (progn (print 'first) x (print 'second))))
  t))";

// Programs that need far more memory than the child may take, each failing in another place.
struct Case {
    const char* name;
    const char* program;
    const char* message;
};
const Case cases[] = {
    {"a string function", "(dbl \"0123456789abcdef\")", noMemoryForString},
    {"records", "(tree 26)", noMemory},
    {"inside a protected call", "(lisp-safe-call (tree 26) 'r)", noMemory},
    {"inside nested evaluations", "(eval '(progn (eval '(dbl \"x\")) (print 'after)))", noMemoryForString},
    {"an argument, then more of the run", "(twice (tree 26))", noMemory},
};

// The process's address space now, in bytes.
size_t addressSpace()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
}

// Leaves the child with 128 MB more to map than it has now.
void limitMemory()
{
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = addressSpace() + (size_t(128) << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        perror("setrlimit");
        _exit(2);
    }
}

int failures = 0;
void childCheck(bool ok, const std::string& what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what.c_str());
        failures++;
    }
}

class MemoryTest : public LibTest {
protected:
    // Runs in the child: each program fails for memory, cleanly, and the interpreter goes on.
    void runCasesUnderLimit()
    {
        // The reader's text, a list of 40 million numbers, is made while there is room.
        std::string text = "(";
        for (int i = 0; i < 40000000; i++)
            text += "1 ";
        text += ")";
        limitMemory();
        for (const Case& c : cases) {
            const std::string what = c.name;
            size_t before = LISP_LiveObjects();
            childCheck(run(c.program) == "<none>", what + ": a value");
            childCheck(lines() == LibLines{c.message}, what + ": the lines were not one message, first: " +
                                                     (lines().empty() ? "" : lines().front()));
            childCheck(LISP_RanOutOfMemory(), what + ": not reported as out of memory");
            childCheck(!LISP_InterruptPending(), what + ": the stop was not over");
            childCheck(LISP_LiveObjects() == before, what + ": records left: " + std::to_string(LISP_LiveObjects() - before));
            childCheck(run("(str-cat \"a\" \"b\")") == "\"ab\"", what + ": the next run failed");
            childCheck(lines().empty() && !LISP_RanOutOfMemory(), what + ": the next run still failing");
        }
        // The reader, outside any evaluation: the list does not fit.
        size_t before = LISP_LiveObjects();
        LibChannels::console().clear();
        childCheck(LISP_ReadText(text.c_str()) == nullptr, "the reader gave a value");
        childCheck(lines() == LibLines{noMemory}, "the reader's lines were not one message");
        childCheck(LISP_LiveObjects() == before, "the reader left records");
        childCheck(run("(plus 1 2)") == "3", "no evaluation after the reader failed");
        _exit(failures ? 1 : 0);
    }
};

}  // namespace

TEST_F(MemoryTest, RunningOutEndsTheEvaluationWithOneMessage)
{
#ifdef NO_ADDRESS_LIMIT
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
    ASSERT_EQ(run(setup), "t");
    EXPECT_EXIT(runCasesUnderLimit(), testing::ExitedWithCode(0), "^$");
#endif
}
