// SPDX-License-Identifier: GPL-3.0-or-later
// core_cycles_test.cpp - structures made circular with setcar/setcdr: kept while reachable, freed after.
#include "core_fixture.h"

namespace {

using Cycles = LispTest;

TEST_F(Cycles, DroppedCyclesAreFreedAndReachableOnesKept)
{
    size_t base = LISP_LiveObjects();
    // A ring through the cdr, a list holding itself through a car, and a ring hanging off a list.
    ASSERT_NE(run("(progn (setq ring '(1 2 3)) (setcdr (cdr (cdr ring)) ring) t)"), "<none>");
    ASSERT_NE(run("(progn (setq self (cons 'a (cons 'b nil))) (setcar (cdr self) self) t)"), "<none>");
    ASSERT_NE(run("(progn (setq outer (cons 0 ring)) (setq mid (cdr ring)) t)"), "<none>");
    size_t withCycles = LISP_LiveObjects();
    EXPECT_GT(withCycles, base);

    // Still reachable through variables: a collection changes nothing and the data is intact.
    LISP_CollectCycles();
    EXPECT_EQ(LISP_LiveObjects(), withCycles);
    EXPECT_EQ(run("(car (cdr (cdr (cdr (cdr mid)))))"), "3");
    EXPECT_EQ(run("(car (car (cdr self)))"), "a");

    // Dropping some of the references keeps what the others reach.
    EXPECT_EQ(run("(progn (setq ring nil) (setq outer nil) (car mid))"), "2");
    EXPECT_EQ(run("(car (cdr (cdr mid)))"), "1");
    // Dropping the last ones frees the rings at the end of the evaluation.
    EXPECT_EQ(run("(progn (setq mid nil) (setq self nil) t)"), "t");
    EXPECT_EQ(LISP_LiveObjects(), base);
}

}  // namespace

namespace {

// A script may cut off the code it is running: the cut lists live on until the evaluation ends
// (under the sanitizers a use after free would show here), and are freed then.
TEST_F(Cycles, CodeCutOffWhileRunningStaysUntilTheEvaluationEnds)
{
    size_t base = LISP_LiveObjects();
    ASSERT_NE(run("(define 'f '(lambda () (progn (setq b (car (cdr (cdr f)))) (setcdr (cdr b) nil) 7 8)))"), "<none>");
    ASSERT_NE(run("(define 'g '(lambda (x) (if (setcar (cdr (car (cdr (cdr g)))) 'nil) (car '(1 2)) 5)))"), "<none>");
    EXPECT_EQ(run("(f)"), "8");  // the progn runs to the end of the statements it was given
    EXPECT_EQ(run("(f)"), "(progn (setq b (car (cdr (cdr f)))))");  // now cut after the first
    EXPECT_EQ(run("(g 0)"), "1");  // the test replaced itself by nil while it ran
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(run("(progn (setq f nil) (setq g nil) (setq b nil) t)"), "t");
    EXPECT_EQ(LISP_LiveObjects(), base);
}

// Code built at run time is code as well once it runs: through eval, as a lambda list, or stored
// into running code. What it cuts off itself lives on until the evaluation ends, as above.
TEST_F(Cycles, CodeBuiltWhileRunningIsKeptLikeReadCode)
{
    size_t base = LISP_LiveObjects();
    // the progn's statements cut off from the form while it runs them
    EXPECT_EQ(run("(progn (setq c (cons 'progn (cons '(setcdr c nil) (cons 7 (cons 8 nil))))) (eval c))"), "8");
    EXPECT_EQ(run("(progn c)"), "(progn)");
    // a lambda list made by cons, its body cut while it runs
    EXPECT_EQ(run("(progn (setq g (cons 'lambda (cons nil (cons (cons 'progn (cons '(setcdr (car (cdr (cdr g))) nil)"
                  " (cons 7 (cons 8 nil)))) nil)))) (g))"),
              "8");
    // a list made by cons becomes part of the running progn, then a statement of it cuts it short
    EXPECT_EQ(run("(progn (setq n1 (cons 1 (cons '(setcdr n1 nil) (cons 9 nil))))"
                  " (setq c '(progn (setcdr (cdr c) n1) 5)) (eval c))"),
              "9");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(run("(progn (setq c nil) (setq g nil) (setq n1 nil) t)"), "t");
    EXPECT_EQ(LISP_LiveObjects(), base);
}

// Data that was never code goes as soon as setcar or setcdr unlinks it, in the middle of an
// evaluation: a loop that keeps replacing a list's tail or head holds the list and no more.
TEST_F(Cycles, DataUnlinkedWhileRunningGoesAtOnce)
{
    ASSERT_TRUE(LISP_RegisterLibrary(interp));  // while
    ASSERT_TRUE(LISP_RegisterBuiltin(interp, "live", [](LISP_Interpreter*, LISP_Object*, void*) {
        return LISP_MakeNumber(int32_t(LISP_LiveObjects()));
    }));
    const char* loops[] = {
        "(setcdr l (cons i nil))",
        "(setcar l (cons i nil))",
        "(setcdr l (cons (cons 'x (cons i nil)) (cons 'y nil)))",
        "(setcar l 'sym)",
    };
    for (const char* step : loops) {
        std::string script = std::string("(prog (l i a) (setq l (cons (cons 0 nil) nil)) (setq i 0)"
                                         " (while (lessp i 20000) ") +
                             step + " (if (eq i 100) (setq a (live)) nil) (setq i (plus i 1)))" +
                             " (return (minus (live) a)))";
        std::string grown = run(script.c_str());
        ASSERT_NE(grown, "<none>") << step;
        EXPECT_LT(std::stoi(grown), 10) << step;
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(Cycles, HostReleasedCyclesGoAtTheNextCollection)
{
    size_t base = LISP_LiveObjects();
    LISP_Object* l = LISP_ReadText("(a (b c) \"s\" 4)");
    LISP_Object* last = l->link.cdr->link.cdr->link.cdr;
    LISP_SetCdr(last, l);
    LISP_SetCar(l->link.cdr->data.car, l);  // and a second cycle through a car
    EXPECT_TRUE(l->flags & LISP_FLAG_CYCLIC);
    LISP_Release(l);
    EXPECT_GT(LISP_LiveObjects(), base);
    LISP_CollectCycles();
    EXPECT_EQ(LISP_LiveObjects(), base);
}

TEST_F(Cycles, AcyclicStoresFlagNothing)
{
    LISP_Ref a(LISP_ReadText("(1 2)"));
    LISP_Ref b(LISP_ReadText("(3 4)"));
    LISP_SetCdr(a->link.cdr, b.get());
    EXPECT_EQ(LISP_ToString(a.get()), "(1 2 3 4)");
    for (LISP_Object* p = a.get(); p != LISP_NIL; p = p->link.cdr)
        EXPECT_FALSE(p->flags & (LISP_FLAG_CYCLIC | LISP_FLAG_MARK));
}

TEST_F(Cycles, InterpreterDestructionFreesCyclesInGlobals)
{
    ASSERT_EQ(run("(progn (setq x '(1 2)) (setcdr (cdr x) x) (car (cdr (cdr x))))"), "1");
    // TearDown destroys the interpreter and checks that every record is gone.
}

}  // namespace
