// SPDX-License-Identifier: GPL-3.0-or-later
// lib_analysed_test.cpp - lambda bodies run from their analysis give what the evaluator gives,
// also when the code changes under them, is freed and made anew, or tracing starts on the way.
//
// Each script calls its lambda once before the calls that count: a lambda list is analysed on its
// second call, so the later calls run from the analysis.
#include "lib_fixture.h"

namespace {

using Analysed = LibTest;

TEST_F(Analysed, CodeChangedWhileItRunsIsReadAnew)
{
    check({
        // A statement replaced by the one before it: the progn goes on with the new statement.
        {"(progn (define 'f '(lambda (n) (progn (setq a 1) (g n) (setq a 2) a)))"
         " (define 'g '(lambda (n) (if (eq n 1) (setcar (cdr (cdr (cdr (car (cdr (cdr f)))))) '(setq a 5)) nil)))"
         " (cons (f 0) (cons (f 0) (cons (f 1) (cons (f 0) nil)))))",
         {},
         "(2 2 5 5)"},
        // The rest of a progn replaced: the statements after the running one are the old ones,
        // the next call runs the new list.
        {"(progn (define 'p '(lambda (n) (progn (setq a 1) (q n) (setq a 2) a)))"
         " (define 'q '(lambda (n) (if (eq n 1) (setcdr (cdr (car (cdr (cdr p)))) '((setq a 3) a)) nil)))"
         " (cons (p 0) (cons (p 0) (cons (p 1) (cons (p 0) nil)))))",
         {},
         "(2 2 2 3)"},
        // The test changes the branch it then takes.
        {"(progn (define 'h '(lambda (n) (if (k n) 'then 'else)))"
         " (define 'k '(lambda (n) (progn (if (eq n 1) (setcar (cdr (cdr (car (cdr (cdr h))))) ''changed) nil) t)))"
         " (cons (h 0) (cons (h 0) (cons (h 1) (cons (h 0) nil)))))",
         {},
         "(then then changed changed)"},
        // The first argument changes the second before it is evaluated.
        {"(progn (define 'two '(lambda (a b) (cons a (cons b nil))))"
         " (define 'm '(lambda (n) (two (progn (if (eq n 1) (setcar (cdr (cdr (car (cdr (cdr m))))) 99) nil) n) 7)))"
         " (cons (m 0) (cons (m 0) (cons (m 1) (cons (m 2) nil)))))",
         {},
         "((0 7) (0 7) (1 99) (2 99))"},
        // The first operand of plus replaces the second, a number freed at once, before it is
        // evaluated: in the evaluator (the first call) and from the analysis (the later ones).
        {"(progn (define 'm '(lambda (n) (plus (progn (setcar (cdr (cdr (car (cdr (cdr m))))) (plus n 100)) n) 7)))"
         " (cons (m 1) (cons (m 2) (cons (m 3) nil))))",
         {},
         "(102 104 106)"},
        // The same with a form for the second operand, replaced from the analysis.
        {"(progn (define 'm '(lambda (n) (plus (progn (if (eq n 1) (setcar (cdr (cdr (car (cdr (cdr m))))) '(times n 10)) nil) n) (plus n 7))))"
         " (cons (m 0) (cons (m 0) (cons (m 1) (cons (m 2) nil)))))",
         {},
         "(7 7 11 22)"},
        // The same when both operands are calls: the first call replaces the second.
        {"(progn (define 'g '(lambda (n) (progn (if (eq n 1) (setcar (cdr (cdr (car (cdr (cdr m))))) '(k n)) nil) n)))"
         " (define 'h '(lambda (n) 7)) (define 'k '(lambda (n) (times n 10)))"
         " (define 'm '(lambda (n) (plus (g n) (h n))))"
         " (cons (m 0) (cons (m 0) (cons (m 1) (cons (m 2) nil)))))",
         {},
         "(7 7 11 22)"},
    });
}

TEST_F(Analysed, ReturnMarksAsTheEvaluatorLeavesThem)
{
    // A progn's last form clears the mark of the value it gives; a call of the lambda does not.
    check({{"(progn (define 'f '(lambda (n) (progn 1 (return n))))"
            " (define 'g '(lambda (n) (if (eq n 0) (return 'z) (progn (g (minus n 1))))))"
            " (cons (prog () (f 1) (f 2) 3) (cons (prog () (f 1) (f 2) (g 2) (g 3) 4) nil)))",
            {},
            "(3 4)"}});
}

TEST_F(Analysed, ListFreedAndMadeAgainIsAnalysedAgain)
{
    // f2's pairs come from the records f1's pairs left: its calls must not run f1's analysis.
    check({{"(progn (define 'f1 (cons 'lambda (cons '(n) (cons '(plus n 1) nil))))"
            " (setq r (cons (f1 3) (cons (f1 3) nil)))"
            " (define 'f1 nil)"
            " (define 'f2 (cons 'lambda (cons '(n) (cons '(times n 10) nil))))"
            " (cons r (cons (f2 3) (cons (f2 3) nil))))",
            {},
            "((4 4) 30 30)"}});
}

TEST_F(Analysed, FunctionsMadeAnewInALoopKeepTheirOwnBodies)
{
    // Every step makes g anew and calls it twice: over a thousand analyses in one evaluation,
    // each made stale by the next step's freeing of the old g.
    check({{"(prog (s) (setq s 0)"
            " (define 'again '(lambda (k) (if (eq k 1500) s (progn"
            " (define 'g (cons 'lambda (cons '(n) (cons (cons 'plus (cons 'n (cons k nil))) nil))))"
            " (setq s (plus s (plus (g 0) (g 0)))) (again (plus k 1))))))"
            " (again 0))",
            {},
            "2248500"}});
}

TEST_F(Analysed, TracingStartedInTheBodyTracesTheRest)
{
    check({{"(progn (setq x 5) (define 'tr '(lambda (n) (progn (lisp-trace-set (eq n 1)) (plus n x))))"
            " (cons (tr 0) (cons (tr 0) (cons (tr 1) (cons (tr 0) nil)))))",
            {"plus", "n", "x", "cons", "tr", "progn", "lisp-trace-set", "eq", "n"},
            "(5 5 6 5)"}});
}

}  // namespace
