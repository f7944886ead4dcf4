// SPDX-License-Identifier: GPL-3.0-or-later
// eval_stack.cpp - the stack guard: how far below the outermost evaluation the native stack may
// grow before recursion stops with an error instead of a crash.
#include "lisp/internal.h"

#include <pthread.h>
#include <sys/resource.h>

using namespace lisp;

const char* const lisp::msgTooDeep = "Prilis hluboka rekurze!";

static size_t configuredLimit = 0;
char* lisp::stackBase = nullptr;
size_t lisp::stackLimit = 0;
uintptr_t lisp::stackFloor = 0;

static void setFloor()
{
    uintptr_t base = reinterpret_cast<uintptr_t>(stackBase);
    stackFloor = base > stackLimit ? base - stackLimit : 1;
}

void LISP_SetStackLimit(size_t bytes) { configuredLimit = bytes; }

// Lowest usable address of this thread's stack, found once per thread.
static char* stackLow()
{
    thread_local char* low = nullptr;
    thread_local bool known = false;
    if (!known) {
        known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0)
                low = static_cast<char*>(addr);
            pthread_attr_destroy(&attr);
        }
    }
    return low;
}

void lisp::beginStack(char* base)
{
    stackBase = base;
    if (configuredLimit) {
        stackLimit = configuredLimit;
        setFloor();
        return;
    }
    // The stack limit does not change while we run: ask for it once per thread, not per evaluation.
    thread_local size_t limitRoom = 0;
    if (!limitRoom) {
        limitRoom = 8u << 20;  // assumed when the stack cannot be measured
        struct rlimit rl;
        if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limitRoom = rl.rlim_cur;
    }
    size_t room = limitRoom;
    if (char* low = stackLow(); low && low < base)
        room = size_t(base - low);
    // Keep a margin for the frames between two checks, built-ins, the C library and sanitizers.
    size_t margin = room / 8 > (512u << 10) ? room / 8 : (512u << 10);
    stackLimit = room > 2 * margin ? room - margin : room / 2;
    setFloor();
}
