// editorwindowlisp.cpp — the Zavolisp highlighter as an editor window sets it up.
// Kept apart from editorwindow.cpp: the highlighter's headers and the editing component's
// both declare font-style names at global scope.
#include "editor/editorwindowlisp.h"

#include "editor/lisplexer.h"

LispLexer *NewEditorLispLexer(QObject *parent)
{
    auto *lexer = new LispLexer(parent);
    THighlighterAttribute &paren = lexer->syn().ParenAttri;
    lexer->setAttribute(paren, clPurple, paren.Background, paren.Style);
    return lexer;
}

QsciLexer *LexerOf(LispLexer *lexer)
{
    return lexer;
}
