// SPDX-License-Identifier: GPL-3.0-or-later
// options_window.h — an offscreen editing component with the four highlighters of an editor
// window, and highlighter options that give every slot colours and a style of its own.
#pragma once

#include "options/highlighterslots.h"
#include "options/options.h"
#include "options_lisplexer.h"
#include "toolkit/editcomponent.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <cstdint>

struct Window {
  EditComponent component;
  QsciLexerCPP c;
  QsciLexerPascal pascal;
  QsciLexerHTML html;
  TestLispLexer lisp = MakeLispLexer();
  THighlighterTargets Targets() { return {&component, &c, &pascal, &html, lisp.lisp}; }
  QsciLexer* Lexer(TSlotHighlighter kind) {
    switch (kind) {
      case TSlotHighlighter::C: return &c;
      case TSlotHighlighter::Pascal: return &pascal;
      case TSlotHighlighter::HTML: return &html;
      case TSlotHighlighter::LISP: return lisp.lexer.get();
      default: return nullptr;
    }
  }
  long Style(int message, int style) { return component.SendScintilla(message, static_cast<unsigned long>(style)); }
};

inline THighlighterOptions Distinct() {
  THighlighterOptions h;
  for (int n = 1; n <= THighlighterOptions::SlotCount; ++n)
    h.Slot(n) = {TColor(0x100000 + n * 0x030507), TColor(0xF0F0F0 - n * 0x010101), std::uint8_t(n % 8)};
  return h;
}
