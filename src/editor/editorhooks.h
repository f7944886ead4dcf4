// SPDX-License-Identifier: GPL-3.0-or-later
// editorhooks.h — the command and keyboard hooks of an editor window, and editor commands given
// as LISP values (command number, character string, data).
#pragma once

#include "toolkit/editcommands.h"

struct LISP_Object;
struct EditCommandData;
class TEditorForm;
class QKeyEvent;

// Calls the window's command hook, if any, for a command about to run. The hook's result lets
// the command pass, cancels it (command becomes ecNone) or replaces it: the replacement runs at
// once without events and the original is cancelled.
void CallCommandHook(TEditorForm *window, EditCommand &command, char32_t &character,
                     EditCommandData &data);

// Calls the window's keyboard hook, if any, with (key ctrl alt shift). The key always goes on.
void CallKeyboardHook(TEditorForm *window, const QKeyEvent *event);

// Decode (command character data) and run the command: RunEditorCommand through the command
// processor (the command hook sees it), ExecuteEditorCommand directly. False, after a message,
// when the values do not make a command; nothing has run then.
bool RunEditorCommand(TEditorForm *window, LISP_Object *command, LISP_Object *character,
                      LISP_Object *data);
bool ExecuteEditorCommand(TEditorForm *window, LISP_Object *command, LISP_Object *character,
                          LISP_Object *data);
