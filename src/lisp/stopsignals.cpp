// SPDX-License-Identifier: GPL-3.0-or-later
// stopsignals.cpp - SIGINT, SIGTERM and a time limit turned into stop requests.
#include "lisp/stopsignals.h"

#include "lisp/lisp.h"

#include <signal.h>
#include <sys/time.h>

#include <cmath>
#include <cstdlib>

// Turns signals into stop requests: the handler stores the signal number in cause and interrupts
// the interpreter, and the host later reads cause for its report and exit status. Only a SIGINT
// can be forgotten, so SIGTERM and the time limit stay on record.
static volatile sig_atomic_t cause = 0;

static void onSignal(int sig)
{
    // The first cause is the one reported: a SIGINT after the time limit does not hide it.
    if (!cause)
        cause = sig;
    LISP_Interrupt();
}

static void handle(int sig, bool restart)
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = restart ? SA_RESTART : 0;
    sigaction(sig, &sa, nullptr);
}

void LISP_StopOnSignals()
{
    handle(SIGINT, true);
    handle(SIGTERM, false);
}

bool LISP_StopAfter(double seconds)
{
    handle(SIGALRM, true);
    itimerval t = {};
    t.it_value.tv_sec = static_cast<time_t>(seconds);
    t.it_value.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
    // An all-zero it_value would disarm the timer, so 0.0000001 s becomes 1 microsecond.
    if (!t.it_value.tv_sec && !t.it_value.tv_usec)
        t.it_value.tv_usec = 1;
    return setitimer(ITIMER_REAL, &t, nullptr) == 0;
}

int LISP_StopCause() { return cause; }

void LISP_ForgetStopCause()
{
    if (cause == SIGINT)
        cause = 0;
}

int LISP_StopStatus()
{
    switch (cause) {
    case 0: return 0;
    case SIGALRM: return 124;
    default: return 128 + cause;
    }
}

bool LISP_ParseTimeout(const char* text, double* seconds)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Written as !(v > 0) so that NaN, which strtod accepts, is refused too; "5s" fails on *end.
    if (*end || !(v > 0) || v > 1e8)
        return false;
    *seconds = v;
    return true;
}
