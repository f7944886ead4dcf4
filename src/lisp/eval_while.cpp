// SPDX-License-Identifier: GPL-3.0-or-later
// eval_while.cpp - the while loop: its steps read from the pairs, or run from the loop's analysis
// once it has taken a step with the code unchanged.
#include "lisp/eval_nodes.h"

#include <algorithm>

using namespace lisp;

// The step's statements from the pair list on, read as they are now, as a progn reads its own;
// nullptr when all gave a value without a return mark, else what ended the loop.
static LISP_Object* whileStatements(LISP_Interpreter* I, LISP_Object* list, bool* ended)
{
    for (; list != LISP_NIL; list = list->link.cdr) {
        LISP_Object* s = carNow(list);  // a statement before may have cut the list short
        LISP_Object* r = s ? statement(I, s) : nullptr;
        if (!r || (r->flags & LISP_FLAG_RETURN)) {
            *ended = true;
            return r;
        }
        release(r);
    }
    return nullptr;
}

// Runs the statement node s, valid in epoch E, for its effect: true to go on; false to end the
// loop with *ended (nullptr for no value). Forms whose value never carries a return mark are
// run as tests, which make no record for a value that is dropped at once.
__attribute__((always_inline)) static inline bool whileStatement(LISP_Interpreter* I, Node* s, uint64_t E,
                                                                 LISP_Object** ended)
{
    if (s->kind == NODE_SETQ || s->kind == NODE_QUICK) {
        // A counter's step (setq x (plus x k)), the commonest statement of a loop, in line.
        if (s->test == testSetqStep<LISP_SP_PLUS> && setqStepInline<LISP_SP_PLUS>(s))
            return true;
        if (s->test(I, s, E) != TEST_NO_VALUE)
            return true;
        *ended = nullptr;
        return false;
    }
    LISP_Object* r = s->eval(I, s, E);
    if (r && !(r->flags & LISP_FLAG_RETURN)) {
        release(r);
        return true;
    }
    *ended = r;
    return false;
}

// (while test s1 ... sn), args a pair: while the test gives a value other than nil, evaluates the
// statements in order. Gives nil once the test gives nil. No value from the test or a statement
// ends the loop with no value; a statement's value marked by return ends it with that value,
// still marked, so that it ends the prog or progn around the loop too.
//
// Once the loop has taken a step, the steps run from the nodes of its argument list while the
// code stays the same and tracing is off; after a statement that may have run code, the next one
// comes from the pairs again if the code has changed, as in exec's progn.
LISP_Object* lisp::runWhile(LISP_Interpreter* I, LISP_Object* args)
{
    LoopAnalysis* A = nullptr;
    uint64_t E = 0;
    LISP_Object* ended = nullptr;
    bool end = false;
    for (;;) {
        if (interruptDue()) [[unlikely]]
            return nullptr;
        if (LISP_TraceEnabled) [[unlikely]] {
            A = nullptr;
        } else if (!A || codeEpoch != E) {
            E = codeEpoch;
            A = loopAnalysisOf(args, prepareNode);
        }
        if (!A) {
            switch (truth(I, args->data.car)) {
            case TEST_NO_VALUE: return nullptr;
            case TEST_FALSE: return LISP_NIL;
            default: break;
            }
            ended = whileStatements(I, args->link.cdr, &end);
            if (end)
                return ended;
            continue;
        }
        Node* t = A->test;
        if (A->pure) {
            // Nothing runs in a step: the nodes stand for the pairs, and the steps before the
            // next look at stop requests are counted here. (A slow way inside a node may count
            // and look too: the sooner of the two counts holds.)
            Node** first = A->statements;
            int countdown = pollCountdown;
            do {
                int r = commonTest(I, t, E);
                if (r != TEST_TRUE) [[unlikely]] {
                    pollCountdown = std::min(pollCountdown, countdown);
                    return r == TEST_FALSE ? LISP_NIL : nullptr;
                }
                for (Node** s = first; *s; s++) {
                    if (!whileStatement(I, *s, E, &ended)) [[unlikely]] {
                        pollCountdown = std::min(pollCountdown, countdown);
                        return ended;
                    }
                }
            } while (--countdown >= 0);
            pollCountdown = 0;  // the look at stop requests due now is the next step's
            continue;
        }
        switch (t->test(I, t, E)) {
        case TEST_NO_VALUE: return nullptr;
        case TEST_FALSE: return LISP_NIL;
        default: break;
        }
        bool fresh = t->pure;  // nothing has run since the code was last found unchanged
        LISP_Object* list = args->link.cdr;
        for (Node** s = A->statements; list != LISP_NIL; s++, list = list->link.cdr) {
            if (!fresh && (codeEpoch != E || LISP_TraceEnabled)) {
                ended = whileStatements(I, list, &end);
                if (end)
                    return ended;
                break;
            }
            if (!whileStatement(I, *s, E, &ended))
                return ended;
            fresh = (*s)->pure;
        }
    }
}
