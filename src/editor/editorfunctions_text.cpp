// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_text.cpp — script functions on the active editor's text: lines, caret,
// selection, the word at the caret, the clipboard, undo, the modified flag and the names.
#include "editor/editorfunctions_args.h"

#include "base/encoding.h"
#include "editor/editorwindow.h"
#include "toolkit/editcomponent.h"

#include <cstring>

namespace editorapi {
namespace {

// ---------------------------------------------------------------- lines

LISP_Object *EditorGetLineCount(LISP_Interpreter *, LISP_Object *args, void *context)
{
    // The guard leaves this function unwrapped, as it does editor-get-line and editor-set-line, so
    // lines may still be waiting when it runs.
    return Ask(context, args, "Editor-get-line-count nesmi mit parametry!",
               [](TEditorForm *ed) { return LISP_MakeNumber(ed->LineCount()); });
}

// Runs without the guard's flush, so a script that reads and sets lines in a loop does not force
// the waiting ones to be applied on each call.
LISP_Object *EditorGetLine(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    LISP_Ref index;
    if (!EvalArgs(interp, args, 1, "Editor-get-line musi mit prave 1 parametr!", &index))
        return nullptr;
    if (!IsNumber(index)) {
        LISP_Error("Editor-get-line musi mit jako parametr cislo!");
        return nullptr;
    }
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // The document holds valid UTF-8: its bytes are the string, copied once, with no detour
    // through UTF-16. A string ends at a NUL byte.
    QByteArray buffer;
    // The view may point into buffer, so buffer has to live until the string has been made.
    const QByteArrayView line = ed->Editor()->lineView(index->data.number, buffer);
    // An empty view may carry a null data pointer; the literal gives the calls below a real
    // address to read.
    const char *bytes = line.isEmpty() ? "" : line.data();
    // The view need not end in a NUL, so its size bounds the search. A line of 5 bytes with a NUL
    // as the third gives a string of 2 bytes.
    return LISP_MakeStringN(bytes, qstrnlen(bytes, line.size()));
}

// Puts the string into the line by one of three ways, chosen by its bytes and by whether lines may
// wait, and returns that same string. Nil means there is no active window.
LISP_Object *EditorSetLine(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    // The references hold the evaluated values until the function returns, also on the early
    // returns.
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Editor-set-line musi mit prave 2 parametry!", v))
        return nullptr;
    if (!IsNumber(v[0]) || !IsString(v[1])) {
        LISP_Error("Editor-set-line musi mit parametry v poradi cislo, retezec!");
        return nullptr;
    }
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // A line far past the end would first add every line up to it: refuse what cannot fit.
    constexpr int maxNewLines = 10000000;
    const int index = v[0]->data.number;
    // The limit is on lines added, not on the index: with 100 lines, index 10000050 is 9999950
    // past the count and passes, while 10000101 is 10000001 past it and is refused. The first test
    // settles ordinary and negative indexes without asking for the line count.
    if (index > maxNewLines && index > ed->LineCount() && index - ed->LineCount() > maxNewLines) {
        LISP_Error("Editor-set-line: tolik radku nelze pridat!");
        return nullptr;
    }
    // Points into the string v[1] holds, so v[1] must keep it until the line has been handed over;
    // it is released only in the return.
    const char *text = v[1]->data.text;
    const qsizetype length = qsizetype(std::strlen(text));
    if (!base::IsValidUtf8(text, size_t(length))) {  // other bytes become U+FFFD through QString
        ed->PutLine(index, QString::fromUtf8(text));
    } else if (LinesMayWait()) {
        // Taken only once GuardHostBuiltins has run and while no guarded function is under way.
        // Inside a hook or the arguments of such a function, the branch below applies the line at
        // once.
        ed->Editor()->setLineWaiting(index, QByteArrayView(text, length));
    } else {
        // fromRawData does not copy: the array refers to the script string's own bytes and is
        // valid only while v[1] holds them.
        ed->Editor()->setLineUtf8(index, QByteArray::fromRawData(text, length));
    }
    // release gives up the reference without dropping it, so the evaluated string itself passes to
    // the caller.
    return v[1].release();
}

// Unlike editor-set-line, this answers t and not the string. It runs under the guard, so waiting
// lines are in the document before the new one is added.
LISP_Object *EditorAddLine(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    QString text;
    if (!StringArg(interp, args, "Editor-add-line musi mit prave 1 argument!",
                   "Editor-add-line musi mit jako parametr retezec!", text))
        return nullptr;
    // The arguments come first, here and in the other setters: a wrong call is an error even with
    // no window open, and evaluating the argument may itself change which window is active.
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    ed->AddLine(text);
    return LISP_T;
}

// ---------------------------------------------------------------- caret

LISP_Object *EditorGetCaretX(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-caret-x nesmi mit zadne parametry!",
               [](TEditorForm *ed) { return LISP_MakeNumber(ed->CaretX()); });
}

LISP_Object *EditorGetCaretY(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-caret-y nesmi mit zadne parametry!",
               [](TEditorForm *ed) { return LISP_MakeNumber(ed->CaretY()); });
}

// The move is a command (go to position) and so passes the command hook.
LISP_Object *EditorSetCaretPos(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Editor-set-caret-xy musi mit prave 2 parametry!", v))
        return nullptr;
    if (!IsNumber(v[0]) || !IsNumber(v[1])) {
        LISP_Error("Editor-set-caret-xy musi mit jako parametry cisla!");
        return nullptr;
    }
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // The numbers go on in the script's order, x and then y, with no range check here. The result
    // of the move is not looked at, so t means that it was asked for, even if the hook cancelled
    // it.
    ed->MoveCaret(v[0]->data.number, v[1]->data.number);
    return LISP_T;
}

// ---------------------------------------------------------------- selection and word

LISP_Object *EditorGetSelText(LISP_Interpreter *, LISP_Object *args, void *context)
{
    // Guarded like the other functions on the selection and the word, so the text is read after
    // waiting lines have been applied.
    return Ask(context, args, "Editor-get-sel-text nesmi mit parametry!",
               [](TEditorForm *ed) { return NewString(ed->GetSelectedText()); });
}

LISP_Object *EditorSetSelText(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    QString text;
    if (!StringArg(interp, args, "Editor-set-sel-text musi mit prave jeden parametr!",
                   "Editor-set-sel-text musi mit jako parametr retezec!", text))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // t tells the script only that a window was there to take the text.
    ed->ReplaceSelection(text);
    return LISP_T;
}

LISP_Object *EditorGetWordAtCursor(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-word-at-cursor nesmi mit zadne parametry!",
               [](TEditorForm *ed) { return NewString(ed->WordAtCursor()); });
}

LISP_Object *EditorSetWordAtCursor(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    QString text;
    if (!StringArg(interp, args, "Editor-set-word-at-cursor musi mit prave jeden parametr!",
                   "Editor-set-word-at-cursor musi mit jako parametr retezec!", text))
        return nullptr;
    TEditorForm *ed = Active(context);
    if (!ed)
        return LISP_NIL;
    // The word is found when the call is made, after the argument has been evaluated, so a caret
    // moved by that evaluation counts.
    ed->SetWordAtCursor(text);
    return LISP_T;
}

// ---------------------------------------------------------------- clipboard and undo

LISP_Object *EditorCopy(LISP_Interpreter *, LISP_Object *args, void *context)
{
    // The command goes to Run as a member pointer; cut, paste and undo differ from this only in
    // the command and the message.
    return Run(context, args, "Editor-copy nesmi mit parametry!", &TEditorForm::CmdCopy);
}

LISP_Object *EditorCut(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Run(context, args, "Editor-cut nesmi mit parametry!", &TEditorForm::CmdCut);
}

LISP_Object *EditorPaste(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Run(context, args, "Editor-paste nesmi mit parametry!", &TEditorForm::CmdPaste);
}

LISP_Object *EditorUndo(LISP_Interpreter *, LISP_Object *args, void *context)
{
    // The guard has applied the waiting lines by now, so undo starts from the document as the
    // script last set it.
    return Run(context, args, "Editor-undo nesmi mit parametrt!", &TEditorForm::CmdUndo);
}

// ---------------------------------------------------------------- flags and names

LISP_Object *EditorGetModified(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-modified nesmi mit argumenty!",
               [](TEditorForm *ed) { return ed->Modified() ? LISP_T : LISP_NIL; });
}

// Answers nil whatever happens, so a script cannot tell whether a window was there.
LISP_Object *EditorSetModified(LISP_Interpreter *interp, LISP_Object *args, void *context)
{
    LISP_Ref value;
    if (!EvalArgs(interp, args, 1, "Editor-set-modified musi mit prave 1 argument!", &value))
        return nullptr;
    // Any value but nil sets the flag, so 0 and an empty string count as true. The comparison is
    // by address, which relies on nil being one shared object.
    if (TEditorForm *ed = Active(context))
        ed->SetModified(value.get() != LISP_NIL);
    return LISP_NIL;
}

LISP_Object *EditorGetFilename(LISP_Interpreter *, LISP_Object *args, void *context)
{
    // Gives the form's file name, while editor-get-name gives its caption.
    return Ask(context, args, "Editor-get-filename nesmi mit parametry!",
               [](TEditorForm *ed) { return NewString(ed->FileName()); });
}

LISP_Object *EditorGetName(LISP_Interpreter *, LISP_Object *args, void *context)
{
    return Ask(context, args, "Editor-get-name nesmi mit zadne parametry!",
               [](TEditorForm *ed) { return NewString(ed->Caption()); });
}

}  // namespace

void AddTextFunctions(BuiltinList &list, void *context)
{
    // The guard recognises the functions it must not wrap by these names. If editor-get-line,
    // editor-set-line or editor-get-line-count is renamed here, seesWaitingLines has to follow, or
    // each call would flush the waiting lines.
    AddBuiltins(list, context, {
        {"editor-add-line", EditorAddLine},
        {"editor-copy", EditorCopy},
        {"editor-cut", EditorCut},
        {"editor-get-caret-x", EditorGetCaretX},
        {"editor-get-caret-y", EditorGetCaretY},
        {"editor-get-filename", EditorGetFilename},
        {"editor-get-line", EditorGetLine},
        {"editor-get-line-count", EditorGetLineCount},
        {"editor-get-modified", EditorGetModified},
        {"editor-get-name", EditorGetName},
        {"editor-get-sel-text", EditorGetSelText},
        {"editor-get-word-at-cursor", EditorGetWordAtCursor},
        {"editor-paste", EditorPaste},
        {"editor-set-caret-pos", EditorSetCaretPos},
        {"editor-set-line", EditorSetLine},
        {"editor-set-modified", EditorSetModified},
        {"editor-set-sel-text", EditorSetSelText},
        {"editor-set-word-at-cursor", EditorSetWordAtCursor},
        {"editor-undo", EditorUndo},
    });
}

}  // namespace editorapi
