// SPDX-License-Identifier: GPL-3.0-or-later
// cycles.cpp - reclaiming structures that setcar/setcdr made refer to themselves.
//
// Only setcar and setcdr can close a cycle (a new pair can point only at older records). When a
// store closes one, every pair reachable from the stored value is flagged LISP_FLAG_CYCLIC.
// A flagged pair that loses a reference but stays alive may have become unreachable garbage, so
// it is remembered as a candidate. At safe points (the end of the outermost evaluation, read or
// print, and when an interpreter is destroyed) the candidates are examined by trial deletion:
// subtracting the references that come from inside the examined structure leaves exactly the
// references from outside; what has none left is freed at once.
#include "lisp/analysis.h"
#include "lisp/internal.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

using namespace lisp;

namespace {

// Bits of LISP_Object::internal while cycle handling uses it.
enum : uint32_t { BLACK = 0, GRAY = 1, WHITE = 2, COLOR = 3, BUFFERED = 4, INDEX_SHIFT = 3 };

std::vector<LISP_Object*> roots;
std::vector<LISP_Object*> work;
bool collecting = false;

inline uint32_t color(LISP_Object* o) { return o->internal & COLOR; }
inline void setColor(LISP_Object* o, uint32_t c) { o->internal = (o->internal & ~COLOR) | c; }
inline bool counted(LISP_Object* o) { return o && !(o->flags & LISP_FLAG_STATIC); }

// Trial deletion: take away the references from inside the structure.
void markGray(LISP_Object* root)
{
    if (color(root) == GRAY)
        return;
    setColor(root, GRAY);
    work.push_back(root);
    while (!work.empty()) {
        LISP_Object* s = work.back();
        work.pop_back();
        if (s->type != LISP_CONS)
            continue;
        for (LISP_Object* t : {s->data.car, s->link.cdr}) {
            if (!counted(t))
                continue;
            t->count--;
            if (color(t) != GRAY) {
                setColor(t, GRAY);
                work.push_back(t);
            }
        }
    }
}

// Gives back the inside references of a record that is still referenced from outside.
void scanBlack(LISP_Object* root)
{
    setColor(root, BLACK);
    work.push_back(root);
    while (!work.empty()) {
        LISP_Object* s = work.back();
        work.pop_back();
        if (s->type != LISP_CONS)
            continue;
        for (LISP_Object* t : {s->data.car, s->link.cdr}) {
            if (!counted(t))
                continue;
            t->count++;
            if (color(t) != BLACK) {
                setColor(t, BLACK);
                work.push_back(t);
            }
        }
    }
}

void scan(LISP_Object* root)
{
    std::vector<LISP_Object*> stack{root};
    while (!stack.empty()) {
        LISP_Object* s = stack.back();
        stack.pop_back();
        if (color(s) != GRAY)
            continue;
        if (s->count > 0) {
            scanBlack(s);
            continue;
        }
        setColor(s, WHITE);
        if (s->type == LISP_CONS)
            for (LISP_Object* t : {s->data.car, s->link.cdr})
                if (counted(t))
                    stack.push_back(t);
    }
}

void collectWhite(LISP_Object* root, std::vector<LISP_Object*>& garbage)
{
    work.push_back(root);
    while (!work.empty()) {
        LISP_Object* s = work.back();
        work.pop_back();
        if (color(s) != WHITE || (s->internal & BUFFERED))
            continue;
        setColor(s, BLACK);
        garbage.push_back(s);
        if (s->type == LISP_CONS)
            for (LISP_Object* t : {s->data.car, s->link.cdr})
                if (counted(t))
                    work.push_back(t);
    }
}

// Frees a record of the garbage; its references went with the rest of the garbage.
void freeGarbage(LISP_Object* o)
{
    if (o->type == LISP_SYMBOL)
        atomRelease(atomOf(o->data.text));
    else if (o->type == LISP_STRING)
        freeText(o->data.text);
    else if (o->flags & LISP_FLAG_CODE)
        codeEpoch++;  // analysed code freed: its address may come back as another list
    freeRecord(o);
}

}  // namespace

void lisp::possibleRoot(LISP_Object* o)
{
    if (o->internal & BUFFERED)
        return;
    o->internal = (uint32_t(roots.size()) << INDEX_SHIFT) | BUFFERED | color(o);
    roots.push_back(o);
}

void lisp::forgetRoot(LISP_Object* o)
{
    roots[o->internal >> INDEX_SHIFT] = nullptr;
    o->internal = 0;
}

bool lisp::cycleCandidates() { return !roots.empty() && !collecting; }

void lisp::noteStore(LISP_Object* pair, LISP_Object* value)
{
    if (!counted(value) || value->type != LISP_CONS)
        return;
    // Does the stored value lead back to the pair? Visit everything reachable from it once.
    std::vector<LISP_Object*> seen;
    std::vector<LISP_Object*> stack{value};
    bool closes = false;
    while (!stack.empty()) {
        LISP_Object* s = stack.back();
        stack.pop_back();
        if (s->flags & LISP_FLAG_MARK)
            continue;
        s->flags |= LISP_FLAG_MARK;
        seen.push_back(s);
        closes = closes || s == pair;
        for (LISP_Object* t : {s->data.car, s->link.cdr})
            if (counted(t) && t->type == LISP_CONS && !(t->flags & LISP_FLAG_MARK))
                stack.push_back(t);
    }
    for (LISP_Object* s : seen) {
        s->flags &= ~LISP_FLAG_MARK;
        if (closes)
            s->flags |= LISP_FLAG_CYCLIC;
    }
}

void lisp::collectCycles()
{
    if (collecting || roots.empty())
        return;
    collecting = true;
    for (LISP_Object* r : roots)
        if (r)
            markGray(r);
    for (LISP_Object* r : roots)
        if (r)
            scan(r);
    for (LISP_Object* r : roots)
        if (r)
            r->internal &= COLOR;
    std::vector<LISP_Object*> garbage;
    for (LISP_Object* r : roots)
        if (r)
            collectWhite(r, garbage);
    roots.clear();
    for (LISP_Object* g : garbage)
        freeGarbage(g);
    collecting = false;
}

void LISP_CollectCycles() { collectCycles(); }

// A depth-first walk that keeps LISP_FLAG_PATH on the pairs of the current path: reaching one
// of them again closes a cycle. Only pairs flagged cyclic can lie on one, and only shared pairs
// (more than one reference) can be reached twice, so just those are remembered as done.
bool LISP_HasCycle(LISP_Object* obj)
{
    struct Step {
        LISP_Object* pair;
        int next;  // 0: car to visit, 1: cdr to visit, 2: done
    };
    std::vector<Step> path;
    std::unordered_set<LISP_Object*> done;
    bool found = false;
    auto enter = [&](LISP_Object* o) {
        if (!o || o->type != LISP_CONS)
            return;
        if (o->flags & LISP_FLAG_PATH) {
            found = true;
            return;
        }
        if (o->count > 1 && !done.insert(o).second)
            return;
        o->flags |= LISP_FLAG_PATH;
        path.push_back({o, 0});
    };
    enter(obj);
    while (!path.empty() && !found) {
        Step& s = path.back();
        if (s.next == 2) {
            s.pair->flags &= ~LISP_FLAG_PATH;
            path.pop_back();
            continue;
        }
        LISP_Object* child = s.next == 0 ? s.pair->data.car : s.pair->link.cdr;
        s.next++;
        enter(child);
    }
    for (Step& s : path)
        s.pair->flags &= ~LISP_FLAG_PATH;
    return found;
}
