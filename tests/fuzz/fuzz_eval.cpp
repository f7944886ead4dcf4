// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz_eval.cpp - any bytes read and evaluated by an interpreter with the special forms, the
// while loop and the string functions (no files, no commands): whatever the program does to
// itself, the evaluator must not crash or read freed memory. A program runs for a bounded number of steps and is then
// stopped.
#include "lisp/lisp.h"
#include "lisp/lispfunct.h"

#include <string>

static void quiet(const char*) {}

// Polls come every few thousand steps: a program is stopped after a few hundred thousand.
static int polls = 0;
static void begin() { polls = 0; }
static void poll()
{
    if (++polls == 100)
        LISP_Interrupt();
}
static void end(bool) { LISP_ClearInterrupt(); }

// (trace x): tracing on while x is not nil, so that the traced ways run too.
static LISP_Object* trace(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* v = LISP_Eval(interp, LISP_Car(args));
    if (!v)
        return nullptr;
    LISP_TraceEnabled = v != LISP_NIL;
    return v;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LISP_ErrorSink = quiet;
    LISP_TraceSink = quiet;
    static const LISP_RunHooks hooks{begin, poll, end};
    LISP_SetRunHooks(&hooks);
    std::string text(reinterpret_cast<const char*>(data), size);  // the reader stops at a NUL byte
    LISP_Interpreter* interp = LISP_CreateInterpreter();
    static const struct {
        const char* name;
        LISP_BuiltinFn fn;
    } builtins[] = {
        {"trace", trace},
        {"while", LISP_FnWhile},
        {"str-cat", LISP_FnStrCat},
        {"str-length", LISP_FnStrLength},
        {"str-substring", LISP_FnStrSubstring},
        {"str-pos-from", LISP_FnStrPosFrom},
        {"str-regex-search", LISP_FnStrRegexSearch},
        {"str-regex-match", LISP_FnStrRegexMatch},
        {"str-regex-replace", LISP_FnStrRegexReplace},
        {"str-regex-split", LISP_FnStrRegexSplit},
        {"str-replace", LISP_FnStrReplace},
        {"str-split", LISP_FnStrSplit},
        {"str-join", LISP_FnStrJoin},
    };
    if (!interp)
        return 0;
    for (const auto& b : builtins)
        if (!LISP_RegisterBuiltin(interp, b.name, b.fn))
            return 0;
    LISP_Object* program = LISP_ReadText(text.c_str());
    if (program) {
        // Twice, so that lambdas called once in the first run are called again from their
        // analysis in the second.
        LISP_Release(LISP_Eval(interp, program));
        LISP_Release(LISP_Eval(interp, program));
        LISP_Release(program);
    }
    LISP_DestroyInterpreter(interp);
    LISP_TraceEnabled = false;  // a program may have switched it on
    return 0;
}
