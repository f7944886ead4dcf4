// SPDX-License-Identifier: GPL-3.0-or-later
// internal.h - what the interpreter's own files share: record allocation, the symbol table, the stack guard.
#pragma once

#include "lisp/lisp.h"

#include <cstddef>

namespace lisp {

struct Atom;

// Marks a pair that an analysed lambda body relies on (analysis.h); changing or freeing it
// makes the analyses invalid.
constexpr uint32_t LISP_FLAG_CODE = 0x02;

// Marks a pair that may be code: reached by the evaluator as a form, a body, a parameter or
// argument list, or stored into such a pair. Running code stands only on pairs so marked, so a
// list unlinked from an unmarked pair can go at once (releaseUnlinked in object.cpp).
constexpr uint32_t LISP_FLAG_SOURCE = 0x80;
void markSourceSlow(LISP_Object* o);
// Marks everything reachable from o that is not marked yet; o is about to be evaluated or called.
__attribute__((always_inline)) inline void markSource(LISP_Object* o)
{
    if (o->type == LISP_CONS && !(o->flags & LISP_FLAG_SOURCE)) [[unlikely]]
        markSourceSlow(o);
}

// Return marks (returnmarks.cpp). A record that (return x) marked is entered in a log until it is
// freed, so that a stop can clear the marks it left without walking the data. LISP_FLAG_LOGGED
// says a record is entered, the flag bits from markPlaceShift up say where.
constexpr uint32_t LISP_FLAG_LOGGED = 0x40;
constexpr unsigned markPlaceShift = 8;
bool logReturnMark(LISP_Object* o);  // false, memory reported, when there is no room to enter it
void unlogReturnMark(LISP_Object* o);
void clearReturnMarks();  // after a stop: no record keeps a mark, the log is empty
void setMarkLogPlaces(size_t n);  // for tests: fewer places, so that the overflow is reached
// Marks a value of return; false (and the value unmarked) when memory ran out.
inline bool setReturnMark(LISP_Object* o)
{
    if (!(o->flags & (LISP_FLAG_LOGGED | LISP_FLAG_STATIC)) && !logReturnMark(o))
        return false;
    o->flags |= LISP_FLAG_RETURN;
    return true;
}

// Records come from a pool of fixed-size cells (plain malloc in sanitizer builds, so that
// misuse is caught where it happens); the live count backs LISP_LiveObjects.
extern size_t liveRecords;
#if defined(__SANITIZE_ADDRESS__)
#define LISP_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LISP_PLAIN_ALLOC 1
#endif
#endif
#ifdef LISP_PLAIN_ALLOC
LISP_Object* allocRecord();
void freeCell(LISP_Object* obj);
inline LISP_Object* allocRecordQuick() { return allocRecord(); }
#else
// Records live in aligned blocks of 64 KB, each with its own free list. New records come from
// one block until it is full, so a structure built in one go stays close together in memory
// however scattered the records freed before it were; a block whose records are all free again
// hands them out from its first cell on, in address order.
struct PoolBlock {
    LISP_Object* free;   // cells of this block freed while others were in use
    LISP_Object* bump;   // first cell never handed out since the block was last empty
    PoolBlock* nextAvailable;
    uint32_t live;       // cells in use
    bool listed;         // on the list of blocks with free cells
};
constexpr size_t poolBlockBytes = 64 * 1024;
extern PoolBlock* currentBlock;
PoolBlock* nextBlock();  // the current block is full: another one with room, or a new one

inline LISP_Object* blockEnd(PoolBlock* b)
{
    return reinterpret_cast<LISP_Object*>(reinterpret_cast<char*>(b) + poolBlockBytes);
}

inline LISP_Object* allocRecord()
{
    PoolBlock* b = currentBlock;
    if (!b || (!b->free && b->bump == blockEnd(b))) {
        b = nextBlock();
        if (!b)
            return nullptr;
    }
    LISP_Object* o = b->free;
    if (o)
        b->free = static_cast<LISP_Object*>(o->data.ptr);
    else
        o = b->bump++;
    b->live++;
    liveRecords++;
    return o;
}

// allocRecord for the evaluator's short ways, which must not call anything: nullptr when a
// new block would be needed, and the caller takes its general way.
__attribute__((always_inline)) inline LISP_Object* allocRecordQuick()
{
    PoolBlock* b = currentBlock;
    if (!b)
        return nullptr;
    LISP_Object* o = b->free;
    if (o)
        b->free = static_cast<LISP_Object*>(o->data.ptr);
    else if (b->bump != blockEnd(b))
        o = b->bump++;
    else
        return nullptr;
    b->live++;
    liveRecords++;
    return o;
}

void listBlock(PoolBlock* b);

inline void freeCell(LISP_Object* obj)
{
    liveRecords--;
    PoolBlock* b = reinterpret_cast<PoolBlock*>(reinterpret_cast<uintptr_t>(obj) & ~(poolBlockBytes - 1));
    if (--b->live == 0) {
        b->free = nullptr;  // all free: start again from the first cell
        b->bump = reinterpret_cast<LISP_Object*>(b) + 1;
    } else {
        obj->data.ptr = b->free;
        b->free = obj;
    }
    if (!b->listed && b != currentBlock)
        listBlock(b);
}
#endif

// Frees a record's cell; a record entered in the return-mark log leaves it first.
inline void freeRecord(LISP_Object* obj)
{
    if (obj->flags & LISP_FLAG_LOGGED) [[unlikely]]
        unlogReturnMark(obj);
    freeCell(obj);
}

// Frees a record whose count reached zero, and what only it held.
void destroy(LISP_Object* obj);

// A string's text lives in a block of its own that records how many bytes it has room for, so
// that a string only one holder has can be extended in place, its room doubled when it runs out
// (str-cat onto a variable then costs in proportion to what is appended, not to the whole text).
char* allocText(size_t room);  // room for `room` bytes and the final NUL; nullptr without memory
void freeText(char* text);
// Makes room for `length` bytes (and the NUL) in the string's text; false, nothing changed, when
// there is no memory or the length is beyond what positions can count.
bool reserveText(LISP_Object* s, size_t length);
// The longest string literal the reader takes (256 MB; tests lower it).
extern size_t maxStringLiteral;
// Positions are numbers: no string may grow beyond what they count.
constexpr size_t maxStringBytes = INT32_MAX;

// The assignment whose value a setq is computing, set just before it evaluates a value form that
// is a call and cleared after. The next built-in called takes it when that call is the form
// itself (same argument list, same scope in force) and clears it either way.
struct PendingAssign {
    LISP_Object* args;   // the value form's argument list, or nullptr for none pending
    Atom* name;          // the variable assigned
    LISP_Namespace* ns;  // the scope in force when the setq began
};
extern PendingAssign pendingAssign;
// For the built-in being called: the variable its result is about to be stored in when the call
// is a setq's whole value form, else nullptr. Read it on entry, before evaluating anything.
extern Atom* callAssigns;

// Cycle handling (cycles.cpp).
void noteStore(LISP_Object* pair, LISP_Object* value);  // after setcar/setcdr stored value in pair
void possibleRoot(LISP_Object* obj);  // a flagged pair lost a reference and lives on
void forgetRoot(LISP_Object* obj);    // a remembered pair is being freed
bool cycleCandidates();
void collectCycles();
inline bool isRemembered(LISP_Object* o) { return o->internal & 4; }

// LISP_Release for the evaluator's hot path: releaseValue where there surely is a value.
__attribute__((always_inline)) inline void releaseValue(LISP_Object* o)
{
    if (o->flags & LISP_FLAG_STATIC)
        return;
    if (o->count > 1) {
        o->count--;
        if (o->flags & LISP_FLAG_CYCLIC)
            possibleRoot(o);
        return;
    }
    o->count = 0;
    // A number in the return-mark log takes destroy's way, which takes it out of the log.
    if (o->type == LISP_NUMBER && !(o->flags & LISP_FLAG_LOGGED))
        freeCell(o);
    else
        destroy(o);
}
inline void release(LISP_Object* o)
{
    if (o)
        releaseValue(o);
}

inline LISP_Object* addRef(LISP_Object* o)
{
    if (o && !(o->flags & LISP_FLAG_STATIC))
        o->count++;
    return o;
}

// Makes o (when there is one) a fresh record of `type`: count 1, no flags, empty fields.
__attribute__((always_inline)) inline LISP_Object* initRecord(LISP_Object* o, LISP_Type type)
{
    if (o) {
        o->count = 1;
        o->internal = 0;
        o->type = type;
        o->flags = 0;
        o->data.ptr = nullptr;
        o->link.ptr = nullptr;
    }
    return o;
}

// A new record of `type` with count 1 and no flags, or nullptr.
inline LISP_Object* newRecord(LISP_Type type) { return initRecord(allocRecord(), type); }

// Every symbol name lives once in the symbol table. Symbols and bindings point at the
// atom's text, so equal names are equal pointers, and the atom caches where the name is bound.
struct Atom {
    Atom* next;              // bucket chain
    uint32_t refs;           // symbols and bindings using this name
    uint32_t hash;
    uint32_t length;
    LISP_Binding* top;       // innermost binding of this name in a local scope in force, any interpreter
    LISP_Object* special;    // the static record for a special name, else nullptr
    LISP_Namespace* globalNs;      // global namespace holding globalBinding
    LISP_Binding* globalBinding;   // the binding of this name there, or nullptr
    char text[1];
};

inline Atom* atomOf(const char* text)
{
    return reinterpret_cast<Atom*>(const_cast<char*>(text) - offsetof(Atom, text));
}

// A setq is about to evaluate `form`, a pair, for the variable `sym` (pendingAssign).
inline void announceAssign(LISP_Interpreter* I, LISP_Object* sym, LISP_Object* form)
{
    if (sym->type == LISP_SYMBOL)
        pendingAssign = {form->link.cdr, atomOf(sym->data.text), I->current};
}

// The atom of the name (bytes as given, case untouched) with one new reference; nullptr without memory.
Atom* internAtom(const char* name, size_t length);
// The atom of the name if it exists; no reference added.
Atom* findAtom(const char* name, size_t length);
inline void atomAddRef(Atom* a) { a->refs++; }
void atomFree(Atom* a);  // takes an atom nothing uses any more out of the table
inline void atomRelease(Atom* a)
{
    if (--a->refs == 0)
        atomFree(a);
}

// A symbol (or special record) for a name already lower-cased.
LISP_Object* makeSymbolLower(const char* name, size_t length);

inline bool isPair(LISP_Object* o) { return o->type == LISP_CONS; }

// Lists of exactly one and two elements: the argument lists of the fixed-arity forms.
inline bool oneArg(LISP_Object* args) { return isPair(args) && args->link.cdr == LISP_NIL; }
inline bool twoArgs(LISP_Object* args)
{
    return isPair(args) && isPair(args->link.cdr) && args->link.cdr->link.cdr == LISP_NIL;
}

// The primitives of two operands that only look at them: eq, lessp and the arithmetic.
constexpr uint32_t binaryCodes = 1u << LISP_SP_EQ | 1u << LISP_SP_LESSP | 1u << LISP_SP_PLUS |
                                 1u << LISP_SP_MINUS | 1u << LISP_SP_TIMES | 1u << LISP_SP_DIVIDE |
                                 1u << LISP_SP_MODULO;

// List length with the results of LISP_ListLength, found by reading only (no marks written).
int listLengthLong(LISP_Object* obj);
inline int listLength(LISP_Object* obj)
{
    // Argument lists are short: count up to three pairs in line. A chain of at most 64 pairs
    // ending in nil or an atom cannot be circular, so the first 64 need no cycle check either.
    if (obj == LISP_NIL)
        return 0;
    if (!obj || obj->type != LISP_CONS)
        return -1;
    LISP_Object* q = obj->link.cdr;
    if (q == LISP_NIL)
        return 1;
    if (q->type != LISP_CONS)
        return -1;
    q = q->link.cdr;
    if (q == LISP_NIL)
        return 2;
    if (q->type != LISP_CONS)
        return -1;
    q = q->link.cdr;
    if (q == LISP_NIL)
        return 3;
    int n = 3;
    for (;; q = q->link.cdr) {
        if (q == LISP_NIL)
            return n;
        if (q->type != LISP_CONS)
            return -1;
        if (++n > 64)
            return listLengthLong(obj);
    }
}

__attribute__((always_inline)) inline LISP_Object* initNumber(LISP_Object* o, int32_t value)
{
    if (initRecord(o, LISP_NUMBER))
        o->data.number = value;
    return o;
}
__attribute__((always_inline)) inline LISP_Object* makeNumberQuick(int32_t value) { return initNumber(allocRecordQuick(), value); }

inline LISP_Object* makeNumber(int32_t value) { return initNumber(allocRecord(), value); }

// Stack guard (eval_stack.cpp): recursion stops with an error before the native stack runs out.
// The base is the frame where the outermost evaluation (or read, or print) started.
extern char* stackBase;
extern size_t stackLimit;
extern uintptr_t stackFloor;  // lowest address evaluation may reach; 0 outside any evaluation
void beginStack(char* base);  // records the base and the room left below it

// Releases the lists and symbols setcar and setcdr unlinked from code during the evaluation that has just ended.
void releaseUnlinkedLists();

// Frees the chunks of loop frames beyond the first that deep recursion left (eval_frames.cpp);
// called only when no evaluation is under way.
void trimLoopChunks();

// Frees the analyses of lambda bodies (analysis.h) that no evaluation can be using any more.
void dropOldAnalyses();

// (while test s1 ... sn) with args the pair (test s1 ... sn): the loop of the while built-in
// (eval_while.cpp).
LISP_Object* runWhile(LISP_Interpreter* I, LISP_Object* args);

struct StackScope {
    bool outermost;
    StackScope()
    {
        outermost = stackBase == nullptr;
        if (outermost)
            beginStack(static_cast<char*>(__builtin_frame_address(0)));
    }
    ~StackScope()
    {
        if (outermost) {
            stackBase = nullptr;
            stackFloor = 0;
            releaseUnlinkedLists();
            if (cycleCandidates())
                collectCycles();  // nothing is in flight here, so garbage cycles can go
            trimLoopChunks();
            dropOldAnalyses();
        }
    }
};

inline bool stackExhausted()
{
    char here;  // its address tells how deep the native stack is (no frame pointer needed)
    return reinterpret_cast<uintptr_t>(&here) < stackFloor;
}

// Namespaces (namespace.cpp). Every binding sits in its namespace's tree; in addition each
// name's bindings in local scopes in force form a stack (Atom::top, LISP_Binding::shadow), so
// that the innermost binding of a name is found without walking the chain.
LISP_Namespace* newNamespace(bool lambdaFrame, LISP_Namespace* outer);
void freeNamespace(LISP_Namespace* ns);
void pushScope(LISP_Interpreter* interp, LISP_Namespace* ns);  // ns->outer must be interp->current
void popScope(LISP_Interpreter* interp, LISP_Namespace* ns);
// Binds the name (an atom's text) in ns; reports a duplicate and returns false.
bool bindName(LISP_Namespace* ns, const char* name, LISP_Object* value);

// A lambda call's frame lives in the caller's native stack frame, its bindings in an array the
// caller provides (parameters are few, so they are searched in order rather than kept in a tree).
// initFrame prepares ns as a lambda frame outside ns->outer's chain.
inline void initFrame(LISP_Namespace* ns, LISP_Namespace* outer, LISP_Binding* cells)
{
    ns->root = nullptr;
    ns->lambdaFrame = true;
    ns->outer = outer;
    ns->globalNs = outer->globalNs;
    ns->inForce = false;
    ns->params = cells;
    ns->paramCount = 0;
}
void reportDuplicate(const char* name);
// Binds a parameter of the frame in cells[bound], taking over the caller's reference to value; a
// name bound already is reported, value released and false returned.
inline bool bindParam(LISP_Namespace* ns, LISP_Binding* cells, int bound, Atom* a, LISP_Object* value)
{
    for (int i = 0; i < bound; i++) {
        if (cells[i].name == a->text) {  // one atom per name: equal names are equal pointers
            reportDuplicate(a->text);
            release(value);
            return false;
        }
    }
    LISP_Binding* b = &cells[bound];
    b->name = a->text;
    b->value = value;
    b->ns = ns;
    atomAddRef(a);
    return true;
}
// Puts a binding on top of its name's stack of bindings in force, and takes it off again.
inline void linkBinding(LISP_Binding* b)
{
    Atom* a = atomOf(b->name);
    b->shadow = a->top;
    a->top = b;
}
void unlinkDeep(LISP_Binding* b);
inline void unlinkBinding(LISP_Binding* b)
{
    Atom* a = atomOf(b->name);
    if (a->top == b)  // scopes end in the reverse order of their start: normally on top
        a->top = b->shadow;
    else
        unlinkDeep(b);
}
// Interpreters alive. While there is only one, every binding in force and every global binding
// is that interpreter's, and lookups need not ask whose a binding is.
extern int liveInterpreters;

// The binding of the atom's name in the interpreter's chain in force, or nullptr.
LISP_Binding* findBindingSlow(LISP_Interpreter* interp, Atom* atom);
inline LISP_Binding* findBinding(LISP_Interpreter* interp, Atom* a)
{
    LISP_Binding* b = a->top;
    if (liveInterpreters == 1) {
        if (!b)
            b = a->globalBinding;  // not cached when another interpreter bound the name last
        return b ? b : findBindingSlow(interp, a);
    }
    if (b) {
        if (b->ns->globalNs == interp->global)
            return b;  // every local scope in force of this interpreter is in its chain
    } else if (a->globalNs == interp->global) {
        return a->globalBinding;
    }
    return findBindingSlow(interp, a);
}
// findBinding without the slow search: nullptr also when that search would be needed.
__attribute__((always_inline)) inline LISP_Binding* findBindingQuick(LISP_Interpreter* interp, Atom* a)
{
    LISP_Binding* b = a->top;
    if (liveInterpreters == 1)
        return b ? b : a->globalBinding;
    if (b)
        return b->ns->globalNs == interp->global ? b : nullptr;
    return a->globalNs == interp->global ? a->globalBinding : nullptr;
}
// setq/set (global false) and define (global true): takes over the caller's reference to value
// (which must be a value) and returns it with a new reference, or no value.
LISP_Object* assignSlow(LISP_Interpreter* interp, LISP_Object* symbol, LISP_Object* value, bool global);
inline LISP_Object* assignTake(LISP_Interpreter* interp, LISP_Object* symbol, LISP_Object* value, bool global)
{
    if (!global && symbol && symbol->type == LISP_SYMBOL) {
        if (LISP_Binding* b = findBinding(interp, atomOf(symbol->data.text))) {
            LISP_Object* old = b->value;
            b->value = value;
            release(old);
            return addRef(value);
        }
    }
    return assignSlow(interp, symbol, value, global);
}

// Error texts shared between files.
extern const char* const msgTooDeep;

// Interrupt checks (interrupt.cpp). The evaluator counts its steps down and looks at the
// request when the count runs out; once a stop is under way the count stays at zero, so that
// every further step fails too.
extern int pollCountdown;
extern bool interrupting;  // a stop has been noticed and the evaluations are being ended
bool pollInterrupt();      // looks at the request and runs the host's poll hook; true: stop
__attribute__((always_inline)) inline bool interruptDue() { return --pollCountdown < 0 && pollInterrupt(); }

// Marks one evaluation entered from outside the evaluator (the public entry points): runs the
// host's begin and end hooks around the outermost one and ends a stop when that is over.
class EvalScope {
public:
    explicit EvalScope(LISP_Interpreter* interp);
    ~EvalScope();
    bool stopped() const { return stop; }  // the evaluation must not start
private:
    bool stop;
};

}  // namespace lisp
