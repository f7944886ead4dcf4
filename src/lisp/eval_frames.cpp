// SPDX-License-Identifier: GPL-3.0-or-later
// eval_frames.cpp - lambda application in native frames, calls of built-ins, and the chunks that
// hold the loop frames.
#include "lisp/eval_frames.h"

#include <cstdlib>
#include <exception>
#include <new>

using namespace lisp;

// Parameter bindings of a call live in its native stack frame up to this many parameters.
constexpr int frameCells = 4;

// How a call ends, handed down so that the evaluator can leave its own frame by a tail call:
// `hold` is a reference to the function value the caller took (or nullptr), released when the
// call is over, and `clear` says that the result must lose its return mark (a call ending a progn).
//
// Binds n parameters in a new frame whose bindings go to cells, evaluates the body with the frame
// in force and lets the bindings go again. N is n when known at compile time (the commonest small
// counts, so that the loops unroll), else 0.
template <int N>
__attribute__((always_inline)) static inline LISP_Object* bindAndRun(LISP_Interpreter* I, LISP_Object* lambdaRest,
                                                                     LISP_Object* args, int n, LISP_Binding* cells,
                                                                     LISP_Object* hold, bool clear)
{
    if (N)
        n = N;
    LISP_Object* params = lambdaRest->data.car;
    // The frame takes its bindings before it is pushed: arguments are evaluated in the caller's chain.
    LISP_Namespace frame;
    initFrame(&frame, I->current, cells);
    LISP_Object* result = nullptr;
    int bound = 0;
    for (int i = 0; i < n; i++, params = params->link.cdr, args = args->link.cdr) {
        // An argument evaluated may have cut either list short.
        LISP_Object* p = carNow(params);
        if (!p)
            goto unbind;
        if (p->type != LISP_SYMBOL) {
            LISP_Error("V seznamu promennych pro lambdu smi byt jen symboly!");
            goto unbind;
        }
        LISP_Object* e = carNow(args);
        LISP_Object* v = e ? evalArg(I, e) : nullptr;
        if (!v)
            goto unbind;
        if (bindParam(&frame, cells, bound, atomOf(p->data.text), v))
            bound++;  // else a repeated name was reported; the first binding stays
    }
    {
        LISP_Object* body = carNow(lambdaRest->link.cdr);
        frame.paramCount = bound;
        for (int i = 0; i < bound; i++)
            linkBinding(&cells[i]);
        frame.inForce = true;
        I->current = &frame;
        result = body ? eval(I, body) : nullptr;
        for (int i = bound; i-- > 0;)
            unlinkBinding(&cells[i]);
        frame.inForce = false;
        I->current = frame.outer;
    }
unbind:
    for (int i = 0; i < bound; i++) {
        release(cells[i].value);
        atomRelease(atomOf(cells[i].name));
    }
    release(hold);
    if (clear)
        clearReturn(result);
    return result;
}

// Each count a function of its own, so that every call's native frame holds only the cells it
// needs: deep recursion pays for it.
template <int N>
LISP_Object* lisp::runFrame(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args, int n, LISP_Object* hold,
                            bool clear)
{
    LISP_Binding cells[N ? N : frameCells];
    return bindAndRun<N>(I, lambdaRest, args, n, cells, hold, clear);
}
template LISP_Object* lisp::runFrame<1>(LISP_Interpreter*, LISP_Object*, LISP_Object*, int, LISP_Object*, bool);
template LISP_Object* lisp::runFrame<2>(LISP_Interpreter*, LISP_Object*, LISP_Object*, int, LISP_Object*, bool);

// A call of more parameters than a native frame holds: the cells come from the heap.
__attribute__((noinline)) static LISP_Object* runLongFrame(LISP_Interpreter* I, LISP_Object* lambdaRest,
                                                           LISP_Object* args, int n, LISP_Object* hold, bool clear)
{
    LISP_Binding* cells = static_cast<LISP_Binding*>(malloc(sizeof(LISP_Binding) * size_t(n)));
    if (!cells) {
        LISP_OutOfMemory();
        release(hold);
        return nullptr;
    }
    LISP_Object* result = bindAndRun<0>(I, lambdaRest, args, n, cells, hold, clear);
    free(cells);
    return result;
}

LISP_Object* lisp::applyOther(LISP_Interpreter* I, LISP_Object* lambdaRest,
                              LISP_Object* args, int nargs, LISP_Object* hold,
                              bool clear)
{
    LISP_Object* params = lambdaRest && isPair(lambdaRest) ? lambdaRest->data.car : LISP_Car(lambdaRest);
    int n = listLength(params);
    const char* error = n < 0        ? "Seznam promennych pouzitych lambdou neni seznam!"
                        : n != nargs ? "Seznam promennych predanych lambde neni stejne jako ocekavanypocet promennych!"
                                     : nullptr;
    if (error) {
        LISP_Error(error);
        release(hold);
        return nullptr;
    }
    if (n <= frameCells)
        return runFrame<0>(I, lambdaRest, args, n, hold, clear);
    return runLongFrame(I, lambdaRest, args, n, hold, clear);
}

LISP_Object* LISP_ApplyLambda(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args)
{
    if (!I)
        return nullptr;
    int nargs = listLength(args);
    if (nargs < 0)
        return nullptr;
    StackScope scope;
    EvalScope run(I);
    if (run.stopped())
        return nullptr;
    markSource(lambdaRest);
    markSource(args);
    return applyLambda(I, lambdaRest, args, nargs);
}

// A C++ exception thrown by a host function (memory running out in a string
// or a widget) must not unwind through the evaluator, whose frames hold references and keep the
// namespace chain: it becomes an error of the call, like any other. Evaluations the built-in
// started have ended by then, as each call of a built-in inside them has its own such guard.
PendingAssign lisp::pendingAssign = {nullptr, nullptr, nullptr};
Atom* lisp::callAssigns = nullptr;

LISP_Object* lisp::callBuiltin(LISP_Interpreter* I, LISP_Object* builtin, LISP_Object* args)
{
    callAssigns = nullptr;
    if (pendingAssign.args) [[unlikely]] {
        // Only the setq's own value form qualifies: a call inside a lambda it called, or one
        // built from the same argument list elsewhere, runs in another scope or comes later.
        if (pendingAssign.args == args && pendingAssign.ns == I->current)
            callAssigns = pendingAssign.name;
        pendingAssign.args = nullptr;
    }
    try {
        return builtin->data.fn(I, args, builtin->link.context);
    } catch (const std::bad_alloc&) {
        LISP_OutOfMemory();
    } catch (const std::exception& e) {
        LISP_Error(e.what());
    } catch (...) {
        LISP_Error("Neocekavana chyba!");
    }
    return nullptr;
}

// ---------------------------------------------------------------- loop frames

int lisp::loopBound = 0;
LoopChunk* lisp::loopFirst = nullptr;
LoopChunk* lisp::loopChunk = nullptr;
int lisp::loopChunks = 0;
LoopFrame* lisp::loopBegin = nullptr;
LoopFrame* lisp::loopTop = nullptr;
LoopFrame* lisp::loopEnd = nullptr;

void lisp::trimLoopChunks()
{
    if (loopChunk || !loopFirst)
        return;  // frames are in use
    for (LoopChunk* c = loopFirst->next; c;) {
        LoopChunk* next = c->next;
        free(c);
        c = next;
    }
    loopFirst->next = nullptr;
}

