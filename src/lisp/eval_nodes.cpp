// SPDX-License-Identifier: GPL-3.0-or-later
// eval_nodes.cpp - the analysed-node executor: the functions each kind of node runs with, chosen
// when the node is built, and exec, which runs a lambda body from its tree.
#include "lisp/eval_nodes.h"

#include "lisp/eval_frames.h"

using namespace lisp;

template <int C, int S>
static int quickOf(LISP_Interpreter* I, const Node* n, int32_t* value)
{
    return quickIn<C, S>(I, n, value);
}

static LISP_Object* evalBinary(LISP_Interpreter* I, Node* n, uint64_t E);

// A quick node's value when its short way fails (an operand that is no number, a return mark, a
// division by zero): the general way while tracing, else the operands from their nodes, so that
// no general evaluation (and no look at stop requests) comes in.
__attribute__((noinline, cold)) static LISP_Object* quickSlow(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return binaryGeneral(I, n->expr->data.car, n->expr->link.cdr);
    if (stackExhausted()) {  // as binaryGeneral: nested forms recurse here
        LISP_Error(msgTooDeep);
        return nullptr;
    }
    return evalBinary(I, n, E);
}

template <int C, int S>
static LISP_Object* evalQuick(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (!LISP_TraceEnabled) [[likely]] {
        int32_t r = 0;
        QuickResult q = QuickResult(quickIn<C, S>(I, n, &r));
        if (LISP_Object* v = quickValue(q, r))
            return v;
    }
    return quickSlow(I, n, E);
}

// The evaluator's truth of the node's form, out of line so that the quick tests need no frame.
__attribute__((noinline, cold)) static int testSlow(LISP_Interpreter* I, Node* n) { return truth(I, n->expr); }

// A quick node's truth when its short way fails, as quickSlow gives its value.
int lisp::testQuickSlow(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return testSlow(I, n);
    return testOwned(quickSlow(I, n, E));
}

static LISP_Object* evalNumber(LISP_Interpreter*, Node* n, uint64_t) { return makeNumber(n->number); }
__attribute__((noinline, cold)) static LISP_Object* evalVarSlow(LISP_Interpreter* I, Node* n)
{
    return addRef(variable(I, n->expr));
}
__attribute__((always_inline)) static inline LISP_Object* evalVarInline(LISP_Interpreter* I, Node* n)
{
    if (!LISP_TraceEnabled) [[likely]] {
        if (LISP_Binding* b = findBindingSole(n->atom))
            return addRef(b->value);
    }
    return evalVarSlow(I, n);
}
static LISP_Object* evalVar(LISP_Interpreter* I, Node* n, uint64_t) { return evalVarInline(I, n); }
static LISP_Object* evalOther(LISP_Interpreter* I, Node* n, uint64_t) { return evalArg(I, n->expr); }
static LISP_Object* evalForm(LISP_Interpreter* I, Node* n, uint64_t) { return exec(I, n, n->expr, false); }

// The analysis of the function value fn for the call node n in epoch E: the one the node
// remembers, or else looked up and remembered; nullptr when fn has none for as many parameters
// as the call has arguments.
__attribute__((always_inline)) static inline Analysis* callAnalysis(Node* n, LISP_Object* fn, uint64_t E)
{
    if (fn == n->cacheFn && n->cacheEpoch == E)
        return n->cacheA;
    Analysis* A = analysisOf(fn, prepareNode);
    if (!A || A->params != n->code)
        return nullptr;
    n->cacheFn = fn;
    n->cacheA = A;
    n->cacheEpoch = E;
    n->cacheTest = n->pureHead ? A->pureTest : nullptr;
    return A;
}

// A call node's call of fn, whose analysis for N arguments is A, once every check is made.
template <int N>
__attribute__((always_inline)) static inline LISP_Object* callBody(LISP_Interpreter* I, Node* n, uint64_t E,
                                                                   LISP_Object* fn, Analysis* A)
{
    if (!(fn->flags & LISP_FLAG_STATIC))
        fn->count++;  // held while the call runs
    if (!enterLoopFrame<N>(I, A->rest, n->expr->link.cdr, fn, false, n, E))
        return nullptr;
    Node* body = A->body;
    LISP_Object* result;
    if (Node* test = n->cacheTest) {
        // Nothing has run since the checks above: the nodes still stand for the pairs. A recursion's
        // commonest test (a variable against a literal) and result (a variable) are done in line.
        int t = commonTest(I, test, E);
        Node* branch = t == TEST_TRUE ? body->kid[1] : body->kid[2];
        if (t == TEST_NO_VALUE)
            result = nullptr;
        else if (!branch)
            result = LISP_NIL;
        else if (branch->kind >= NODE_IF)
            result = exec(I, branch, branch->expr, true);
        else if (branch->kind == NODE_VAR)
            result = evalVarInline(I, branch);
        else
            result = branch->eval(I, branch, E);
    } else {
        // Arguments that ran code may have changed the body: exec reads the pair.
        LISP_Object* expr = n->pureHead ? body->expr : carNow(A->rest->link.cdr);
        result = expr ? exec(I, body, expr, true) : nullptr;
    }
    leaveLoopFrame<N == 1 ? 1 : -1>(I, result);  // of two parameters, a repeated name is not bound
    return result;
}

// callValue's checks one by one, with their messages, and the function's analysis looked up.
template <int N>
__attribute__((noinline)) static LISP_Object* callChecked(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
    if (interruptDue()) [[unlikely]]
        return nullptr;
    LISP_Object* expr = n->expr;
    if (codeEpoch != E || LISP_TraceEnabled)
        return eval(I, expr);
    LISP_Binding* b = findBindingSole(n->atom);
    LISP_Object* fn = b ? b->value : variable(I, expr->data.car);  // nothing is traced here
    if (!fn)
        return nullptr;
    Analysis* A = callAnalysis(n, fn, E);
    if (!A)
        return eval(I, expr);
    return callBody<N>(I, n, E, fn, A);
}

// The value of a call node, as exec gives it, in a smaller native frame: a body that is an if
// with a pure test (the commonest recursion) chooses its branch here and evaluates it from its
// node; any other body goes on in exec, which may take the call's frame over. N: the arguments.
template <int N>
__attribute__((always_inline)) static inline LISP_Object* callInline(LISP_Interpreter* I, Node* n, uint64_t E)
{
    // The commonest case at once: room on the stack, no poll due, code and tracing as they were,
    // and the function the one the node last met.
    LISP_Binding* b = findBindingSole(n->atom);
    if (stackExhausted() || pollCountdown <= 0 || codeEpoch != E || LISP_TraceEnabled || !b ||
        b->value != n->cacheFn || n->cacheEpoch != E) [[unlikely]]
        return callChecked<N>(I, n, E);
    pollCountdown--;
    return callBody<N>(I, n, E, b->value, n->cacheA);
}
template <int N>
static LISP_Object* callValue(LISP_Interpreter* I, Node* n, uint64_t E)
{
    return callInline<N>(I, n, E);
}

static int testVar(LISP_Interpreter* I, Node* n, uint64_t)
{
    LISP_Binding* b;
    LISP_Object* v = !LISP_TraceEnabled && (b = findBindingSole(n->atom)) ? b->value : variable(I, n->expr);
    return testOf(v);
}

// (car v) or (cdr v) of a variable, as the evaluator's car and cdr give it (the general way while
// tracing): a variable that holds no pair goes to LISP_Car and LISP_Cdr, with their messages,
// without any general evaluation, so that the node is pure.
static LISP_Object* evalElement(LISP_Interpreter* I, Node* n, uint64_t)
{
    if (LISP_TraceEnabled)
        return eval(I, n->expr);
    LISP_Binding* b = findBindingSole(n->atom);
    LISP_Object* v = b ? b->value : variable(I, n->expr->link.cdr->data.car);
    if (!v)
        return nullptr;
    bool car = n->code == LISP_SP_CAR;
    LISP_Object* e = isPair(v) ? addRef(car ? v->data.car : v->link.cdr) : car ? LISP_CarRef(v) : LISP_CdrRef(v);
    return clearReturn(e);
}

// A cons node's operand, a variable's value taken in line.
__attribute__((always_inline)) static inline LISP_Object* consOperand(LISP_Interpreter* I, Node* k, uint64_t E)
{
    return k->kind == NODE_VAR ? evalVarInline(I, k) : k->eval(I, k, E);
}

// (cons a b) as the evaluator makes it: the general way while tracing; the second operand read
// anew from the pairs when the first changed the code.
static LISP_Object* evalCons(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return eval(I, n->expr);
    LISP_Object* a = consOperand(I, n->kid[0], E);
    if (!a)
        return nullptr;
    LISP_Object* b;
    if (codeEpoch == E) [[likely]] {
        b = consOperand(I, n->kid[1], E);
    } else {
        LISP_Object* e = carNow(n->expr->link.cdr->link.cdr);
        b = e ? evalArg(I, e) : nullptr;
    }
    if (!b) {
        release(a);
        return nullptr;
    }
    return LISP_ConsTake(a, b);
}

static int testValue(LISP_Interpreter* I, Node* n, uint64_t E)
{
    return testOwned(n->eval(I, n, E));
}

// operand() of a node's expression.
static inline LISP_Object* operandNode(LISP_Interpreter* I, Node* k, bool borrow, bool* owned, uint64_t E)
{
    LISP_Object* expr = k->expr;
    if (borrow) {
        *owned = false;
        if (expr->type == LISP_NUMBER || expr->type == LISP_STRING)
            return expr;
        if (expr->type == LISP_SYMBOL)
            return variable(I, expr);
    }
    *owned = true;
    return k->eval(I, k, E);
}

// The rest of an eq, lessp or arithmetic node's form once its first operand a (owned when ownA)
// has changed the code: the second operand is read from the pairs as they now are.
__attribute__((noinline)) static LISP_Object* binaryStale(LISP_Interpreter* I, Node* n, LISP_Object* a, bool ownA)
{
    LISP_Object* e = carNow(n->expr->link.cdr->link.cdr);
    bool ownB;
    LISP_Object* b = e ? operand(I, e, true, &ownB) : nullptr;
    if (!b) {
        drop(a, ownA);
        return nullptr;
    }
    return binaryFinish(n->code, a, ownA, b, ownB);
}

// The course of every node of eq, lessp or arithmetic: the general way while tracing, the first
// operand, the second read anew from the pairs when the first changed the code, and the result.
// first and second give an operand's value and say whether it is owned.
template <class First, class Second>
__attribute__((always_inline)) static inline LISP_Object* binaryNode(LISP_Interpreter* I, Node* n, uint64_t E,
                                                                     First first, Second second)
{
    if (LISP_TraceEnabled)
        return binaryGeneral(I, n->expr->data.car, n->expr->link.cdr);
    bool ownA, ownB;
    LISP_Object* a = first(&ownA);
    if (!a)
        return nullptr;
    if (codeEpoch != E) [[unlikely]]
        return binaryStale(I, n, a, ownA);
    LISP_Object* b = second(&ownB);
    if (!b) {
        drop(a, ownA);
        return nullptr;
    }
    return binaryFinish(n->code, a, ownA, b, ownB);
}

// binaryGeneral of a form whose operands are not all quick. No check of the stack here: an
// operand that recurses does it (exec, binaryGeneral).
static LISP_Object* evalBinary(LISP_Interpreter* I, Node* n, uint64_t E)
{
    Node* second = n->kid[1];
    return binaryNode(
        I, n, E, [&](bool* own) { return operandNode(I, n->kid[0], !isPair(second->expr), own, E); },
        [&](bool* own) { return operandNode(I, second, true, own, E); });
}

// evalBinary of two operands that are both forms: each value is evaluated and owned.
static LISP_Object* evalBinaryForms(LISP_Interpreter* I, Node* n, uint64_t E)
{
    auto form = [&](Node* k) {
        return [=](bool* own) {
            *own = true;
            return k->eval(I, k, E);
        };
    };
    return binaryNode(I, n, E, form(n->kid[0]), form(n->kid[1]));
}

// evalBinaryForms of two calls (of N0 and N1 arguments), as a recursion of two branches makes
// them: the calls run in this native frame, one for the form and both its calls.
template <int N0, int N1>
static LISP_Object* evalBinaryCalls(LISP_Interpreter* I, Node* n, uint64_t E)
{
    return binaryNode(
        I, n, E,
        [&](bool* own) {
            *own = true;
            return callInline<N0>(I, n->kid[0], E);
        },
        [&](bool* own) {
            *own = true;
            return callInline<N1>(I, n->kid[1], E);
        });
}

static NodeEval binaryOfForms(const Node* n)
{
    const Node* a = n->kid[0];
    const Node* b = n->kid[1];
    if (a->kind != NODE_CALL || b->kind != NODE_CALL)
        return evalBinaryForms;
    if (a->code == 1)
        return b->code == 1 ? evalBinaryCalls<1, 1> : evalBinaryCalls<1, 2>;
    return b->code == 1 ? evalBinaryCalls<2, 1> : evalBinaryCalls<2, 2>;
}

// quickSetq of a setq node: the value quick arithmetic stored in place, or an element.
static inline LISP_Object* quickSetqNode(LISP_Interpreter* I, Node* n, LISP_Object* args)
{
    Node* value = n->kid[0];
    int code = value->code;
    bool element = value->kind == NODE_ELEMENT;
    if (!element && !(value->kind == NODE_QUICK && code != LISP_SP_EQ && code != LISP_SP_LESSP))
        return nullptr;
    LISP_Binding* b = findBindingSole(n->atom);
    if (!b)
        return nullptr;
    if (element) {
        LISP_Object* e = quickElement(I, code, value->expr->link.cdr);
        return e ? setElement(b, e) : nullptr;
    }
    LISP_Object* old = b->value;
    int32_t r;
    if (!soleNumber(old) || value->quick(I, value, &r) != QUICK_NUMBER)
        return nullptr;
    old->data.number = r;
    return addRef(old);
}

// The setq of node n, the trace flag off, as a statement does it (statementSetq), except that it
// does not look at stop requests: calls do, and a setq of quick arithmetic is pure (analysis.cpp).
// The value as the binding now holds it, borrowed (nothing runs before the caller takes it), or
// nullptr for no value.
__attribute__((always_inline)) static inline LISP_Object* setqStore(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
    LISP_Object* args = n->expr->link.cdr;
    if (LISP_Object* r = quickSetqNode(I, n, args)) {
        release(r);
        return r;
    }
    LISP_Object* sym = args->data.car;
    Node* k = n->kid[0];
    if (k->pure) {
        // Nothing runs while the value is made: the symbol needs no holding, and the binding is
        // looked up after. The old value goes last, as it may hold this very code.
        LISP_Object* value = k->kind == NODE_VAR ? evalVarInline(I, k) : k->eval(I, k, E);
        if (!value)
            return nullptr;
        if (LISP_Binding* b = findBindingSole(n->atom)) {
            LISP_Object* old = b->value;
            b->value = value;
            release(old);
            return clearReturn(value);
        }
        addRef(sym);
        LISP_Object* r = assignTake(I, sym, value, false);
        release(sym);
        if (r)
            release(clearReturn(r));
        return r;
    }
    // formAssign, with the value's node.
    bool hold = isPair(k->expr);
    if (hold) {
        addRef(sym);
        announceAssign(I, sym, k->expr);
    }
    LISP_Object* value = k->eval(I, k, E);
    pendingAssign.args = nullptr;
    if (!hold)
        addRef(sym);
    if (!value) {
        release(sym);
        return nullptr;
    }
    LISP_Object* r = assignTake(I, sym, value, false);
    release(sym);
    if (r)
        release(clearReturn(r));
    return r;
}

static LISP_Object* evalSetq(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return eval(I, n->expr);
    LISP_Object* v = setqStore(I, n, E);
    return v ? addRef(v) : nullptr;
}

// As a test: a statement's setq makes no reference for a value dropped at once.
int lisp::testSetq(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return testSlow(I, n);
    LISP_Object* v = setqStore(I, n, E);
    return testOf(v);
}

template <int C>
static LISP_Object* evalSetqStep(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_Object* v = setqStepInline<C>(n))
        return addRef(v);
    return evalSetq(I, n, E);
}

template <int C>
static void setqStepOf(Node* n)
{
    n->eval = evalSetqStep<C>;
    n->test = testSetqStep<C>;
}

// A setq node that is a counter's step gets the step's functions.
static void setqStep(Node* n)
{
    const Node* value = n->kid[0];
    if (value->kind != NODE_QUICK || value->kid[0]->kind != NODE_VAR || value->kid[1]->kind != NODE_NUMBER ||
        value->kid[0]->expr->data.text != n->expr->link.cdr->data.car->data.text)
        return;
    switch (value->code) {
    case LISP_SP_PLUS: setqStepOf<LISP_SP_PLUS>(n); break;
    case LISP_SP_MINUS: setqStepOf<LISP_SP_MINUS>(n); break;
    case LISP_SP_TIMES: setqStepOf<LISP_SP_TIMES>(n); break;
    case LISP_SP_DIVIDE: setqStepOf<LISP_SP_DIVIDE>(n); break;
    case LISP_SP_MODULO: setqStepOf<LISP_SP_MODULO>(n); break;
    default: break;
    }
}

// The quick functions of code C for the operands' kinds, S from 0 to 8.
template <int C, int S = 0>
static void chooseQuick(Node* n, int shape)
{
    if constexpr (S < 9) {
        if (shape != S)
            return chooseQuick<C, S + 1>(n, shape);
        n->quick = quickOf<C, S>;
        n->eval = evalQuick<C, S>;
        n->test = testQuick<C, S>;
    }
}

static int quickKind(const Node* k) { return k->kind == NODE_NUMBER ? 0 : k->kind == NODE_VAR ? 1 : 2; }

void lisp::prepareNode(Node* n)
{
    n->test = testValue;
    switch (n->kind) {
    case NODE_NUMBER: n->eval = evalNumber; break;
    case NODE_VAR:
        n->eval = evalVar;
        n->test = testVar;
        break;
    case NODE_QUICK: {
        int shape = quickKind(n->kid[0]) * 3 + quickKind(n->kid[1]);
        switch (n->code) {
        case LISP_SP_EQ: chooseQuick<LISP_SP_EQ>(n, shape); break;
        case LISP_SP_LESSP: chooseQuick<LISP_SP_LESSP>(n, shape); break;
        case LISP_SP_PLUS: chooseQuick<LISP_SP_PLUS>(n, shape); break;
        case LISP_SP_MINUS: chooseQuick<LISP_SP_MINUS>(n, shape); break;
        case LISP_SP_TIMES: chooseQuick<LISP_SP_TIMES>(n, shape); break;
        case LISP_SP_DIVIDE: chooseQuick<LISP_SP_DIVIDE>(n, shape); break;
        default: chooseQuick<LISP_SP_MODULO>(n, shape); break;
        }
        break;
    }
    case NODE_BINARY: n->eval = isPair(n->kid[0]->expr) && isPair(n->kid[1]->expr) ? binaryOfForms(n) : evalBinary; break;
    case NODE_SETQ:
        n->eval = evalSetq;
        n->test = testSetq;
        setqStep(n);
        break;
    case NODE_CONS: n->eval = evalCons; break;
    case NODE_ELEMENT: n->eval = evalElement; break;
    case NODE_IF:
    case NODE_PROGN: n->eval = evalForm; break;
    case NODE_CALL: n->eval = n->code == 1 ? callValue<1> : callValue<2>; break;
    default: n->eval = evalOther; break;
    }
}

// Evaluates the node n, standing for expr, valid now, as the evaluator evaluates expr: forms
// whose value is another form's (if, progn, a call of an analysed lambda) continue in this loop,
// their calls in loop frames. ownsTop: the loop frame on top is the call whose body n is, entered
// by the evaluator for this evaluation, so that a call ending the body may take it over.
LISP_Object* lisp::exec(LISP_Interpreter* I, Node* n, LISP_Object* expr, bool ownsTop)
{
    const uint64_t E = codeEpoch;
    int pending = 0;     // loop frames entered here, ended when the evaluation ends
    bool clear = false;  // a progn's last form was reached: the result loses its return mark
    LISP_Object* result;
    if (stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
tail:
    if (interruptDue()) [[unlikely]] {
        result = nullptr;
        goto leave;
    }
    if (codeEpoch != E || LISP_TraceEnabled) [[unlikely]] {
        result = eval(I, expr);
        goto done;
    }
    goto dispatch;
pureTail:
    // A call whose arguments are pure: only a poll, when one is due, can have run anything since
    // the last look at the code.
    if (pollCountdown <= 0)
        goto tail;
    pollCountdown--;
    // Steps that follow pure ones come here: nothing has run that could change code or tracing.
dispatch:
    switch (n->kind) {
    case NODE_IF: {
        Node* test = n->kid[0];
        if (test->pure) {
            // Nothing runs in the test: the branches are the nodes' own expressions.
            int t = test->test(I, test, E);
            if (t == TEST_NO_VALUE) {
                result = nullptr;
                goto leave;
            }
            n = t == TEST_TRUE ? n->kid[1] : n->kid[2];
            if (!n) {
                result = LISP_NIL;
                goto done;
            }
            expr = n->expr;
            goto dispatch;
        }
        // The evaluator reads what follows the test before the test, the branch after it.
        LISP_Object* rest = expr->link.cdr->link.cdr;
        switch (test->test(I, test, E)) {
        case TEST_NO_VALUE:
            result = nullptr;
            goto leave;
        case TEST_TRUE:
            expr = rest->data.car;
            n = n->kid[1];
            break;
        default:
            if (rest->link.cdr == LISP_NIL) {
                result = LISP_NIL;
                goto done;
            }
            expr = carNow(rest->link.cdr);  // the test may have cut the list short
            if (!expr) {
                result = nullptr;
                goto leave;
            }
            n = n->kid[2];
            break;
        }
        goto tail;
    }
    case NODE_PROGN: {
        if (n->pureHead) {
            // Nothing runs in the statements before the last: the nodes stand for the pairs.
            Node** s = n->list;
            for (Node** last = s + n->count - 1; s != last; s++) {
                LISP_Object* a = (*s)->eval(I, *s, E);
                if (!a || (a->flags & LISP_FLAG_RETURN)) {
                    result = clearReturn(a);
                    goto leave;
                }
                release(a);
            }
            clear = true;
            n = *s;
            expr = n->expr;
            goto dispatch;
        }
        LISP_Object* args = expr->link.cdr;
        Node** s = n->list;
        for (; args->link.cdr != LISP_NIL; s++) {
            LISP_Object* a = codeEpoch == E ? (*s)->eval(I, *s, E) : statement(I, args->data.car);
            if (!a || (a->flags & LISP_FLAG_RETURN)) {
                result = clearReturn(a);
                goto leave;
            }
            release(a);
            if (!isPair(args = args->link.cdr)) {  // the statement cut the list short
                result = LISP_Car(args);
                goto leave;
            }
        }
        clear = true;
        expr = args->data.car;
        n = codeEpoch == E ? *s : nullptr;  // s is past the statements when the list grew
        goto tail;
    }
    case NODE_CALL: {
        LISP_Binding* b = findBindingSole(n->atom);
        LISP_Object* fn = b ? b->value : variable(I, expr->data.car);  // nothing is traced here
        if (!fn) {
            result = nullptr;
            goto leave;
        }
        Analysis* A = callAnalysis(n, fn, E);
        if (!A) [[unlikely]] {
            result = eval(I, expr);
            goto done;
        }
        LISP_Object* args = expr->link.cdr;
        LISP_Object* rest = A->rest;
        if (n->code == 1 && (pending || ownsTop)) {
            // A call ending the body of a call of the same lambda list takes over its frame,
            // as in the evaluator.
            LoopFrame* f = loopTop - 1;
            if (I->current == &f->ns && f->hold == fn && f->ns.paramCount == 1 && f->cells[0].name == A->name0) {
                if (!takeOverLoopFrame(I, f, args, false, n->kid[0], E)) {
                    result = nullptr;
                    goto leave;
                }
                goto intoBody;
            }
        }
        addRef(fn);
        if (!(n->code == 1 ? enterLoopFrame<1>(I, rest, args, fn, false, n, E)
                           : enterLoopFrame<2>(I, rest, args, fn, false, n, E))) {
            result = nullptr;
            goto leave;
        }
        pending++;
    intoBody:
        // After pure arguments the body's node stands for the pair the evaluator reads.
        if (n->pureHead) {
            n = A->body;
            expr = n->expr;
            goto pureTail;
        }
        expr = carNow(rest->link.cdr);  // the arguments may have cut the list short
        if (!expr) {
            result = nullptr;
            goto leave;
        }
        n = A->body;
        goto tail;
    }
    default:
        result = n->eval(I, n, E);
        goto done;
    }
done:
    if (clear)
        clearReturn(result);
leave:
    return leaveLoopFrames(I, result, pending);
}

