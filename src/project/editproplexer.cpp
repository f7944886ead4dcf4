// SPDX-License-Identifier: GPL-3.0-or-later
// The Zavolisp highlighter of the property editor, made apart from the editing component's
// header, whose font-style names clash with the highlighter's.
#include "options/options.h"
#include "toolkit/lisplexer.h"

QsciLexer* NewPropertyLexer(QObject* parent) { return new LispLexer(parent); }

// The colours of the editor windows' LISP highlighter as the options start them, on the
// component's own font.
void ColourAsLisp(EditComponent* component, QsciLexer* lexer) {
  THighlighterTargets targets;
  targets.Component = component;
  targets.LISP = static_cast<LispLexer*>(lexer);
  THighlighterOptions().ApplyTo(targets);
}
