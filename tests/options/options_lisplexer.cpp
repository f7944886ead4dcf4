// SPDX-License-Identifier: GPL-3.0-or-later
// options_lisplexer.cpp — makes the Zavolisp highlighter for the apply tests.
#include "options_lisplexer.h"

#include "toolkit/lisplexer.h"

TestLispLexer MakeLispLexer() {
  auto* lisp = new LispLexer;
  return {std::unique_ptr<QsciLexer>(lisp), lisp};
}
