// SPDX-License-Identifier: GPL-3.0-or-later
// lisptools.cpp - list operations for the host: property-list boxes, string lists, call building.
#include "lisp/internal.h"

#include <cstdarg>
#include <cstring>

using namespace lisp;

// ---------------------------------------------------------------- property-list boxes

LISP_Object* LISP_NewPropList() { return LISP_Cons(LISP_NIL, LISP_NIL); }

// The key of a well-formed entry, or nullptr for an entry that ends the walk.
static const char* entryKey(LISP_Object* entry)
{
    if (!entry || entry->type != LISP_CONS || entry->data.car->type != LISP_STRING)
        return nullptr;
    return entry->data.car->data.text;
}

enum EntryWalk { ENTRY_FOUND, ENTRY_MISSING, ENTRY_MALFORMED };

// Looks for key in the entry list: *at gets the pair holding its entry, *prev the pair before it.
// A malformed entry ends the walk, and so does a list a script closed into a ring (found by
// Brent's method: a marker that jumps to the walk's position at every power of two).
static EntryWalk findEntry(LISP_Object* entries, const char* key, LISP_Object** at, LISP_Object** prev)
{
    *at = *prev = nullptr;
    LISP_Object* marker = entries;
    unsigned steps = 0, leap = 1;
    for (LISP_Object* p = entries; p && p->type == LISP_CONS; p = p->link.cdr) {
        const char* k = entryKey(p->data.car);
        if (!k)
            return ENTRY_MALFORMED;
        if (strcmp(k, key) == 0) {
            *at = p;
            return ENTRY_FOUND;
        }
        *prev = p;
        if (p->link.cdr == marker)
            return ENTRY_MALFORMED;
        if (++steps == leap) {
            marker = p->link.cdr;
            steps = 0;
            leap *= 2;
        }
    }
    return ENTRY_MISSING;
}

LISP_Object* LISP_PropGet(LISP_Object* box, const char* key)
{
    if (!box || !key)
        return nullptr;
    LISP_Object *p, *prev;
    if (findEntry(LISP_Car(box), key, &p, &prev) != ENTRY_FOUND)
        return nullptr;
    LISP_Object* rest = p->data.car->link.cdr;
    if (rest->type != LISP_CONS)
        return nullptr;
    return LISP_AddRef(rest->data.car);
}

bool LISP_PropSet(LISP_Object* box, const char* key, LISP_Object* value)
{
    if (!box || !key || !value || box->type != LISP_CONS)
        return false;
    LISP_Object* entries = box->data.car;
    // A malformed entry before the key makes the set fail rather than hide the entry.
    LISP_Object *p, *prev;
    switch (findEntry(entries, key, &p, &prev)) {
    case ENTRY_MALFORMED:
        return false;
    case ENTRY_FOUND:
        return LISP_SetCar(p->data.car->link.cdr, value) != nullptr;
    case ENTRY_MISSING:
        break;
    }
    LISP_Object* entry = LISP_ConsTake(LISP_MakeString(key), LISP_Cons(value, LISP_NIL));
    LISP_Object* list = entry ? LISP_ConsTake(entry, LISP_AddRef(entries)) : nullptr;
    if (!list)
        return false;
    LISP_SetCar(box, list);
    LISP_Release(list);
    return true;
}

void LISP_PropRemove(LISP_Object* box, const char* key)
{
    if (!box || !key || box->type != LISP_CONS)
        return;
    LISP_Object *p, *prev;
    if (findEntry(box->data.car, key, &p, &prev) != ENTRY_FOUND)
        return;
    LISP_Object* rest = p->link.cdr;
    if (prev)
        LISP_SetCdr(prev, rest);
    else
        LISP_SetCar(box, rest);
}

bool LISP_PropListValid(LISP_Object* box)
{
    if (!LISP_CheckArgCount(box, 1) || LISP_ListLength(box->data.car) < 0)
        return false;
    for (LISP_Object* p = box->data.car; p != LISP_NIL; p = p->link.cdr) {
        LISP_Object* e = p->data.car;
        if (LISP_ListLength(e) != 2 || e->data.car->type != LISP_STRING)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- string lists

LISP_Object* LISP_ListFromStrings(const std::vector<std::string>* strings)
{
    if (!strings)
        return nullptr;
    LISP_Object* list = LISP_NIL;
    for (size_t i = strings->size(); i-- > 0;) {
        const std::string& s = (*strings)[i];
        list = LISP_ConsTake(LISP_MakeStringN(s.data(), strnlen(s.data(), s.size())), list);
        if (!list)
            return nullptr;
    }
    return list;
}

bool LISP_ListToStrings(LISP_Object* list, std::vector<std::string>* strings)
{
    if (!list || !strings || LISP_ListLength(list) < 0)
        return false;
    strings->clear();
    for (LISP_Object* p = list; p != LISP_NIL; p = p->link.cdr) {
        LISP_Object* e = p->data.car;
        strings->push_back(e->type == LISP_STRING ? std::string(e->data.text) : LISP_ToString(e));
    }
    return true;
}

// ---------------------------------------------------------------- call building

LISP_Object* LISP_ListFromArgsReversed(int count, ...)
{
    va_list ap;
    va_start(ap, count);
    LISP_Object* list = LISP_NIL;
    for (int i = 0; i < count; i++) {
        LISP_Object* a = va_arg(ap, LISP_Object*);
        LISP_Object* cell = LISP_Cons(a, list);
        LISP_Release(list);
        list = cell;
        if (!list)
            break;
    }
    va_end(ap);
    return list;
}
