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

// The Windows virtual-key code of a key event (letters 65-90, digits 48-57, F1 112, ...),
// 0 when it has none.
int windowsVirtualKey(const QKeyEvent *event);
