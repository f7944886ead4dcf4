// SPDX-License-Identifier: GPL-3.0-or-later
// lisp_floor.cpp - fib written by hand over the interpreter's own bindings and records, with no
// evaluator: the least a call of `fib` costs in this language. Run under callgrind and compare
// with `zavolisp` running compare-elisp's fib:
//   valgrind --tool=callgrind build/bench/lisp_floor 25   (and with 1, to subtract)
#include "lisp/internal.h"

#include <cstdio>
#include <cstdlib>

using namespace lisp;

static Atom* fibAtom;
static Atom* nAtom;

// What evaluating (fib arg) does that cannot be left out: the stack and stop checks, the lookup
// of fib, holding its value, a frame binding n, every lookup of n, the numbers' records.
__attribute__((noinline)) static LISP_Object* fibCall(LISP_Interpreter* I, LISP_Object* arg)
{
    if (stackExhausted() || interruptDue())
        abort();
    LISP_Object* fn = addRef(findBinding(I, fibAtom)->value);
    LISP_Binding cell;
    LISP_Namespace ns;
    initFrame(&ns, I->current, &cell);
    bindParam(&ns, &cell, 0, nAtom, arg);
    ns.paramCount = 1;
    linkBinding(&cell);
    ns.inForce = true;
    I->current = &ns;
    LISP_Object* result;
    LISP_Object* n = findBinding(I, nAtom)->value;
    if (n->type != LISP_NUMBER)
        abort();
    if (n->data.number < 2) {
        result = addRef(findBinding(I, nAtom)->value);
    } else {
        LISP_Object* a = fibCall(I, makeNumber(findBinding(I, nAtom)->value->data.number - 1));
        LISP_Object* b = fibCall(I, makeNumber(findBinding(I, nAtom)->value->data.number - 2));
        if (a->type != LISP_NUMBER || b->type != LISP_NUMBER)
            abort();
        a->data.number += b->data.number;
        release(b);
        result = a;
    }
    unlinkBinding(&cell);
    ns.inForce = false;
    I->current = ns.outer;
    release(cell.value);
    atomRelease(nAtom);
    release(fn);
    return result;
}

int main(int argc, char** argv)
{
    LISP_Interpreter* I = LISP_CreateInterpreter();
    LISP_Release(LISP_EvalText(I, "(define 'fib '(lambda (n) n))"));
    fibAtom = findAtom("fib", 3);
    nAtom = findAtom("n", 1);
    LISP_Object* result;
    {
        StackScope scope;
        result = fibCall(I, makeNumber(argc > 1 ? atoi(argv[1]) : 25));
    }
    printf("%d\n", result->data.number);
    LISP_Release(result);
    LISP_DestroyInterpreter(I);
    return 0;
}
