// SPDX-License-Identifier: GPL-3.0-or-later
// optionsapply.cpp — giving the options to an editor window's component and highlighters,
// and reading the highlighter settings back from them.
#include "options/options.h"

#include "options/darkscheme.h"
#include "options/highlighterslots.h"
#include "options/optionslisp.h"
#include "toolkit/colors.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"

#include <Qsci/qscilexer.h>
#include <QGuiApplication>
#include <QPalette>

#include <cstring>

namespace {

// A colour number as a QColor; numbers without a colour of their own (clNone) give fallback.
QColor ColorOr(TColor number, const QColor& fallback) {
  const QColor c = colorFromWindows(number);
  return c.isValid() ? c : fallback;
}

// The mask tests turn into booleans, so each call also clears a flag the incoming font had. Style
// 5 gives bold and underlined but not italic; style 0 strips all three.
QFont Styled(QFont font, std::uint8_t style) {
  font.setBold(style & TAttributeOptions::Bold);
  font.setItalic(style & TAttributeOptions::Italic);
  font.setUnderline(style & TAttributeOptions::Underline);
  return font;
}

// Null means the slot loops skip the slot, both for a highlighter the window lacks and for
// Zavolisp.
QsciLexer* LexerOf(const THighlighterTargets& targets, TSlotHighlighter kind) {
  switch (kind) {
    case TSlotHighlighter::C: return targets.C;
    case TSlotHighlighter::Pascal: return targets.Pascal;
    case TSlotHighlighter::HTML: return targets.HTML;
    default: return nullptr;  // the Zavolisp highlighter goes through its attributes
  }
}

}  // namespace

// The fallbacks are the lexer's defaults, so THighlighterOptions::ApplyTo must set those before it
// hands out slots.
void TAttributeOptions::ApplyTo(QsciLexer& lexer, int style, const QFont& base) const {
  lexer.setColor(ColorOr(Foreground, lexer.defaultColor()), style);
  lexer.setPaper(ColorOr(Background, lexer.defaultPaper()), style);
  lexer.setFont(Styled(base, Style), style);
}

void TAttributeOptions::ReadFrom(const QsciLexer& lexer, int style) {
  // Both colours come back as plain numbers: a system colour that was resolved when applied does
  // not return as one.
  Foreground = windowsFromColor(lexer.color(style));
  // A style on the editor's own background has no background of its own.
  Background = lexer.paper(style) == lexer.defaultPaper() ? TColor(clNone) : windowsFromColor(lexer.paper(style));
  const QFont font = lexer.font(style);
  // The inverse of Styled: a bold, underlined font gives 1 | 4 = 5.
  Style = (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0);
}

namespace {

// The plain text's colours and the font every style starts from.
struct TPlainLook {
  QColor Foreground, Background;
  QFont Base;
};

TPlainLook PlainLook(const THighlighterOptions& options, const EditComponent* component) {
  const TAttributeOptions& plain = options.Slot(36);
  const QPalette palette = QGuiApplication::palette();
  TPlainLook look{ColorOr(plain.Foreground, palette.color(QPalette::Text)),
                  ColorOr(plain.Background, palette.color(QPalette::Base)), QFont()};
  if (component) look.Base = Styled(component->editorFont(), 0);
  return look;
}

// Styles no slot names (embedded scripts, inactive code) keep their colours but take the plain
// text's background and the editor's font.
void ApplyDefaults(QsciLexer& lexer, const TPlainLook& look) {
  lexer.setDefaultColor(look.Foreground);
  lexer.setDefaultPaper(look.Background);
  lexer.setDefaultFont(look.Base);
  lexer.setPaper(look.Background);
  lexer.setFont(look.Base);
}

// Set while the dark scheme's options are applied in place of the user's (GUI thread only).
bool applyingDarkScheme = false;

// On a dark desktop the options go through the dark scheme first: applies it and answers true.
template <class Apply>
bool AppliedDark(const THighlighterOptions& options, Apply apply) {
  const QPalette palette = QGuiApplication::palette();
  if (applyingDarkScheme || !IsDarkPalette(palette)) return false;
  applyingDarkScheme = true;
  apply(DarkScheme(options, palette));
  applyingDarkScheme = false;
  return true;
}

}  // namespace

void THighlighterOptions::ApplyTo(const THighlighterTargets& targets) const {
  if (AppliedDark(*this, [&](const THighlighterOptions& dark) { dark.ApplyTo(targets); })) return;
  const TPlainLook look = PlainLook(*this, targets.Component);
  if (targets.Component) {
    targets.Component->setFontColor(look.Foreground);
    targets.Component->setBackgroundColor(look.Background);
    targets.Component->setFontStyle(Slot(36).Style);
    targets.Component->setCaretForegroundColor(look.Foreground);  // seen on a dark background too
  }
  for (QsciLexer* lexer : {targets.C, targets.Pascal, targets.HTML})
    if (lexer) ApplyDefaults(*lexer, look);
  for (const THighlighterSlot& slot : HighlighterSlots)
    if (QsciLexer* lexer = LexerOf(targets, slot.Highlighter))
      for (int style : slot.Styles) Slot(slot.Slot).ApplyTo(*lexer, style, look.Base);
  if (targets.LISP) ApplyLispAttributes(*targets.LISP, *this, look.Foreground, look.Background, look.Base);
  ApplyToLanguage(targets);
}

void THighlighterOptions::ApplyToLanguage(const THighlighterTargets& targets) const {
  if (!targets.Language || !targets.LanguageStyles) return;
  if (AppliedDark(*this, [&](const THighlighterOptions& dark) { dark.ApplyToLanguage(targets); })) return;
  const TPlainLook look = PlainLook(*this, targets.Component);
  ApplyDefaults(*targets.Language, look);
  for (const StyleRoleRow& row : styleRoleTable())
    if (std::strcmp(row.family, targets.LanguageStyles) == 0)
      for (int style : row.styles) Slot(CSlotForRole(row.role)).ApplyTo(*targets.Language, style, look.Base);
}

// Slots whose highlighter is missing keep the values they had, so the result can mix fresh and
// earlier settings.
void THighlighterOptions::ReadFrom(const THighlighterTargets& targets) {
  for (const THighlighterSlot& slot : HighlighterSlots) {
    QsciLexer* lexer = LexerOf(targets, slot.Highlighter);
    // The first style stands for the whole slot, since ApplyTo gives all of a slot's styles the
    // same attribute. A slot without styles is left alone.
    if (lexer && slot.Styles.size() > 0) Slot(slot.Slot).ReadFrom(*lexer, *slot.Styles.begin());
  }
  if (targets.LISP) ReadLispAttributes(*targets.LISP, *this);
  if (targets.Component) {
    TAttributeOptions& plain = Slot(36);
    plain.Foreground = windowsFromColor(targets.Component->fontColor());
    plain.Background = windowsFromColor(targets.Component->backgroundColor());
    // Drops any other font style bits: 13 & 7 leaves 5, bold and underline.
    plain.Style = static_cast<std::uint8_t>(targets.Component->fontStyle() & (TAttributeOptions::Bold | TAttributeOptions::Italic | TAttributeOptions::Underline));
  }
}

void TOptions::ApplyTo(const THighlighterTargets& targets) const {
  if (EditComponent* c = targets.Component) {
    c->setAutoIndent(AutoIndent);
    c->setSmartTabs(SmartTabs);
    c->setSmartTabDelete(SmartTabDelete);
    c->setTabsToSpaces(TabsToSpaces);
    c->setTabWidth(TabWidth);
    c->setGutterVisible(ShowGutter);
    c->setLineNumbersInGutter(ShowLineNumbers);
    c->setMatchBraces(MatchBraces);
    c->setFolding(Folding);
    c->setWhitespaceVisible(ShowWhitespace);
    c->setLineEndsVisible(ShowLineEnds);
    c->setIndentGuides(IndentGuides);
    c->setWordWrap(WordWrap);
    c->setLongLineColumn(LongLineColumn);
    c->setFontName(FontName);
    c->setFontSize(FontSize);
  }
  Highlighters.ApplyTo(targets);
}
