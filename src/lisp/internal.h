// internal.h - what the interpreter's own files share: record allocation, the symbol table, the stack guard.
#pragma once

#include "lisp/lisp.h"

#include <cstddef>

namespace lisp {

// Records come from a pool of fixed-size cells; the live count backs LISP_LiveObjects.
LISP_Object* allocRecord();
void freeRecord(LISP_Object* obj);

// A new record of `type` with count 1 and no flags, or nullptr.
inline LISP_Object* newRecord(LISP_Type type)
{
    LISP_Object* o = allocRecord();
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

// Every symbol name lives once in the symbol table. Symbols and bindings point at the
// atom's text, so equal names are equal pointers, and the atom caches where the name is bound.
struct Atom {
    Atom* next;              // bucket chain
    uint32_t refs;           // symbols and bindings using this name
    uint32_t hash;
    uint32_t length;
    uint32_t localBindings;  // bindings of this name in non-global namespaces, of any interpreter
    LISP_Object* special;    // the static record for a special name, else nullptr
    LISP_Namespace* globalNs;      // global namespace holding globalBinding
    LISP_Binding* globalBinding;   // the binding of this name there, or nullptr
    char text[1];
};

inline Atom* atomOf(const char* text)
{
    return reinterpret_cast<Atom*>(const_cast<char*>(text) - offsetof(Atom, text));
}

// The atom of the name (bytes as given, case untouched) with one new reference; nullptr without memory.
Atom* internAtom(const char* name, size_t length);
// The atom of the name if it exists; no reference added.
Atom* findAtom(const char* name, size_t length);
inline void atomAddRef(Atom* a) { a->refs++; }
void atomRelease(Atom* a);

// A symbol (or special record) for a name already lower-cased.
LISP_Object* makeSymbolLower(const char* name, size_t length);

// List length without touching flags for short chains; same results as LISP_ListLength.
int listLength(LISP_Object* obj);

// Stack guard: recursion stops with an error before the native stack runs out.
// The base is the frame where the outermost evaluation (or read, or print) started.
extern char* stackBase;
extern size_t stackLimit;
void beginStack(char* base);  // records the base and the room left below it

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
        if (outermost)
            stackBase = nullptr;
    }
};

inline bool stackExhausted()
{
    char* here = static_cast<char*>(__builtin_frame_address(0));
    return stackBase && static_cast<size_t>(stackBase - here) > stackLimit;
}

// Namespaces (namespace.cpp).
LISP_Namespace* newNamespace(bool lambdaFrame, LISP_Namespace* outer);
void freeNamespace(LISP_Namespace* ns);
// Binds the name (an atom's text) in ns; reports a duplicate and returns false.
bool bindName(LISP_Namespace* ns, const char* name, LISP_Object* value);
// Value bound to the symbol's atom in the chain from `from`, new reference; nullptr when unbound.
LISP_Object* lookupAtom(LISP_Namespace* from, Atom* atom);

// Error texts shared between files.
extern const char* const msgTooDeep;

}  // namespace lisp
