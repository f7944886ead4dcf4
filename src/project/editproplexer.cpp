// The Zavolisp highlighter of the property editor, made apart from the editing component's
// header, whose font-style names clash with the highlighter's.
#include "editor/lisplexer.h"

QsciLexer* NewPropertyLexer(QObject* parent) { return new LispLexer(parent); }
