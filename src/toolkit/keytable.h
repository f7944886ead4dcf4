// SPDX-License-Identifier: GPL-3.0-or-later
// Key table: which key and modifiers give which editing command.
#pragma once

#include "editcommands.h"

#include <Qt>
#include <string>
#include <vector>

class QKeyEvent;

struct KeyBinding {
    int key;                          // Qt::Key
    Qt::KeyboardModifiers modifiers;  // Shift, Control and Alt only
    EditCommand command;
};

// The bindings every editor window starts with.
const std::vector<KeyBinding> &defaultKeyBindings();

// The command bound to key + modifiers (keypad and meta modifiers ignored); ecNone when none.
EditCommand commandForKey(int key, Qt::KeyboardModifiers modifiers);
EditCommand commandForKeyEvent(const QKeyEvent *event);

// The characters a key event types (ecChar each), empty when it types none: keys held with
// Ctrl or Alt (but not AltGr's Ctrl+Alt) and control characters type nothing.
std::u32string typedCharacters(const QKeyEvent *event);

// The Windows virtual-key code a Czech Windows keyboard gives for the key of an event:
// letters 65-90 (as typed: QWERTZ), the digit row 48-57 whatever it types (ě is 50), keypad
// digits 96-105, F1 112, the OEM keys of the Czech layout (ú 219, ů 186 ...); the key's
// position decides where the event has one. 0 when it has none.
int windowsVirtualKey(const QKeyEvent *event);
