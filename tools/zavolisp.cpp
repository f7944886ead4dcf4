// SPDX-License-Identifier: GPL-3.0-or-later
// zavolisp.cpp - the command-line runner: evaluates Zavolisp scripts with the library functions and
// prints what the editor's console would show (error and trace lines, then the result).
#include "lisp/lisp.h"
#include "lisp/savemessages.h"
#include "lisp/stopsignals.h"
#include "zavolisp_repl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

static const char usage[] =
    "Usage: zavolisp [--timeout SECONDS] FILE     evaluate the first expression of FILE\n"
    "       zavolisp [--timeout SECONDS] -e TEXT  evaluate the first expression of TEXT\n"
    "       zavolisp [--timeout SECONDS]          read and evaluate expressions from standard input\n"
    "                                             until its end\n"
    "       zavolisp --help                       show this help\n"
    "       zavolisp --version                    show the version and licence\n"
    "\n"
    "Every error and trace line (print output included) is written to standard output as it is\n"
    "sent, then the result in the compact printed form, or an empty line when there was none.\n"
    "--timeout SECONDS stops the evaluation after that time (fractions allowed), as Ctrl+C\n"
    "(SIGINT) and SIGTERM do: the message \"Skript byl přerušen!\" and an empty result line.\n"
    "In the interactive loop Ctrl+C ends only the expression being evaluated.\n"
    "Exit status: 0 when the expression gave a value (from standard input: every expression),\n"
    "1 when not, 2 when FILE cannot be opened or the arguments are wrong, 3 when memory ran out\n"
    "(the message \"Nedostatek pameti!\"), 124 when --timeout stopped it, 130 after SIGINT,\n"
    "143 after SIGTERM.\n"
    "Set WOX_DEBUG=1 to copy the error and trace lines to standard error as well.\n";

// Serves as error sink, trace sink and result printer, so all three share one buffer and keep
// their order.
static void consoleLine(const char* text)
{
    fputs(text, stdout);
    fputc('\n', stdout);
}

static LISP_Interpreter* stoppedInterpreter = nullptr;  // left to the system at a stop
static bool ranOutOfMemory = false;  // some expression did: the exit status says so

// Evaluates an expression read by the caller (no value when reading failed) and prints its result
// line; true when there was a value.
static bool evalAndPrint(LISP_Interpreter* interp, LISP_Object* expr)
{
    LISP_Object* result = expr ? LISP_Eval(interp, expr) : nullptr;
    // Ownership of the expression ends here, so callers must not use it after the call.
    LISP_Release(expr);
    if (result) {
        try {
            consoleLine(LISP_ToString(result).c_str());
        } catch (const std::bad_alloc&) {
            // The empty line keeps the rule of one result line per expression; the return value is
            // still true, since a value existed.
            LISP_OutOfMemory();  // no room for the printed form
            consoleLine("");
        }
    } else {
        consoleLine("");
    }
    // The OR makes the flag stick: a later expression that succeeds does not clear it.
    ranOutOfMemory = ranOutOfMemory || LISP_RanOutOfMemory();
    // Output to a pipe or file is normally held in a buffer; flushing lets a reader see each
    // result before the next evaluation starts.
    fflush(stdout);
    bool ok = result != nullptr;
    LISP_Release(result);
    return ok;
}

// Skips white space and comments on `in`; the next character, left unread, or EOF.
static int skipBlank(FILE* in)
{
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = fgetc(in)) != EOF) {
        if (c == '#') {
            while ((c = fgetc(in)) != EOF && c != '\n') {
            }
            // Leaves at once when a comment runs to the end of input, so that the outer loop does
            // not read again past EOF.
            if (c == EOF)
                break;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            // Given "  # note\n(f)", the '(' goes back to the stream and is also returned, so the
            // reader starts on it.
            ungetc(c, in);
            break;
        }
    }
    return c;
}

// Reads and evaluates one expression at a time; input with no expression at all returns true.
static bool interactive(LISP_Interpreter* interp)
{
    bool prompt = isatty(STDIN_FILENO);
    bool allOk = true;
    for (;;) {
        if (prompt) {
            fputs("zavolisp> ", stdout);
            fflush(stdout);
        }
        // The stop is checked after skipBlank, which can wait for input, so one that arrives
        // during the wait ends the loop before another expression is read.
        if (skipBlank(stdin) == EOF || LISP_StopCause())
            break;
        LISP_Object* expr = LISP_ReadFile(stdin);
        if (!expr) {
            // Resynchronise on the next line after text the reader could not take.
            int c;
            while ((c = fgetc(stdin)) != EOF && c != '\n') {
            }
        }
        bool stopped = false;
        // The call stands left of && so that it runs even after an earlier failure; the other way
        // round, one failure would leave all later expressions unevaluated. A null expr goes
        // through too, printing an empty line and making allOk false.
        allOk = ZL_EvalInLoop(interp, evalAndPrint, expr, &stopped) && allOk;
        if (stopped)
            break;
    }
    if (prompt)
        fputc('\n', stdout);
    return allOk;
}

int main(int argc, char** argv)
{
    double timeout = 0;
    const char* text = nullptr;
    const char* path = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
            fputs(usage, stdout);
            return 0;
        }
        if (!strcmp(a, "--version") || !strcmp(a, "-V")) {
            fputs("zavolisp (Wox " WOX_VERSION ")\nLicence: GPL-3.0-or-later (GNU General Public License, version 3 or later)\n"
                  "<https://www.gnu.org/licenses/gpl-3.0.html>\n",
                  stdout);
            return 0;
        }
        if (!strcmp(a, "--timeout")) {
            if (i + 1 >= argc || !LISP_ParseTimeout(argv[i + 1], &timeout)) {
                fprintf(stderr, "zavolisp: --timeout needs a positive number of seconds\n\n%s", usage);
                return 2;
            }
            i++;
        } else if (!strcmp(a, "-e")) {
            if (i + 1 >= argc) {
                fprintf(stderr, "zavolisp: -e needs the TEXT to evaluate\n\n%s", usage);
                return 2;
            }
            text = argv[++i];
        } else if (a[0] == '-' && a[1] != 0) {
            fprintf(stderr, "zavolisp: unknown option %s\n\n%s", a, usage);
            return 2;
        } else if (!path && !text) {
            path = a;
        } else {
            fputs(usage, stderr);
            return 2;
        }
        if (text && path) {
            fputs(usage, stderr);
            return 2;
        }
    }

    // Saves killed in the last run are undone before anything, the script included, is read.
    for (const std::string& line : LISP_FinishInterruptedSaves())
        consoleLine(line.c_str());

    FILE* script = nullptr;
    if (path) {
        script = fopen(path, "r");
        if (!script) {
            fprintf(stderr, "zavolisp: cannot open %s: %s\n", path, strerror(errno));
            return 2;
        }
    }

    LISP_ErrorSink = consoleLine;
    LISP_TraceSink = consoleLine;
    LISP_Interpreter* interp = LISP_CreateInterpreter();
    if (!interp) {
        fputs("zavolisp: out of memory\n", stderr);
        return 2;
    }
    LISP_RegisterLibrary(interp);
    // Ctrl+C, SIGTERM and the time limit stop the evaluation; the handlers only set a flag.
    LISP_StopOnSignals();
    if (timeout > 0 && !LISP_StopAfter(timeout)) {
        fputs("zavolisp: cannot set the time limit\n", stderr);
        return 2;
    }

    bool ok;
    if (text) {
        ok = evalAndPrint(interp, LISP_ReadText(text));
    } else if (script) {
        script = LISP_Utf8File(script);
        LISP_Object* expr = LISP_ReadFile(script);
        fclose(script);
        ok = evalAndPrint(interp, expr);
    } else {
        ok = isatty(STDIN_FILENO) ? ZL_TerminalLoop(interp, evalAndPrint) : interactive(interp);
    }
    if (int stop = LISP_StopStatus()) {
        // Stopped: the process ends at once. Freeing what the script built, record by record,
        // would keep it running for seconds after a large one; the system takes it back whole.
        // (Kept in a static, it is no leak to a leak checker.)
        stoppedInterpreter = interp;
        return stop;
    }
    LISP_DestroyInterpreter(interp);
    if (ranOutOfMemory)
        return 3;
    return ok ? 0 : 1;
}
