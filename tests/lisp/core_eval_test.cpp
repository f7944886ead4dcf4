// SPDX-License-Identifier: GPL-3.0-or-later
// core_eval_test.cpp - the evaluator and the core forms: script -> console lines -> result.
#include "core_fixture.h"

namespace {

struct Case {
    const char* setup;   // evaluated first (nullptr: nothing); must give a value
    const char* script;
    const char* result;  // compact print, or "<none>"
    Lines lines;         // console lines of the script
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.script; }

class EvalTable : public LispTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EvalTable, ResultAndMessages)
{
    const Case& c = GetParam();
    if (c.setup) {
        ASSERT_NE(fresh(c.setup), "<none>") << c.setup;
    }
    EXPECT_EQ(fresh(c.script), c.result);
    EXPECT_EQ(lines(), c.lines);
}

const char* const notFun = "Vyhodnocovany seznam neni funkce!";

const Case evaluatorCases[] = {
    // assignment and scope
    {nullptr, "(prog () (setq x 5) x)", "5", {}},
    {"(setq x 1)", "(progn (prog (x) (setq x 5)) x)", "1", {}},
    {"(define 'f '(lambda () (setq y 1)))", "(prog (y) (f) y)", "1", {}},
    {"(define 'f '(lambda () (setq y 1)))", "(progn (prog (y) (f)) y)", "<none>", {"Symbol not found!", "y"}},
    {"(define 'sq '(lambda (x) (times x x)))", "(sq 7)", "49", {}},
    {"(define 'sq '(lambda (x) (times x x)))", "(sq 1 2)", "<none>",
     {"Seznam promennych predanych lambde neni stejne jako ocekavanypocet promennych!"}},
    {nullptr, "(lambda (x) x)", "<none>", {"Lambda nemuze byt vyhodnocovana jako funkce!"}},
    {nullptr, "((lambda (x) (plus x 1)) 4)", "5", {}},
    {nullptr, "((lambda (x) x (car nil)) 4)", "4", {}},
    {nullptr, "((lambda x x) 4)", "<none>", {"Seznam promennych pouzitych lambdou neni seznam!"}},
    {nullptr, "((lambda (1) 1) 4)", "<none>", {"V seznamu promennych pro lambdu smi byt jen symboly!"}},
    {nullptr, "((lambda (x x) x) 1 2)", "1", {"Pridavany symbol uz existuje!", "x"}},
    {nullptr, "((lambda (x) x) (car nil))", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(prog () (progn (return 1) 2) 3)", "3", {}},
    {nullptr, "(prog () (if t (return 1)) 2)", "1", {}},
    {nullptr, "(prog ())", "<none>", {}},
    {nullptr, "(progn)", "<none>", {}},
    {nullptr, "(progn 1 (car nil) 3)", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(return 1 2)", "<none>", {"Return musi mit prave jeden paramter!"}},
    {nullptr, "(undefined-fn 1)", "<none>", {"Symbol not found!", "undefined-fn"}},
    {nullptr, "(5 1)", "<none>", {notFun}},
    {nullptr, "(\"a\" 1)", "<none>", {notFun}},
    {nullptr, "((car '(plus)) 1 2)", "<none>", {notFun}},
    {nullptr, "car ", "<none>", {"Vyhodnoceni atomu funkce!"}},
    {nullptr, "nil ", "nil", {}},
    {nullptr, "t ", "t", {}},
    {nullptr, "(nil 1)", "<none>", {}},
    {nullptr, "(setq t 1)", "<none>", {"Prvni parametr funkce setq musi byt symbol!"}},
    {nullptr, "(setq x)", "<none>", {"Setq musi mit prave 2 parametry!"}},
    {nullptr, "(set 'x)", "<none>", {"Set musi mit prave 2 parametry!"}},
    {nullptr, "(define 'x 1 2)", "<none>", {"Define musi mit 2 parametry!"}},
    {nullptr, "(set 5 1)", "<none>", {"Prvni parametr funkce setq musi byt symbol!"}},
    {nullptr, "(progn (set (quote a) 2) a)", "2", {}},
    {"(define 'sq '(lambda (x) (times x x)))", "(prog (g) (setq g 'sq) (g 3))", "9", {}},
    {nullptr, "(prog (h) (setq h 'car) (h '(1 2)))", "1", {}},
    {nullptr, "(prog (a a) 1)", "<none>", {"Pridavany symbol uz existuje!", "a", "Nemuzu pridat symbol!"}},
    {nullptr, "(prog (1) 1)", "<none>", {"Promenna progu neni symbol!"}},
    {nullptr, "(prog x 1)", "<none>", {"Seznam promennych predanych progu neni seznam!"}},
    {nullptr, "(prog)", "<none>", {"Seznam prikazu predanych progu neni seznam!"}},
    // define writes the global namespace even under a local of the same name
    {nullptr, "(progn (prog (f) (define 'f 2) (setq f 3)) f)", "2", {}},
    // dynamic scope: the callee sees the caller's variable
    {"(define 'get-a '(lambda () a))", "((lambda (a) (get-a)) 42)", "42", {}},
    {nullptr, "(eval '(plus 1 2))", "3", {}},
    {nullptr, "(prog (x) (setq x 7) (eval 'x))", "7", {}},
    {nullptr, "(eval)", "<none>", {"Eval musi mit prave 1 parametr!"}},
    // return travels through if, cond, eval and lambda calls to the enclosing prog
    {nullptr, "(prog () (cond (t (return 1))) 2)", "1", {}},
    {nullptr, "(prog () (eval '(return 4)) 2)", "4", {}},
    {"(define 'r '(lambda () (return 6)))", "(prog () (r) 2)", "6", {}},
    {nullptr, "(prog () (car (return '(8))) 2)", "2", {}},
    // malformed lambda lists
    {nullptr, "((lambda))", "<none>", {"Car nedostal jako parametr cons!", "Seznam promennych pouzitych lambdou neni seznam!"}},
    {nullptr, "((lambda (x . y) x) 1)", "<none>", {"Seznam promennych pouzitych lambdou neni seznam!"}},
    {nullptr, "((lambda (x)) 1)", "<none>", {"Car nedostal jako parametr cons!"}},
    // names that call each other in a circle end like a runaway recursion
    {"(progn (define 'x 'y) (define 'y 'x))", "(x 1)", "<none>", {"Prilis hluboka rekurze!"}},
    // an argument list that is not a proper list is not a call
    {nullptr, "(eval (cons 'plus (cons 1 2)))", "<none>", {}},
};

INSTANTIATE_TEST_SUITE_P(Evaluator, EvalTable, ::testing::ValuesIn(evaluatorCases));

const Case formCases[] = {
    {nullptr, "(quote a b)", "<none>", {"Quote musi mit prave jeden parametr!"}},
    {nullptr, "'(a \"s\" 1)", "(a \"s\" 1)", {}},
    {nullptr, "(car nil)", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(car '(1 2))", "1", {}},
    {nullptr, "(cdr '(1))", "nil", {}},
    {nullptr, "(cdr 5)", "<none>", {"Cdr nedostal jako parametr cons!"}},
    {nullptr, "(car 1 2)", "<none>", {"Car musi mit prave jeden parametr!"}},
    {nullptr, "(cdr)", "<none>", {"Cdr musi mit prave jeden parametr!"}},
    {nullptr, "(cons 1 '(2))", "(1 2)", {}},
    {nullptr, "(cons 1 2)", "(1.2)", {}},
    {nullptr, "(cons 1)", "<none>", {"Cons musi mit prave 2 parametry!"}},
    {nullptr, "(cons (car nil) (car nil))", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(atom nil)", "t", {}},
    {nullptr, "(atom \"s\")", "t", {}},
    {nullptr, "(atom '(1))", "nil", {}},
    {nullptr, "(atom)", "<none>", {"Atom musi mit prave jeden parametr!"}},
    {nullptr, "(eq 'a 'A)", "t", {}},
    {nullptr, "(eq \"a\" \"a\")", "t", {}},
    {nullptr, "(eq \"a\" 'a)", "nil", {}},
    {nullptr, "(eq 1 1)", "t", {}},
    {nullptr, "(eq 1 2)", "nil", {}},
    {nullptr, "(eq nil '())", "t", {}},
    {nullptr, "(eq 'car 'cdr)", "nil", {}},
    {nullptr, "(eq '(1) '(1))", "<none>", {"Eq muze mit jako parametry jen atomy!"}},
    {nullptr, "(eq 1)", "<none>", {"Eq musi mit prave 2 parametry!"}},
    {nullptr, "(lessp \"ab\" \"abc\")", "t", {}},
    {nullptr, "(lessp \"abc\" \"abc\")", "nil", {}},
    {nullptr, "(lessp \"b\" \"a\")", "nil", {}},
    {nullptr, "(lessp -1 1)", "t", {}},
    {nullptr, "(lessp 1 \"a\")", "<none>", {"Lessp musi mit jako parametry 2 cisla nebo 2 retezce!"}},
    {nullptr, "(lessp 1)", "<none>", {"Lessp musi mit prave 2 parametry!"}},
    {nullptr, "(plus 2147483647 1)", "-2147483648", {}},
    {nullptr, "(minus -2147483648 1)", "2147483647", {}},
    {nullptr, "(times 65536 65536)", "0", {}},
    {nullptr, "(times -3 7)", "-21", {}},
    {nullptr, "(plus 1 'a)", "<none>", {"Plus musi mit jako parametry cisla!"}},
    {nullptr, "(minus \"1\" 1)", "<none>", {"Minus musi mit jako parametry cisla!"}},
    {nullptr, "(times 1 nil)", "<none>", {"Times musi mit jako parametry cisla!"}},
    {nullptr, "(plus 1)", "<none>", {"Plus musi mit prave 2 parametry!"}},
    {nullptr, "(minus 1 2 3)", "<none>", {"Minus musi mit prave 2 parametry!"}},
    {nullptr, "(times)", "<none>", {"Times musi mit prave 2 parametry!"}},
    {nullptr, "(divide 7 2)", "3", {}},
    {nullptr, "(divide -7 2)", "-3", {}},
    {nullptr, "(modulo -7 2)", "-1", {}},
    {nullptr, "(modulo 7 -2)", "1", {}},
    {nullptr, "(divide 7 0)", "<none>", {"Deleni nulou!"}},
    {nullptr, "(divide \"a\" 0)", "<none>", {"Divide musi mit jako parametry cisla!"}},
    {nullptr, "(modulo 7 0)", "<none>", {"Deleni nulou!"}},
    {nullptr, "(modulo 'a 2)", "<none>", {"Modulo musi mit jako parametry cisla!"}},
    {nullptr, "(divide -2147483648 -1)", "<none>", {"Preteceni pri deleni!"}},
    {nullptr, "(modulo -2147483648 -1)", "<none>", {"Preteceni pri deleni!"}},
    {nullptr, "(divide 1)", "<none>", {"Divide musi mit prave 2 parametry!"}},
    {nullptr, "(modulo 1)", "<none>", {"Modulo musi mit prave 2 parametry!"}},
    {nullptr, "(and t)", "<none>", {"And musi mit alespon dva parametry!"}},
    {nullptr, "(and t 1 \"x\")", "t", {}},
    {nullptr, "(and t nil (undefined))", "nil", {}},
    {nullptr, "(or)", "nil", {}},
    {nullptr, "(or nil nil)", "nil", {}},
    {nullptr, "(or nil 5 (undefined))", "t", {}},
    {nullptr, "(or nil (car nil))", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(not nil)", "t", {}},
    {nullptr, "(not 0)", "nil", {}},
    {nullptr, "(not)", "<none>", {"Not musi mit prave 1 parametr!"}},
    {nullptr, "(if nil 1)", "nil", {}},
    {nullptr, "(if 0 1 2)", "1", {}},
    {nullptr, "(if nil 1 2)", "2", {}},
    {nullptr, "(if t)", "<none>", {"If musi mit 2 nebo 3 parametry!"}},
    {nullptr, "(if t 1 2 3)", "<none>", {"If musi mit 2 nebo 3 parametry!"}},
    {nullptr, "(cond ((eq 1 2) 'a))", "<none>", {}},
    {nullptr, "(cond ((eq 1 2) 'a) (t 'b))", "b", {}},
    {nullptr, "(cond)", "<none>", {}},
    {nullptr, "(cond (t 1 2))", "1", {}},
    {nullptr, "(cond 5)", "<none>",
     {"Car nedostal jako parametr cons!", "Cdr nedostal jako parametr cons!",
      "Cond musi mit jako parametry usporadane dvojice!"}},
    {nullptr, "(cond (t))", "<none>",
     {"Car nedostal jako parametr cons!", "Cond musi mit jako parametry usporadane dvojice!"}},
    {nullptr, "(typeof nil)", "4", {}},
    {nullptr, "(typeof t)", "4", {}},
    {nullptr, "(typeof 'car)", "4", {}},
    {nullptr, "(typeof 'x)", "1", {}},
    {nullptr, "(typeof \"x\")", "3", {}},
    {nullptr, "(typeof '(1))", "0", {}},
    {nullptr, "(typeof 5)", "2", {}},
    {nullptr, "(typeof)", "<none>", {"Typeof musi mit prave jeden argument!"}},
    {nullptr, "(setcar 5 1)", "<none>", {}},
    {nullptr, "(setcdr 5 1)", "<none>", {}},
    {nullptr, "(prog (l) (setq l '(1 2)) (setcar l 9) l)", "(9 2)", {}},
    {nullptr, "(setcdr (cons 1 2) 3)", "(1.3)", {}},
    {nullptr, "(setcar '(1))", "<none>", {"Setcar musi mit prave 2 argumenty!"}},
    {nullptr, "(setcdr '(1))", "<none>", {"Setcdr musi mit prave 2 argumenty!"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, EvalTable, ::testing::ValuesIn(formCases));

// Arithmetic, comparisons, car, cdr, cons and setq on plain operands have short ways; these cases
// hold them to the general evaluation: values others hold stay as they are, and every error is
// reported as before.
const Case shortWayCases[] = {
    {nullptr, "(prog (a b) (setq a 5) (setq b a) (setq a (plus a 1)) b)", "5", {}},
    {nullptr, "(prog (x l) (setq x 1) (setq l (cons x nil)) (setq x (plus x 1)) (cons x l))", "(2 1)", {}},
    {nullptr, "((lambda (a) (progn (setq a (plus a 1)) a)) 4)", "5", {}},
    {nullptr, "(prog (x) (setq x (cons 1 2)) (setq x (plus 1 1)) x)", "2", {}},
    {nullptr, "(prog (x) (setq x 5) (setq x (divide x (minus 2 2))) x)", "<none>", {"Deleni nulou!"}},
    {nullptr, "(prog (x) (setq x 7) (setq x (minus x (divide x 2))) (setq x (times x x)) x)", "16", {}},
    {nullptr, "(prog (x) (setq x 7) (setq x (modulo x 0)) x)", "<none>", {"Deleni nulou!"}},
    {nullptr, "(prog (x) (setq x 'a) (setq x (plus x 1)) x)", "<none>", {"Plus musi mit jako parametry cisla!"}},
    {nullptr, "(prog (x) (setq x 1) (setq x (plus x undefined-y)) x)", "<none>", {"Symbol not found!", "undefined-y"}},
    {nullptr, "(minus 10 (divide 7 (plus 1 1)))", "7", {}},
    {nullptr, "(modulo -7 (plus 1 1))", "-1", {}},
    {nullptr, "(divide -7 (times 2 1))", "-3", {}},
    {nullptr, "(plus 1 (plus 1 (plus 1 (plus 1 1))))", "5", {}},
    {nullptr, "(eq (plus 1 1) 2)", "t", {}},
    {nullptr, "(lessp (minus 1 2) 0)", "t", {}},
    {nullptr, "(plus 1 (car nil))", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(plus undefined-x (car nil))", "<none>", {"Symbol not found!", "undefined-x"}},
    {nullptr, "(prog (l) (setq l '(1 2)) (plus (car l) (car (cdr l))))", "3", {}},
    {nullptr, "(prog (l) (setq l '(a)) (plus (car l) 1))", "<none>", {"Plus musi mit jako parametry cisla!"}},
    {nullptr, "(prog (p) (setq p '(5 . 6)) (cons (car p) (cdr p)))", "(5.6)", {}},
    {nullptr, "(prog (p) (setq p 5) (car p))", "<none>", {"Car nedostal jako parametr cons!"}},
    {nullptr, "(cons 1 undefined-x)", "<none>", {"Symbol not found!", "undefined-x"}},
    {nullptr, "(if (plus 1 2) 'yes 'no)", "yes", {}},
    {nullptr, "(if (divide 1 0) 'yes 'no)", "<none>", {"Deleni nulou!"}},
    {nullptr, "(if (eq 1 (plus 0 1)) 'yes 'no)", "yes", {}},
};

INSTANTIATE_TEST_SUITE_P(ShortWays, EvalTable, ::testing::ValuesIn(shortWayCases));

// Code that changes a lambda while it runs.
const Case runningCodeCases[] = {
    // An argument renames the parameter it is computed for: the call binds the name it read
    // before the argument (the symbol replaced must outlive the call's use of it).
    {"(define 'r1 '(lambda (a) a))", "(r1 (progn (setcar (car (cdr r1)) 'q) 5))", "5", {}},
    {"(define 'r3 '(lambda (a b c) (cons a (cons b (cons c nil)))))", "(r3 (progn (setcar (car (cdr r3)) 'q) 1) 2 3)",
     "(1 2 3)", {}},
};

INSTANTIATE_TEST_SUITE_P(RunningCode, EvalTable, ::testing::ValuesIn(runningCodeCases));

// A call of one parameter that ends the body of the same lambda's call takes over that call's
// frame. These cases change the lambda while it runs, or count on what the frame stands for.
const char* const renames = "(progn (setq c 0) (setq zz 0) (define 'rn '(lambda (n) (if (eq (setq c (plus c 1)) 4)"
                            " (cons n (cons zz nil)) (rn (progn (setcar (car (cdr rn)) 'zz) (plus n 10)))))))";
const char* const returns = "(define 'rt '(lambda (n) (if (eq n 0) (return 7) (progn 1 (rt (minus n 1))))))";
const char* const replaces = "(define 'f '(lambda (n) (if (eq n 0) 'done (progn (define 'f (cons 'lambda (cons '(n)"
                             " (cons (cons 'progn (cons '(define 'f 0) (cons 'n nil))) nil)))) (f (minus n 1))))))";
const char* const counts = "(define 'count '(lambda (n) (if (eq n 0) 'done (count (minus n 1)))))";
// At the last of 100,000 calls the argument goes k calls deeper.
#define NESTS(k)                                                                         \
    "(progn (define 'down '(lambda (k) (if (eq k 0) 1 (down (minus k 1)))))"             \
    " (define 'count2 '(lambda (n) (if (eq n 0) 'done"                                   \
    " (count2 (if (eq n 1) (minus n (down " k ")) (minus n 1)))))))"
const char* const tooDeep = "Prilis hluboka rekurze!";

const Case takeOverCases[] = {
    // The argument renames the parameter: this call binds the name read before the argument,
    // the next one the new name in a frame of its own, and the one after takes that over.
    {renames, "(rn 1)", "(11 21)", {}},
    // The body and the parameter list are read anew at every call taken over.
    {"(define 'sb '(lambda (n) (if (eq n 0) 'old (sb (progn (setcar (cdr (cdr sb))"
     " '(if (eq n 0) 'new (sb (minus n 1)))) (minus n 1))))))",
     "(sb 2)", "new", {}},
    {"(define 'sd '(lambda (n) (if (eq n 0) 'end (sd (progn (setcdr (car (cdr sd)) '(m)) (minus n 1))))))", "(sd 2)",
     "<none>", {"Seznam promennych predanych lambde neni stejne jako ocekavanypocet promennych!"}},
    // The frame clears the return mark as the last of the calls it stands for would.
    {returns, "(prog () (rt 3) 9)", "9", {}},
    {returns, "(prog () (rt 0) 9)", "7", {}},
    // A lambda defined anew is not the one the frame holds: its own call holds it while it runs.
    {replaces, "(f 1)", "0", {}},
    // A parameter's number is replaced in place only when nothing else holds it and it carries
    // no return mark.
    {"(define 'g '(lambda (k) (if (eq k 0) l (progn (setq l (cons k l)) (g (minus k 1))))))",
     "(prog (l) (g 3))", "(1 2 3)", {}},
    {"(define 'h '(lambda (k) (if (eq k 0) k (h (minus k 1)))))", "(prog () (h (return 2)) 9)", "9", {}},
    // The depth limit counts every call a frame stands for, and those under way in an argument.
    {counts, "(count 102399)", "done", {}},
    {counts, "(count 102400)", "<none>", {tooDeep}},
    {NESTS("2398"), "(count2 100000)", "done", {}},
    {NESTS("2399"), "(count2 100000)", "<none>", {tooDeep}},
};

INSTANTIATE_TEST_SUITE_P(TakeOver, EvalTable, ::testing::ValuesIn(takeOverCases));

using Evaluator = LispTest;

TEST_F(Evaluator, TraceNamesFormsVariablesAndCalledSymbols)
{
    ASSERT_EQ(run("(define 'inc '(lambda (n) (plus n 1)))"), "(lambda (n) (plus n 1))");
    LISP_TraceEnabled = true;
    EXPECT_EQ(fresh("(inc 2)"), "3");
    EXPECT_EQ(Channels::traces(), (Lines{"inc", "plus", "n"}));
    // The form's name is sent before its argument count is checked.
    EXPECT_EQ(fresh("(car)"), "<none>");
    EXPECT_EQ(lines(), (Lines{"car", "Car musi mit prave jeden parametr!"}));
    LISP_TraceEnabled = false;
    EXPECT_EQ(fresh("(inc 2)"), "3");
    EXPECT_TRUE(Channels::traces().empty());
}

// Tracing turns the short ways off: every case gives the same result and errors either way.
TEST_F(Evaluator, TracingChangesNothingButTheTrace)
{
    for (const Case& c : shortWayCases) {
        std::string plain = fresh(c.script);
        Lines plainLines = lines();
        LISP_TraceEnabled = true;
        std::string traced = fresh(c.script);
        LISP_TraceEnabled = false;
        Lines errors;
        size_t t = 0;
        for (const std::string& line : lines()) {
            if (t < Channels::traces().size() && line == Channels::traces()[t])
                t++;  // a trace line
            else
                errors.push_back(line);
        }
        EXPECT_EQ(traced, plain) << c.script;
        EXPECT_EQ(errors, plainLines) << c.script;
        EXPECT_FALSE(Channels::traces().empty()) << c.script;
    }
}

TEST_F(Evaluator, LiteralsEvaluateToFreshRecords)
{
    LISP_Object* lit = LISP_ReadText("\"text\"");
    LISP_Object* a = LISP_Eval(interp, lit);
    LISP_Object* b = LISP_Eval(interp, lit);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->data.text, b->data.text);
    EXPECT_STREQ(a->data.text, b->data.text);
    LISP_Release(a);
    LISP_Release(b);
    LISP_Release(lit);
}

TEST_F(Evaluator, SymbolGivesTheBoundRecordItself)
{
    ASSERT_EQ(run("(setq l '(1 2))"), "(1 2)");
    LISP_Object* a = LISP_LookupQuiet(interp, "l");
    LISP_Object* b = LISP_EvalText(interp, "l ");
    EXPECT_EQ(a, b);
    LISP_Release(a);
    LISP_Release(b);
}

TEST_F(Evaluator, FailedPathsRestoreTheNamespaceChain)
{
    EXPECT_EQ(run("(prog (a) (car nil))"), "<none>");
    EXPECT_EQ(run("((lambda (a) (car nil)) 1)"), "<none>");
    EXPECT_EQ(run("(prog (a a) 1)"), "<none>");
    EXPECT_EQ(interp->current, interp->global);
    // A variable of the failed prog did not leak into the global namespace.
    EXPECT_EQ(LISP_LookupQuiet(interp, "a"), nullptr);
}

// A list walk that recurses once per element: 10,000 nested lambda calls.
TEST_F(Evaluator, DeepRecursionWorks)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    const int depth = 1000;  // sanitizer and debug builds have far bigger frames
#else
    const int depth = 10000;
#endif
    ASSERT_EQ(run("(define 'walk '(lambda (l) (if l (plus 1 (walk (cdr l))) 0)))"), "(lambda (l) (if l (plus 1 (walk (cdr l))) 0))");
    ASSERT_EQ(run("(define 'build '(lambda (n acc) (if (eq n 0) acc (build (minus n 1) (cons n acc)))))"),
              "(lambda (n acc) (if (eq n 0) acc (build (minus n 1) (cons n acc))))");
    std::string script = "(walk (build " + std::to_string(depth) + " nil))";
    EXPECT_EQ(fresh(script.c_str()), std::to_string(depth));
    EXPECT_TRUE(lines().empty());
}

TEST_F(Evaluator, RunawayRecursionReportsAndGivesNoValue)
{
    ASSERT_NE(run("(define 'loop '(lambda (n) (plus 1 (loop n))))"), "<none>");
    EXPECT_EQ(fresh("(loop 1)"), "<none>");
    EXPECT_EQ(lines(), (Lines{"Prilis hluboka rekurze!"}));
    EXPECT_EQ(interp->current, interp->global);
    // Evaluation works normally afterwards.
    EXPECT_EQ(fresh("(plus 1 2)"), "3");
}

// Calls that end the caller's evaluation grow no native stack: endless ones of one and of two
// parameters still stop with the depth message, every binding undone, and a long but finite one
// (more calls than a native recursion could hold) gives its value.
TEST_F(Evaluator, RunawayTailCallsReportAndUnwind)
{
    for (const char* def : {"(define 'spin '(lambda (n) (spin (plus n 1))))",
                            "(define 'spin '(lambda (n m) (progn (setq m n) (spin m n))))"}) {
        SCOPED_TRACE(def);
        ASSERT_NE(run(def), "<none>");
        EXPECT_EQ(fresh(std::string(def).find("(n m)") != std::string::npos ? "(spin 1 2)" : "(spin 1)"), "<none>");
        EXPECT_EQ(lines(), (Lines{"Prilis hluboka rekurze!"}));
        EXPECT_EQ(interp->current, interp->global);
        EXPECT_EQ(LISP_LookupQuiet(interp, "n"), nullptr);
        EXPECT_EQ(LISP_LookupQuiet(interp, "m"), nullptr);
    }
    ASSERT_NE(run("(define 'count '(lambda (n) (if (eq n 0) 'done (count (minus n 1)))))"), "<none>");
    EXPECT_EQ(fresh("(count 50000)"), "done");
    EXPECT_EQ(fresh("(plus 1 2)"), "3");
    // A loop that goes deep again and again reuses the frames the previous run left.
    ASSERT_NE(run("(define 'inner '(lambda (k) (if (eq k 0) nil (progn (setq i (plus i 1)) (inner (minus k 1))))))"),
              "<none>");
    ASSERT_NE(run("(define 'outer '(lambda (j) (if (eq j 0) nil (progn (inner 3000) (outer (minus j 1))))))"),
              "<none>");
    EXPECT_EQ(fresh("(prog (i) (setq i 0) (outer 20) (count 1000) i)"), "60000");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(interp->current, interp->global);
}

// A return mark set deep in calls that end their callers' evaluations reaches the caller's
// progn, which stops there, and the value it gives has lost the mark.
TEST_F(Evaluator, ReturnThroughTailCalls)
{
    ASSERT_NE(run("(define 'inner '(lambda (x) (return (plus x 1))))"), "<none>");
    ASSERT_NE(run("(define 'outer '(lambda (x y) (inner (plus x y))))"), "<none>");
    EXPECT_EQ(fresh("(prog (r) (setq r (progn (outer 1 2) 99)) r)"), "4");
    EXPECT_EQ(fresh("(progn 1 (outer 1 2))"), "4");
    EXPECT_EQ(fresh("(prog () (outer 1 2) 7)"), "4");
}

LISP_Object* evalTwice(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    // A built-in that evaluates again: the interpreter is re-entrant.
    LISP_Object* v = LISP_Eval(interp, LISP_Car(args));
    if (!v)
        return nullptr;
    LISP_Object* w = LISP_Eval(interp, v);
    LISP_Release(v);
    return w;
}

TEST_F(Evaluator, BuiltinsReceiveUnevaluatedArgumentsAndMayEvaluateAgain)
{
    ASSERT_TRUE(LISP_RegisterBuiltin(interp, "twice", evalTwice));
    EXPECT_EQ(run("(prog (x) (setq x 5) (twice 'x))"), "5");
    EXPECT_EQ(run("(typeof twice)"), "5");
    EXPECT_EQ(fresh("(prog (tw) (setq tw twice) (tw '(plus 1 2)))"), "3");
}

TEST_F(Evaluator, HooksRunTheExpressionBoundToTheName)
{
    EXPECT_FALSE(LISP_RunHook(interp, "on-test"));
    ASSERT_NE(run("(define 'on-test '(setq hits (plus hits 1)))"), "<none>");
    ASSERT_EQ(run("(define 'hits 0)"), "0");
    EXPECT_TRUE(LISP_RunHook(interp, "on-test"));
    EXPECT_TRUE(LISP_RunHook(interp, "on-test"));
    EXPECT_EQ(run("hits "), "2");
}

TEST_F(Evaluator, LookupReportsMissesOnTwoLines)
{
    EXPECT_EQ(LISP_Lookup(interp, "nowhere"), nullptr);
    EXPECT_EQ(lines(), (Lines{"Symbol not found!", "nowhere"}));
    Channels::console().clear();
    EXPECT_EQ(LISP_LookupQuiet(interp, "nowhere"), nullptr);
    EXPECT_TRUE(lines().empty());
}

}  // namespace
