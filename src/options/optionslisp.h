// SPDX-License-Identifier: GPL-3.0-or-later
// optionslisp.h — slots 29-35 and the Zavolisp highlighter's attributes. Kept in a file of
// its own: the highlighter's header and the toolkit's colour header name the same constants.
#pragma once

class LispLexer;
class QColor;
class QFont;
class THighlighterOptions;

// Gives the plain-text colours and font, then every Zavolisp slot, to the highlighter.
void ApplyLispAttributes(LispLexer& lexer, const THighlighterOptions& options, const QColor& plainForeground,
                         const QColor& plainBackground, const QFont& font);
// Takes the Zavolisp slots back from the highlighter's attributes.
void ReadLispAttributes(LispLexer& lexer, THighlighterOptions& options);
