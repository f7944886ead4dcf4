// SPDX-License-Identifier: GPL-3.0-or-later
// lib_interrupt_test.cpp - stopping evaluations from outside: at many points, from another thread,
// inside nested evaluations and library calls; nothing leaks and the next run works.
#include "lib_fixture.h"
#include "lisp/internal.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* const stopped = "Skript byl přerušen!";

// Functions the programs below call; defined before each stopped run, so the records they hold
// are there before and after it.
const char* const setup = R"((progn
  (define 'inner '(lambda (k) (if (eq k 0) nil (inner (minus k 1)))))
  (define 'spin '(lambda (j) (if (eq j 0) nil (progn (inner 1000) (spin (minus j 1))))))
  (define 'spin3 '(lambda (a b c) (if (eq a 0) nil (progn (spin3 (minus a 1) b c) (spin3 (minus a 1) c b)))))
  (define 'build '(lambda (n) (if (eq n 0) nil (cons (str-cat "x" (number-to-str n)) (build (minus n 1))))))
  (define 'grow '(lambda () (prog (l) (setq l (build 300)) (setq n (minus n 1)) (if (eq n 0) nil (grow)))))
  (define 'keep '(lambda (x) (progn (setq acc (cons x acc)) (inner 1000) (if (eq x 90000) nil (keep (plus x 1))))))
  (define 'marked '(lambda (v) (spin 90000)))
  (setq shared 5)
  (setq acc nil)
  (setq y 0)
  t))";

// Programs that run for minutes or for ever, each with a different mix of frames and values in
// flight when the stop comes. (A recursive loop cannot run for ever: every call keeps its frame until
// it returns, so the calls nest 1,000 steps deep at most.)
const char* const programs[] = {
    "(while t)",                                           // a loop that does nothing
    "(prog (i) (setq i 0) (while (lessp i 1) (setq i (minus i 1))))",  // a loop run from its analysis
    "(while t (inner 1000))",                              // a loop of calls
    "(spin 90000)",                                        // tail calls in the evaluator's loop
    "(spin3 40 1 2)",                                      // native frames, three parameters each
    "(prog (n) (setq n 30000) (grow))",                    // lists and strings being built
    "(prog (acc) (keep 0))",                               // setq building a list in a prog variable
    "(prog (x) (setq x (build 200)) (lisp-safe-call (spin 90000) 'r))",  // a protected call
    "(eval '(progn (setq y 1) (eval '(spin 90000))))",     // evaluations inside evaluations
    "(prog () (marked (return shared)))",                  // a return mark in flight
    "(nest (nest (spin 90000)))",                          // a host built-in evaluating again
};

// A host built-in that evaluates its argument twice and then reports what it got, as host code
// that runs a hook and goes on does: after a stop, the second evaluation must not run.
LISP_Object* nest(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* first = LISP_Eval(interp, LISP_Car(args));
    LISP_Object* second = LISP_Eval(interp, LISP_Car(args));
    bool both = first && second;
    LISP_Release(first);
    LISP_Release(second);
    return both ? LISP_T : nullptr;
}

int pollsLeft = 0;  // the poll hook asks for a stop when this reaches zero
void stopAtPoll()
{
    if (pollsLeft > 0 && --pollsLeft == 0)
        LISP_Interrupt();
}

class InterruptTest : public LibTest {
protected:
    void SetUp() override
    {
        LibTest::SetUp();
        LISP_RegisterBuiltin(interp, "nest", nest);
        ASSERT_EQ(run(setup), "t");
    }
    void TearDown() override
    {
        LISP_SetRunHooks(nullptr);
        LISP_ClearInterrupt();
        LibTest::TearDown();
    }
    // After a stopped run: one message, no record kept, no stale return mark, the next run works.
    void expectStoppedCleanly(const std::string& what, size_t liveBefore)
    {
        EXPECT_EQ(std::count(lines().begin(), lines().end(), stopped), 1) << what;
        EXPECT_EQ(std::count(lines().begin(), lines().end(), "Lisp-safe-call failed!"), 0) << what;
        EXPECT_FALSE(LISP_InterruptPending()) << what;
        EXPECT_EQ(run("(progn shared 7)"), "7") << what << ": a return mark was left on shared";
        EXPECT_EQ(run("(setq acc nil)"), "nil");
        EXPECT_EQ(LISP_LiveObjects(), liveBefore) << what;
        EXPECT_EQ(run("(plus 1 2)"), "3") << what;
        EXPECT_TRUE(lines().empty()) << what;
    }
};

// A stop at the n-th look at the request, for many n: every program is caught at many points.
TEST_F(InterruptTest, StopsAtEveryPollPointWithoutLeaks)
{
    for (const char* program : programs) {
        for (int polls : {1, 2, 3, 5, 8, 13, 40, 100}) {
            const std::string what = std::string(program) + " stopped at poll " + std::to_string(polls);
            size_t before = LISP_LiveObjects();
            pollsLeft = polls;
            LISP_RunHooks hooks{nullptr, stopAtPoll, nullptr};
            LISP_SetRunHooks(&hooks);
            EXPECT_EQ(run(program), "<none>") << what;
            LISP_SetRunHooks(nullptr);
            expectStoppedCleanly(what, before);
        }
    }
}

// The request comes from another thread while the program runs, as the editor's stop window, a
// signal handler or a time limit set it.
TEST_F(InterruptTest, StopsFromAnotherThread)
{
    for (const char* program : programs) {
        for (int ms : {0, 1, 4, 15}) {
            const std::string what = std::string(program) + " stopped after " + std::to_string(ms) + " ms";
            size_t before = LISP_LiveObjects();
            std::atomic<bool> started{false};
            LISP_RunHooks hooks{[] {}, nullptr, nullptr};
            static std::atomic<bool>* startedFlag;
            startedFlag = &started;
            hooks.begin = [] { startedFlag->store(true); };
            LISP_SetRunHooks(&hooks);
            std::thread timer([&] {
                while (!started.load())
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                LISP_Interrupt();
            });
            EXPECT_EQ(run(program), "<none>") << what;
            timer.join();
            LISP_SetRunHooks(nullptr);
            expectStoppedCleanly(what, before);
        }
    }
}

// Marks left before a stop (by an error, a return at the top, a cons of a return's value), one in
// flight at the stop, and a script holding 10^7 records: the stop clears every mark and looks
// only at the records marked, not at the data. Then the same with a log of two places (and a
// short list), so that marks past them are kept aside, some of those records freed before the stop.
TEST_F(InterruptTest, StopClearsReturnMarksWithoutWalkingTheData)
{
    const char* const leftovers[] = {
        "(prog () (car (return shared)))",
        "(return s2)",
        "(setq z (cons (return s3) nil))",
        "(setq z (cons (return s4) z))",
    };
    for (size_t places : {size_t(0), size_t(2)}) {
        lisp::setMarkLogPlaces(places);
        const int pairs = places ? 1000 : 5000000;
        ASSERT_EQ(run("(progn (setq s2 6) (setq s3 7) (setq s4 8) (setq big nil) (setq i 0) (while (lessp i " +
                      std::to_string(pairs) + ") (setq big (cons i big)) (setq i (plus i 1))) t)"), "t");
        ASSERT_GE(LISP_LiveObjects(), size_t(2 * pairs));
        for (const char* script : leftovers)
            run(script);
        // Fresh records marked and freed in between, many more than the log's places.
        ASSERT_EQ(run("(progn (define 'r '(lambda (k) (prog () (return (cons k k))))) (setq i 0)"
                      " (while (lessp i 1000) (r i) (setq i (plus i 1))) t)"), "t");
        EXPECT_EQ(run("(progn shared s2 s3 s4 0)"), "5") << "the marks to clear were not left";
        if (places) {
            EXPECT_EQ(run("(progn (setq z2 (cons (return (plus 1 2)) nil)) (setq z2 nil) t)"), "t");
        }
        pollsLeft = 3;
        LISP_RunHooks hooks{nullptr, stopAtPoll, nullptr};
        LISP_SetRunHooks(&hooks);
        EXPECT_EQ(run("(prog () (marked (return big)))"), "<none>");
        LISP_SetRunHooks(nullptr);
        EXPECT_LT(LISP_StopMarkWork(), size_t(100)) << places;
        for (const char* name : {"shared", "s2", "s3", "s4", "big"})
            EXPECT_EQ(run(std::string("(progn ") + name + " 7)"), "7") << name << ": a return mark was left";
        EXPECT_EQ(run("(progn (setq big nil) (setq z nil) (setq i 0) t)"), "t");
        EXPECT_EQ(run("(prog () (return shared) 4)"), "5") << "return works on after the stop";
        EXPECT_EQ(run("(progn shared 7)"), "7");
    }
    lisp::setMarkLogPlaces(0);
}

// A request made while nothing runs stops the next evaluation at its start; a withdrawn one does not.
TEST_F(InterruptTest, RequestBeforeTheRun)
{
    LISP_Interrupt();
    EXPECT_TRUE(LISP_InterruptPending());
    EXPECT_EQ(run("(plus 1 2)"), "<none>");
    EXPECT_EQ(lines(), LibLines{stopped});
    EXPECT_EQ(run("(plus 1 2)"), "3");
    LISP_Interrupt();
    LISP_ClearInterrupt();
    EXPECT_EQ(run("(plus 1 2)"), "3");
}

// The host's hooks: begin and end around the outermost evaluation only, end told of the stop.
TEST_F(InterruptTest, RunHooksBracketTheOutermostEvaluation)
{
    static std::string events;
    events.clear();
    LISP_RunHooks hooks{[] { events += "b"; }, nullptr, [](bool stopped) { events += stopped ? "S" : "e"; }};
    LISP_SetRunHooks(&hooks);
    EXPECT_EQ(run("(nest (plus 1 2))"), "t");
    EXPECT_EQ(events, "be");
    LISP_Interrupt();
    EXPECT_EQ(run("(nest (spin 90000))"), "<none>");
    EXPECT_EQ(events, "bebS");
}

// A command that runs long is ended with its whole process group; one that ignores SIGTERM too.
TEST_F(InterruptTest, StopsSystemCommandsAndTheirChildren)
{
    char dir[] = "/tmp/wox-interrupt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string mark = std::string(dir) + "/late";
    const std::string commands[] = {
        "sleep 30; touch " + mark,
        "trap '' TERM; sleep 1; touch " + mark,       // the shell ignores SIGTERM
        "(sleep 1; touch " + mark + ") & wait",     // a grandchild in the same group
    };
    for (const std::string& command : commands) {
        LISP_RunHooks hooks{[] {}, nullptr, nullptr};
        hooks.begin = [] {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                LISP_Interrupt();
            }).detach();
        };
        LISP_SetRunHooks(&hooks);
        EXPECT_EQ(run("(system \"" + command + "\")"), "<none>") << command;
        LISP_SetRunHooks(nullptr);
        EXPECT_EQ(lines(), LibLines{stopped}) << command;
        EXPECT_EQ(run("(system \"exit 3\")"), "nil");
        EXPECT_EQ(run("(system \"true\")"), "t");
    }
    // Give a survivor time to leave its mark: none may.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_NE(access(mark.c_str(), F_OK), 0) << "a stopped command's process lived on";
    rmdir(dir);
}

// A stop while lisp-write prints a long list leaves the old file as it was and no temporary.
TEST_F(InterruptTest, StopDuringLispWriteKeepsTheOldFile)
{
    char dir[] = "/tmp/wox-interrupt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/data.lsp";
    ASSERT_EQ(run("(lisp-write '(old) \"" + path + "\")"), "(old)");
    // A list of 100 lists of 200 strings: long to print, shallow to build.
    ASSERT_EQ(run("(progn (define 'rep '(lambda (n) (if (eq n 0) nil (cons (build 200) (rep (minus n 1)))))) "
                  "(setq big (rep 100)) t)"), "t");
    pollsLeft = 2;
    LISP_RunHooks hooks{nullptr, stopAtPoll, nullptr};
    LISP_SetRunHooks(&hooks);
    EXPECT_EQ(run("(lisp-write big \"" + path + "\")"), "<none>");
    LISP_SetRunHooks(nullptr);
    EXPECT_EQ(lines(), LibLines{stopped});
    EXPECT_EQ(run("(lisp-read \"" + path + "\")"), "(old)");
    EXPECT_EQ(run("(setq big nil)"), "nil");
    std::string cmd = std::string("rm -r ") + dir;
    EXPECT_EQ(run("(system \"test $(ls " + std::string(dir) + " | wc -l) = 1\")"), "t") << "a temporary was left";
    std::system(cmd.c_str());
}

}  // namespace
