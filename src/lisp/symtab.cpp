// SPDX-License-Identifier: GPL-3.0-or-later
// symtab.cpp - the table of symbol names: one shared, reference-counted text per distinct name.
#include "lisp/internal.h"

#include <cstdlib>
#include <cstring>

using namespace lisp;

namespace {

// Hash table with chained buckets. The bucket count is a power of two, so hash & mask picks the
// bucket without a division.
struct Table {
    Atom** buckets = nullptr;
    uint32_t mask = 0;   // bucket count - 1
    uint32_t count = 0;  // atoms in the table
};

uint32_t hashName(const char* s, size_t n)
{
    // The cast to unsigned char keeps bytes above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed. The product wraps modulo 2^32.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++)
        h = (h ^ (unsigned char)s[i]) * 16777619u;
    return h;
}

Atom* createAtom(Table& t, const char* name, size_t length, uint32_t h);

bool grow(Table& t)
{
    // Doubling from 256 keeps the count a power of two, as the mask requires: 256 buckets with
    // mask 255 become 512 with mask 511.
    uint32_t size = t.buckets ? (t.mask + 1) * 2 : 256;
    Atom** b = static_cast<Atom**>(calloc(size, sizeof(Atom*)));
    // The old buckets are still in place here, so a failed enlargement only leaves longer chains.
    if (!b)
        return false;
    if (t.buckets) {
        for (uint32_t i = 0; i <= t.mask; i++) {
            for (Atom* a = t.buckets[i]; a;) {
                // Taken before a->next is overwritten. Atoms are relinked, not copied, so pointers
                // to them and to their text stay valid.
                Atom* next = a->next;
                a->next = b[a->hash & (size - 1)];
                b[a->hash & (size - 1)] = a;
                a = next;
            }
        }
        free(t.buckets);
    }
    t.buckets = b;
    t.mask = size - 1;
    return true;
}

// The table, created on first use with the special names entered for good.
Table& table()
{
    static Table t;
    if (!t.buckets) {
        grow(t);
        for (int code = 1; code <= LISP_SP_LAST; code++) {
            LISP_Object* rec = LISP_SpecialRecord(code);
            if (!rec)
                continue;
            const char* n = rec->link.name;
            // createAtom is given t because calling table() from it would re-enter this function.
            // Its first reference is never given back here, which keeps the special names in the
            // table.
            Atom* a = createAtom(t, n, strlen(n), hashName(n, strlen(n)));
            if (a)
                a->special = rec;
        }
    }
    return t;
}

Atom* createAtom(Table& t, const char* name, size_t length, uint32_t h)
{
    if (length > 0xFFFFFFF0u)
        return nullptr;
    // Grows at one atom per bucket on average: the 257th atom turns 256 buckets into 512.
    if (t.count >= t.mask + 1)
        grow(t);
    // Header, text and closing NUL share one block, so a single free releases them.
    Atom* a = static_cast<Atom*>(malloc(offsetof(Atom, text) + length + 1));
    if (!a)
        return nullptr;
    a->refs = 1;
    a->hash = h;
    a->length = uint32_t(length);
    a->top = nullptr;
    a->special = nullptr;
    a->globalNs = nullptr;
    a->globalBinding = nullptr;
    memcpy(a->text, name, length);
    a->text[length] = 0;
    // The bucket is chosen only after grow, which may have changed the mask.
    Atom*& head = t.buckets[h & t.mask];
    a->next = head;
    head = a;
    t.count++;
    return a;
}

}  // namespace

// Takes no reference: a caller that keeps the atom must count it itself. The length and memcmp let
// names contain NUL bytes.
Atom* lisp::findAtom(const char* name, size_t length)
{
    Table& t = table();
    uint32_t h = hashName(name, length);
    for (Atom* a = t.buckets[h & t.mask]; a; a = a->next)
        if (a->hash == h && a->length == length && memcmp(a->text, name, length) == 0)
            return a;
    return nullptr;
}

// The caller owns one reference either way, since a new atom starts with refs at 1. Null means the
// name was too long or memory ran out.
Atom* lisp::internAtom(const char* name, size_t length)
{
    Atom* a = findAtom(name, length);
    if (a) {
        a->refs++;
        return a;
    }
    return createAtom(table(), name, length, hashName(name, length));
}

void lisp::atomFree(Atom* a)
{
    Table& t = table();
    // p points at the link that leads to the atom, so the head of a chain needs no special case.
    // The atom must be in the table, as the walk has no end test; refs is not looked at.
    Atom** p = &t.buckets[a->hash & t.mask];
    while (*p != a)
        p = &(*p)->next;
    *p = a->next;
    t.count--;
    free(a);
}
