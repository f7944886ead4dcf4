// eval.cpp - the evaluator: expressions, calls, lambda application, the core forms and primitives.
#include "lisp/analysis.h"
#include "lisp/internal.h"

#include <algorithm>
#include <climits>
#include <pthread.h>
#include <sys/resource.h>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

using namespace lisp;

const char* const lisp::msgTooDeep = "Prilis hluboka rekurze!";

static size_t configuredLimit = 0;
char* lisp::stackBase = nullptr;
size_t lisp::stackLimit = 0;
uintptr_t lisp::stackFloor = 0;

static void setFloor()
{
    uintptr_t base = reinterpret_cast<uintptr_t>(stackBase);
    stackFloor = base > stackLimit ? base - stackLimit : 1;
}

void LISP_SetStackLimit(size_t bytes) { configuredLimit = bytes; }

// Lowest usable address of this thread's stack, found once per thread.
static char* stackLow()
{
    thread_local char* low = nullptr;
    thread_local bool known = false;
    if (!known) {
        known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0)
                low = static_cast<char*>(addr);
            pthread_attr_destroy(&attr);
        }
    }
    return low;
}

void lisp::beginStack(char* base)
{
    stackBase = base;
    if (configuredLimit) {
        stackLimit = configuredLimit;
        setFloor();
        return;
    }
    // The stack limit does not change while we run: ask for it once per thread, not per evaluation.
    thread_local size_t limitRoom = 0;
    if (!limitRoom) {
        limitRoom = 8u << 20;  // assumed when the stack cannot be measured
        struct rlimit rl;
        if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limitRoom = rl.rlim_cur;
    }
    size_t room = limitRoom;
    if (char* low = stackLow(); low && low < base)
        room = size_t(base - low);
    // Keep a margin for the frames between two checks, built-ins, the C library and sanitizers.
    size_t margin = room / 8 > (512u << 10) ? room / 8 : (512u << 10);
    stackLimit = room > 2 * margin ? room - margin : room / 2;
    setFloor();
}

static LISP_Object* eval(LISP_Interpreter* I, LISP_Object* expr);

// ---------------------------------------------------------------- helpers

static inline LISP_Object* clearReturn(LISP_Object* v)
{
    if (v)
        v->flags &= ~LISP_FLAG_RETURN;
    return v;
}

static inline void traceName(const char* name)
{
    if (LISP_TraceEnabled)
        LISP_TraceOut(name);
}

static LISP_Object* notFound(const char* name)
{
    LISP_Error("Symbol not found!");
    LISP_Error(name);
    return nullptr;
}

// The record bound to a variable, borrowed, after tracing the name; reports a miss.
static inline LISP_Object* variable(LISP_Interpreter* I, LISP_Object* sym)
{
    LISP_Binding* b = findBinding(I, atomOf(sym->data.text));
    if (!b)
        return notFound(sym->data.text);
    traceName(sym->data.text);
    return b->value;
}

static inline bool isBinary(LISP_Object* head)
{
    return head->type == LISP_SPECIAL && (binaryCodes >> (head->data.code & 31) & 1);
}
static LISP_Object* binaryForm(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args);
static LISP_Object* listForm(LISP_Interpreter* I, LISP_Object* expr);
constexpr uint32_t listCodes = 1u << LISP_SP_CAR | 1u << LISP_SP_CDR | 1u << LISP_SP_CONS;

// eval with the commonest arguments handled in place: variables, number literals, and calls of
// the binary primitives, car, cdr and cons, which have short ways of their own.
__attribute__((always_inline)) static inline LISP_Object* evalArg(LISP_Interpreter* I, LISP_Object* expr)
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
__attribute__((always_inline)) static inline LISP_Object* operand(LISP_Interpreter* I, LISP_Object* expr, bool borrow,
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

static inline void drop(LISP_Object* v, bool owned)
{
    if (owned)
        releaseValue(v);
}

// The element of a code list that the evaluator goes on with once code has run, read then: that
// code may have replaced it (setcar; a number or string replaced is freed at once) or cut the list
// short (setcdr). A list that no longer goes on ends the walk as LISP_Car ends one, with its
// message and no value (nullptr).
static inline LISP_Object* carNow(LISP_Object* list) { return isPair(list) ? list->data.car : LISP_Car(list); }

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

// ---------------------------------------------------------------- lambda application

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

// The frame of a call of N parameters (0: any number up to frameCells), each a function of its own
// so that every call's native frame holds only the cells it needs: deep recursion pays for it.
template <int N>
__attribute__((noinline)) static LISP_Object* runFrame(LISP_Interpreter* I, LISP_Object* lambdaRest,
                                                       LISP_Object* args, int n, LISP_Object* hold, bool clear)
{
    LISP_Binding cells[N ? N : frameCells];
    return bindAndRun<N>(I, lambdaRest, args, n, cells, hold, clear);
}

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

// applyLambda for the other shapes of parameter list, and its errors.
__attribute__((noinline)) static LISP_Object* applyOther(LISP_Interpreter* I, LISP_Object* lambdaRest,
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

// Applies ((p1 ... pn) body) to the argument expressions; nargs is the length of args.
// The frame and its bindings live on the native stack: nothing refers to them after the call.
static LISP_Object* applyLambda(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args, int nargs,
                                LISP_Object* hold = nullptr, bool clear = false)
{
    if (lambdaRest && isPair(lambdaRest)) {
        LISP_Object* params = lambdaRest->data.car;
        if (nargs == 1 && oneArg(params))
            return runFrame<1>(I, lambdaRest, args, 1, hold, clear);
        if (nargs == 2 && twoArgs(params))
            return runFrame<2>(I, lambdaRest, args, 2, hold, clear);
    }
    return applyOther(I, lambdaRest, args, nargs, hold, clear);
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
    return applyLambda(I, lambdaRest, args, nargs);
}

// Calls a built-in. A C++ exception thrown by a host function (memory running out in a string
// or a widget) must not unwind through the evaluator, whose frames hold references and keep the
// namespace chain: it becomes an error of the call, like any other. Evaluations the built-in
// started have ended by then, as each call of a built-in inside them has its own such guard.
__attribute__((noinline)) static LISP_Object* callBuiltin(LISP_Interpreter* I, LISP_BuiltinFn fn, LISP_Object* args)
{
    try {
        return fn(I, args);
    } catch (const std::bad_alloc&) {
        LISP_OutOfMemory();
    } catch (const std::exception& e) {
        LISP_Error(e.what());
    } catch (...) {
        LISP_Error("Neocekavana chyba!");
    }
    return nullptr;
}

// ---------------------------------------------------------------- forms kept out of the main loop

static LISP_Object* formEq(LISP_Object* a, LISP_Object* b)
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
    case LISP_BUILTIN: same = a->data.fn == b->data.fn; break;
    default: break;
    }
    return same ? LISP_T : LISP_NIL;
}

static LISP_Object* formLessp(LISP_Object* a, LISP_Object* b)
{
    if (a->type == LISP_NUMBER && b->type == LISP_NUMBER)
        return a->data.number < b->data.number ? LISP_T : LISP_NIL;
    if (a->type == LISP_STRING && b->type == LISP_STRING)
        return strcmp(a->data.text, b->data.text) < 0 ? LISP_T : LISP_NIL;
    LISP_Error("Lessp musi mit jako parametry 2 cisla nebo 2 retezce!");
    return nullptr;
}

static LISP_Object* formArith(int code, LISP_Object* a, LISP_Object* b)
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
        if (hold)
            addRef(sym);
        value = evalArg(I, expr);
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


// ---------------------------------------------------------------- the evaluator


static inline void traceForm(LISP_Object* special) { traceName(special->link.name); }


// A fixed-arity form whose argument list has another shape: no value, silently for a list that
// is not a proper one, else with the form's count message.
static LISP_Object* badCount(LISP_Object* head, LISP_Object* args)
{
    if (listLength(args) < 0)
        return nullptr;
    traceForm(head);
    LISP_Error(countMessage[head->data.code]);
    return nullptr;
}

// The short way of eq, lessp and the arithmetic: operands that are number literals, variables
// holding numbers (found by the quick lookup) or, a few levels deep, arithmetic forms of such
// operands are worked out as plain integers, without records. It applies only while nothing is
// traced, evaluates nothing that could run a script's code, reports nothing and calls nothing;
// whenever it does not apply (a wrong count, another operand, an error to report) it answers
// false and the general way evaluates the form from the start, which is the same evaluation.
enum QuickResult { QUICK_NO, QUICK_NUMBER, QUICK_TRUE, QUICK_FALSE };

// The car or cdr (by code) of the pair that the one argument, a variable, holds; borrowed.
static inline LISP_Object* quickElement(LISP_Interpreter* I, int code, LISP_Object* args)
{
    if (!oneArg(args) || args->data.car->type != LISP_SYMBOL)
        return nullptr;
    LISP_Binding* b = findBindingQuick(I, atomOf(args->data.car->data.text));
    if (!b || !isPair(b->value))
        return nullptr;
    return code == LISP_SP_CAR ? b->value->data.car : b->value->link.cdr;
}

// The value of a number literal or a variable, owned, for the short ways.
static inline LISP_Object* quickAtom(LISP_Interpreter* I, LISP_Object* expr)
{
    if (expr->type == LISP_NUMBER)
        return makeNumberQuick(expr->data.number);
    if (expr->type == LISP_SYMBOL) {
        LISP_Binding* b = findBindingQuick(I, atomOf(expr->data.text));
        return b ? addRef(b->value) : nullptr;
    }
    return nullptr;
}

// car and cdr of a variable and cons of two number literals or variables take a short way while
// nothing is traced; other calls of them, and errors, the evaluator's general one.
static LISP_Object* listForm(LISP_Interpreter* I, LISP_Object* expr)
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

// The depth (levels of nested forms still allowed) is a template argument, so that the levels
// unroll; `Inline` puts the nested level in line too (for binaryForm, where it is hot), else it is
// a function of its own (for the evaluator's tests and setq, to keep their frames small).
template <int Depth, bool Inline>
__attribute__((always_inline)) static inline QuickResult quickForm(LISP_Interpreter* I, int code, LISP_Object* args,
                                                                     int32_t* value);
__attribute__((always_inline)) static inline QuickResult quickApply(int code, int32_t x, int32_t y, int32_t* value);

template <int Depth>
__attribute__((noinline)) static bool quickNested(LISP_Interpreter* I, LISP_Object* expr, int32_t* value);

// An operand that is itself a call: arithmetic on quick operands, or car or cdr of a variable
// giving a number (an element marked by return takes the general way, which clears the mark).
template <int Depth>
__attribute__((always_inline)) static inline bool quickNestedInline(LISP_Interpreter* I, LISP_Object* expr,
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
static bool quickNested(LISP_Interpreter* I, LISP_Object* expr, int32_t* value)
{
    return quickNestedInline<Depth>(I, expr, value);
}

template <int Depth, bool Inline>
__attribute__((always_inline)) static inline bool quickNumber(LISP_Interpreter* I, LISP_Object* expr, int32_t* value)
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
__attribute__((always_inline)) static inline QuickResult quickForm(LISP_Interpreter* I, int code, LISP_Object* args,
                                                                     int32_t* value)
{
    int32_t x, y;
    if (!twoArgs(args) || !quickNumber<Depth, Inline>(I, args->data.car, &x) ||
        !quickNumber<Depth, Inline>(I, args->link.cdr->data.car, &y))
        return QUICK_NO;
    return quickApply(code, x, y, value);
}

// The form of `code` applied to the numbers x and y, by the rules of quickForm.
__attribute__((always_inline)) static inline QuickResult quickApply(int code, int32_t x, int32_t y, int32_t* value)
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

__attribute__((noinline)) static LISP_Object* binaryGeneral(LISP_Interpreter* I, LISP_Object* head,
                                                            LISP_Object* args);

// The value of a short way's result r: nullptr when there is none (no short way, or no record
// for the number without a new block), and the general way must go on.
__attribute__((always_inline)) static inline LISP_Object* quickValue(QuickResult q, int32_t r)
{
    return q == QUICK_TRUE ? LISP_T : q == QUICK_FALSE ? LISP_NIL : q == QUICK_NUMBER ? makeNumberQuick(r) : nullptr;
}

static inline LISP_Object* binaryFinish(int code, LISP_Object* a, bool ownA, LISP_Object* b, bool ownB);

// eq, lessp and the arithmetic: the short way when it applies, else the general one. In line for
// the arguments of lambda calls; binaryForm is the same out of line.
__attribute__((always_inline)) static inline LISP_Object* binaryFormInline(LISP_Interpreter* I, LISP_Object* head,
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

static LISP_Object* binaryForm(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args)
{
    return binaryFormInline(I, head, args);
}

// A number record that only one holder has and that carries no mark: its holder may change it in
// place instead of replacing it, as no other reference to it exists and nothing can tell.
__attribute__((always_inline)) static inline bool soleNumber(LISP_Object* o)
{
    // count 1 and internal 0, the two neighbours read as one
    static_assert(offsetof(LISP_Object, internal) == offsetof(LISP_Object, count) + 4);
    uint64_t held;
    memcpy(&held, &o->count, sizeof held);
    return held == 1 && o->type == LISP_NUMBER && !o->flags;
}

// Binds the element e to b (a setq of car or cdr of a variable). The element is held before the
// old value goes, which may hold it: (setq p (cdr p)).
static inline LISP_Object* setElement(LISP_Binding* b, LISP_Object* e)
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
__attribute__((always_inline)) static inline LISP_Object* quickSetq(LISP_Interpreter* I, LISP_Object* args)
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

static LISP_Object* binaryGeneral(LISP_Interpreter* I, LISP_Object* head, LISP_Object* args)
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

// eq, lessp or the arithmetic applied to the operands' values, which are let go of.
__attribute__((always_inline)) static inline LISP_Object* binaryFinish(int code, LISP_Object* a, bool ownA, LISP_Object* b, bool ownB)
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

// An atom's value: a variable gives its bound record, a literal a copy, nil and t themselves.
static LISP_Object* evalAtom(LISP_Interpreter* I, LISP_Object* expr)
{
    switch (expr->type) {
    case LISP_SYMBOL:
        return addRef(variable(I, expr));
    case LISP_NUMBER:
        return makeNumber(expr->data.number);
    case LISP_STRING:
        return LISP_MakeString(expr->data.text);
    case LISP_SPECIAL:
        if (expr == LISP_NIL || expr == LISP_T)
            return clearReturn(expr);
        LISP_Error("Vyhodnoceni atomu funkce!");
        return nullptr;
    default:
        return nullptr;
    }
}

enum TestResult { TEST_NO_VALUE, TEST_FALSE, TEST_TRUE };

// What a test's value (nullptr for none) says. Only the address is looked at: the value may
// already have been let go of.
static inline TestResult testOf(const LISP_Object* v)
{
    return !v ? TEST_NO_VALUE : v == LISP_NIL ? TEST_FALSE : TEST_TRUE;
}
// The same for an owned value, which is let go of.
static inline TestResult testOwned(LISP_Object* v)
{
    release(v);
    return testOf(v);
}

// Evaluates a test and tells whether its value is true (not nil), without keeping the value.
__attribute__((always_inline)) static inline TestResult truth(LISP_Interpreter* I, LISP_Object* expr)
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

// A call of a lambda of one or two parameters that ends an evaluation runs in the evaluator's own
// loop: its frame goes on this stack rather than into a native frame of its own, and the
// evaluation continues with the body. The frames are kept in chunks that are never moved (the
// bindings are linked by address) and stay allocated for the next calls. A recursion through
// such calls grows no native stack, so their number has a limit of its own.
//
// A call that ends the body of the frame on top, calling the same lambda list with the same
// parameter name, takes over that frame instead of adding one: its binding is hidden by the new
// one until both end together, so nothing can tell the two apart. The frame then stands for
// several calls (`extra` of them beyond the first), and the limit counts every call it stands for.
struct LoopFrame {
    LISP_Namespace ns;
    LISP_Binding cells[2];
    LISP_Object* hold;  // the function value, held while the call runs
    bool clear;         // the result loses its return mark when the frame ends
    int extra;          // calls taken over by this frame, ended with it
};
constexpr int loopChunkFrames = 128;
constexpr int maxLoopChunks = 800;
constexpr int maxLoopCalls = maxLoopChunks * loopChunkFrames;  // 102,400 calls
// The calls taken over by frames in use (the frames themselves not counted), plus every frame
// of the chunks in use: the most calls those frames could stand for, compared with the limit.
static int loopBound = 0;
struct LoopChunk {
    LoopChunk* prev;
    LoopChunk* next;
    LoopFrame frames[loopChunkFrames];
};
static LoopChunk* loopFirst = nullptr;  // the first chunk, kept once made
static LoopChunk* loopChunk = nullptr;  // the current chunk, nullptr when no frame is in use
static int loopChunks = 0;              // chunks in use, the current one included
static LoopFrame* loopBegin = nullptr;  // the current chunk's frames
static LoopFrame* loopTop = nullptr;    // the first free frame there
static LoopFrame* loopEnd = nullptr;

// The current chunk is full (or none is in use): the next one, made when needed; false
// (reported) when the calls are too deep, or without memory.
__attribute__((noinline)) static bool nextLoopChunk()
{
    if (loopChunks >= maxLoopChunks) {
        LISP_Error(msgTooDeep);
        return false;
    }
    LoopChunk* c = loopChunk ? loopChunk->next : loopFirst;
    if (!c) {
        c = static_cast<LoopChunk*>(malloc(sizeof(LoopChunk)));
        if (!c) {
            LISP_OutOfMemory();
            return false;
        }
        c->prev = loopChunk;
        c->next = nullptr;
        (loopChunk ? loopChunk->next : loopFirst) = c;
        // What does not change from call to call is set once.
        for (LoopFrame& f : c->frames) {
            f.ns.root = nullptr;
            f.ns.lambdaFrame = true;
            f.ns.inForce = false;
            f.ns.params = f.cells;
            f.extra = 0;
        }
    }
    loopChunk = c;
    loopChunks++;
    loopBound += loopChunkFrames;
    loopTop = loopBegin = c->frames;
    loopEnd = c->frames + loopChunkFrames;
    return true;
}

// The frame that was the first of its chunk has ended: back to the previous chunk, which is full.
// The chunk left stays for the next calls (a loop that goes deep again and again would otherwise
// make and free its chunks each time); trimLoopChunks frees what the deepest calls left.
__attribute__((noinline)) static void prevLoopChunk()
{
    loopChunks--;
    loopBound -= loopChunkFrames;
    LoopChunk* left = loopChunk;
    loopChunk = left->prev;
    if (loopChunk) {
        loopBegin = loopChunk->frames;
        loopTop = loopEnd = loopChunk->frames + loopChunkFrames;
    } else {
        loopBegin = loopTop = loopEnd = nullptr;  // the next call takes the first chunk again
    }
}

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

// Whether one more call may start in a loop frame, a new one (`push`, which also makes sure the
// current chunk has room) or one taken over; reports when the calls are too deep.
__attribute__((noinline)) static bool loopRoom(bool push)
{
    int inUse = loopChunk ? (loopChunks - 1) * loopChunkFrames + int(loopTop - loopBegin) : 0;
    int extra = loopBound - loopChunks * loopChunkFrames;
    if (inUse + extra >= maxLoopCalls) {
        LISP_Error(msgTooDeep);
        return false;
    }
    return !push || loopTop != loopEnd || nextLoopChunk();
}

static inline void popLoopFrame()
{
    if (--loopTop == loopBegin) [[unlikely]]
        prevLoopChunk();
}

// Binds the N arguments of the call in a new loop frame and puts it in force; on false (an error
// reported, or no memory) nothing is held, not even `hold`. call, when given, is the call's node,
// found valid in epoch E with nothing run since: its argument nodes evaluate the arguments while
// the epoch stays, and its first parameter is a symbol.
template <int N>
__attribute__((always_inline)) static inline bool enterLoopFrame(LISP_Interpreter* I, LISP_Object* lambdaRest,
                                                                 LISP_Object* args, LISP_Object* hold, bool clear,
                                                                 Node* call = nullptr, uint64_t E = 0)
{
    // Room is sure while every chunk in use could be full; only near the limit is it counted.
    if ((loopTop == loopEnd || loopBound >= maxLoopCalls) && !loopRoom(true))
        [[unlikely]] {
        release(hold);
        return false;
    }
    LoopFrame* f = loopTop++;
    LISP_Object* params = lambdaRest->data.car;
    // The frame takes its bindings before it is in force: arguments are evaluated in the caller's chain.
    int bound = 0;
    for (int i = 0; i < N; i++, params = params->link.cdr, args = args->link.cdr) {
        // Before the first argument nothing has run; a later one finds the lists as the earlier
        // ones left them, perhaps cut short.
        LISP_Object* p = i == 0 ? params->data.car : carNow(params);
        LISP_Object* v = nullptr;
        if (call && i == 0) {
            v = call->kid[0]->eval(I, call->kid[0], E);
        } else if (p) {
            LISP_Object* e;
            if (p->type != LISP_SYMBOL)
                LISP_Error("V seznamu promennych pro lambdu smi byt jen symboly!");
            else if (call && codeEpoch == E)
                v = call->kid[i]->eval(I, call->kid[i], E);
            else if ((e = i == 0 ? args->data.car : carNow(args)))
                v = isPair(e) && isBinary(e->data.car) ? binaryFormInline(I, e->data.car, e->link.cdr) : evalArg(I, e);
        }
        if (!v) [[unlikely]] {
            for (int j = 0; j < bound; j++) {
                release(f->cells[j].value);
                atomRelease(atomOf(f->cells[j].name));
            }
            popLoopFrame();
            release(hold);
            return false;
        }
        if (bindParam(&f->ns, f->cells, bound, atomOf(p->data.text), v))
            bound++;  // else a repeated name was reported; the first binding stays
    }
    f->hold = hold;
    f->clear = clear;
    f->ns.paramCount = bound;
    f->ns.outer = I->current;
    f->ns.globalNs = I->current->globalNs;
    for (int i = 0; i < bound; i++)
        linkBinding(&f->cells[i]);
    f->ns.inForce = true;
    I->current = &f->ns;
    return true;
}

// The loop frame on top when a call of the lambda list fn with the one parameter name can take it
// over: the frame is the evaluation's own (pending), in force with nothing above it, made for a
// call of fn binding that one name. nullptr otherwise.
__attribute__((always_inline)) static inline LoopFrame* frameToTakeOver(LISP_Interpreter* I, LISP_Object* fn,
                                                                        LISP_Object* params)
{
    LoopFrame* f = loopTop - 1;
    if (I->current != &f->ns || f->hold != fn || f->ns.paramCount != 1)
        return nullptr;
    LISP_Object* p = params->data.car;
    return p->type == LISP_SYMBOL && p->data.text == f->cells[0].name ? f : nullptr;
}

// A call of one parameter taken over by frame f: the argument is evaluated as enterLoopFrame
// does (the call counting as in use meanwhile) and replaces the parameter's value. On false
// (an error reported) nothing has changed.
__attribute__((always_inline)) static inline bool takeOverLoopFrame(LISP_Interpreter* I, LoopFrame* f,
                                                                    LISP_Object* args, bool clear,
                                                                    Node* argNode = nullptr, uint64_t E = 0)
{
    // Room is sure while every chunk in use could be full; only near the limit is it counted.
    if (loopBound >= maxLoopCalls && !loopRoom(false)) [[unlikely]]
        return false;
    loopBound++;  // the call counts as in use while its argument is evaluated
    LISP_Object* e = args->data.car;
    LISP_Object* old = f->cells[0].value;
    LISP_Object* v;
    if (argNode && argNode->kind != NODE_QUICK) {
        v = argNode->eval(I, argNode, E);
    } else if (argNode || (isPair(e) && isBinary(e->data.car))) {
        // Quick arithmetic replacing a number only the parameter holds (a loop's counter) is
        // stored in that record: no other reference to it exists, so nothing can tell.
        int32_t r;
        QuickResult q = LISP_TraceEnabled ? QUICK_NO
                        : argNode         ? QuickResult(argNode->quick(I, argNode, &r))
                                          : quickForm<2, true>(I, e->data.car->data.code, e->link.cdr, &r);
        if (q == QUICK_NUMBER && soleNumber(old)) {
            old->data.number = r;
            f->extra++;
            f->clear |= clear;
            return true;
        }
        v = quickValue(q, r);
        if (!v)
            v = binaryGeneral(I, e->data.car, e->link.cdr);
    } else {
        v = evalArg(I, e);
    }
    if (!v) [[unlikely]] {
        loopBound--;
        return false;
    }
    old = f->cells[0].value;  // the argument may have assigned the parameter
    f->cells[0].value = v;
    release(old);
    f->extra++;
    f->clear |= clear;
    return true;
}

// Ends the innermost loop frame after its body gave result. Bound: the bindings the frame is
// known to hold, or -1 to read them from the frame.
template <int Bound = -1>
__attribute__((always_inline)) static inline void leaveLoopFrame(LISP_Interpreter* I, LISP_Object* result)
{
    LoopFrame* f = loopTop - 1;
    int bound = Bound < 0 ? f->ns.paramCount : Bound;
    if (bound == 2)
        unlinkBinding(&f->cells[1]);
    if (bound)
        unlinkBinding(&f->cells[0]);
    f->ns.inForce = false;
    I->current = f->ns.outer;
    if (bound) {
        releaseValue(f->cells[0].value);
        atomRelease(atomOf(f->cells[0].name));
    }
    if (bound == 2) {
        releaseValue(f->cells[1].value);
        atomRelease(atomOf(f->cells[1].name));
    }
    LISP_Object* hold = f->hold;
    bool clear = f->clear;
    if (f->extra) {
        loopBound -= f->extra;
        f->extra = 0;
    }
    popLoopFrame();
    releaseValue(hold);  // every loop frame holds its function
    if (clear)
        clearReturn(result);
}

// Ends the loop frames an evaluation entered, the innermost first, after it gave result.
__attribute__((always_inline)) static inline LISP_Object* leaveLoopFrames(LISP_Interpreter* I, LISP_Object* result,
                                                                          int frames)
{
    for (; frames; frames--)
        leaveLoopFrame(I, result);
    return result;
}

// eval for the statements of a progn: a setq of two arguments, the commonest statement, is
// evaluated here with the same step count, checks and results as the evaluator's own way.
__attribute__((noinline)) static LISP_Object* statementSetq(LISP_Interpreter* I, LISP_Object* expr)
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

__attribute__((always_inline)) static inline LISP_Object* statement(LISP_Interpreter* I, LISP_Object* expr)
{
    if (isPair(expr) && expr->data.car == &LISP_SpecialRecords[LISP_SP_SETQ])
        return statementSetq(I, expr);
    return eval(I, expr);
}

// ---------------------------------------------------------------- analysed lambda bodies
//
// The evaluation of a lambda body from its node tree (analysis.h). Each function below does what
// the evaluator does for the node's form, in the same order, with the same messages, trace lines
// and return marks; it leaves to the evaluator whatever the node does not cover, and goes back to
// it whenever the trace flag is on or the code has changed (codeEpoch is no longer the E in which
// the node was found valid).

static LISP_Object* exec(LISP_Interpreter* I, Node* n, LISP_Object* expr, bool ownsTop);

// The number of a quick operand, by its kind: K 0 a literal, 1 a variable, 2 anything else quick.
template <int K>
__attribute__((always_inline)) static inline bool quickOperand(LISP_Interpreter* I, const Node* k, int32_t* value)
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
__attribute__((always_inline)) static inline int quickIn(LISP_Interpreter* I, const Node* n, int32_t* value)
{
    int32_t x, y;
    if (!quickOperand<S / 3>(I, n->kid[0], &x) || !quickOperand<S % 3>(I, n->kid[1], &y))
        return QUICK_NO;
    return quickApply(C, x, y, value);
}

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
__attribute__((noinline, cold)) static int testQuickSlow(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return testSlow(I, n);
    return testOwned(quickSlow(I, n, E));
}

template <int C, int S>
__attribute__((always_inline)) static inline int testQuickInline(LISP_Interpreter* I, Node* n, uint64_t E)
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
static int testQuick(LISP_Interpreter* I, Node* n, uint64_t E)
{
    return testQuickInline<C, S>(I, n, E);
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
    Analysis* A = analysisOf(fn);
    if (!A || A->params != n->code)
        return nullptr;
    n->cacheFn = fn;
    n->cacheA = A;
    n->cacheEpoch = E;
    n->cacheTest = n->pureHead ? A->pureTest : nullptr;
    return A;
}

// A test node's truth, the commonest tests (a variable against a literal) done in line.
__attribute__((always_inline)) static inline int commonTest(LISP_Interpreter* I, Node* test, uint64_t E)
{
    NodeTest how = test->test;
    return how == testQuick<LISP_SP_LESSP, 3> ? testQuickInline<LISP_SP_LESSP, 3>(I, test, E)
           : how == testQuick<LISP_SP_EQ, 3>  ? testQuickInline<LISP_SP_EQ, 3>(I, test, E)
                                              : how(I, test, E);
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
    if (hold)
        addRef(sym);
    LISP_Object* value = k->eval(I, k, E);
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
static int testSetq(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_TraceEnabled)
        return testSlow(I, n);
    LISP_Object* v = setqStore(I, n, E);
    return testOf(v);
}

// (setq x (op x k)) with k a number literal, a counter's step: quickSetq's in-place store, the
// variable looked up once.
template <int C>
__attribute__((always_inline)) static inline LISP_Object* setqStepInline(const Node* n)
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
template <int C>
static LISP_Object* evalSetqStep(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (LISP_Object* v = setqStepInline<C>(n))
        return addRef(v);
    return evalSetq(I, n, E);
}
// As a test, the step's value is a number: true.
template <int C>
static int testSetqStep(LISP_Interpreter* I, Node* n, uint64_t E)
{
    if (setqStepInline<C>(n))
        return TEST_TRUE;
    return testSetq(I, n, E);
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
static LISP_Object* exec(LISP_Interpreter* I, Node* n, LISP_Object* expr, bool ownsTop)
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

// Evaluates expr. Forms whose result is the value of another expression (if, cond, progn)
// continue in this frame instead of recursing, so deep script recursion costs fewer native frames.
static LISP_Object* eval(LISP_Interpreter* I, LISP_Object* expr)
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
                // The commonest call: a symbol naming a lambda list, held while it runs (the call
                // may assign the name). The call ends this evaluation: lambdas of one or two
                // parameters continue in this loop, others by a tail call when nothing is pending.
                LISP_Object* rest = v->link.cdr;
                LISP_Object* params = isPair(rest) ? rest->data.car : nullptr;
                int N = !params ? 0 : n == 1 ? (oneArg(params) ? 1 : 0) : n == 2 && twoArgs(params) ? 2 : 0;
                if (N && isPair(rest->link.cdr)) [[likely]] {
                    // A lambda list called again runs its body from its analysis.
                    Analysis* analysis = LISP_TraceEnabled ? nullptr : analysisOf(v);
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
                result = callBuiltin(I, head->data.fn, args);
                release(fn);
                goto done;
            case LISP_CONS:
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

// ---------------------------------------------------------------- while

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
            A = loopAnalysisOf(args);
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

// ---------------------------------------------------------------- public entry points

LISP_Object* LISP_Eval(LISP_Interpreter* interp, LISP_Object* expr)
{
    if (!interp || !expr)
        return nullptr;
    StackScope scope;
    EvalScope run(interp);
    if (run.stopped())
        return nullptr;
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
