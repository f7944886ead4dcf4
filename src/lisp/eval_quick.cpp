// SPDX-License-Identifier: GPL-3.0-or-later
// eval_quick.cpp - eq, lessp, the arithmetic, car, cdr and cons: the forms themselves and their
// general way, used whenever a short way does not apply.
#include "lisp/eval_quick.h"

#include <climits>

using namespace lisp;

LISP_Object* lisp::formEq(LISP_Object* a, LISP_Object* b)
{
    if (isPair(a) || isPair(b)) {
        LISP_Error("Eq muze mit jako parametry jen atomy!");
        return nullptr;
    }
    if (a->type != b->type)
        return LISP_NIL;
    bool same = false;
    switch (a->type) {
    case LISP_SYMBOL: same = a->data.text == b->data.text || strcmp(a->data.text, b->data.text) == 0; break;
    case LISP_NUMBER: same = a->data.number == b->data.number; break;
    case LISP_STRING: same = strcmp(a->data.text, b->data.text) == 0; break;
    case LISP_SPECIAL: same = a->data.code == b->data.code; break;
    case LISP_BUILTIN: same = a->data.fn == b->data.fn && a->link.context == b->link.context; break;
    default: break;
    }
    return same ? LISP_T : LISP_NIL;
}

LISP_Object* lisp::formLessp(LISP_Object* a, LISP_Object* b)
{
    if (a->type == LISP_NUMBER && b->type == LISP_NUMBER)
        return a->data.number < b->data.number ? LISP_T : LISP_NIL;
    if (a->type == LISP_STRING && b->type == LISP_STRING)
        return strcmp(a->data.text, b->data.text) < 0 ? LISP_T : LISP_NIL;
    LISP_Error("Lessp musi mit jako parametry 2 cisla nebo 2 retezce!");
    return nullptr;
}

LISP_Object* lisp::formArith(int code, LISP_Object* a, LISP_Object* b)
{
    static const char* const typeMessage[] = {
        "Plus musi mit jako parametry cisla!", "Minus musi mit jako parametry cisla!",
        "Times musi mit jako parametry cisla!", "Divide musi mit jako parametry cisla!"};
    if (a->type != LISP_NUMBER || b->type != LISP_NUMBER) {
        LISP_Error(code == LISP_SP_MODULO ? "Modulo musi mit jako parametry cisla!" : typeMessage[code - LISP_SP_PLUS]);
        return nullptr;
    }
    int32_t x = a->data.number, y = b->data.number;
    switch (code) {
    case LISP_SP_PLUS: return makeNumber(int32_t(uint32_t(x) + uint32_t(y)));
    case LISP_SP_MINUS: return makeNumber(int32_t(uint32_t(x) - uint32_t(y)));
    case LISP_SP_TIMES: return makeNumber(int32_t(uint32_t(x) * uint32_t(y)));
    default: break;
    }
    if (y == 0) {
        LISP_Error("Deleni nulou!");
        return nullptr;
    }
    if (x == INT32_MIN && y == -1) {
        LISP_Error("Preteceni pri deleni!");
        return nullptr;
    }
    return makeNumber(code == LISP_SP_DIVIDE ? x / y : x % y);
}

// Evaluates the two operands of a form that only looks at them, left to right; false (nothing
// held) when one fails. The first is borrowed only when the second is not a call.
static inline bool operands(LISP_Interpreter* I, LISP_Object* args, LISP_Object** a, bool* ownA,
                            LISP_Object** b, bool* ownB)
{
    *a = operand(I, args->data.car, !isPair(args->link.cdr->data.car), ownA);
    if (!*a)
        return false;
    LISP_Object* second = carNow(args->link.cdr);
    *b = second ? operand(I, second, true, ownB) : nullptr;
    if (!*b) {
        drop(*a, *ownA);
        return false;
    }
    return true;
}

LISP_Object* lisp::binaryGeneral(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args)
{
    if (stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
    if (!twoArgs(args))
        return badCount(head, args);
    traceForm(head);
    LISP_Object *a, *b;
    bool ownA, ownB;
    if (!operands(I, args, &a, &ownA, &b, &ownB))
        return nullptr;
    return binaryFinish(head->data.code, a, ownA, b, ownB);
}

LISP_Object* lisp::binaryForm(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args)
{
    return binaryFormInline(I, head, args);
}

// car and cdr of a variable and cons of two number literals or variables take a short way while
// nothing is traced; other calls of them, and errors, the evaluator's general one.
LISP_Object* lisp::listForm(LISP_Interpreter* I, LISP_Object* expr)
{
    if (!LISP_TraceEnabled) {
        LISP_Object* args = expr->link.cdr;
        int code = expr->data.car->data.code;
        if (code != LISP_SP_CONS) {
            if (LISP_Object* e = quickElement(I, code, args)) {
                e = addRef(e);
                e->flags &= ~LISP_FLAG_RETURN;
                return e;
            }
        } else if (twoArgs(args)) {
            LISP_Object* a = quickAtom(I, args->data.car);
            LISP_Object* b = a ? quickAtom(I, args->link.cdr->data.car) : nullptr;
            LISP_Object* pair = b ? allocRecordQuick() : nullptr;
            if (initRecord(pair, LISP_CONS)) {
                pair->data.car = a;
                pair->link.cdr = b;
                return pair;
            }
            release(a);  // nothing was seen: the general way evaluates both again
            release(b);
        }
    }
    return eval(I, expr);
}
