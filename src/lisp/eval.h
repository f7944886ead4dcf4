// SPDX-License-Identifier: GPL-3.0-or-later
// eval.h - what the evaluator's files share: the general evaluation, the argument and test
// helpers every way of evaluating uses, and the statements of a progn.
#pragma once

#include "lisp/internal.h"

namespace lisp {

// Evaluates expr: the plain evaluator (eval.cpp), where every other way goes back to for what it
// does not cover itself.
LISP_Object* eval(LISP_Interpreter* I, LISP_Object* expr);

inline LISP_Object* clearReturn(LISP_Object* v)
{
    if (v)
        v->flags &= ~LISP_FLAG_RETURN;
    return v;
}

inline void traceName(const char* name)
{
    if (LISP_TraceEnabled)
        LISP_TraceOut(name);
}

void notFound(const char* name);  // reports a symbol bound nowhere

// The record bound to a variable, borrowed, after tracing the name; reports a miss.
inline LISP_Object* variable(LISP_Interpreter* I, LISP_Object* sym)
{
    LISP_Binding* b = findBinding(I, atomOf(sym->data.text));
    if (!b) {
        notFound(sym->data.text);
        return nullptr;
    }
    traceName(sym->data.text);
    return b->value;
}

inline bool isBinary(LISP_Object* head)
{
    return head->type == LISP_SPECIAL && (binaryCodes >> (head->data.code & 31) & 1);
}
// eq, lessp and the arithmetic; car, cdr and cons: their short ways, else the general one (eval_quick.cpp).
LISP_Object* binaryForm(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args);
LISP_Object* listForm(LISP_Interpreter* I, LISP_Object* expr);
constexpr uint32_t listCodes = 1u << LISP_SP_CAR | 1u << LISP_SP_CDR | 1u << LISP_SP_CONS;

// eval with the commonest arguments handled in place: variables, number literals, and calls of
// the binary primitives, car, cdr and cons, which have short ways of their own.
__attribute__((always_inline)) inline LISP_Object* evalArg(LISP_Interpreter* I, LISP_Object* expr)
{
    if (expr->type == LISP_NUMBER)
        return makeNumber(expr->data.number);
    if (expr->type == LISP_SYMBOL)
        return addRef(variable(I, expr));
    if (isPair(expr)) {
        LISP_Object* head = expr->data.car;
        if (head->type == LISP_SPECIAL) {
            uint32_t bit = 1u << (head->data.code & 31);
            if (bit & binaryCodes)
                return binaryForm(I, head, expr->link.cdr);
            if (bit & listCodes)
                return listForm(I, expr);
        }
    }
    return eval(I, expr);
}

// The value of an operand that a form only looks at and lets go of before anything else runs.
// With `borrow`, a number or string literal stands for its own copy and a variable gives its
// bound record, neither with a reference of its own (*owned false). Callers pass borrow false
// when code evaluated before the value is looked at could free it (by assigning the variable,
// or by changing the expression the literal sits in).
__attribute__((always_inline)) inline LISP_Object* operand(LISP_Interpreter* I, LISP_Object* expr, bool borrow,
                                                           bool* owned)
{
    if (borrow) {
        *owned = false;
        if (expr->type == LISP_NUMBER || expr->type == LISP_STRING)
            return expr;
        if (expr->type == LISP_SYMBOL)
            return variable(I, expr);
    }
    *owned = true;
    return evalArg(I, expr);
}

inline void drop(LISP_Object* v, bool owned)
{
    if (owned)
        releaseValue(v);
}

// The element of a code list that the evaluator goes on with once code has run, read then: that
// code may have replaced it (setcar; a number or string replaced is freed at once) or cut the list
// short (setcdr). A list that no longer goes on ends the walk as LISP_Car ends one, with its
// message and no value (nullptr).
inline LISP_Object* carNow(LISP_Object* list) { return isPair(list) ? list->data.car : LISP_Car(list); }

inline void traceForm(LISP_Object* special) { traceName(special->link.name); }

// A fixed-arity form whose argument list has another shape: no value, silently for a list that
// is not a proper one, else with the form's count message.
LISP_Object* badCount(LISP_Object* head, LISP_Object* args);

enum TestResult { TEST_NO_VALUE, TEST_FALSE, TEST_TRUE };

// What a test's value (nullptr for none) says. Only the address is looked at: the value may
// already have been let go of.
inline TestResult testOf(const LISP_Object* v)
{
    return !v ? TEST_NO_VALUE : v == LISP_NIL ? TEST_FALSE : TEST_TRUE;
}
// The same for an owned value, which is let go of.
inline TestResult testOwned(LISP_Object* v)
{
    release(v);
    return testOf(v);
}

// eval for the statements of a progn: a setq of two arguments, the commonest statement, is
// evaluated here with the same step count, checks and results as the evaluator's own way.
__attribute__((noinline)) LISP_Object* statementSetq(LISP_Interpreter* I, LISP_Object* expr);

__attribute__((always_inline)) inline LISP_Object* statement(LISP_Interpreter* I, LISP_Object* expr)
{
    if (isPair(expr) && expr->data.car == &LISP_SpecialRecords[LISP_SP_SETQ])
        return statementSetq(I, expr);
    return eval(I, expr);
}

}  // namespace lisp
