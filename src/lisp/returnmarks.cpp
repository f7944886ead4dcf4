// SPDX-License-Identifier: GPL-3.0-or-later
// returnmarks.cpp - the log of records that (return x) marked, so that a stop clears the marks it
// left without walking the data the script holds.
//
// A record enters the log when return marks it, and leaves it when it is freed or when the log is
// tidied and its mark has been cleared meanwhile (by the prog the return ended, a setq, ...). Its
// place in the log is kept in the upper bits of its flags, so that leaving costs no search. The
// log is tidied whenever it has doubled since the last time: it holds little more than the records
// marked at the moment, which are few.
#include "lisp/internal.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

using namespace lisp;

namespace {

constexpr uint32_t placeMask = ~uint32_t(0) << markPlaceShift;
constexpr uint32_t overflowPlace = placeMask >> markPlaceShift;  // not in the log but in `overflow`
constexpr size_t firstTidy = 64;

std::vector<LISP_Object*> marks;
std::unordered_set<LISP_Object*> overflow;  // records marked while every place was taken
size_t tidyAt = firstTidy;
size_t places = overflowPlace;  // places of the log; smaller only in tests
size_t lastStopWork = 0;

inline uint32_t placeOf(LISP_Object* o) { return (o->flags & placeMask) >> markPlaceShift; }
inline void setPlace(LISP_Object* o, size_t place)
{
    o->flags = (o->flags & ~placeMask) | LISP_FLAG_LOGGED | (uint32_t(place) << markPlaceShift);
}
inline void forget(LISP_Object* o) { o->flags &= ~(placeMask | LISP_FLAG_LOGGED); }

// Lets go of the records whose mark has been cleared since they were entered.
void tidy()
{
    size_t kept = 0;
    for (LISP_Object* o : marks) {
        if (o->flags & LISP_FLAG_RETURN) {
            setPlace(o, kept);
            marks[kept++] = o;
        } else {
            forget(o);
        }
    }
    marks.resize(kept);
    tidyAt = std::max(firstTidy, 2 * kept);
}

}  // namespace

bool lisp::logReturnMark(LISP_Object* o)
{
    if (marks.size() >= tidyAt)
        tidy();
    try {
        if (marks.size() < places) {
            marks.push_back(o);
            setPlace(o, marks.size() - 1);
        } else {
            overflow.insert(o);
            setPlace(o, overflowPlace);
        }
    } catch (const std::bad_alloc&) {
        LISP_OutOfMemory();
        return false;
    }
    return true;
}

void lisp::unlogReturnMark(LISP_Object* o)
{
    uint32_t place = placeOf(o);
    forget(o);  // the cell may be handed out again: it must not look entered
    if (place == overflowPlace) {
        overflow.erase(o);
        return;
    }
    LISP_Object* last = marks.back();
    marks.pop_back();
    if (last != o) {
        setPlace(last, place);
        marks[place] = last;
    }
}

void lisp::clearReturnMarks()
{
    lastStopWork = marks.size() + overflow.size();
    for (LISP_Object* o : marks)
        o->flags &= ~(placeMask | LISP_FLAG_LOGGED | LISP_FLAG_RETURN);
    for (LISP_Object* o : overflow)
        o->flags &= ~(placeMask | LISP_FLAG_LOGGED | LISP_FLAG_RETURN);
    marks.clear();
    overflow.clear();
    tidyAt = firstTidy;
}

void lisp::setMarkLogPlaces(size_t n) { places = n && n < overflowPlace ? n : overflowPlace; }

size_t LISP_StopMarkWork() { return lastStopWork; }
