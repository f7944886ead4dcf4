// SPDX-License-Identifier: GPL-3.0-or-later
// interrupt.cpp - stopping an evaluation from outside: the request flag, the checks, the host's run hooks.
#include "lisp/internal.h"

#include <atomic>

using namespace lisp;

static_assert(std::atomic<bool>::is_always_lock_free, "the request is set from signal handlers");

static std::atomic<bool> requested{false};
static LISP_RunHooks hooks{};
static int evalDepth = 0;  // evaluations entered through the public entry points, nested

// Steps between two looks at the request: a look costs a function call and the host's poll
// hook, a step a few nanoseconds, so a stop still takes effect within a fraction of a millisecond.
constexpr int pollInterval = 2048;
int lisp::pollCountdown = pollInterval;
bool lisp::interrupting = false;
static unsigned stopCount = 0;
static bool memoryFailed = false;  // this evaluation, or the last one, ran out of memory

unsigned LISP_StopCount() { return stopCount; }

void LISP_Interrupt() { requested.store(true, std::memory_order_relaxed); }

void LISP_ClearInterrupt()
{
    if (!interrupting)
        requested.store(false, std::memory_order_relaxed);
}

bool LISP_InterruptPending() { return interrupting || requested.load(std::memory_order_relaxed); }

void LISP_SetRunHooks(const LISP_RunHooks* h) { hooks = h ? *h : LISP_RunHooks{}; }

bool lisp::pollInterrupt()
{
    if (interrupting) {
        pollCountdown = 0;
        return true;
    }
    pollCountdown = pollInterval;
    if (hooks.poll)
        hooks.poll();
    // Outside any evaluation there is nothing to stop: the request waits for the next one.
    if (!evalDepth || !requested.load(std::memory_order_relaxed))
        return false;
    interrupting = true;
    pollCountdown = 0;
    LISP_Error("Skript byl přerušen!");
    return true;
}

void LISP_OutOfMemory(const char* message)
{
    // An evaluation that goes on after memory ran out would mostly fail again, and report it
    // again: once is enough, and nothing more of it runs.
    if (evalDepth && interrupting)
        return;
    memoryFailed = true;
    LISP_Error(message ? message : "Nedostatek pameti!");
    if (evalDepth) {
        interrupting = true;
        pollCountdown = 0;
    }
}

bool LISP_RanOutOfMemory() { return memoryFailed; }

bool LISP_CheckInterrupt() { return interrupting || interruptDue(); }

bool LISP_CheckInterruptNow() { return pollInterrupt(); }

EvalScope::EvalScope(LISP_Interpreter*) : stop(false)
{
    if (evalDepth++ == 0) {
        memoryFailed = false;
        if (hooks.begin)
            hooks.begin();
    }
    // A stop under way, or a request made before this evaluation began, ends it before it starts.
    stop = interrupting || (requested.load(std::memory_order_relaxed) && pollInterrupt());
}

EvalScope::~EvalScope()
{
    if (--evalDepth)
        return;
    bool stopped = interrupting;
    if (stopped) {
        stopCount++;
        // A stop can leave return marks on records that variables hold (a (return x) whose
        // prog never got to clear it): none outlives the stopped evaluation.
        clearReturnMarks();
        interrupting = false;
        requested.store(false, std::memory_order_relaxed);
        pollCountdown = pollInterval;
    }
    if (hooks.end)
        hooks.end(stopped);
}
