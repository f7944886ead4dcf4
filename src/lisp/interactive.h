// SPDX-License-Identifier: GPL-3.0-or-later
// interactive.h - what the interactive loops share (zavolisp on a terminal, the editor's console
// line): when typed lines make a complete expression, and how an expression goes into a history.
#pragma once

#include <string>

// The most expressions a history keeps; the oldest go first.
constexpr int LISP_HistorySize = 500;

// Whether `text` holds only complete expressions: no list or string left open, no quote waiting
// for its expression. Comments run from '#' to the end of the line.
bool LISP_InputComplete(const char* text);

// The history entry of an expression typed over one or more lines: its lines joined with spaces,
// so that it comes back whole for editing; comments left out, as on one line they would swallow
// what follows them; line breaks inside strings kept; blanks at the end dropped. Empty when
// nothing is left: such input goes into no history. Every entry is kept, repeated ones too.
std::string LISP_HistoryEntry(const std::string& text);
