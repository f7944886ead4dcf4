// SPDX-License-Identifier: GPL-3.0-or-later
// documentswap.h — a view's Scintilla document replaced by one with or without style bytes.
#pragma once

class QsciScintillaBase;

// Whether the view's document keeps a style byte for every byte of text. A document without
// them takes half the memory; a highlighter needs them.
bool hasStyleBytes(QsciScintillaBase& editor);

// Puts an empty document of the kind in the view, with the old one's settings (code page, line
// ends, tabs, word characters, lexer module) and room for `bytes` of text.
void useEmptyDocument(QsciScintillaBase& editor, bool styleBytes, long bytes);

// Moves the text into a new document of the kind: one copy of the text, the undo history with
// its save point, markers, selection and scroll position kept. MovedUnsaved: no state of the
// history is the saved one (the caller keeps the document marked modified). Kept: there was no
// memory for the copy, and the old document stays as it was.
enum class MoveResult { Moved, MovedUnsaved, Kept };
MoveResult moveToNewDocument(QsciScintillaBase& editor, bool styleBytes);
