// SPDX-License-Identifier: GPL-3.0-or-later
// eval_nodes.h - the analysed-node executor: lambda bodies and loops run from their node trees
// (analysis.h), and what the while loop shares of it.
//
// Each function of the executor does what the evaluator does for the node's form, in the same
// order, with the same messages, trace lines and return marks; it leaves to the evaluator whatever
// the node does not cover, and goes back to it whenever the trace flag is on or the code has
// changed (codeEpoch is no longer the E in which the node was found valid).
#pragma once

#include "lisp/analysis.h"
#include "lisp/eval_quick.h"

namespace lisp {

// Evaluates the node n, standing for expr, valid now, as the evaluator evaluates expr (the
// course of it is told where it is defined).
LISP_Object* exec(LISP_Interpreter* I, Node* n, LISP_Object* expr, bool ownsTop);

// Gives a node built with its kind, code and children the functions that run it: the executor's
// NodePreparer, handed to the analysis whenever one is asked for.
void prepareNode(Node* n);

// A quick node's truth when its short way fails.
__attribute__((noinline, cold)) int testQuickSlow(LISP_Interpreter* I, Node* n, uint64_t E);
// A setq node's truth: a statement's setq makes no reference for a value dropped at once.
int testSetq(LISP_Interpreter* I, Node* n, uint64_t E);

// The number of a quick operand, by its kind: K 0 a literal, 1 a variable, 2 anything else quick.
template <int K>
__attribute__((always_inline)) inline bool quickOperand(LISP_Interpreter* I, const Node* k, int32_t* value)
{
    if constexpr (K == 0) {
        *value = k->number;
        return true;
    } else if constexpr (K == 1) {
        LISP_Binding* b = findBindingSole(k->atom);
        if (!b || b->value->type != LISP_NUMBER)
            return false;
        *value = b->value->data.number;
        return true;
    } else {
        if (k->kind == NODE_QUICK)
            return k->quick(I, k, value) == QUICK_NUMBER;
        LISP_Object* e = quickElement(I, k->code, k->expr->link.cdr);
        if (!e || e->type != LISP_NUMBER || (e->flags & LISP_FLAG_RETURN))
            return false;
        *value = e->data.number;
        return true;
    }
}

// quickForm of a quick node of the special code C whose operands are of kinds S / 3 and S % 3.
template <int C, int S>
__attribute__((always_inline)) inline int quickIn(LISP_Interpreter* I, const Node* n, int32_t* value)
{
    int32_t x, y;
    if (!quickOperand<S / 3>(I, n->kid[0], &x) || !quickOperand<S % 3>(I, n->kid[1], &y))
        return QUICK_NO;
    return quickApply(C, x, y, value);
}

template <int C, int S>
__attribute__((always_inline)) inline int testQuickInline(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (!LISP_TraceEnabled) [[likely]] {
        int32_t r;
        switch (quickIn<C, S>(I, n, &r)) {
        case QUICK_FALSE: return TEST_FALSE;
        case QUICK_TRUE:
        case QUICK_NUMBER: return TEST_TRUE;
        default: break;
        }
    }
    return testQuickSlow(I, n, E);
}

template <int C, int S>
int testQuick(LISP_Interpreter* I, Node* n, uint64_t E)
{
    return testQuickInline<C, S>(I, n, E);
}

// A test node's truth, the commonest tests (a variable against a literal) done in line.
__attribute__((always_inline)) inline int commonTest(LISP_Interpreter* I, Node* test, uint64_t E)
{
    NodeTest how = test->test;
    return how == testQuick<LISP_SP_LESSP, 3> ? testQuickInline<LISP_SP_LESSP, 3>(I, test, E)
           : how == testQuick<LISP_SP_EQ, 3>  ? testQuickInline<LISP_SP_EQ, 3>(I, test, E)
                                              : how(I, test, E);
}

// (setq x (op x k)) with k a number literal, a counter's step: quickSetq's in-place store, the
// variable looked up once.
template <int C>
__attribute__((always_inline)) inline LISP_Object* setqStepInline(const Node* n)
{
    if (!LISP_TraceEnabled) [[likely]] {
        LISP_Binding* b = findBindingSole(n->atom);
        LISP_Object* old = b ? b->value : nullptr;
        int32_t r;
        if (old && soleNumber(old) &&
            quickApply(C, old->data.number, n->kid[0]->kid[1]->number, &r) == QUICK_NUMBER) {
            old->data.number = r;
            return old;
        }
    }
    return nullptr;
}

// As a test, the step's value is a number: true.
template <int C>
int testSetqStep(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (setqStepInline<C>(n))
        return TEST_TRUE;
    return testSetq(I, n, E);
}

}  // namespace lisp
