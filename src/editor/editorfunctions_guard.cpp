// editorfunctions_guard.cpp — host functions see the documents with the lines scripts have set.
//
// editor-set-line lets a run of lines wait (EditComponent::setLineWaiting) while the script does
// nothing but read and set lines. Every other host function first applies what waits, and lines
// set while one runs (in its arguments or in a hook it calls) are applied at once, so the host's
// own code never meets a document that is behind the script.
#include "editor/editorfunctions_args.h"

#include "toolkit/editcomponent.h"

#include <array>
#include <cstring>
#include <utility>

namespace editorapi {
namespace {

constexpr size_t maxGuarded = 256;
LISP_BuiltinFn guarded[maxGuarded];
int hostDepth = 0;  // host functions under way
bool linesMayWait = false;

template <size_t I>
LISP_Object *guard(LISP_Interpreter *interp, LISP_Object *args)
{
    EditComponent::flushPendingLines();
    ++hostDepth;
    LISP_Object *result = guarded[I](interp, args);
    --hostDepth;
    return result;
}

template <size_t... I>
constexpr std::array<LISP_BuiltinFn, sizeof...(I)> guards(std::index_sequence<I...>)
{
    return {&guard<I>...};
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

void GuardHostBuiltins(BuiltinList &list)
{
    using namespace editorapi;
    static constexpr auto wrappers = guards(std::make_index_sequence<maxGuarded>());
    if (list.size() > maxGuarded)
        return;  // lines are then set at once
    for (size_t i = 0; i < list.size(); ++i) {
        if (seesWaitingLines(list[i].first) || list[i].second == wrappers[i])
            continue;
        guarded[i] = list[i].second;
        list[i].second = wrappers[i];
    }
    linesMayWait = true;
}
