// SPDX-License-Identifier: GPL-3.0-or-later
// jumpstyling.h — colouring the lines shown far ahead of the styled part of the text.
#pragma once

class QsciScintilla;

// Scintilla styles a text from its start onwards, in idle time; lines shown beyond the styled part
// would stay uncoloured until idle time reaches them, seconds for a large file. For the lexers it
// knows ("cpp", "pascal", "hypertext") this finds, by a quick scan that follows only comments,
// strings, tags and the like, the nearest line before the lines shown where the lexer starts
// afresh, and has the lexer colour from there to the end of the lines shown before they are
// painted. Idle time still styles everything in order and so puts the final colours in place.
// Replaces what an earlier call set up; a null or unknown lexer name sets nothing.
void styleJumpsAhead(QsciScintilla &editor, const char *lexerName);
