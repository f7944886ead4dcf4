// SPDX-License-Identifier: GPL-3.0-or-later
// lexerattach.h — giving an editor a highlighter without styling its whole text at once.
#pragma once

class QsciLexer;
class QsciScintilla;

// As QsciScintilla::setLexer, but the text is only marked as needing styles: the lines shown
// are styled when they are painted and the rest in idle time, so a highlighter set on a large
// file costs nothing up front. With a null lexer the text is plain, every character in the
// default style.
void attachLexer(QsciScintilla &editor, QsciLexer *lexer);
