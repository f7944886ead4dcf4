// zavolisp.cpp - the command-line runner: evaluates Zavolisp scripts with the library functions and
// prints what the editor's console would show (error and trace lines, then the result).
#include "lisp/lisp.h"
#include "zavolisp_repl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

static const char usage[] =
    "Usage: zavolisp FILE       evaluate the first expression of FILE\n"
    "       zavolisp -e TEXT    evaluate the first expression of TEXT\n"
    "       zavolisp            read and evaluate expressions from standard input until its end\n"
    "       zavolisp --help     show this help\n"
    "\n"
    "Every error and trace line (print output included) is written to standard output as it is\n"
    "sent, then the result in the compact printed form, or an empty line when there was none.\n"
    "Exit status: 0 when the expression gave a value (from standard input: every expression),\n"
    "1 when not, 2 when FILE cannot be opened or the arguments are wrong.\n"
    "Set WOX_DEBUG=1 to copy the error and trace lines to standard error as well.\n";

static void consoleLine(const char* text)
{
    fputs(text, stdout);
    fputc('\n', stdout);
}

// Evaluates an expression read by the caller (no value when reading failed) and prints its result
// line; true when there was a value.
static bool evalAndPrint(LISP_Interpreter* interp, LISP_Object* expr)
{
    LISP_Object* result = expr ? LISP_Eval(interp, expr) : nullptr;
    LISP_Release(expr);
    consoleLine(result ? LISP_ToString(result).c_str() : "");
    fflush(stdout);
    bool ok = result != nullptr;
    LISP_Release(result);
    return ok;
}

// Skips white space and comments on `in`; the next character, left unread, or EOF.
static int skipBlank(FILE* in)
{
    int c;
    while ((c = fgetc(in)) != EOF) {
        if (c == '#') {
            while ((c = fgetc(in)) != EOF && c != '\n') {
            }
            if (c == EOF)
                break;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            ungetc(c, in);
            break;
        }
    }
    return c;
}

static bool interactive(LISP_Interpreter* interp)
{
    bool prompt = isatty(STDIN_FILENO);
    bool allOk = true;
    for (;;) {
        if (prompt) {
            fputs("zavolisp> ", stdout);
            fflush(stdout);
        }
        if (skipBlank(stdin) == EOF)
            break;
        LISP_Object* expr = LISP_ReadFile(stdin);
        if (!expr) {
            // Resynchronise on the next line after text the reader could not take.
            int c;
            while ((c = fgetc(stdin)) != EOF && c != '\n') {
            }
        }
        allOk = evalAndPrint(interp, expr) && allOk;
    }
    if (prompt)
        fputc('\n', stdout);
    return allOk;
}

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(usage, stdout);
        return 0;
    }
    bool fromText = argc == 3 && !strcmp(argv[1], "-e");
    if (argc > 2 && !fromText) {
        fputs(usage, stderr);
        return 2;
    }
    if (argc == 2 && !strcmp(argv[1], "-e")) {
        fprintf(stderr, "zavolisp: -e needs the TEXT to evaluate\n\n%s", usage);
        return 2;
    }
    if (argc == 2 && argv[1][0] == '-' && argv[1][1] != 0) {
        fprintf(stderr, "zavolisp: unknown option %s\n\n%s", argv[1], usage);
        return 2;
    }

    FILE* script = nullptr;
    if (argc == 2) {
        script = fopen(argv[1], "r");
        if (!script) {
            fprintf(stderr, "zavolisp: cannot open %s: %s\n", argv[1], strerror(errno));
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

    bool ok;
    if (fromText) {
        ok = evalAndPrint(interp, LISP_ReadText(argv[2]));
    } else if (script) {
        script = LISP_Utf8File(script);
        LISP_Object* expr = LISP_ReadFile(script);
        fclose(script);
        ok = evalAndPrint(interp, expr);
    } else {
        ok = isatty(STDIN_FILENO) ? ZL_TerminalLoop(interp, evalAndPrint) : interactive(interp);
    }
    LISP_DestroyInterpreter(interp);
    return ok ? 0 : 1;
}
