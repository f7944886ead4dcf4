// SPDX-License-Identifier: GPL-3.0-or-later
// lib_cut_code_test.cpp - code that cuts short the very list the evaluator is walking (setcdr),
// or replaces the element it is about to read (setcar), while that list runs.
//
// The evaluator reads each element when it gets to it. A list that no longer goes on where it
// should ends the form as LISP_Car ends a walk: with its message and no value. Nothing reads a
// freed record. Functions called twice before the change also run from their analysis.
#include "lib_fixture.h"

namespace {

using CutCode = LibTest;

const char* const cut = "Car nedostal jako parametr cons!";

TEST_F(CutCode, ListCutShortByItsOwnElementEndsTheForm)
{
    check({
        // A call's arguments, by the first argument: in the evaluator and from the analysis.
        {"(progn (define 'two '(lambda (a b) (cons a b)))"
         " (define 'm '(lambda (n) (two (progn (setcdr (cdr (car (cdr (cdr m)))) nil) n) 7))) (m 1))",
         {cut},
         "<none>"},
        {"(progn (define 'two '(lambda (a b) (cons a b)))"
         " (define 'm '(lambda (n) (two (progn (if (eq n 1) (setcdr (cdr (car (cdr (cdr m)))) nil) nil) n) 7)))"
         " (cons (m 0) (cons (m 0) (cons (m 1) nil))))",
         {cut},
         "<none>"},
        // The parameters of the lambda being called, and of one of three.
        {"(progn (define 'two '(lambda (a b) (cons a b)))"
         " (define 'm '(lambda (n) (two (progn (setcdr (car (cdr two)) nil) n) 7))) (m 1))",
         {cut},
         "<none>"},
        {"(progn (define 'k '(lambda (a b c) (cons a (cons b c)))) (k (progn (setcdr (cdr (car (cdr k))) 5) 1) 2 3))",
         {cut},
         "<none>"},
        // The called lambda's body, by an argument.
        {"(progn (define 'one '(lambda (a) a)) (one (progn (setcdr (cdr one) nil) 1)))", {cut}, "<none>"},
        // The statements of a progn, by the one running: in the evaluator and from the analysis.
        {"(progn (define 'm '(lambda (n) (progn (setcdr (cdr (car (cdr (cdr m)))) 5) n 7))) (m 1))", {cut}, "<none>"},
        {"(progn (define 'f '(lambda (n) (progn (setq a 1) (g n) (setq a 2) a)))"
         " (define 'g '(lambda (n) (if (eq n 1) (setcdr (cdr (cdr (car (cdr (cdr f))))) 5) nil)))"
         " (cons (f 0) (cons (f 0) (cons (f 1) nil))))",
         {cut},
         "<none>"},
        // prog's statements, cond's clauses, and's and or's arguments.
        {"(prog (x) (setq x '(prog () (setcdr (cdr (cdr x)) 5) 1 2)) (eval x))", {cut}, "<none>"},
        {"(prog (x) (setq x '(cond ((progn (setcdr (cdr x) 5) nil) 1) (t 2))) (eval x))", {cut}, "<none>"},
        {"(prog (x) (setq x '(and (progn (setcdr (cdr x) 5) t) 1 2)) (eval x))", {cut}, "<none>"},
        {"(prog (x) (setq x '(or (progn (setcdr (cdr x) 5) nil) 1 2)) (eval x))", {cut}, "<none>"},
        // The else branch of an if, by the test: in the evaluator and from the analysis.
        {"(prog (x) (setq x '(if (progn (setcdr (cdr (cdr x)) 5) nil) 1 2)) (eval x))", {cut}, "<none>"},
        {"(progn (define 'h '(lambda (n) (if (progn (if (eq n 1) (setcdr (cdr (cdr (car (cdr (cdr h))))) 5) nil) nil) 1 2)))"
         " (cons (h 0) (cons (h 0) (cons (h 1) nil))))",
         {cut},
         "<none>"},
        // The second operand of cons and of plus, by the first.
        {"(prog (x) (setq x '(cons (progn (setcdr (cdr x) 5) 1) 2)) (eval x))", {cut}, "<none>"},
        {"(prog (x) (setq x '(plus (progn (setcdr (cdr x) nil) 1) 2)) (eval x))", {cut}, "<none>"},
    });
}

TEST_F(CutCode, ElementReplacedBeforeItIsReadIsReadAnew)
{
    check({
        // The chosen clause's expression, by the test; a string freed at once when replaced.
        {"(prog (x) (setq x '(cond ((progn (setcar (cdr (car (cdr x))) 42) t) \"old\"))) (eval x))", {}, "42"},
        // The second operand of a cons and of eq, both strings freed at once.
        {"(prog (x) (setq x '(cons (progn (setcar (cdr (cdr x)) \"new\") 1) \"old\")) (eval x))", {}, "(1.\"new\")"},
        {"(prog (x) (setq x '(eq (progn (setcar (cdr (cdr x)) 2) 2) \"old\")) (eval x))", {}, "t"},
    });
}

}  // namespace
