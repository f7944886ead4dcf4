// SPDX-License-Identifier: GPL-3.0-or-later
// eval.cpp - the plain evaluator: eval, the core forms it runs in its own loop, and the public
// entry points of evaluation.
#include "lisp/eval.h"

#include "lisp/eval_frames.h"
#include "lisp/eval_nodes.h"

using namespace lisp;

void lisp::notFound(const char* name)
{
    LISP_Error("Symbol not found!");
    LISP_Error(name);
}

// Evaluates the two arguments of a form that keeps them, left to right; false (nothing held)
// when one fails.
static bool evalTwo(LISP_Interpreter* I, LISP_Object* args, LISP_Object** a, LISP_Object** b)
{
    *a = evalArg(I, args->data.car);
    if (!*a)
        return false;
    LISP_Object* second = carNow(args->link.cdr);
    *b = second ? evalArg(I, second) : nullptr;
    if (!*b) {
        release(*a);
        return false;
    }
    return true;
}

// setq, set and define: count check, evaluation of what is evaluated, assignment.
static LISP_Object* formAssign(LISP_Interpreter* I, int code, LISP_Object* args, int n)
{
    if (n != 2) {
        LISP_Error(code == LISP_SP_SETQ  ? "Setq musi mit prave 2 parametry!"
                   : code == LISP_SP_SET ? "Set musi mit prave 2 parametry!"
                                         : "Define musi mit 2 parametry!");
        return nullptr;
    }
    LISP_Object *sym, *value;
    if (code == LISP_SP_SETQ) {
        // The name is held while a call computes the value: that may change the expression.
        // Evaluating an atom cannot.
        LISP_Object* expr = args->link.cdr->data.car;
        bool hold = isPair(expr);
        sym = args->data.car;
        if (hold) {
            addRef(sym);
            announceAssign(I, sym, expr);
        }
        value = evalArg(I, expr);
        pendingAssign.args = nullptr;
        if (!hold)
            addRef(sym);
        if (!value) {
            release(sym);
            return nullptr;
        }
    } else if (!evalTwo(I, args, &sym, &value)) {
        return nullptr;
    }
    LISP_Object* r = assignTake(I, sym, value, code == LISP_SP_DEFINE);
    release(sym);
    return clearReturn(r);
}

// Evaluates statements in order, stopping after no value or a value marked by return.
static LISP_Object* runStatements(LISP_Interpreter* I, LISP_Object* body)
{
    LISP_Object* r = nullptr;
    for (; body != LISP_NIL; body = body->link.cdr) {
        release(r);
        LISP_Object* s = carNow(body);
        r = s ? eval(I, s) : nullptr;
        if (!r || (r->flags & LISP_FLAG_RETURN))
            break;
    }
    return clearReturn(r);
}

static LISP_Object* formProg(LISP_Interpreter* I, LISP_Object* args)
{
    if (!isPair(args)) {
        LISP_Error("Seznam prikazu predanych progu neni seznam!");
        return nullptr;
    }
    LISP_Object* vars = args->data.car;
    LISP_Object* body = args->link.cdr;
    if (listLength(vars) < 0) {
        LISP_Error("Seznam promennych predanych progu neni seznam!");
        return nullptr;
    }
    LISP_Namespace* frame = newNamespace(false, I->current);
    if (!frame)
        return nullptr;
    pushScope(I, frame);
    LISP_Object* r = nullptr;
    bool ok = true;
    for (; vars != LISP_NIL; vars = vars->link.cdr) {
        LISP_Object* v = vars->data.car;
        if (v->type != LISP_SYMBOL) {
            LISP_Error("Promenna progu neni symbol!");
            ok = false;
            break;
        }
        if (!bindName(frame, v->data.text, LISP_NIL)) {
            LISP_Error("Nemuzu pridat symbol!");
            ok = false;
            break;
        }
    }
    if (ok)
        r = runStatements(I, body);
    popScope(I, frame);
    freeNamespace(frame);
    return r;
}

static LISP_Object* formCond(LISP_Interpreter* I, LISP_Object* clauses, LISP_Object** tail)
{
    for (; clauses != LISP_NIL; clauses = clauses->link.cdr) {
        LISP_Object* clause = carNow(clauses);
        if (!clause)
            return nullptr;
        LISP_Object* test = LISP_Car(clause);
        LISP_Object* expr = LISP_Car(LISP_Cdr(clause));
        if (!test || !expr) {
            LISP_Error("Cond musi mit jako parametry usporadane dvojice!");
            return nullptr;
        }
        bool owned;
        LISP_Object* v = operand(I, test, true, &owned);
        if (!v)
            return nullptr;
        bool chosen = v != LISP_NIL;
        drop(v, owned);
        if (chosen) {
            // Read again: the test may have changed the clause.
            *tail = carNow(clause->link.cdr);
            return nullptr;
        }
    }
    return nullptr;
}

static const char* const countMessage[LISP_SP_LAST + 1] = {
    nullptr, nullptr, nullptr,
    "Car musi mit prave jeden parametr!",        // car
    "Cdr musi mit prave jeden parametr!",        // cdr
    "Cons musi mit prave 2 parametry!",          // cons
    nullptr,
    "Atom musi mit prave jeden parametr!",       // atom
    "Eq musi mit prave 2 parametry!",            // eq
    nullptr,
    "Lessp musi mit prave 2 parametry!",         // lessp
    nullptr, nullptr,
    "Quote musi mit prave jeden parametr!",      // quote
    "Plus musi mit prave 2 parametry!",          // plus
    "Minus musi mit prave 2 parametry!",         // minus
    "Times musi mit prave 2 parametry!",         // times
    "Divide musi mit prave 2 parametry!",        // divide
    nullptr,
    "Return musi mit prave jeden paramter!",     // return
    nullptr, nullptr,
    "Not musi mit prave 1 parametr!",            // not
    nullptr, nullptr, nullptr,
    "Eval musi mit prave 1 parametr!",           // eval
    "Modulo musi mit prave 2 parametry!",        // modulo
    nullptr,
    "Typeof musi mit prave jeden argument!",     // typeof
    "Setcar musi mit prave 2 argumenty!",        // setcar
    "Setcdr musi mit prave 2 argumenty!",        // setcdr
};

LISP_Object* lisp::badCount(LISP_Object* head, LISP_Object* args)
{
    if (listLength(args) < 0)
        return nullptr;
    traceForm(head);
    LISP_Error(countMessage[head->data.code]);
    return nullptr;
}

// An atom's value: a variable gives its bound record, a literal a copy, nil and t themselves.
static LISP_Object* evalAtom(LISP_Interpreter* I, LISP_Object* expr)
{
    switch (expr->type) {
    case LISP_SYMBOL:
        return addRef(variable(I, expr));
    case LISP_NUMBER:
        return makeNumber(expr->data.number);
    case LISP_STRING: return LISP_MakeStringN(expr->data.text, LISP_StringLength(expr));
    case LISP_SPECIAL:
        if (expr == LISP_NIL || expr == LISP_T)
            return clearReturn(expr);
        LISP_Error("Vyhodnoceni atomu funkce!");
        return nullptr;
    default:
        return nullptr;
    }
}

LISP_Object* lisp::statementSetq(LISP_Interpreter* I, LISP_Object* expr)
{
    LISP_Object* args = expr->link.cdr;
    if (LISP_TraceEnabled || !twoArgs(args))
        return eval(I, expr);
    if (stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
    if (interruptDue()) [[unlikely]]
        return nullptr;
    if (LISP_Object* r = quickSetq(I, args))
        return r;
    return formAssign(I, LISP_SP_SETQ, args, 2);
}

// Evaluates expr. Forms whose result is the value of another expression (if, cond, progn)
// continue in this frame instead of recursing, so deep script recursion costs fewer native frames.
LISP_Object* lisp::eval(LISP_Interpreter* I, LISP_Object* expr)
{
    bool clearAtEnd = false;  // a progn in tail position clears the return mark of the final value
    int pending = 0;  // loop frames this evaluation entered, ended when it ends
#define RETURN(value)     \
    do {                  \
        result = (value); \
        goto leave;       \
    } while (0)
    LISP_Object* result;
    LISP_Object *head, *args, *a, *b;
    bool ownA;
    int n, code;
    // The loop below stays in this native frame: one check of the room left is enough.
    if (isPair(expr) && stackExhausted()) {
        LISP_Error(msgTooDeep);
        return nullptr;
    }
tail:
    // Every step counts towards the next look at a stop request.
    if (interruptDue()) [[unlikely]]
        RETURN(nullptr);
    if (!isPair(expr)) {
        result = evalAtom(I, expr);
        goto done;
    }
    head = expr->data.car;
    args = expr->link.cdr;
    if (head->type != LISP_SPECIAL) {
        // Calls of one or two arguments are the commonest: their shape is told apart in line.
        n = oneArg(args) ? 1 : twoArgs(args) ? 2 : listLength(args);
        if (n < 0)
            RETURN(nullptr);
        LISP_Object* fn = nullptr;  // a function value looked up through a symbol, owned
        int hops = 0;
        if (head->type == LISP_SYMBOL) {
            LISP_Object* v = variable(I, head);
            if (!v)
                RETURN(nullptr);
            if (isPair(v) && v->data.car == &LISP_SpecialRecords[LISP_SP_LAMBDA]) {
                markSource(v);  // a lambda list made at run time becomes code here
                // The commonest call: a symbol naming a lambda list, held while it runs (the call
                // may assign the name). The call ends this evaluation: lambdas of one or two
                // parameters continue in this loop, others by a tail call when nothing is pending.
                LISP_Object* rest = v->link.cdr;
                LISP_Object* params = isPair(rest) ? rest->data.car : nullptr;
                int N = !params ? 0 : n == 1 ? (oneArg(params) ? 1 : 0) : n == 2 && twoArgs(params) ? 2 : 0;
                if (N && isPair(rest->link.cdr)) [[likely]] {
                    // A lambda list called again runs its body from its analysis.
                    Analysis* analysis = LISP_TraceEnabled ? nullptr : analysisOf(v, prepareNode);
                    uint64_t epoch = codeEpoch;
                    if (N == 1 && pending) {
                        if (LoopFrame* f = frameToTakeOver(I, v, params)) {
                            if (!takeOverLoopFrame(I, f, args, clearAtEnd))
                                RETURN(nullptr);
                            clearAtEnd = false;
                            expr = carNow(rest->link.cdr);
                            if (!expr)
                                RETURN(nullptr);
                            goto body;
                        }
                    }
                    addRef(v);
                    if (!(N == 1 ? enterLoopFrame<1>(I, rest, args, v, clearAtEnd)
                                 : enterLoopFrame<2>(I, rest, args, v, clearAtEnd)))
                        RETURN(nullptr);
                    pending++;
                    clearAtEnd = false;
                    expr = carNow(rest->link.cdr);  // the arguments may have cut the list short
                    if (!expr)
                        RETURN(nullptr);
                body:
                    if (analysis && codeEpoch == epoch && !LISP_TraceEnabled) {
                        result = exec(I, analysis->body, expr, true);
                        goto done;
                    }
                    goto tail;
                }
                if (!pending)
                    return applyLambda(I, rest, args, n, addRef(v), clearAtEnd);
                RETURN(applyLambda(I, rest, args, n, addRef(v), clearAtEnd));
            }
            hops = 1;
            head = fn = addRef(v);
        }
        // A symbol naming a symbol calls that one in turn; names that lead round in a circle
        // would do so for ever, like a recursion without end.
        for (;;) {
            switch (head->type) {
            case LISP_SYMBOL: {
                if (++hops > 100000) {
                    LISP_Error(msgTooDeep);
                    release(fn);
                    RETURN(nullptr);
                }
                LISP_Object* v = variable(I, head);
                if (!v) {
                    release(fn);
                    RETURN(nullptr);
                }
                addRef(v);
                release(fn);
                head = fn = v;
                continue;
            }
            case LISP_BUILTIN:
                result = callBuiltin(I, head, args);
                release(fn);
                goto done;
            case LISP_CONS:
                markSource(head);
                if (head->data.car == &LISP_SpecialRecords[LISP_SP_LAMBDA])
                    RETURN(applyLambda(I, head->link.cdr, args, n, fn, clearAtEnd));
                LISP_Error("Vyhodnocovany seznam neni funkce!");
                release(fn);
                RETURN(nullptr);
            case LISP_SPECIAL:
                break;  // fn is a static record and needs no release
            default:
                LISP_Error("Vyhodnocovany seznam neni funkce!");
                release(fn);
                RETURN(nullptr);
            }
            break;
        }
    }

    // A special form or primitive. The forms of fixed arity check the shape of their argument
    // list in line; any other shape goes to badCount, which tells a list that is not a proper
    // one (no value, silently) from a wrong count.
    code = head->data.code;
    // The forms a body is made of most often are tried before the table of all of them.
    if (code == LISP_SP_IF)
        goto formIf;
    if (code == LISP_SP_PROGN)
        goto formProgn;
    if (code == LISP_SP_SETQ)
        goto formSetq;
    switch (code) {
    case LISP_SP_QUOTE:
        if (!oneArg(args))
            goto badCount;
        traceForm(head);
        result = clearReturn(addRef(args->data.car));
        goto done;
    case LISP_SP_CAR:
    case LISP_SP_CDR:
        if (!oneArg(args))
            goto badCount;
        traceForm(head);
        a = operand(I, args->data.car, true, &ownA);
        if (!a)
            RETURN(nullptr);
        if (isPair(a))
            result = addRef(code == LISP_SP_CAR ? a->data.car : a->link.cdr);
        else
            result = code == LISP_SP_CAR ? LISP_CarRef(a) : LISP_CdrRef(a);
        drop(a, ownA);
        result = clearReturn(result);
        goto done;
    case LISP_SP_CONS:
        if (!twoArgs(args))
            goto badCount;
        traceForm(head);
        if (!evalTwo(I, args, &a, &b))
            RETURN(nullptr);
        result = LISP_ConsTake(a, b);
        goto done;
    case LISP_SP_ATOM:
    case LISP_SP_NOT:
    case LISP_SP_TYPEOF:
        if (!oneArg(args))
            goto badCount;
        traceForm(head);
        a = operand(I, args->data.car, true, &ownA);
        if (!a)
            RETURN(nullptr);
        result = code == LISP_SP_ATOM ? (isPair(a) ? LISP_NIL : LISP_T)
                 : code == LISP_SP_NOT ? (a == LISP_NIL ? LISP_T : LISP_NIL)
                                       : makeNumber(a->type);
        drop(a, ownA);
        goto done;
    case LISP_SP_EQ:
    case LISP_SP_LESSP:
    case LISP_SP_PLUS:
    case LISP_SP_MINUS:
    case LISP_SP_TIMES:
    case LISP_SP_DIVIDE:
    case LISP_SP_MODULO:
        // A first operand that calls a function rules the short way out at once: straight to
        // the general one, as binaryForm would go after trying.
        if (isPair(args) && isPair(args->data.car) && args->data.car->data.car->type != LISP_SPECIAL) {
            if (!clearAtEnd && !pending)
                return binaryGeneral(I, head, args);
            result = binaryGeneral(I, head, args);
            goto done;
        }
        if (!clearAtEnd && !pending)
            return binaryForm(I, head, args);  // a tail call
        result = binaryForm(I, head, args);
        goto done;
    case LISP_SP_AND:
    case LISP_SP_OR:
        n = listLength(args);
        if (n < 0)
            RETURN(nullptr);
        traceForm(head);
        if (code == LISP_SP_AND && n < 2) {
            LISP_Error("And musi mit alespon dva parametry!");
            RETURN(nullptr);
        }
        for (; args != LISP_NIL; args = args->link.cdr) {
            LISP_Object* e = carNow(args);  // an argument before may have cut the list short
            a = e ? operand(I, e, true, &ownA) : nullptr;
            if (!a)
                RETURN(nullptr);
            drop(a, ownA);
            if ((a == LISP_NIL) == (code == LISP_SP_AND)) {
                result = code == LISP_SP_AND ? LISP_NIL : LISP_T;
                goto done;
            }
        }
        result = code == LISP_SP_AND ? LISP_T : LISP_NIL;
        goto done;
    case LISP_SP_IF: {
    formIf:
        LISP_Object* rest;  // what follows the test: (then) or (then else)
        if (!isPair(args) || !isPair(rest = args->link.cdr) ||
            (rest->link.cdr != LISP_NIL && !oneArg(rest->link.cdr))) {
            n = listLength(args);
            if (n < 0)
                RETURN(nullptr);
            traceForm(head);
            LISP_Error("If musi mit 2 nebo 3 parametry!");
            RETURN(nullptr);
        }
        traceForm(head);
        switch (truth(I, args->data.car)) {
        case TEST_NO_VALUE:
            RETURN(nullptr);
        case TEST_TRUE:
            expr = rest->data.car;
            goto tail;
        default:
            break;
        }
        if (rest->link.cdr != LISP_NIL) {
            expr = carNow(rest->link.cdr);  // the test may have cut the list short
            if (!expr)
                RETURN(nullptr);
            goto tail;
        }
        result = LISP_NIL;
        goto done;
    }
    case LISP_SP_COND:
        if (listLength(args) < 0)
            RETURN(nullptr);
        traceForm(head);
        expr = nullptr;
        result = formCond(I, args, &expr);
        if (expr)
            goto tail;
        goto done;
    case LISP_SP_EVAL:
        if (!oneArg(args))
            goto badCount;
        traceForm(head);
        a = evalArg(I, args->data.car);
        if (!a)
            RETURN(nullptr);
        markSource(a);
        result = eval(I, a);
        release(a);
        goto done;
    case LISP_SP_SETQ:
    case LISP_SP_SET:
    case LISP_SP_DEFINE:
    formSetq:
        n = twoArgs(args) ? 2 : listLength(args);
        if (n < 0)
            RETURN(nullptr);
        traceForm(head);
        if (code == LISP_SP_SETQ && n == 2 && (result = quickSetq(I, args)))
            goto done;
        result = formAssign(I, code, args, n);
        goto done;
    case LISP_SP_PROG:
        if (listLength(args) < 0)
            RETURN(nullptr);
        traceForm(head);
        result = formProg(I, args);
        goto done;
    case LISP_SP_PROGN:
    formProgn:
        if (listLength(args) < 0)
            RETURN(nullptr);
        traceForm(head);
        if (args == LISP_NIL)
            RETURN(nullptr);
        while (args->link.cdr != LISP_NIL) {
            a = statement(I, args->data.car);
            if (!a || (a->flags & LISP_FLAG_RETURN))
                RETURN(clearReturn(a));
            release(a);
            if (!isPair(args = args->link.cdr))  // the statement cut the list short
                RETURN(LISP_Car(args));
        }
        clearAtEnd = true;
        expr = args->data.car;
        goto tail;
    case LISP_SP_RETURN:
        if (!oneArg(args))
            goto badCount;
        traceForm(head);
        result = evalArg(I, args->data.car);
        if (result && !setReturnMark(result)) {
            release(result);
            result = nullptr;
        }
        goto done;
    case LISP_SP_SETCAR:
    case LISP_SP_SETCDR:
        if (!twoArgs(args))
            goto badCount;
        traceForm(head);
        if (!evalTwo(I, args, &a, &b))
            RETURN(nullptr);
        result = code == LISP_SP_SETCAR ? LISP_SetCar(a, b) : LISP_SetCdr(a, b);
        clearReturn(addRef(result));
        release(a);
        release(b);
        goto done;
    case LISP_SP_LAMBDA:
        if (listLength(args) >= 0)
            LISP_Error("Lambda nemuze byt vyhodnocovana jako funkce!");
        RETURN(nullptr);
    case LISP_SP_NIL:
    case LISP_SP_T:
        RETURN(nullptr);
    default:  // the unassigned codes
        if (listLength(args) >= 0)
            traceForm(head);
        RETURN(nullptr);
    }
badCount:
    RETURN(badCount(head, args));
done:
    if (clearAtEnd)
        clearReturn(result);
leave:
    return leaveLoopFrames(I, result, pending);
}
#undef RETURN

// ---------------------------------------------------------------- public entry points

LISP_Object* LISP_Eval(LISP_Interpreter* interp, LISP_Object* expr)
{
    if (!interp || !expr)
        return nullptr;
    StackScope scope;
    EvalScope run(interp);
    if (run.stopped())
        return nullptr;
    markSource(expr);
    return eval(interp, expr);
}

LISP_Object* LISP_EvalList(LISP_Interpreter* interp, LISP_Object* list)
{
    if (!interp || !list || list->type != LISP_CONS)
        return nullptr;
    StackScope scope;
    EvalScope run(interp);
    if (run.stopped())
        return nullptr;
    markSource(list);
    return eval(interp, list);
}

bool LISP_RunHook(LISP_Interpreter* interp, const char* name)
{
    LISP_Object* hook = LISP_LookupQuiet(interp, name);
    if (!hook)
        return false;
    LISP_Object* r = LISP_Eval(interp, hook);
    release(hook);
    bool ok = r != nullptr;
    release(r);
    return ok;
}

LISP_Object* LISP_EvalText(LISP_Interpreter* interp, const char* text)
{
    LISP_Object* expr = LISP_ReadText(text);
    if (!expr)
        return nullptr;
    LISP_Object* r = LISP_Eval(interp, expr);
    release(expr);
    return r;
}

