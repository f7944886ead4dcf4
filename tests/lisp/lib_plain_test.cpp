// SPDX-License-Identifier: GPL-3.0-or-later
// lib_plain_test.cpp - the interpreter without analysed lambda bodies and loops (ZAVOLISP_PLAIN):
// nothing is analysed, and scripts get the same results, messages and trace lines as with them.
#include "lib_fixture.h"

#include "lisp/analysis.h"

#include <cstdlib>
#include <cstring>

namespace {

class Plain : public LibTest {
protected:
    bool atStart = lisp::plainEvaluation;
    void TearDown() override
    {
        lisp::setPlainEvaluation(atStart);
        LibTest::TearDown();
    }

    // Calls a lambda and steps a loop often enough to be analysed; whether their code was.
    bool analysed()
    {
        EXPECT_EQ(run("(progn (define 'inc '(lambda (n) (plus n 1))) (inc (inc (inc 1))))"), "4");
        EXPECT_EQ(run("(prog (i) (setq i 0) (define 'loop '(while (lessp i 5) (setq i (plus i 1)))) (eval loop) i)"),
                  "5");
        LISP_Object* fn = LISP_LookupQuiet(interp, "inc");
        LISP_Object* loop = LISP_LookupQuiet(interp, "loop");
        EXPECT_TRUE(fn && loop);
        if (!fn || !loop) {
            LISP_Release(fn);
            LISP_Release(loop);
            return false;
        }
        bool fnMarked = fn->flags & lisp::LISP_FLAG_CODE;
        bool loopMarked = loop->link.cdr->flags & lisp::LISP_FLAG_CODE;  // the loop's (test s1 ...)
        LISP_Release(fn);
        LISP_Release(loop);
        EXPECT_EQ(fnMarked, loopMarked);
        return fnMarked && loopMarked;
    }
};

TEST_F(Plain, NothingIsAnalysed)
{
    lisp::setPlainEvaluation(true);
    EXPECT_FALSE(analysed());
}

TEST_F(Plain, AnalysedWhenNotAskedFor)
{
    lisp::setPlainEvaluation(false);
    EXPECT_TRUE(analysed());
}

TEST_F(Plain, TheEnvironmentDecides)
{
    // As the process was started: scripts/test runs the interpreter's tests both ways.
    const char* value = getenv("ZAVOLISP_PLAIN");
    EXPECT_EQ(analysed(), !(value && strcmp(value, "1") == 0));
    struct {
        const char* value;
        bool plain;
    } values[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", false}};
    for (const auto& v : values)
        EXPECT_EQ(lisp::plainRequested(v.value), v.plain) << (v.value ? v.value : "(unset)");
}

TEST_F(Plain, SameResultsMessagesAndTraces)
{
    const char* scripts[] = {
        // Recursion of two branches, and a recursion running into the limit of loop frames.
        "(progn (define 'fib '(lambda (n) (if (lessp n 2) n (plus (fib (minus n 1)) (fib (minus n 2))))))"
        " (define 'c2 '(lambda (n) (if (eq n 0) 'done (c2 (minus n 1))))) (cons (fib 15) (c2 102400)))",
        // Errors inside analysed bodies and loops.
        "(progn (define 'bad '(lambda (n) (plus n 'x))) (bad 1) (bad 2))",
        "(prog (i) (setq i 0) (while (lessp i 3) (setq i (plus i 1)) (if (eq i 2) (car 5) nil)) i)",
        // The loop's code changed while it runs; tracing started inside a body.
        "(prog (i c) (setq i 0) (setq c '(while (lessp i 100) (setq i (plus i 1))"
        " (if (eq i 5) (setcar (cdr c) '(lessp i 7)) nil))) (eval c) i)",
        "(progn (setq x 5) (define 'tr '(lambda (n) (progn (lisp-trace-set (eq n 1)) (plus n x))))"
        " (cons (tr 0) (cons (tr 0) (cons (tr 1) (cons (tr 0) nil)))))",
    };
    for (const char* script : scripts) {
        std::string printed[2];
        LibLines sent[2];
        for (int plain = 0; plain < 2; plain++) {
            lisp::setPlainEvaluation(plain);
            printed[plain] = run(script);
            sent[plain] = lines();
            LISP_TraceEnabled = false;
        }
        EXPECT_EQ(printed[1], printed[0]) << script;
        EXPECT_EQ(sent[1], sent[0]) << script;
    }
}

}  // namespace
