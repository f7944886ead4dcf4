// SPDX-License-Identifier: GPL-3.0-or-later
// lisp_memory.cpp - runs naive fib(25) and a while loop building and walking a list of 100,000
// elements ten times in one interpreter and checks that the resident memory after the last run
// is no larger than after the second: every run's records are reused. (The first run of a long
// list leaves the record pool and the evaluator's buffers at their working size, a few dozen kB
// more than after it, with the recursive list program as with the loop.) Then it runs a loop that
// replaces a list's tail 10^7 times in one evaluation, (setcdr l (cons i nil)), and checks that
// its records and resident memory at the end are those after the first thousand steps.
#include "lisp/lisp.h"

#include <cstdio>
#include <unistd.h>

// Anonymous resident memory (heap, stack, pools) in kB, from /proc/self/statm: resident pages
// less the file-backed ones, so that code paged in on first use does not count.
static long residentKb()
{
    long pages = 0, resident = 0, shared = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld %ld", &pages, &resident, &shared) != 3)
            resident = shared = 0;
        fclose(f);
    }
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the tail-replacing loop measures while it runs: live records and resident memory.
static size_t loopLive[2];
static long loopResident[2];
static int loopMarks = 0;
static LISP_Object* markLoop(LISP_Interpreter*, LISP_Object*, void*)
{
    if (loopMarks < 2) {
        loopLive[loopMarks] = LISP_LiveObjects();
        loopResident[loopMarks] = residentKb();
    }
    loopMarks++;
    return LISP_MakeNumber(loopMarks);
}

static void toStderr(const char* text)
{
    fprintf(stderr, "%s\n", text);
}

int main()
{
    LISP_ErrorSink = toStderr;
    LISP_Interpreter* interp = LISP_CreateInterpreter();
    LISP_RegisterLibrary(interp);
    LISP_Object* def = LISP_EvalText(interp,
        "(define 'fib '(lambda (n) (if (lessp n 2) n (plus (fib (minus n 1)) (fib (minus n 2))))))");
    LISP_Release(def);

    // Figures are printed at the end, so that the output stream's own buffers do not count.
    long resident[10];
    size_t live[10];
    static const struct {
        const char* text;
        int32_t result;
    } programs[] = {
        {"(fib 25)", 75025},
        {"(prog (l i s) (setq i 0) (setq s 0)"
         " (while (lessp i 100000) (setq l (cons 1 l)) (setq i (plus i 1)))"
         " (while l (setq s (plus s (car l))) (setq l (cdr l))) s)",
         100000},
    };
    for (int run = 0; run < 10; run++) {
        for (const auto& p : programs) {
            LISP_Object* r = LISP_EvalText(interp, p.text);
            if (!r || r->type != LISP_NUMBER || r->data.number != p.result) {
                fprintf(stderr, "%s gave a wrong result\n", p.text);
                return 2;
            }
            LISP_Release(r);
        }
        resident[run] = residentKb();
        live[run] = LISP_LiveObjects();
    }
    LISP_RegisterBuiltin(interp, "bench-mark", markLoop);
    LISP_Object* loop = LISP_EvalText(
        interp,
        "(prog (l i) (setq l (cons 0 nil)) (setq i 0)"
        " (while (lessp i 10000000) (setcdr l (cons i nil)) (if (eq i 1000) (bench-mark) nil) (setq i (plus i 1)))"
        " (bench-mark) (car (cdr l)))");
    bool loopRan = loop && loop->type == LISP_NUMBER && loop->data.number == 9999999 && loopMarks == 2;
    LISP_Release(loop);
    LISP_DestroyInterpreter(interp);
    for (int run = 0; run < 10; run++)
        printf("run %2d: anonymous resident %ld kB, live records %zu\n", run + 1, resident[run], live[run]);
    long second = resident[1], last = resident[9];
    bool same = last <= second && live[9] == live[1];
    printf("%s: anonymous resident memory after the second run %ld kB, after the tenth %ld kB\n",
           same ? "PASS" : "FAIL", second, last);
    bool flat = loopRan && loopLive[1] <= loopLive[0] + 1 && loopResident[1] <= loopResident[0];
    printf("%s: 10^7 steps of (setcdr l (cons i nil)): after 1,000 steps %zu live records, %ld kB;"
           " after the last %zu records, %ld kB\n",
           flat ? "PASS" : "FAIL", loopLive[0], loopResident[0], loopLive[1], loopResident[1]);
    return same && flat ? 0 : 1;
}
