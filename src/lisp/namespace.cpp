// namespace.cpp - namespaces: AVL trees of bindings, lookup along the chain, assignment, interpreters.
#include "lisp/internal.h"

#include <cstdlib>
#include <cstring>
#include <new>

using namespace lisp;

// ---------------------------------------------------------------- pools

// Bindings and namespaces are made and freed on every call; keep the cells for reuse.
template <class T>
struct CellPool {
    struct Cell {
        Cell* next;
    };
    Cell* free = nullptr;
    T* get()
    {
        if (free) {
            Cell* c = free;
            free = c->next;
            return reinterpret_cast<T*>(c);
        }
        return static_cast<T*>(malloc(sizeof(T) > sizeof(Cell) ? sizeof(T) : sizeof(Cell)));
    }
    void put(T* p)
    {
        Cell* c = reinterpret_cast<Cell*>(p);
        c->next = free;
        free = c;
    }
};

static CellPool<LISP_Binding> bindingPool;
static CellPool<LISP_Namespace> namespacePool;

LISP_Namespace* lisp::newNamespace(bool lambdaFrame, LISP_Namespace* outer)
{
    LISP_Namespace* ns = namespacePool.get();
    if (!ns)
        return nullptr;
    ns->root = nullptr;
    ns->lambdaFrame = lambdaFrame;
    ns->outer = outer;
    ns->globalNs = outer ? outer->globalNs : ns;
    return ns;
}

static void freeTree(LISP_Binding* b, LISP_Namespace* ns)
{
    while (b) {
        freeTree(b->left, ns);  // depth is logarithmic
        LISP_Binding* right = b->right;
        Atom* a = atomOf(b->name);
        if (ns->outer)
            a->localBindings--;
        else if (a->globalBinding == b)
            a->globalBinding = nullptr, a->globalNs = nullptr;
        LISP_Release(b->value);
        atomRelease(a);
        bindingPool.put(b);
        b = right;
    }
}

void lisp::freeNamespace(LISP_Namespace* ns)
{
    if (!ns)
        return;
    freeTree(ns->root, ns);
    namespacePool.put(ns);
}

// ---------------------------------------------------------------- AVL insertion

static int compareNames(const char* a, const char* b)
{
    if (a == b)
        return 0;
    return strcmp(a, b);  // bytewise as unsigned characters
}

// Inserts node below *slot; returns true when the subtree got higher. *dup receives an equal node.
static bool insert(LISP_Binding** slot, LISP_Binding* node, LISP_Binding** dup)
{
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
        if (p->balance == 2) {
            p->balance = 1;
            return false;
        }
        if (p->balance == 1) {
            p->balance = 0;
            return true;
        }
        LISP_Binding* l = p->left;  // left subtree two levels higher: rotate
        if (l->balance == 0) {
            p->left = l->right;
            l->right = p;
            p->balance = l->balance = 1;
            *slot = l;
        } else {
            LISP_Binding* lr = l->right;
            l->right = lr->left;
            p->left = lr->right;
            lr->left = l;
            lr->right = p;
            p->balance = lr->balance == 0 ? 2 : 1;
            l->balance = lr->balance == 2 ? 0 : 1;
            lr->balance = 1;
            *slot = lr;
        }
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

static void reportDuplicate(const char* name)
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
    b->name = a->text;
    b->value = value;
    b->balance = 1;
    b->left = b->right = nullptr;
    LISP_Binding* dup = nullptr;
    insert(&ns->root, b, &dup);
    if (dup) {
        bindingPool.put(b);
        reportDuplicate(a->text);
        return nullptr;
    }
    LISP_AddRef(value);
    atomAddRef(a);
    if (ns->outer)
        a->localBindings++;
    else
        a->globalNs = ns, a->globalBinding = b;
    return b;
}

bool lisp::bindName(LISP_Namespace* ns, const char* name, LISP_Object* value)
{
    return bindAtom(ns, atomOf(name), value) != nullptr;
}

// ---------------------------------------------------------------- lookup

static LISP_Binding* findIn(LISP_Namespace* ns, const char* name)
{
    LISP_Binding* b = ns->root;
    while (b) {
        if (b->name == name)
            return b;
        b = strcmp(name, b->name) < 0 ? b->left : b->right;
    }
    return nullptr;
}

// The binding of the atom's name in the chain from ns outward.
static LISP_Binding* findBinding(LISP_Namespace* ns, Atom* a)
{
    if (!a->localBindings) {
        // No scope binds this name: only the global namespace can.
        LISP_Namespace* g = ns->globalNs;
        if (a->globalNs == g)
            return a->globalBinding;
        return findIn(g, a->text);
    }
    for (; ns; ns = ns->outer)
        if (LISP_Binding* b = findIn(ns, a->text))
            return b;
    return nullptr;
}

LISP_Object* lisp::lookupAtom(LISP_Namespace* from, Atom* atom)
{
    LISP_Binding* b = findBinding(from, atom);
    return b ? LISP_AddRef(b->value) : nullptr;
}

LISP_Object* LISP_LookupQuiet(LISP_Interpreter* interp, const char* name)
{
    if (!interp || !name)
        return nullptr;
    Atom* a = findAtom(name, strlen(name));
    return a ? lookupAtom(interp->current, a) : nullptr;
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

LISP_Object* LISP_SetVariable(LISP_Object* symbol, LISP_Object* value, LISP_Namespace* start)
{
    if (!symbol || !value || !start)
        return nullptr;
    if (symbol->type != LISP_SYMBOL) {
        LISP_Error("Prvni parametr funkce setq musi byt symbol!");
        return nullptr;
    }
    Atom* a = atomOf(symbol->data.text);
    if (LISP_Binding* b = findBinding(start, a)) {
        LISP_Object* old = b->value;
        b->value = LISP_AddRef(value);
        LISP_Release(old);
        return LISP_AddRef(value);
    }
    LISP_Namespace* ns = start;
    while (ns->lambdaFrame && ns->outer)
        ns = ns->outer;
    if (!bindAtom(ns, a, value))
        return nullptr;
    return LISP_AddRef(value);
}

// ---------------------------------------------------------------- interpreters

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
    return interp;
}

void LISP_DestroyInterpreter(LISP_Interpreter* interp)
{
    if (!interp)
        return;
    freeNamespace(interp->global);
    delete interp;
}

bool LISP_RegisterBuiltin(LISP_Interpreter* interp, const char* name, LISP_BuiltinFn fn)
{
    if (!interp || !name || !fn)
        return false;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    LISP_Object* rec = LISP_MakeBuiltin(fn);
    Atom* a = internAtom(lower.data(), lower.size());
    if (!rec || !a) {
        LISP_Release(rec);
        if (a)
            atomRelease(a);
        return false;
    }
    bool ok = bindAtom(interp->global, a, rec) != nullptr;
    atomRelease(a);
    LISP_Release(rec);
    return ok;
}
