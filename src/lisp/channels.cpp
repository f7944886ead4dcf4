// SPDX-License-Identifier: GPL-3.0-or-later
// channels.cpp - the error and trace channels: host sinks plus the debug output on standard error.
#include "lisp/lisp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

LISP_Sink LISP_ErrorSink = nullptr;
LISP_Sink LISP_TraceSink = nullptr;
bool LISP_TraceEnabled = false;

// The debug output users can switch on with WOX_DEBUG=1; the variable is read once.
static void debugOutput(const char* text)
{
    static const bool enabled = [] {
        const char* v = getenv("WOX_DEBUG");
        return v && strcmp(v, "1") == 0;
    }();
    if (enabled) {
        fputs(text, stderr);
        fputc('\n', stderr);
    }
}

void LISP_Error(const char* text)
{
    if (!text)
        return;
    debugOutput(text);
    if (LISP_ErrorSink)
        LISP_ErrorSink(text);
}

void LISP_TraceOut(const char* text)
{
    if (!text)
        return;
    debugOutput(text);
    if (LISP_TraceSink)
        LISP_TraceSink(text);
}

void LISP_Trace(const char* name)
{
    if (LISP_TraceEnabled)
        LISP_TraceOut(name);
}
