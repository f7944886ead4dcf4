// SPDX-License-Identifier: GPL-3.0-or-later
// options_lisplexer.h — a Zavolisp highlighter for tests whose file also includes the
// editing component's header (the two headers name the same constants).
#pragma once

#include <memory>

class LispLexer;
class QsciLexer;

struct TestLispLexer {
  std::unique_ptr<QsciLexer> lexer;  // owns it
  LispLexer* lisp = nullptr;         // the same object
};
TestLispLexer MakeLispLexer();
