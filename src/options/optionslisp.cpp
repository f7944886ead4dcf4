// SPDX-License-Identifier: GPL-3.0-or-later
// optionslisp.cpp — the Zavolisp slots read from and written to the highlighter's attributes.
#include "options/optionslisp.h"

#include "options/highlighterslots.h"
#include "options/options.h"
#include "toolkit/lisplexer.h"

namespace {

// The attribute a slot governs: the one its first style (a token kind) is drawn with.
THighlighterAttribute* AttributeOf(LispLexer& lexer, const THighlighterSlot& slot) {
  return lexer.syn().AttributeOf(static_cast<TtkTokenKind>(*slot.Styles.begin()));
}

}  // namespace

void ApplyLispAttributes(LispLexer& lexer, const THighlighterOptions& options, const QColor& plainForeground,
                         const QColor& plainBackground, const QFont& font) {
  lexer.setPlainText(plainForeground, plainBackground, font);
  for (const THighlighterSlot& slot : HighlighterSlots) {
    if (slot.Highlighter != TSlotHighlighter::LISP) continue;
    const TAttributeOptions& a = options.Slot(slot.Slot);
    if (THighlighterAttribute* attr = AttributeOf(lexer, slot)) lexer.setAttribute(*attr, a.Foreground, a.Background, a.Style);
  }
}

void ReadLispAttributes(LispLexer& lexer, THighlighterOptions& options) {
  for (const THighlighterSlot& slot : HighlighterSlots) {
    if (slot.Highlighter != TSlotHighlighter::LISP) continue;
    if (const THighlighterAttribute* attr = AttributeOf(lexer, slot))
      options.Slot(slot.Slot) = {attr->Foreground, attr->Background, attr->Style};
  }
}
