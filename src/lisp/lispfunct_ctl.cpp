// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct_ctl.cpp - raising errors, protected calls, the loop, the trace switch and print.
#include "lisp/internal.h"
#include "lisp/lispfunct.h"

#include <string>

LISP_Object* LISP_FnLispError(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* text = LISP_StringArg(interp, args, "Lisp-error");
    if (!text)
        return nullptr;
    LISP_Error(text->data.text);
    LISP_Release(text);
    return nullptr;  // no value: the calling script stops as on any other error
}

LISP_Object* LISP_FnLispSafeCall(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 2)) {
        LISP_Error("Lisp-safe-call musi mit prave 2 parametry!");
        return nullptr;
    }
    // The name comes first, so that a bad name is reported before the expression runs.
    LISP_Object* name = LISP_Eval(interp, LISP_Car(LISP_Cdr(args)));
    if (!name)
        return nullptr;
    if (name->type != LISP_SYMBOL && name != LISP_NIL) {
        LISP_Error("Lisp-safe-call musi mit jako druhy parametr symbol!");
        LISP_Release(name);
        return nullptr;
    }
    LISP_Object* value = LISP_Eval(interp, LISP_Car(args));
    if (!value) {
        // A stop is no error a script may catch: it ends the protected call's caller too.
        if (LISP_CheckInterruptNow()) {
            LISP_Release(name);
            return nullptr;
        }
        LISP_Error("Lisp-safe-call failed!");
        LISP_Release(name);
        return LISP_NIL;
    }
    if (name != LISP_NIL) {
        // As with setq, a value stored in a variable no longer travels out of a return.
        if (!(value->flags & LISP_FLAG_STATIC))
            value->flags &= ~LISP_FLAG_RETURN;
        LISP_Release(LISP_SetVariable(name, value, interp->current));
    }
    LISP_Release(value);
    LISP_Release(name);
    return LISP_T;
}

LISP_Object* LISP_FnWhile(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!args || args->type != LISP_CONS) {
        LISP_Error("While musi mit alespon jeden parametr!");
        return nullptr;
    }
    return lisp::runWhile(interp, args);
}

LISP_Object* LISP_FnLispTraceGet(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (args != LISP_NIL) {
        LISP_Error("Lisp-trace-get nesmi mit parametry!");
        return nullptr;
    }
    return LISP_TraceEnabled ? LISP_T : LISP_NIL;
}

LISP_Object* LISP_FnLispTraceSet(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 1)) {
        LISP_Error("Lisp-trace-set musi mit prave jeden parametr!");
        return nullptr;
    }
    LISP_Object* value = LISP_Eval(interp, LISP_Car(args));
    if (!value)
        return nullptr;
    LISP_TraceEnabled = value != LISP_NIL;
    return value;
}

// Collects a printed line up to a fixed length; a put past it fails and stops the printing.
class LineWriter final : public LISP_Writer {
public:
    static constexpr size_t capacity = 16383;
    std::string line;
    bool put(char c) override
    {
        if (line.size() >= capacity)
            return false;
        line.push_back(c);
        return true;
    }
};

LISP_Object* LISP_FnPrint(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (LISP_ListLength(args) < 0) {
        LISP_Error("Parametry funkce print netvori seznam!");
        return nullptr;
    }
    LineWriter writer;
    for (LISP_Object* rest = args; rest != LISP_NIL; rest = LISP_Cdr(rest)) {
        LISP_Object* value = LISP_Eval(interp, LISP_Car(rest));
        if (!value)
            return nullptr;
        bool ok = (rest == args || writer.put(' ')) && LISP_Write(value, &writer);
        LISP_Release(value);
        if (!ok)
            return nullptr;  // the line would be too long: nothing is printed
    }
    // The trace channel takes the line whether or not tracing is on.
    LISP_TraceOut(writer.line.c_str());
    return LISP_T;
}
