// SPDX-License-Identifier: GPL-3.0-or-later
// lib_while_test.cpp - the while loop: results, messages, return marks and trace lines, from its
// first step (read from the pairs) and from the second on (run from its analysis), also when the
// loop's code changes under it or tracing starts on the way.
#include "lib_fixture.h"

namespace {

using While = LibTest;

const std::vector<LibCase> steps = {
    {"(prog (i s) (setq i 0) (setq s 0) (while (lessp i 10) (setq s (plus s i)) (setq i (plus i 1)))"
     " (cons i (cons s nil)))",
     {},
     "(10 45)"},
    {"(while nil)", {}, "nil"},
    // The test alone steps; the loop gives nil, whatever the statements gave.
    {"(prog (l) (setq l '(1 2 3)) (cons (while (setq l (cdr l))) l))", {}, "(nil)"},
    {"(prog (i) (setq i 0) (while (lessp i 3) (setq i (plus i 1)) 'x))", {}, "nil"},
    // A list built and walked.
    {"(prog (l i s) (setq i 0) (setq s 0)"
     " (while (lessp i 5) (setq l (cons i l)) (setq i (plus i 1)))"
     " (while l (setq s (plus s (car l))) (setq l (cdr l))) s)",
     {},
     "10"},
    // Loops inside loops: the inner one runs anew at every step of the outer one.
    {"(prog (i j n) (setq i 0) (setq n 0)"
     " (while (lessp i 4) (setq j 0) (while (lessp j i) (setq n (plus n 1)) (setq j (plus j 1)))"
     " (setq i (plus i 1))) n)",
     {},
     "6"},
    // The counter's number is held by the list too: the step must not change it in place.
    {"(prog (i k) (setq i 0) (while (lessp i 3) (setq k (cons i k)) (setq i (plus i 1))) k)", {}, "(2 1 0)"},
    // A loop in a lambda: its analysis serves every call.
    {"(progn (define 'sum '(lambda (n) (prog (s) (setq s 0) (while (lessp 0 n) (setq s (plus s n))"
     " (setq n (minus n 1))) s)))"
     " (cons (sum 3) (cons (sum 4) (cons (sum 0) nil))))",
     {},
     "(6 10 0)"},
};

TEST_F(While, StepsWhileTheTestGivesAValue)
{
    check(steps);
}

const std::vector<LibCase> returns = {
    {"(prog (i) (setq i 0) (while t (if (eq i 3) (return (times i 10)) nil) (setq i (plus i 1))) 'after)",
     {},
     "30"},
    {"(progn (while t (return 5)) 6)", {}, "5"},
    // A progn inside the loop takes the mark for itself: the loop goes on.
    {"(prog (i) (setq i 0) (while (lessp i 3) (progn (return 1) 2) (setq i (plus i 1))) i)", {}, "3"},
    // The test is only a truth: a mark on its value ends nothing.
    {"(prog (i) (setq i 0) (while (prog () (if (lessp i 2) (return t) nil)) (setq i (plus i 1))) i)", {},
     "2"},
    // A variable whose record a return outside any prog marked, met at the second step (from
    // the analysis): the loop and the prog end with its value.
    {"(progn (setq v 5) (setq i 0)"
     " (prog () (while (lessp i 9) (setq i (plus i 1)) (if (eq i 2) (cons (return v) nil) nil) v) 'after))",
     {},
     "5"},
    {"(progn i)", {}, "2"},
};

TEST_F(While, ReturnEndsTheLoopAndTheFormAroundIt)
{
    check(returns);
}

const std::vector<LibCase> noValue = {
    {"(while)", {"While musi mit alespon jeden parametr!"}, "<none>"},
    {"(while nope)", {"Symbol not found!", "nope"}, "<none>"},
    {"(progn (setq i 0) (while t (setq i (plus i 1)) (if (eq i 3) nope nil)))", {"Symbol not found!", "nope"},
     "<none>"},
    {"(progn i)", {}, "3"},
    // A list walked to an element that is no number, and to an end that is no list: the element's
    // own messages, met from the analysis.
    {"(prog (l s) (setq l '(1 2 \"x\" 4)) (setq s 0) (while l (setq s (plus s (car l))) (setq l (cdr l))) s)",
     {"Plus musi mit jako parametry cisla!"},
     "<none>"},
    {"(prog (l s) (setq l (cons 1 (cons 2 5))) (setq s 0) (while l (setq s (plus s (car l))) (setq l (cdr l))) s)",
     {"Car nedostal jako parametr cons!"},
     "<none>"},
};

TEST_F(While, NoValueEndsTheLoop)
{
    check(noValue);
}

// Each loop is a list the script holds in `code` and changes from a statement at i = 3 or 5,
// after the loop's analysis was made at its second step.
const std::vector<LibCase> changedCode = {
    // A new test: the next step tests it.
    {"(prog (i code) (setq i 0)"
     " (setq code '(while (lessp i 100) (setq i (plus i 1)) (if (eq i 5) (setcar (cdr code) '(lessp i 7)) nil)))"
     " (eval code) i)",
     {},
     "7"},
    // The statements after the first replaced: that step goes on with the old ones, the next
    // steps run the new.
    {"(prog (i n code) (setq i 0) (setq n 0)"
     " (setq code '(while (lessp i 5) (setq i (plus i 1))"
     " (if (eq i 3) (setcdr (cdr (cdr code)) '((setq n (plus n 100)))) nil) (setq n (plus n 1))))"
     " (eval code) n)",
     {},
     "203"},
    // The statements cut short after the running one.
    {"(prog (i n code) (setq i 0) (setq n 0)"
     " (setq code '(while (lessp i 5) (setq i (plus i 1)) (if (eq i 3) (setcdr (cdr (cdr (cdr code))) nil) nil)"
     " (setq n (plus n 1))))"
     " (eval code) (cons i (cons n nil)))",
     {},
     "(5 2)"},
    // A list that no longer goes on as a list ends the loop as car would.
    {"(prog (i n code) (setq i 0) (setq n 0)"
     " (setq code '(while (lessp i 5) (setq i (plus i 1)) (if (eq i 3) (setcdr (cdr (cdr (cdr code))) 5) nil)"
     " (setq n (plus n 1))))"
     " (eval code) n)",
     {"Car nedostal jako parametr cons!"},
     "<none>"},
};

TEST_F(While, CodeChangedWhileItRunsIsReadAnew)
{
    check(changedCode);
}

// Traced, a loop runs from the pairs alone: every table gives the same results and messages.
TEST_F(While, TracingChangesNothingButTheTrace)
{
    for (const auto* table : {&steps, &returns, &noValue, &changedCode}) {
        for (const LibCase& c : *table) {
            LISP_TraceEnabled = true;
            std::string traced = run(c.script);
            LISP_TraceEnabled = false;
            LibLines errors;
            size_t t = 0;
            for (const std::string& line : lines()) {
                if (t < traces().size() && line == traces()[t])
                    t++;  // a trace line
                else
                    errors.push_back(line);
            }
            EXPECT_EQ(traced, c.result) << c.script;
            EXPECT_EQ(errors, c.lines) << c.script;
        }
    }
}

TEST_F(While, TracesAsTheEvaluatorDoes)
{
    // Tracing switched on at the third step, after the analysis was made: from then on every
    // form and variable is traced.
    EXPECT_EQ(run("(prog (i) (setq i 0)"
                  " (while (lessp i 4) (setq i (plus i 1)) (if (eq i 2) (lisp-trace-set t) nil))"
                  " (lisp-trace-set nil))"),
              "nil");
    LibLines step = {"lessp", "i", "setq", "plus", "i", "if", "eq", "i"};
    LibLines expected;
    for (int i = 3; i <= 4; i++)
        expected.insert(expected.end(), step.begin(), step.end());
    expected.insert(expected.end(), {"lessp", "i", "lisp-trace-set"});
    EXPECT_EQ(traces(), expected);
}

}  // namespace
