// SPDX-License-Identifier: GPL-3.0-or-later
// namespace.cpp - namespaces: AVL trees of bindings, lookup along the chain, assignment, interpreters.
#include "lisp/analysis.h"
#include "lisp/internal.h"

#include <cstdlib>
#include <cstring>
#include <new>

using namespace lisp;

// ---------------------------------------------------------------- pools

// Bindings and namespaces are made and freed on every call; keep the cells for reuse.
template <class T>
struct CellPool {
    // A free cell is reused as its own list link, so the pool needs no memory beyond the cells it
    // holds. The link overwrites the first bytes of the dead object.
    struct Cell {
        Cell* next;
    };
    Cell* free = nullptr;
    // Pops the last cell put back, or mallocs one, big enough for the link even when T is smaller.
    // No constructor runs and old contents remain, so the caller must set every field it relies
    // on. Null means malloc failed.
    T* get()
    {
        if (free) {
            Cell* c = free;
            free = c->next;
            return reinterpret_cast<T*>(c);
        }
        return static_cast<T*>(malloc(sizeof(T) > sizeof(Cell) ? sizeof(T) : sizeof(Cell)));
    }
    // The object must be finished with: its references are dropped by the caller beforehand, as no
    // destructor runs here.
    void put(T* p)
    {
        Cell* c = reinterpret_cast<Cell*>(p);
        c->next = free;
        free = c;
    }
};

static CellPool<LISP_Binding> bindingPool;
static CellPool<LISP_Namespace> namespacePool;

// A namespace without an outer one is its own global; others copy the pointer from outer, so the
// global is reached in one step from any depth.
LISP_Namespace* lisp::newNamespace(bool lambdaFrame, LISP_Namespace* outer)
{
    LISP_Namespace* ns = namespacePool.get();
    if (!ns)
        return nullptr;
    ns->root = nullptr;
    ns->lambdaFrame = lambdaFrame;
    ns->outer = outer;
    ns->globalNs = outer ? outer->globalNs : ns;
    ns->inForce = false;
    ns->params = nullptr;
    ns->paramCount = 0;
    return ns;
}

static inline void link(LISP_Binding* b) { linkBinding(b); }

// Takes a binding off its name's stack when it is not on top.
void lisp::unlinkDeep(LISP_Binding* b)
{
    // Walks pointers to links instead of bindings, so removing the top and removing from the
    // middle are the same store. If b is not on the stack, nothing changes.
    LISP_Binding** p = &atomOf(b->name)->top;
    while (*p && *p != b)
        p = &(*p)->shadow;
    if (*p)
        *p = b->shadow;
}

static inline void unlink(LISP_Binding* b) { unlinkBinding(b); }

// Visits the tree in name order. fn may free the node it gets, so the left side is finished and
// the right pointer read before fn runs.
static inline void forEach(LISP_Binding* b, void (*fn)(LISP_Binding*))
{
    while (b) {
        if (!b->left && !b->right) {  // the usual frame of one or two parameters
            fn(b);
            return;
        }
        forEach(b->left, fn);  // depth is logarithmic
        LISP_Binding* right = b->right;
        fn(b);
        b = right;
    }
}

// Puts the tree's bindings on their names' stacks. From here on bindAtom links new bindings
// itself, because inForce is set; before that it leaves them for this walk.
void lisp::pushScope(LISP_Interpreter* interp, LISP_Namespace* ns)
{
    forEach(ns->root, link);
    ns->inForce = true;
    interp->current = ns;
}

// The bindings must come off the stacks before the namespace is freed or left. The current
// namespace becomes ns->outer, whatever was current before the push.
void lisp::popScope(LISP_Interpreter* interp, LISP_Namespace* ns)
{
    forEach(ns->root, unlink);
    ns->inForce = false;
    interp->current = ns->outer;
}

// The binding's own reference keeps the atom alive, so everything that reads or changes the atom
// comes before atomRelease.
static void freeBinding(LISP_Binding* b)
{
    Atom* a = atomOf(b->name);
    if (b->ns->inForce)
        unlink(b);
    // The atom remembers one global binding only, which may belong to another interpreter by now;
    // clear it only if it is this one.
    if (a->globalBinding == b)
        a->globalBinding = nullptr, a->globalNs = nullptr;
    release(b->value);
    atomRelease(a);
    bindingPool.put(b);
}

void lisp::freeNamespace(LISP_Namespace* ns)
{
    if (!ns)
        return;
    forEach(ns->root, freeBinding);
    namespacePool.put(ns);
}

// ---------------------------------------------------------------- AVL insertion

static int compareNames(const char* a, const char* b)
{
    // Bindings share their atom's text, so the same name is normally the same pointer and needs no
    // byte comparison.
    if (a == b)
        return 0;
    return strcmp(a, b);  // bytewise as unsigned characters
}

// Inserts node below *slot; returns true when the subtree got higher. *dup receives an equal node.
static bool insert(LISP_Binding** slot, LISP_Binding* node, LISP_Binding** dup)
{
    // Balance is 0 when the left side is higher, 1 when both are even and 2 when the right is
    // higher. New nodes start at 1.
    LISP_Binding* p = *slot;
    if (!p) {
        *slot = node;
        return true;
    }
    int cmp = compareNames(node->name, p->name);
    if (cmp == 0) {
        *dup = p;
        return false;
    }
    if (cmp < 0) {
        if (!insert(&p->left, node, dup))
            return false;
        // The right side was higher and the left has caught up: the height is unchanged, so the
        // callers above have nothing to adjust.
        if (p->balance == 2) {
            p->balance = 1;
            return false;
        }
        if (p->balance == 1) {
            p->balance = 0;
            return true;
        }
        LISP_Binding* l = p->left;  // left subtree two levels higher: rotate
        // Single rotation. Inserting c, b, a leaves c with left child b, itself left-high; b moves
        // up with a and c below it, all even.
        if (l->balance == 0) {
            p->left = l->right;
            l->right = p;
            p->balance = l->balance = 1;
            *slot = l;
        } else {
            // Double rotation, for growth on the inner side. Inserting c, a, b lifts b over both,
            // with a on its left and c on its right.
            LISP_Binding* lr = l->right;
            l->right = lr->left;
            p->left = lr->right;
            lr->left = l;
            lr->right = p;
            // p received lr's right subtree and l its left one. If lr was left-high, p got the
            // shorter part and becomes right-high (2); if lr was right-high, l becomes left-high
            // (0). Both must be worked out before lr's balance is reset.
            p->balance = lr->balance == 0 ? 2 : 1;
            l->balance = lr->balance == 2 ? 0 : 1;
            lr->balance = 1;
            *slot = lr;
        }
        // A rotation brings the subtree back to its height before the insertion, so rebalancing
        // stops here.
        return false;
    }
    if (!insert(&p->right, node, dup))
        return false;
    if (p->balance == 0) {
        p->balance = 1;
        return false;
    }
    if (p->balance == 1) {
        p->balance = 2;
        return true;
    }
    // Mirror image of the left case, with 0 and 2 exchanged.
    LISP_Binding* r = p->right;
    if (r->balance == 2) {
        p->right = r->left;
        r->left = p;
        p->balance = r->balance = 1;
        *slot = r;
    } else {
        LISP_Binding* rl = r->left;
        r->left = rl->right;
        p->right = rl->left;
        rl->right = r;
        rl->left = p;
        p->balance = rl->balance == 2 ? 0 : 1;
        r->balance = rl->balance == 0 ? 2 : 1;
        rl->balance = 1;
        *slot = rl;
    }
    return false;
}

void lisp::reportDuplicate(const char* name)
{
    LISP_Error("Pridavany symbol uz existuje!");
    LISP_Error(name);
}

// Binds an atom's name in ns (the binding takes its own reference to the name).
static LISP_Binding* bindAtom(LISP_Namespace* ns, Atom* a, LISP_Object* value)
{
    LISP_Binding* b = bindingPool.get();
    if (!b)
        return nullptr;
    // The name is the atom's own text, not a copy; the reference taken below keeps it valid.
    b->name = a->text;
    b->value = value;
    b->balance = 1;
    b->left = b->right = nullptr;
    b->ns = ns;
    LISP_Binding* dup = nullptr;
    insert(&ns->root, b, &dup);
    // A duplicate leaves the tree untouched. No references have been taken yet, so returning the
    // cell undoes everything.
    if (dup) {
        bindingPool.put(b);
        reportDuplicate(a->text);
        return nullptr;
    }
    LISP_AddRef(value);
    atomAddRef(a);
    // A global binding is remembered in its atom and not put on the stack. A local one is linked
    // now only if its namespace is in force; otherwise pushScope does it.
    if (!ns->outer)
        a->globalNs = ns, a->globalBinding = b;
    else if (ns->inForce)
        link(b);
    return b;
}

// name must be the text of an atom, since atomOf works back from that pointer; an arbitrary C
// string will not do.
bool lisp::bindName(LISP_Namespace* ns, const char* name, LISP_Object* value)
{
    return bindAtom(ns, atomOf(name), value) != nullptr;
}

// ---------------------------------------------------------------- lookup

static LISP_Binding* findIn(LISP_Namespace* ns, const char* name)
{
    // A lambda frame keeps its parameters in an array, scanned in order. Comparing pointers is
    // enough because names are atom texts.
    if (ns->lambdaFrame) {
        for (int i = 0; i < ns->paramCount; i++)
            if (ns->params[i].name == name)
                return &ns->params[i];
        return nullptr;
    }
    LISP_Binding* b = ns->root;
    while (b) {
        if (b->name == name)
            return b;
        // Must order names as compareNames does, or the walk would turn away from where insert put
        // the node.
        b = strcmp(name, b->name) < 0 ? b->left : b->right;
    }
    return nullptr;
}

// The binding in the chain from ns outward, searching each namespace's tree.
static LISP_Binding* findInChain(LISP_Namespace* ns, Atom* a)
{
    for (; ns; ns = ns->outer)
        if (LISP_Binding* b = findIn(ns, a->text))
            return b;
    return nullptr;
}

// With several interpreters the atom may remember another one's binding, so a mismatch falls back
// to searching this global tree.
static LISP_Binding* findGlobal(LISP_Namespace* global, Atom* a)
{
    return a->globalNs == global ? a->globalBinding : findIn(global, a->text);
}

LISP_Binding* lisp::findBindingSlow(LISP_Interpreter* interp, Atom* a)
{
    // An empty stack means no local binding of this name is in force, so the frames can be
    // skipped.
    if (!a->top)
        return findIn(interp->global, a->text);
    return findInChain(interp->current, a);  // another interpreter's scope is in force too
}

// Uses findAtom, so asking for an unknown name creates no atom. The caller owns a reference to the
// result.
LISP_Object* LISP_LookupQuiet(LISP_Interpreter* interp, const char* name)
{
    if (!interp || !name)
        return nullptr;
    Atom* a = findAtom(name, strlen(name));
    LISP_Binding* b = a ? findBinding(interp, a) : nullptr;
    return b ? LISP_AddRef(b->value) : nullptr;
}

LISP_Object* LISP_Lookup(LISP_Interpreter* interp, const char* name)
{
    LISP_Object* v = LISP_LookupQuiet(interp, name);
    if (!v) {
        LISP_Error("Symbol not found!");
        LISP_Error(name ? name : "");
    }
    return v;
}

// ---------------------------------------------------------------- assignment

// Stores value in binding b, or creates the binding in the first namespace from start that is
// not a lambda frame. Takes over the caller's reference to value; returns it with a new one.
static LISP_Object* store(LISP_Binding* b, Atom* a, LISP_Object* value, LISP_Namespace* start)
{
    if (b) {
        // The old value is released only after the new one is in place. Storing the value already
        // held is fine: its count goes from 2 (binding and caller) to 1, then to 2 with the
        // returned reference.
        LISP_Object* old = b->value;
        b->value = value;
        release(old);
        return addRef(value);
    }
    LISP_Namespace* ns = start;
    // Stops at the outermost namespace at the latest, so ns is never null.
    while (ns->lambdaFrame && ns->outer)
        ns = ns->outer;
    bool bound = bindAtom(ns, a, value) != nullptr;  // the binding takes its own reference
    if (!bound) {
        release(value);
        return nullptr;
    }
    return value;
}

static bool checkSymbol(LISP_Object* symbol)
{
    if (symbol->type == LISP_SYMBOL)
        return true;
    LISP_Error("Prvni parametr funkce setq musi byt symbol!");
    return false;
}

// Borrows value, hence the addRef before store, which consumes one. Searches the chain from start,
// whether or not it is in force.
LISP_Object* LISP_SetVariable(LISP_Object* symbol, LISP_Object* value, LISP_Namespace* start)
{
    if (!symbol || !value || !start || !checkSymbol(symbol))
        return nullptr;
    Atom* a = atomOf(symbol->data.text);
    return store(findInChain(start, a), a, addRef(value), start);
}

// Unlike LISP_SetVariable, consumes the reference to value on failure too. With global set, local
// bindings of the name are passed over and stay as they are.
LISP_Object* lisp::assignSlow(LISP_Interpreter* interp, LISP_Object* symbol, LISP_Object* value, bool global)
{
    if (!symbol || !checkSymbol(symbol)) {
        release(value);
        return nullptr;
    }
    Atom* a = atomOf(symbol->data.text);
    if (global)
        return store(findGlobal(interp->global, a), a, value, interp->global);
    return store(findBinding(interp, a), a, value, interp->current);
}

// ---------------------------------------------------------------- interpreters

int lisp::liveInterpreters = 0;

LISP_Interpreter* LISP_CreateInterpreter()
{
    LISP_Interpreter* interp = new (std::nothrow) LISP_Interpreter;
    if (!interp)
        return nullptr;
    interp->global = newNamespace(false, nullptr);
    if (!interp->global) {
        delete interp;
        return nullptr;
    }
    interp->current = interp->global;
    // Analysed code assumes a single interpreter: a second one makes every tree stale.
    if (++liveInterpreters > 1)
        codeEpoch++;
    return interp;
}

void LISP_DestroyInterpreter(LISP_Interpreter* interp)
{
    if (!interp)
        return;
    liveInterpreters--;
    freeNamespace(interp->global);
    delete interp;
    // Comes last, when the globals have dropped their references and cycles that only they held
    // can be collected.
    collectCycles();
}

bool LISP_RegisterBuiltin(LISP_Interpreter* interp, const char* name, LISP_BuiltinFn fn, void* context)
{
    if (!interp || !name || !fn)
        return false;
    // The reader folds A to Z in symbols to lower case, so the name must be folded alike to be
    // found from source text.
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    LISP_Object* rec = LISP_MakeBuiltin(fn, context);
    Atom* a = internAtom(lower.data(), lower.size());
    if (!rec || !a) {
        LISP_Release(rec);
        if (a)
            atomRelease(a);
        return false;
    }
    bool ok = bindAtom(interp->global, a, rec) != nullptr;
    // The binding took its own references, so the local ones go in either case. If the name was
    // already bound, this frees the new record and the earlier binding stays.
    atomRelease(a);
    LISP_Release(rec);
    return ok;
}
