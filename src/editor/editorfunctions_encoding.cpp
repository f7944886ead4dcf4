// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_encoding.cpp — script functions for the active editor's encoding and line ends.
#include "editor/editorfunctions_args.h"

#include "base/encoding.h"
#include "editor/editorwindow.h"
#include "toolkit/editcomponent.h"

#include <cstring>

namespace editorapi {
namespace {

// The encoding of a string argument: the count and type checks, then the name itself.
bool EncodingArg(LISP_Interpreter* interp, LISP_Object* args, const char* countMessage, const char* typeMessage,
                 base::TextEncoding& encoding)
{
    QString name;
    if (!StringArg(interp, args, countMessage, typeMessage, name))
        return false;
    const std::optional<base::TextEncoding> e = base::EncodingByName(name.toStdString());
    if (!e) {
        LISP_Error("Neznamy nazev kodovani!");
        return false;
    }
    encoding = *e;
    return true;
}

LISP_Object* EditorGetEncoding(LISP_Interpreter*, LISP_Object* args, void* context)
{
    return Ask(context, args, "Editor-get-encoding nesmi mit parametry!",
               [](TEditorForm* ed) { return LISP_MakeString(base::InfoOf(ed->Encoding()).name); });
}

// The encoding the next save writes; the text stays as it is.
LISP_Object* EditorSetEncoding(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    base::TextEncoding encoding;
    if (!EncodingArg(interp, args, "Editor-set-encoding musi mit prave 1 parametr!",
                     "Editor-set-encoding musi mit jako parametr retezec!", encoding))
        return nullptr;
    TEditorForm* ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // The same encoding again keeps the mark the file has.
    const bool bom = encoding == ed->Encoding() && ed->Editor()->textFormat().bom;
    ed->SetEncoding(encoding, bom);
    return LISP_T;
}

LISP_Object* EditorReopenInEncoding(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    base::TextEncoding encoding;
    if (!EncodingArg(interp, args, "Editor-reopen-in-encoding musi mit prave 1 parametr!",
                     "Editor-reopen-in-encoding musi mit jako parametr retezec!", encoding))
        return nullptr;
    TEditorForm* ed = Active(context);
    return ed && ed->ReopenInEncoding(encoding) ? LISP_T : LISP_NIL;
}

const struct {
    const char* name;
    base::LineEnd end;
} LineEndNames[] = {{"lf", base::LineEnd::LF}, {"crlf", base::LineEnd::CRLF}, {"cr", base::LineEnd::CR}};

LISP_Object* EditorGetLineEnd(LISP_Interpreter*, LISP_Object* args, void* context)
{
    return Ask(context, args, "Editor-get-line-end nesmi mit parametry!", [](TEditorForm* ed) {
        for (const auto& n : LineEndNames)
            if (n.end == ed->LineEndStyle())
                return LISP_MakeSymbol(n.name);
        return LISP_MakeSymbol("lf");
    });
}

// Converts the line ends through the command processor: t, nil when no window or the
// conversion did not happen (a hook cancelled it, very long lines shown in pieces).
LISP_Object* EditorSetLineEnd(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref value;
    if (!EvalArgs(interp, args, 1, "Editor-set-line-end musi mit prave 1 parametr!", &value))
        return nullptr;
    const char* typeMessage = "Editor-set-line-end musi mit jako parametr symbol lf, crlf nebo cr!";
    if (value->type != LISP_SYMBOL) {
        LISP_Error(typeMessage);
        return nullptr;
    }
    for (const auto& n : LineEndNames)
        if (std::strcmp(value->data.text, n.name) == 0) {
            TEditorForm* ed = Active(context);
            return ed && ed->ConvertLineEnds(n.end) ? LISP_T : LISP_NIL;
        }
    LISP_Error(typeMessage);
    return nullptr;
}

}  // namespace

void AddEncodingFunctions(BuiltinList& list, void* context)
{
    AddBuiltins(list, context,
                {
                    {"editor-get-encoding", EditorGetEncoding},
                    {"editor-get-line-end", EditorGetLineEnd},
                    {"editor-reopen-in-encoding", EditorReopenInEncoding},
                    {"editor-set-encoding", EditorSetEncoding},
                    {"editor-set-line-end", EditorSetLineEnd},
                });
}

}  // namespace editorapi
