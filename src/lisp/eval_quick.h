// SPDX-License-Identifier: GPL-3.0-or-later
// eval_quick.h - the short ways: eq, lessp, the arithmetic, car, cdr, cons and setq worked out in
// place for the commonest operands, without records where that can be told from nothing.
#pragma once

#include "lisp/eval.h"

#include <cstring>

namespace lisp {

// The short way of eq, lessp and the arithmetic: operands that are number literals, variables
// holding numbers (found by the quick lookup) or, a few levels deep, arithmetic forms of such
// operands are worked out as plain integers, without records. It applies only while nothing is
// traced, evaluates nothing that could run a script's code, reports nothing and calls nothing;
// whenever it does not apply (a wrong count, another operand, an error to report) it answers
// false and the general way evaluates the form from the start, which is the same evaluation.
enum QuickResult { QUICK_NO, QUICK_NUMBER, QUICK_TRUE, QUICK_FALSE };

// The car or cdr (by code) of the pair that the one argument, a variable, holds; borrowed.
inline LISP_Object* quickElement(LISP_Interpreter* I, int code, LISP_Object* args)
{
    if (!oneArg(args) || args->data.car->type != LISP_SYMBOL)
        return nullptr;
    LISP_Binding* b = findBindingQuick(I, atomOf(args->data.car->data.text));
    if (!b || !isPair(b->value))
        return nullptr;
    return code == LISP_SP_CAR ? b->value->data.car : b->value->link.cdr;
}

// The value of a number literal or a variable, owned, for the short ways.
inline LISP_Object* quickAtom(LISP_Interpreter* I, LISP_Object* expr)
{
    if (expr->type == LISP_NUMBER)
        return makeNumberQuick(expr->data.number);
    if (expr->type == LISP_SYMBOL) {
        LISP_Binding* b = findBindingQuick(I, atomOf(expr->data.text));
        return b ? addRef(b->value) : nullptr;
    }
    return nullptr;
}

// The depth (levels of nested forms still allowed) is a template argument, so that the levels
// unroll; `Inline` puts the nested level in line too (for binaryForm, where it is hot), else it is
// a function of its own (for the evaluator's tests and setq, to keep their frames small).
template <int Depth, bool Inline>
__attribute__((always_inline)) inline QuickResult quickForm(LISP_Interpreter* I, int code, LISP_Object* args,
                                                            int32_t* value);
__attribute__((always_inline)) inline QuickResult quickApply(int code, int32_t x, int32_t y, int32_t* value);

template <int Depth>
__attribute__((noinline)) bool quickNested(LISP_Interpreter* I, LISP_Object* expr, int32_t* value);

// An operand that is itself a call: arithmetic on quick operands, or car or cdr of a variable
// giving a number (an element marked by return takes the general way, which clears the mark).
template <int Depth>
__attribute__((always_inline)) inline bool quickNestedInline(LISP_Interpreter* I, LISP_Object* expr,
                                                             int32_t* value)
{
    LISP_Object* head = expr->data.car;
    if (head->type != LISP_SPECIAL)
        return false;
    int code = head->data.code;
    if (code == LISP_SP_CAR || code == LISP_SP_CDR) {
        LISP_Object* e = quickElement(I, code, expr->link.cdr);
        if (!e || e->type != LISP_NUMBER || (e->flags & LISP_FLAG_RETURN))
            return false;
        *value = e->data.number;
        return true;
    }
    return ((code >= LISP_SP_PLUS && code <= LISP_SP_DIVIDE) || code == LISP_SP_MODULO) &&
           quickForm<Depth - 1, false>(I, code, expr->link.cdr, value) == QUICK_NUMBER;
}

template <int Depth>
bool quickNested(LISP_Interpreter* I, LISP_Object* expr, int32_t* value)
{
    return quickNestedInline<Depth>(I, expr, value);
}

template <int Depth, bool Inline>
__attribute__((always_inline)) inline bool quickNumber(LISP_Interpreter* I, LISP_Object* expr, int32_t* value)
{
    if (expr->type == LISP_NUMBER) {
        *value = expr->data.number;
        return true;
    }
    if (expr->type == LISP_SYMBOL) {
        LISP_Binding* b = findBindingQuick(I, atomOf(expr->data.text));
        if (b && b->value->type == LISP_NUMBER) {
            *value = b->value->data.number;
            return true;
        }
        return false;
    }
    if constexpr (Depth > 0) {
        if (isPair(expr))
            return Inline ? quickNestedInline<Depth>(I, expr, value) : quickNested<Depth>(I, expr, value);
    }
    return false;
}

template <int Depth, bool Inline>
__attribute__((always_inline)) inline QuickResult quickForm(LISP_Interpreter* I, int code, LISP_Object* args,
                                                            int32_t* value)
{
    int32_t x, y;
    if (!twoArgs(args) || !quickNumber<Depth, Inline>(I, args->data.car, &x) ||
        !quickNumber<Depth, Inline>(I, args->link.cdr->data.car, &y))
        return QUICK_NO;
    return quickApply(code, x, y, value);
}

// The form of `code` applied to the numbers x and y, by the rules of quickForm.
__attribute__((always_inline)) inline QuickResult quickApply(int code, int32_t x, int32_t y, int32_t* value)
{
    switch (code) {
    case LISP_SP_EQ: return x == y ? QUICK_TRUE : QUICK_FALSE;
    case LISP_SP_LESSP: return x < y ? QUICK_TRUE : QUICK_FALSE;
    case LISP_SP_PLUS: *value = int32_t(uint32_t(x) + uint32_t(y)); return QUICK_NUMBER;
    case LISP_SP_MINUS: *value = int32_t(uint32_t(x) - uint32_t(y)); return QUICK_NUMBER;
    case LISP_SP_TIMES: *value = int32_t(uint32_t(x) * uint32_t(y)); return QUICK_NUMBER;
    case LISP_SP_DIVIDE:
    case LISP_SP_MODULO:
        if (y == 0 || (x == INT32_MIN && y == -1))
            return QUICK_NO;
        *value = code == LISP_SP_DIVIDE ? x / y : x % y;
        return QUICK_NUMBER;
    default: return QUICK_NO;
    }
}

// eq, lessp and the arithmetic the general way: counted, traced, operands evaluated, errors reported.
__attribute__((noinline)) LISP_Object* binaryGeneral(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args);

// The value of a short way's result r: nullptr when there is none (no short way, or no record
// for the number without a new block), and the general way must go on.
__attribute__((always_inline)) inline LISP_Object* quickValue(QuickResult q, int32_t r)
{
    return q == QUICK_TRUE ? LISP_T : q == QUICK_FALSE ? LISP_NIL : q == QUICK_NUMBER ? makeNumberQuick(r) : nullptr;
}

// The forms themselves, once the operands are known (eval_quick.cpp).
LISP_Object* formEq(LISP_Object* a, LISP_Object* b);
LISP_Object* formLessp(LISP_Object* a, LISP_Object* b);
LISP_Object* formArith(int code, LISP_Object* a, LISP_Object* b);

// eq, lessp and the arithmetic: the short way when it applies, else the general one. In line for
// the arguments of lambda calls; binaryForm is the same out of line.
__attribute__((always_inline)) inline LISP_Object* binaryFormInline(LISP_Interpreter* I, LISP_Object* head,
                                                                    LISP_Object* args)
{
    int32_t r;
    if (!LISP_TraceEnabled) [[likely]] {
        QuickResult q = quickForm<2, true>(I, head->data.code, args, &r);
        if (LISP_Object* v = quickValue(q, r))
            return v;
    }
    return binaryGeneral(I, head, args);
}

// A number record that only one holder has and that carries no mark: its holder may change it in
// place instead of replacing it, as no other reference to it exists and nothing can tell.
__attribute__((always_inline)) inline bool soleNumber(LISP_Object* o)
{
    // count 1 and internal 0, the two neighbours read as one
    static_assert(offsetof(LISP_Object, internal) == offsetof(LISP_Object, count) + 4);
    uint64_t held;
    memcpy(&held, &o->count, sizeof held);
    return held == 1 && o->type == LISP_NUMBER && !o->flags;
}

// Binds the element e to b (a setq of car or cdr of a variable). The element is held before the
// old value goes, which may hold it: (setq p (cdr p)).
inline LISP_Object* setElement(LISP_Binding* b, LISP_Object* e)
{
    LISP_Object* old = b->value;
    addRef(e)->flags &= ~LISP_FLAG_RETURN;
    b->value = e;
    release(old);
    return addRef(e);
}

// setq of quick arithmetic to a variable bound to a number that nothing else holds and that
// carries no mark: the number takes the new value in place instead of being replaced by a new
// record. Nothing can tell the difference, as no other reference to it exists. setq of car or
// cdr of a variable holding a pair stores the element. nullptr when neither applies.
__attribute__((always_inline)) inline LISP_Object* quickSetq(LISP_Interpreter* I, LISP_Object* args)
{
    LISP_Object* sym = args->data.car;
    LISP_Object* expr = args->link.cdr->data.car;
    if (LISP_TraceEnabled || sym->type != LISP_SYMBOL || !isPair(expr) || expr->data.car->type != LISP_SPECIAL)
        return nullptr;
    int code = expr->data.car->data.code;
    bool element = code == LISP_SP_CAR || code == LISP_SP_CDR;
    if (!element && !((code >= LISP_SP_PLUS && code <= LISP_SP_DIVIDE) || code == LISP_SP_MODULO))
        return nullptr;
    LISP_Binding* b = findBindingQuick(I, atomOf(sym->data.text));
    if (!b)
        return nullptr;
    if (element) {
        LISP_Object* e = quickElement(I, code, expr->link.cdr);
        return e ? setElement(b, e) : nullptr;
    }
    LISP_Object* old = b->value;
    if (!soleNumber(old))
        return nullptr;
    LISP_Object* operands = expr->link.cdr;
    int32_t y, r;
    if (twoArgs(operands) && operands->data.car->type == LISP_SYMBOL &&
        operands->data.car->data.text == sym->data.text) {
        // The variable itself as the first operand (a counter's step): its binding is known.
        if (!quickNumber<2, false>(I, operands->link.cdr->data.car, &y) ||
            quickApply(code, old->data.number, y, &r) != QUICK_NUMBER)
            return nullptr;
    } else if (quickForm<2, false>(I, code, operands, &r) != QUICK_NUMBER) {
        return nullptr;
    }
    old->data.number = r;
    return addRef(old);
}

// eq, lessp or the arithmetic applied to the operands' values, which are let go of.
__attribute__((always_inline)) inline LISP_Object* binaryFinish(int code, LISP_Object* a, bool ownA, LISP_Object* b, bool ownB)
{
    if (code >= LISP_SP_PLUS && code <= LISP_SP_TIMES && a->type == LISP_NUMBER && b->type == LISP_NUMBER) {
        // A fresh number only this form holds (the value of a call, say) takes the result in
        // place of a new record: no other reference to it exists, so nothing can tell.
        LISP_Object* spare = ownA && soleNumber(a) ? a : ownB && soleNumber(b) ? b : nullptr;
        if (spare) {
            uint32_t x = uint32_t(a->data.number), y = uint32_t(b->data.number);
            spare->data.number = int32_t(code == LISP_SP_PLUS ? x + y : code == LISP_SP_MINUS ? x - y : x * y);
            drop(spare == a ? b : a, spare == a ? ownB : ownA);
            return spare;
        }
    }
    LISP_Object* result = code == LISP_SP_EQ      ? formEq(a, b)
                          : code == LISP_SP_LESSP ? formLessp(a, b)
                                                  : formArith(code, a, b);
    drop(a, ownA);
    drop(b, ownB);
    return result;
}

// Evaluates a test and tells whether its value is true (not nil), without keeping the value.
__attribute__((always_inline)) inline TestResult truth(LISP_Interpreter* I, LISP_Object* expr)
{
    if (isPair(expr)) {
        LISP_Object* head = expr->data.car;
        int32_t r;
        if (!LISP_TraceEnabled && isBinary(head)) {
            switch (quickForm<2, false>(I, head->data.code, expr->link.cdr, &r)) {
            case QUICK_FALSE: return TEST_FALSE;
            case QUICK_TRUE:
            case QUICK_NUMBER: return TEST_TRUE;  // a number is true: no need to make it
            default: break;
            }
        }
    } else if (expr->type == LISP_SYMBOL) {
        return testOf(variable(I, expr));
    }
    return testOwned(evalArg(I, expr));
}

}  // namespace lisp
