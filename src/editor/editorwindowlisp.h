// editorwindowlisp.h — the Zavolisp highlighter as an editor window sets it up.
#pragma once

class LispLexer;
class QObject;
class QsciLexer;

// A Zavolisp highlighter whose parentheses are drawn purple, as in every editor window.
LispLexer *NewEditorLispLexer(QObject *parent);
// The highlighter as the editing component takes it.
QsciLexer *LexerOf(LispLexer *lexer);
