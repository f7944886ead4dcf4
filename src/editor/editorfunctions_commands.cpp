// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_commands.cpp — script functions for editor commands, the command and keyboard
// hooks, the highlighter and the property list of the active editor.
#include "editor/editorfunctions_args.h"

#include "editor/editorhooks.h"
#include "editor/editorwindow.h"
#include "toolkit/languages.h"


namespace editorapi {
namespace {

// ---------------------------------------------------------------- commands

using CommandRunner = bool (*)(TEditorForm *, LISP_Object *, LISP_Object *, LISP_Object *);

// (command character data). The answers are inverted: nil when the command ran, t when there is
// no editor to run it in, no value when the window refused the values.
LISP_Object *Command(LISP_Interpreter *interp, LISP_Object *args, void *context, const char *countMessage,
                     CommandRunner run)
{
    LISP_Ref v[3];
    if (!EvalArgs(interp, args, 3, countMessage, v))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_T;
    return run(ed, v[0].get(), v[1].get(), v[2].get()) ? LISP_NIL : nullptr;
}

LISP_Object *EditorCommand(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    return Command(interp, args, context, "Editor-command musi mit prave 3 parametry!", RunEditorCommand);
}

LISP_Object *EditorExecuteCommand(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    return Command(interp, args, context, "Editor-execute-command musi mit prave 3 parametry!",
                   ExecuteEditorCommand);
}

// ---------------------------------------------------------------- hooks

// Stores the value in a hook slot of the active window (nil empties it) and answers the value.
LISP_Object *SetHook(LISP_Interpreter *interp, LISP_Object *args, void *context, const char *countMessage,
                     void (TEditorForm::*set)(LISP_Object *))
{
    LISP_Ref value;
    if (!EvalArgs(interp, args, 1, countMessage, &value))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    (ed->*set)(value.get());
    return value.release();
}

LISP_Object *EditorSetCommandHook(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    return SetHook(interp, args, context, "Editor-set-command-hook musi mit prave jeden parametr!",
                   &TEditorForm::SetCommandHook);
}

LISP_Object *EditorSetKeyboardHook(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    return SetHook(interp, args, context, "Editor-set-keyboard-hook musi mit prave jeden parametr!",
                   &TEditorForm::SetKeyboardHook);
}

// A new reference to the slot's value; nil for an empty slot.
LISP_Object *Held(LISP_Object *value) { return value ? LISP_AddRef(value) : LISP_NIL; }

LISP_Object *EditorGetCommandHook(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "editor-get-command-hook nesmi mit parametry!",
               [](TEditorForm *ed) { return Held(ed->CommandHook()); });
}

LISP_Object *EditorGetKeyboardHook(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "editor-get-keyboard-hook nesmi mit parametry!",
               [](TEditorForm *ed) { return Held(ed->KeyboardHook()); });
}

// ---------------------------------------------------------------- highlighter and properties

LISP_Object *EditorSetHighlighter(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    QString name;
    if (!StringArg(interp, args, "Editor-set-highlighter musi mit prave jeden parametr!",
                   "Editor-set-ghighlighter musi mit jako parametr retezec!", name))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    static const struct {
        const char *name;
        THighlighterKind kind;
    } names[] = {
        {"c++", THighlighterKind::C},       {"lisp", THighlighterKind::LISP},
        {"pascal", THighlighterKind::Pascal}, {"html", THighlighterKind::HTML},
        {"none", THighlighterKind::None},
    };
    THighlighterKind kind = THighlighterKind::None;
    bool known = false;
    for (const auto &n : names)
        if (name == QLatin1String(n.name)) {
            kind = n.kind;
            known = true;
        }
    if (!known)
        LISP_Error("Neznamy nazev highlighteru!");
    ed->SetHighlighter(kind);
    return LISP_T;
}

LISP_Object *EditorGetLanguage(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-language nesmi mit parametry!",
               [](TEditorForm *ed) { return NewString(QString::fromLatin1(ed->CurrentLanguage().name)); });
}

LISP_Object *EditorSetLanguage(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    QString name;
    if (!StringArg(interp, args, "Editor-set-language musi mit prave jeden parametr!",
                   "Editor-set-language musi mit jako parametr retezec!", name))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    if (!ed->SetLanguage(name)) {
        LISP_Error("Neznamy nazev jazyka!");
        return nullptr;
    }
    return LISP_T;
}

LISP_Object *EditorToggleComment(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Run(context, args, "Editor-toggle-comment nesmi mit parametry!", &TEditorForm::CmdToggleComment);
}

// The window's own box, so that changes through it are the window's.
LISP_Object *EditorGetPropList(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-prop-list nesmi mit parametry!",
               [](TEditorForm *ed) { return Held(ed->Properties()); });
}

}  // namespace

void AddCommandFunctions(BuiltinList &list, void *context)
{
    AddBuiltins(list, context, {
        {"editor-command", EditorCommand},
        {"editor-execute-command", EditorExecuteCommand},
        {"editor-get-command-hook", EditorGetCommandHook},
        {"editor-get-keyboard-hook", EditorGetKeyboardHook},
        {"editor-get-language", EditorGetLanguage},
        {"editor-get-prop-list", EditorGetPropList},
        {"editor-set-command-hook", EditorSetCommandHook},
        {"editor-set-highlighter", EditorSetHighlighter},
        {"editor-set-keyboard-hook", EditorSetKeyboardHook},
        {"editor-set-language", EditorSetLanguage},
        {"editor-toggle-comment", EditorToggleComment},
    });
}

}  // namespace editorapi
