// SPDX-License-Identifier: GPL-3.0-or-later
// object.cpp - LISP records: the static specials, allocation, constructors, reference counting, pair access.
#include "lisp/analysis.h"
#include "lisp/internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lisp;

// The static flag makes reference counting pass these records by, so they are shared freely and
// not freed.
#define SPECIAL_RECORD(c, n) \
    LISP_Object { 0, 0, LISP_SPECIAL, LISP_FLAG_STATIC, {.code = c}, {.name = n} }

// Each record stands at the index equal to its code, which LISP_SpecialRecord relies on; a new
// entry must keep that order.
LISP_Object LISP_SpecialRecords[LISP_SP_LAST + 1] = {
    SPECIAL_RECORD(0, ""),
    SPECIAL_RECORD(1, "nil"),
    SPECIAL_RECORD(2, "t"),
    SPECIAL_RECORD(3, "car"),
    SPECIAL_RECORD(4, "cdr"),
    SPECIAL_RECORD(5, "cons"),
    SPECIAL_RECORD(6, "lambda"),
    SPECIAL_RECORD(7, "atom"),
    SPECIAL_RECORD(8, "eq"),
    SPECIAL_RECORD(9, ""),
    SPECIAL_RECORD(10, "lessp"),
    SPECIAL_RECORD(11, "and"),
    SPECIAL_RECORD(12, "or"),
    SPECIAL_RECORD(13, "quote"),
    SPECIAL_RECORD(14, "plus"),
    SPECIAL_RECORD(15, "minus"),
    SPECIAL_RECORD(16, "times"),
    SPECIAL_RECORD(17, "divide"),
    SPECIAL_RECORD(18, "prog"),
    SPECIAL_RECORD(19, "return"),
    SPECIAL_RECORD(20, "progn"),
    SPECIAL_RECORD(21, "setq"),
    SPECIAL_RECORD(22, "not"),
    SPECIAL_RECORD(23, "define"),
    SPECIAL_RECORD(24, "cond"),
    SPECIAL_RECORD(25, "if"),
    SPECIAL_RECORD(26, "eval"),
    SPECIAL_RECORD(27, "modulo"),
    SPECIAL_RECORD(28, "set"),
    SPECIAL_RECORD(29, "typeof"),
    SPECIAL_RECORD(30, "setcar"),
    SPECIAL_RECORD(31, "setcdr"),
};

LISP_Object* LISP_SpecialRecord(int code)
{
    // Codes 0 and 9 only fill their places in the table and are refused like codes out of range.
    if (code < 1 || code > LISP_SP_LAST || code == 9)
        return nullptr;
    return &LISP_SpecialRecords[code];
}

LISP_Object* LISP_FindSpecial(const char* name)
{
    // The result is a static record, so the caller has no reference to give back. A null or
    // unknown name gives null.
    if (!name)
        return nullptr;
    Atom* a = findAtom(name, strlen(name));
    return a ? a->special : nullptr;
}

// ---------------------------------------------------------------- allocation

size_t lisp::liveRecords = 0;

size_t LISP_LiveObjects() { return liveRecords; }

#ifdef LISP_PLAIN_ALLOC
// Sanitizer builds allocate each record on its own so that misuse is caught where it happens.
LISP_Object* lisp::allocRecord()
{
    LISP_Object* o = static_cast<LISP_Object*>(malloc(sizeof(LISP_Object)));
    if (!o) {
        LISP_OutOfMemory();
        return nullptr;
    }
    liveRecords++;
    return o;
}

void lisp::freeCell(LISP_Object* obj)
{
    liveRecords--;
    free(obj);
}
#else
PoolBlock* lisp::currentBlock = nullptr;
static PoolBlock* availableBlocks = nullptr;

static_assert(sizeof(PoolBlock) <= sizeof(LISP_Object), "the block header takes the first cell");

void lisp::listBlock(PoolBlock* b)
{
    // The block must not be in the list already: pushing the head a second time would make it its
    // own successor.
    b->listed = true;
    b->nextAvailable = availableBlocks;
    availableBlocks = b;
}

// Makes a block with room the current one. Listed blocks are tried first, and each one taken off
// the list may be listed again later; new memory is requested only when none of them has a cell
// left.
PoolBlock* lisp::nextBlock()
{
    while (availableBlocks) {
        PoolBlock* b = availableBlocks;
        availableBlocks = b->nextAvailable;
        b->listed = false;
        // A block has room if it holds freed cells or if bump has not reached the end, which means
        // some cells were never handed out.
        if (b->free || b->bump != blockEnd(b))
            return currentBlock = b;
    }
    // With alignment equal to size, the address of a cell rounded down to a multiple of
    // poolBlockBytes is the address of its block's header.
    void* mem = aligned_alloc(poolBlockBytes, poolBlockBytes);
    if (!mem) {
        LISP_OutOfMemory();
        return nullptr;
    }
    PoolBlock* b = static_cast<PoolBlock*>(mem);
    b->free = nullptr;
    b->bump = static_cast<LISP_Object*>(mem) + 1;  // the header takes the first cell
    b->nextAvailable = nullptr;
    b->live = 0;
    b->listed = false;
    return currentBlock = b;
}
#endif

// ---------------------------------------------------------------- constructors

LISP_Object* LISP_MakeNumber(int32_t value) { return makeNumber(value); }

LISP_Object* LISP_MakeStringN(const char* bytes, size_t length) { return LISP_MakeStringN(bytes, length, nullptr); }

LISP_Object* LISP_MakeStringN(const char* bytes, size_t length, const char* noMemoryMessage)
{
    // Text is C text to every reader of it: a NUL ends it.
    if (const void* nul = memchr(bytes, 0, length))
        length = size_t(static_cast<const char*>(nul) - bytes);
    char* copy = length <= maxStringBytes ? allocText(length) : nullptr;
    if (!copy) {
        LISP_OutOfMemory(noMemoryMessage);
        return nullptr;
    }
    memcpy(copy, bytes, length);
    copy[length] = 0;
    LISP_Object* o = newRecord(LISP_STRING);
    if (!o) {
        freeText(copy);
        return nullptr;
    }
    o->data.text = copy;
    o->link.length = length;
    return o;
}

// The room of a text is kept just before it.
namespace {
struct TextBlock {
    size_t room;
    char text[1];
};
}  // namespace

static TextBlock* blockOf(char* text) { return reinterpret_cast<TextBlock*>(text - offsetof(TextBlock, text)); }

char* lisp::allocText(size_t room)
{
    auto* b = static_cast<TextBlock*>(malloc(offsetof(TextBlock, text) + room + 1));
    if (!b)
        return nullptr;
    b->room = room;
    return b->text;
}

void lisp::freeText(char* text) { free(blockOf(text)); }

bool lisp::reserveText(LISP_Object* s, size_t length)
{
    TextBlock* b = blockOf(s->data.text);
    if (length <= b->room)
        return true;
    if (length > maxStringBytes)
        return false;
    size_t room = std::max(length, std::min(2 * b->room, maxStringBytes));
    auto* grown = static_cast<TextBlock*>(realloc(b, offsetof(TextBlock, text) + room + 1));
    if (!grown)
        return false;
    grown->room = room;
    s->data.text = grown->text;
    return true;
}

LISP_Object* LISP_MakeString(const char* text)
{
    if (!text)
        return nullptr;
    return LISP_MakeStringN(text, strlen(text));
}

LISP_Object* LISP_MakeBuiltin(LISP_BuiltinFn fn, void* context)
{
    LISP_Object* o = newRecord(LISP_BUILTIN);
    if (o) {
        o->data.fn = fn;
        o->link.context = context;
    }
    return o;
}

// The name must already be in lower case. A special's name gives its shared static record; other
// names get a new record each time, but their text pointer is the same, so symbols can be compared
// by it.
LISP_Object* lisp::makeSymbolLower(const char* name, size_t length)
{
    Atom* a = internAtom(name, length);
    if (!a) {
        LISP_OutOfMemory();
        return nullptr;
    }
    if (a->special) {
        atomRelease(a);
        return a->special;
    }
    LISP_Object* o = newRecord(LISP_SYMBOL);
    if (!o) {
        atomRelease(a);
        return nullptr;
    }
    // The reference from internAtom now belongs to the record, and destroy gives it back.
    o->data.text = a->text;
    return o;
}

LISP_Object* LISP_MakeSymbol(const char* name)
{
    if (!name)
        return nullptr;
    // Only ASCII letters are lowered, so the bytes of longer UTF-8 characters stay intact.
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return makeSymbolLower(lower.data(), lower.size());
}

// Adds its own references, so the caller still has to release car and cdr. LISP_ConsTake is the
// variant that takes them over.
LISP_Object* LISP_Cons(LISP_Object* car, LISP_Object* cdr)
{
    if (!car || !cdr)
        return nullptr;
    LISP_Object* o = newRecord(LISP_CONS);
    if (!o)
        return nullptr;
    o->data.car = LISP_AddRef(car);
    o->link.cdr = LISP_AddRef(cdr);
    return o;
}

LISP_Object* LISP_ConsTake(LISP_Object* car, LISP_Object* cdr)
{
    // Both references are used up even on failure, so calls can be nested without checks: a null
    // from an inner constructor releases the other part and comes out as null.
    LISP_Object* o = (car && cdr) ? newRecord(LISP_CONS) : nullptr;
    if (!o) {
        LISP_Release(car);
        LISP_Release(cdr);
        return nullptr;
    }
    o->data.car = car;
    o->link.cdr = cdr;
    return o;
}

// ---------------------------------------------------------------- reference counting

LISP_Object* LISP_AddRef(LISP_Object* obj) { return addRef(obj); }

// Drops one reference; true when it was the last, so the record must be freed.
static inline bool dropRef(LISP_Object* o)
{
    if (!o || (o->flags & LISP_FLAG_STATIC))
        return false;
    // Does the same counting as LISP_Release but leaves the freeing to the caller, which lets
    // destroy work through a structure in its loop.
    if (o->count > 1) {
        o->count--;
        if (o->flags & LISP_FLAG_CYCLIC)
            possibleRoot(o);
        return false;
    }
    o->count = 0;
    return true;
}

// Frees a record whose last reference went, and everything only it held. Long lists and deep
// nesting are freed without recursion: cdr chains in the loop, dying cars on a work stack.
static std::vector<LISP_Object*> pending;

void lisp::destroy(LISP_Object* o)
{
    size_t bottom = pending.size();
    for (;;) {
        if (o->type == LISP_CONS) {
            LISP_Object* car = o->data.car;
            LISP_Object* cdr = o->link.cdr;
            if (isRemembered(o))
                forgetRoot(o);
            if (o->flags & LISP_FLAG_CODE)
                codeEpoch++;  // its address may come back as another list
            freeRecord(o);
            if (dropRef(car)) {
                if (car->type == LISP_CONS)
                    pending.push_back(car);
                else
                    destroy(car);  // atoms free at once, without recursion of their own
            }
            if (dropRef(cdr)) {
                o = cdr;
                continue;
            }
        } else {
            if (o->type == LISP_SYMBOL)
                atomRelease(atomOf(o->data.text));
            else if (o->type == LISP_STRING)
                freeText(o->data.text);
            freeRecord(o);
        }
        if (pending.size() == bottom)
            return;
        o = pending.back();
        pending.pop_back();
    }
}

// Returns the references that remain. Zero also comes back for null and for static records, so it
// does not prove that something was freed.
uint32_t LISP_Release(LISP_Object* obj)
{
    if (!obj || (obj->flags & LISP_FLAG_STATIC))
        return 0;
    if (obj->count > 1) {
        if (obj->flags & LISP_FLAG_CYCLIC)
            possibleRoot(obj);
        return --obj->count;
    }
    obj->count = 0;
    destroy(obj);
    return 0;
}

// ---------------------------------------------------------------- pair access

LISP_Object* LISP_Car(LISP_Object* obj)
{
    // Null usually stands for a failure already reported, so it passes through without a second
    // message. Nil is not a pair and does give the error. The result is borrowed; LISP_CarRef adds
    // a reference.
    if (!obj)
        return nullptr;
    if (obj->type != LISP_CONS) {
        LISP_Error("Car nedostal jako parametr cons!");
        return nullptr;
    }
    return obj->data.car;
}

LISP_Object* LISP_Cdr(LISP_Object* obj)
{
    if (!obj)
        return nullptr;
    if (obj->type != LISP_CONS) {
        LISP_Error("Cdr nedostal jako parametr cons!");
        return nullptr;
    }
    return obj->link.cdr;
}

LISP_Object* LISP_CarRef(LISP_Object* obj) { return LISP_AddRef(LISP_Car(obj)); }
LISP_Object* LISP_CdrRef(LISP_Object* obj) { return LISP_AddRef(LISP_Cdr(obj)); }

// A list or symbol that setcar or setcdr unlinks from code may be what the evaluator is running
// (a script can cut the rest off the progn it stands in, or rename a parameter of the lambda whose
// argument it is computing): while an evaluation is under way, it is kept until the outermost
// evaluation ends. What is unlinked from a pair that was never code goes at once: no running
// code stands on it, so a loop that keeps replacing a list's tail holds no more than the list.
static std::vector<LISP_Object*> unlinkedLists;

static void releaseUnlinked(LISP_Object* pair, LISP_Object* old)
{
    if (stackBase && (pair->flags & LISP_FLAG_SOURCE) && (old->type == LISP_CONS || old->type == LISP_SYMBOL) &&
        !(old->flags & LISP_FLAG_STATIC)) {
        unlinkedLists.push_back(old);
        return;
    }
    LISP_Release(old);
}

void lisp::releaseUnlinkedLists()
{
    while (!unlinkedLists.empty()) {
        std::vector<LISP_Object*> lists;
        // The batch is moved out first, so the loop does not walk a vector that could change under
        // it; the outer loop picks up anything added meanwhile.
        lists.swap(unlinkedLists);
        for (LISP_Object* o : lists)
            LISP_Release(o);
    }
}

// The walk of markSource: cdr chains in a loop, cars on a stack, stopping at pairs marked
// already (so that a structure is walked once, and a circular one ends).
void lisp::markSourceSlow(LISP_Object* o)
{
    static std::vector<LISP_Object*> stack;
    size_t bottom = stack.size();
    for (;;) {
        for (; o->type == LISP_CONS && !(o->flags & LISP_FLAG_SOURCE); o = o->link.cdr) {
            o->flags |= LISP_FLAG_SOURCE;
            LISP_Object* car = o->data.car;
            if (car->type == LISP_CONS && !(car->flags & LISP_FLAG_SOURCE))
                stack.push_back(car);
        }
        if (stack.size() == bottom)
            return;
        o = stack.back();
        stack.pop_back();
    }
}

// Grows with each successful LISP_SetCar or LISP_SetCdr, also when the stored value is the one
// already there, so an unchanged count means no pair was modified through them.
static uint64_t storeCount = 0;

uint64_t LISP_StoreCount() { return storeCount; }

LISP_Object* LISP_SetCar(LISP_Object* pair, LISP_Object* value)
{
    if (!pair || !value || pair->type != LISP_CONS)
        return nullptr;
    LISP_Object* old = pair->data.car;
    pair->data.car = LISP_AddRef(value);
    storeCount++;
    if (pair->flags & LISP_FLAG_CODE)
        codeEpoch++;  // analysed code changed: every analysis is stale
    if (pair->flags & LISP_FLAG_SOURCE)
        markSource(value);  // what is stored into code may be run as code
    releaseUnlinked(pair, old);
    noteStore(pair, value);
    return pair;
}

LISP_Object* LISP_SetCdr(LISP_Object* pair, LISP_Object* value)
{
    if (!pair || !value || pair->type != LISP_CONS)
        return nullptr;
    LISP_Object* old = pair->link.cdr;
    pair->link.cdr = LISP_AddRef(value);
    storeCount++;
    if (pair->flags & LISP_FLAG_CODE)
        codeEpoch++;  // analysed code changed: every analysis is stale
    if (pair->flags & LISP_FLAG_SOURCE)
        markSource(value);  // what is stored into code may be run as code
    releaseUnlinked(pair, old);
    noteStore(pair, value);
    return pair;
}

// ---------------------------------------------------------------- list measures

int LISP_ListLength(LISP_Object* obj)
{
    if (!obj || obj->type != LISP_CONS)
        return obj == LISP_NIL ? 0 : -1;
    int n = 1;
    LISP_Object* q = obj->link.cdr;
    LISP_Object* last = nullptr;  // last record marked
    for (;;) {
        if (q == LISP_NIL)
            break;
        // The first pair starts unmarked, so a ring of two pairs is noticed on the second visit to
        // the other one, after n has reached 3; the count is then replaced by -1.
        if (q->flags & LISP_FLAG_MARK) {
            n = -1;
            break;
        }
        q->flags |= LISP_FLAG_MARK;
        last = q;
        if (q->type != LISP_CONS) {
            n = -1;
            break;
        }
        n++;
        q = q->link.cdr;
    }
    if (last) {
        // Follows the same links up to the last record marked. Stopping there matters: a ring
        // would not end, and an atom in the tail has no cdr to follow.
        for (q = obj->link.cdr;; q = q->link.cdr) {
            q->flags &= ~LISP_FLAG_MARK;
            if (q == last)
                break;
        }
    }
    return n;
}

// Brent's cycle detection: a second pointer parked at doubling distances meets the walking one
// exactly when the chain loops.
int lisp::listLengthLong(LISP_Object* obj)
{
    if (obj == LISP_NIL)
        return 0;
    if (!obj || obj->type != LISP_CONS)
        return -1;
    int n = 1;
    unsigned power = 1, steps = 1;
    LISP_Object* parked = obj;
    for (LISP_Object* q = obj->link.cdr; q != LISP_NIL; q = q->link.cdr) {
        if (q->type != LISP_CONS || q == parked)
            return -1;
        // The marker rests on pairs 1, 2, 4, 8 and so on. In a ring of three it moves to pair 2,
        // then at the fourth step to pair 1, and the walk meets it three steps later. Nothing is
        // written to the records, unlike in LISP_ListLength.
        if (steps == power) {
            parked = q;
            power *= 2;
            steps = 0;
        }
        steps++;
        n++;
    }
    return n;
}

bool LISP_CheckArgCount(LISP_Object* list, int n)
{
    // Follows at most n links, so a ring or a very long list costs no more than a short one. With
    // n = 2, (a b) passes, while (a), (a b c) and (a b . c) fail; with n = 0 only nil passes.
    for (int i = 0; i < n; i++) {
        if (!list || list->type != LISP_CONS)
            return false;
        list = list->link.cdr;
    }
    return list == LISP_NIL;
}
