// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_commands.cpp — script functions for editor commands, the command and keyboard
// hooks, the highlighter and the property list of the active editor.
#include "editor/editorfunctions_args.h"

#include "editor/editorhooks.h"
#include "editor/editorwindow.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"

#include <cstring>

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
    // Looked up after the arguments are evaluated: they are script code and may change which
    // window is active.
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_T;
    // The runner only borrows the three values; v still holds the references and drops them on
    // return. A false from the runner becomes a null answer, which is distinct from nil.
    return run(ed, v[0].get(), v[1].get(), v[2].get()) ? LISP_NIL : nullptr;
}

// Differs from EditorExecuteCommand only in the runner it passes and the text of the count error.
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
    // Holds the evaluated hook until the end, so the early return without a window releases it.
    LISP_Ref value;
    if (!EvalArgs(interp, args, 1, countMessage, &value))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    (ed->*set)(value.get());
    // Gives the reference up to the caller instead of dropping it here. It has to come after the
    // setter, as value is empty once released.
    return value.release();
}

// A function without an active window still evaluates its argument, then answers nil and stores
// nothing.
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

// Nil stands both for an empty slot and for no active window, so a script cannot tell the two
// apart by the answer.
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
    // StringArg has already raised the error for a wrong count or type, so a failure is only
    // passed on here.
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
    // The comparison is exact and case-sensitive: "c++" finds THighlighterKind::C, while "C++"
    // finds nothing.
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

// The name is read as Latin-1 and then goes out as UTF-8 through NewString, the form in which
// StringArg reads strings back.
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
    // The window is looked up before the name is judged, since the window itself decides which
    // languages it knows. Without a window even an unknown name gives nil and no error.
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    if (!ed->SetLanguage(name)) {
        LISP_Error("Neznamy nazev jazyka!");
        return nullptr;
    }
    return LISP_T;
}

// The checks and the answer are those of Run; the work is the window's own command, the same
// member a caller in C++ would use.
LISP_Object *EditorToggleComment(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Run(context, args, "Editor-toggle-comment nesmi mit parametry!", &TEditorForm::CmdToggleComment);
}

// ---------------------------------------------------------------- view

LISP_Object* EditorFoldAll(LISP_Interpreter*, LISP_Object* args, void* context)
{
    return Run(context, args, "Editor-fold-all nesmi mit parametry!", &TEditorForm::CmdFoldAll);
}

LISP_Object* EditorUnfoldAll(LISP_Interpreter*, LISP_Object* args, void* context)
{
    return Run(context, args, "Editor-unfold-all nesmi mit parametry!", &TEditorForm::CmdUnfoldAll);
}

// The view switches by the symbols scripts name them with; long-line is the marker's column.
enum class ViewSetting { Folding, Whitespace, LineEnds, IndentGuides, WordWrap, LongLine, Unknown };

// Takes only a symbol: the string "folding" gives Unknown just as a misspelt name or a null
// pointer does. Callers must turn Unknown away before their switch, whose default branch stands
// for LongLine.
ViewSetting ViewSettingNamed(const LISP_Object* name)
{
    static const struct {
        const char* name;
        ViewSetting setting;
    } names[] = {
        {"folding", ViewSetting::Folding},    {"whitespace", ViewSetting::Whitespace},
        {"line-ends", ViewSetting::LineEnds}, {"indent-guides", ViewSetting::IndentGuides},
        {"word-wrap", ViewSetting::WordWrap}, {"long-line", ViewSetting::LongLine},
    };
    if (name && name->type == LISP_SYMBOL)
        for (const auto& n : names)
            if (std::strcmp(name->data.text, n.name) == 0)
                return n.setting;
    return ViewSetting::Unknown;
}

LISP_Object* EditorGetView(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref name;
    if (!EvalArgs(interp, args, 1, "Editor-get-view musi mit prave jeden parametr!", &name))
        return nullptr;
    // The name is judged before the window is looked up, so a misspelt setting is an error even
    // when no window is open.
    const ViewSetting setting = ViewSettingNamed(name.get());
    if (setting == ViewSetting::Unknown) {
        LISP_Error("Nezname nastaveni zobrazeni!");
        return nullptr;
    }
    TEditorForm* ed = Active(context);
    if (!ed)
        return LISP_NIL;
    const EditComponent* c = ed->Editor();
    // Turns a switch into the script's truth values; the long-line setting bypasses it, as its
    // answer is a number.
    auto flag = [](bool on) { return on ? LISP_T : LISP_NIL; };
    switch (setting) {
    case ViewSetting::Folding: return flag(c->folding());
    case ViewSetting::Whitespace: return flag(c->whitespaceVisible());
    case ViewSetting::LineEnds: return flag(c->lineEndsVisible());
    case ViewSetting::IndentGuides: return flag(c->indentGuides());
    case ViewSetting::WordWrap: return flag(c->wordWrap());
    // Only LongLine gets here, Unknown having returned above. A setting added to the enum needs
    // its own case, or it would answer with the marker's column.
    default: return LISP_MakeNumber(c->longLineColumn());
    }
}

// Every check on the name and the value comes before the window is touched, so a refused call
// leaves the view as it was. The value is evaluated for all settings, but its type matters only
// for long-line.
LISP_Object* EditorSetView(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Editor-set-view musi mit prave 2 parametry!", v))
        return nullptr;
    const ViewSetting setting = ViewSettingNamed(v[0].get());
    if (setting == ViewSetting::Unknown) {
        LISP_Error("Nezname nastaveni zobrazeni!");
        return nullptr;
    }
    // Not null here: EvalArgs answers true only when each argument gave a value, so the type can
    // be read without a further test.
    const LISP_Object* value = v[1].get();
    // The type is tested first, as data.number means something only in a number. Both ends are
    // allowed: 0 and 1000 pass, -1 and 1001 are refused. The other settings skip this test and
    // take a value of any type.
    if (setting == ViewSetting::LongLine &&
        (value->type != LISP_NUMBER || value->data.number < 0 || value->data.number > 1000)) {
        LISP_Error("Sloupec znacky dlouhych radku musi byt cislo od 0 do 1000!");
        return nullptr;
    }
    TEditorForm* ed = Active(context);
    if (!ed)
        return LISP_NIL;
    EditComponent* c = ed->Editor();
    // Anything but nil switches a setting on, so (editor-set-view 'folding 0) turns folding on.
    // The test compares pointers and so relies on nil being one shared object.
    const bool on = value != LISP_NIL;
    switch (setting) {
    case ViewSetting::Folding: c->setFolding(on); break;
    case ViewSetting::Whitespace: c->setWhitespaceVisible(on); break;
    case ViewSetting::LineEnds: c->setLineEndsVisible(on); break;
    case ViewSetting::IndentGuides: c->setIndentGuides(on); break;
    case ViewSetting::WordWrap: c->setWordWrap(on); break;
    // LongLine again, the one setting that uses the value itself instead of on. The range test
    // above has run by now, so the number fits an int.
    default: c->setLongLineColumn(int(value->data.number)); break;
    }
    return LISP_T;
}

// The window's own box, so that changes through it are the window's.
LISP_Object *EditorGetPropList(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-prop-list nesmi mit parametry!",
               [](TEditorForm *ed) { return Held(ed->Properties()); });
}

}  // namespace

// A function defined above can be called from scripts only when it has an entry in this table,
// under the name given there.
void AddCommandFunctions(BuiltinList &list, void *context)
{
    // All entries share one context, which each function hands to Active to find its window. They
    // have to be in the list before GuardHostBuiltins goes over it, as that is to be called on the
    // complete list.
    AddBuiltins(list, context, {
        {"editor-command", EditorCommand},
        {"editor-execute-command", EditorExecuteCommand},
        {"editor-fold-all", EditorFoldAll},
        {"editor-get-command-hook", EditorGetCommandHook},
        {"editor-get-keyboard-hook", EditorGetKeyboardHook},
        {"editor-get-language", EditorGetLanguage},
        {"editor-get-prop-list", EditorGetPropList},
        {"editor-get-view", EditorGetView},
        {"editor-set-command-hook", EditorSetCommandHook},
        {"editor-set-highlighter", EditorSetHighlighter},
        {"editor-set-keyboard-hook", EditorSetKeyboardHook},
        {"editor-set-language", EditorSetLanguage},
        {"editor-set-view", EditorSetView},
        {"editor-toggle-comment", EditorToggleComment},
        {"editor-unfold-all", EditorUnfoldAll},
    });
}

}  // namespace editorapi
