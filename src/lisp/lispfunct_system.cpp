// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct_system.cpp - system: a command run through the shell, waited for without blocking stops.
#include "lisp/lispfunct.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

// Sleeps a few milliseconds between two looks at the child: short enough for a prompt stop and
// a window that repaints, long enough to cost nothing.
static void nap(long ms)
{
    timespec t{0, ms * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Ends the child's whole process group (a shell pipeline, a command it started): politely first,
// then for sure when it does not go within a quarter of a second.
static void killGroup(pid_t pid)
{
    kill(-pid, SIGTERM);
    int status;
    for (int i = 0; i < 50; i++) {
        if (waitpid(pid, &status, WNOHANG) != 0)
            goto reaped;
        nap(5);
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
reaped:
    kill(-pid, SIGKILL);  // what the shell left behind in its group
}

// Runs `sh -c command` in a process group of its own and waits for it while the evaluator's stop
// checks (and the host's poll hook) keep running. The exit status as the C library's system
// gives it; -1 when the command could not be started or was stopped (*stopped set).
static int runCommand(const char* command, bool* stopped)
{
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return -1;
    // The child gets the default reaction to the signals its parent may catch or ignore.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGALRM, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", command, nullptr};
    pid_t pid;
    int err = posix_spawn(&pid, "/bin/sh", nullptr, &attr, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0)
        return -1;
    int status = -1;
    for (long wait = 1;; wait = wait < 10 ? wait + 1 : 10) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0 && errno != EINTR)
            return -1;
        if (LISP_CheckInterruptNow()) {
            killGroup(pid);
            *stopped = true;
            return -1;
        }
        nap(wait);
    }
}

LISP_Object* LISP_FnSystem(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* command = LISP_StringArg(interp, args, "system");
    if (!command)
        return nullptr;
    // Our buffered output comes before whatever the command writes to the same streams.
    fflush(nullptr);
    bool stopped = false;
    int status = runCommand(command->data.text, &stopped);
    LISP_Release(command);
    if (stopped)
        return nullptr;
    return status == 0 ? LISP_T : LISP_NIL;
}
