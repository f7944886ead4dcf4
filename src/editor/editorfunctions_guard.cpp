// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_guard.cpp — host functions see the documents with the lines scripts have set.
//
// editor-set-line lets a run of lines wait (EditComponent::setLineWaiting) while the script does
// nothing but read and set lines. Every other host function first applies what waits, and lines
// set while one runs (in its arguments or in a hook it calls) are applied at once, so the host's
// own code never meets a document that is behind the script.
#include "editor/editorfunctions.h"
#include "editor/editorfunctions_args.h"

#include "toolkit/editcomponent.h"

#include <cstring>

namespace editorapi {
namespace {

int hostDepth = 0;  // host functions under way
bool linesMayWait = false;

// The one guard: its context is the wrapped function with that function's own context.
LISP_Object *guard(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    EditComponent::flushPendingLines();
    const auto *wrapped = static_cast<const GuardedBuiltin *>(context);
    struct Depth {  // an exception the function throws passes here too
        Depth() { ++hostDepth; }
        ~Depth() { --hostDepth; }
    } depth;
    return wrapped->fn(interp, args, wrapped->context);
}

// Neither reads nor changes anything a waiting line affects.
bool seesWaitingLines(const char *name)
{
    return !std::strcmp(name, "editor-get-line") || !std::strcmp(name, "editor-set-line") ||
           !std::strcmp(name, "editor-get-line-count");
}

}  // namespace

bool LinesMayWait() { return linesMayWait && hostDepth == 0; }

}  // namespace editorapi

void GuardHostBuiltins(BuiltinList &list, std::deque<GuardedBuiltin> &store)
{
    using namespace editorapi;
    for (HostBuiltin &b : list) {
        if (seesWaitingLines(b.name) || b.fn == guard)
            continue;
        store.push_back({b.fn, b.context});
        b.fn = guard;
        b.context = &store.back();
    }
    linesMayWait = true;
}
