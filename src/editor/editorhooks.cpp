// SPDX-License-Identifier: GPL-3.0-or-later
// editorhooks.cpp — the command and keyboard hooks, and editor commands built from LISP values.
#include "editor/editorhooks.h"

#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lisp/lisp.h"
#include "toolkit/editcomponent.h"
#include "toolkit/keytable.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

const char *const BadStructure = "Chybna struktura prikazu editoru!";
const char *const BadData = "Nespravny format dat!";

LISP_Interpreter *InterpreterOf(TEditorForm *window)
{
    return window->Host() ? window->Host()->GetInterpreter() : nullptr;
}

// The character of a command as a script sees it: one character, or "" for none.
LISP_Object *CharacterValue(char32_t character)
{
    if (character == 0)
        return LISP_MakeString("");
    return LISP_MakeString(QString::fromUcs4(&character, 1).toUtf8().constData());
}

// The first character of a UTF-8 text, 0 for the empty text.
char32_t FirstCharacter(const char *text)
{
    if (!*text)
        return 0;
    int n = 1;
    while (n < 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    const QList<uint> ucs4 = QString::fromUtf8(text, n).toUcs4();
    return ucs4.isEmpty() ? 0 : char32_t(ucs4.first());
}

// The data of a command as a script sees it: (column line), the text of ecImeStr, or nil.
LISP_Object *DataValue(EditCommand command, const EditCommandData &data)
{
    if (ecTakesPoint(command)) {
        LISP_Ref x(LISP_MakeNumber(data.point.x()));
        LISP_Ref y(LISP_MakeNumber(data.point.y()));
        return LISP_ListFromArgsReversed(2, y.get(), x.get());
    }
    if (ecTakesText(command))
        return LISP_MakeString(data.text.toUtf8().constData());
    return LISP_NIL;
}

enum class DataFit { Fits, Wrong, Missing };

// Reads the data a command number takes (the number compared in full) from a LISP value.
// Wrong has been reported; Missing (a point list with fewer than two elements) has not.
DataFit DecodeData(int32_t number, LISP_Object *value, EditCommandData &data)
{
    if (number >= 0 && ecTakesPoint(unsigned(number))) {
        LISP_Object *x = LISP_Car(value);
        LISP_Object *y = LISP_Car(LISP_Cdr(value));
        if (!x || !y)
            return DataFit::Missing;
        if (x->type != LISP_NUMBER || y->type != LISP_NUMBER) {
            LISP_Error(BadData);
            return DataFit::Wrong;
        }
        data.point = QPoint(x->data.number, y->data.number);
        return DataFit::Fits;
    }
    if (number >= 0 && ecTakesText(unsigned(number))) {
        if (!value || value->type != LISP_STRING) {
            LISP_Error(BadData);
            return DataFit::Wrong;
        }
        data.text = QString::fromUtf8(value->data.text);
    }
    return DataFit::Fits;
}

struct DecodedCommand {
    EditCommand command = ecNone;
    char32_t character = 0;
    EditCommandData data;
};

// The checks of editor-command and editor-execute-command.
bool DecodeArguments(LISP_Object *command, LISP_Object *character, LISP_Object *data,
                     DecodedCommand &out)
{
    if (!command || !character || !data)
        return false;
    if (command->type != LISP_NUMBER) {
        LISP_Error("Prikaz editoru musi byt zadan jako cislo!");
        return false;
    }
    if (character->type != LISP_STRING) {
        LISP_Error("Znak pro prikaz editoru musi byt zadan jako retezec!");
        return false;
    }
    if (DecodeData(command->data.number, data, out.data) != DataFit::Fits)
        return false;
    out.command = EditCommand(uint32_t(command->data.number) & 0xFFFF);
    out.character = FirstCharacter(character->data.text);
    return true;
}

// A hook result other than t and nil: a replacement (command character data). Runs it and
// answers true, or answers false (after a message) when it does not decode.
bool RunReplacement(TEditorForm *window, LISP_Object *result)
{
    LISP_Object *first = LISP_Car(result);
    LISP_Object *rest = LISP_Cdr(result);
    LISP_Object *second = LISP_Car(rest);
    LISP_Object *third = LISP_Car(LISP_Cdr(rest));
    if (!first || !second || !third || first->type != LISP_NUMBER || second->type != LISP_STRING) {
        LISP_Error(BadStructure);
        return false;
    }
    EditCommandData data;
    if (DecodeData(first->data.number, third, data) != DataFit::Fits)
        return false;
    window->Editor()->ExecuteCommand(EditCommand(uint32_t(first->data.number) & 0xFFFF),
                                     FirstCharacter(second->data.text), data);
    return true;
}

}  // namespace

void CallCommandHook(TEditorForm *window, EditCommand &command, char32_t &character,
                     EditCommandData &data)
{
    LISP_Object *hook = window->CommandHook();
    LISP_Interpreter *interp = InterpreterOf(window);
    if (!hook || !interp)
        return;

    // (hook command character (quote data)); the call holds its own reference to the hook, so
    // a hook that replaces itself while it runs stays alive until it returns.
    LISP_Ref c(LISP_MakeNumber(command));
    LISP_Ref s(CharacterValue(character));
    LISP_Ref d(DataValue(command, data));
    LISP_Ref quoted(LISP_ListFromArgsReversed(2, d.get(), LISP_SpecialRecord(LISP_SP_QUOTE)));
    LISP_Ref call(LISP_ListFromArgsReversed(4, quoted.get(), s.get(), c.get(), hook));
    if (!call)
        return;

    QPointer<TEditorForm> alive(window);
    LISP_Ref result(LISP_Eval(interp, call.get()));
    call.reset();
    if (!alive || !result || result.get() == LISP_T)
        return;  // a failed hook lets the command pass, as t does
    if (result.get() == LISP_NIL) {
        command = ecNone;
        return;
    }
    if (RunReplacement(window, result.get()))
        command = ecNone;
}

void CallKeyboardHook(TEditorForm *window, const QKeyEvent *event)
{
    LISP_Object *hook = window->KeyboardHook();
    LISP_Interpreter *interp = InterpreterOf(window);
    if (!hook || !interp)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    auto flag = [mods](Qt::KeyboardModifier m) { return mods & m ? LISP_T : LISP_NIL; };
    LISP_Ref key(LISP_MakeNumber(windowsVirtualKey(event)));
    LISP_Ref call(LISP_ListFromArgsReversed(5, flag(Qt::ShiftModifier), flag(Qt::AltModifier),
                                            flag(Qt::ControlModifier), key.get(), hook));
    if (call)
        LISP_Release(LISP_Eval(interp, call.get()));
}

bool RunEditorCommand(TEditorForm *window, LISP_Object *command, LISP_Object *character,
                      LISP_Object *data)
{
    DecodedCommand c;
    if (!DecodeArguments(command, character, data, c))
        return false;
    window->Editor()->CommandProcessor(c.command, c.character, c.data);
    return true;
}

bool ExecuteEditorCommand(TEditorForm *window, LISP_Object *command, LISP_Object *character,
                          LISP_Object *data)
{
    DecodedCommand c;
    if (!DecodeArguments(command, character, data, c))
        return false;
    window->Editor()->ExecuteCommand(c.command, c.character, c.data);
    return true;
}
