// SPDX-License-Identifier: GPL-3.0-or-later
// Zavolisp highlighting in a QScintilla editor: a custom lexer over TSynLISPSyn.
#pragma once

#include <Qsci/qscilexercustom.h>

#include "toolkit/lispsyn.h"

// Style numbers are the token kinds (tkComment = 0 … tkUnknown = 8). Each style is drawn
// with the attribute of its kind; an attribute part that is unset (clNone, no style bits)
// takes the lexer's default colour, paper or font, which stand for the editor's plain text.
class LispLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  explicit LispLexer(QObject *parent = nullptr);

  TSynLISPSyn &syn() { return fSyn; }

  // Sets one attribute and re-applies it to the styles drawn with it.
  void setAttribute(THighlighterAttribute &attr, TColor foreground, TColor background, std::uint8_t style);
  // Pushes every attribute to its styles: call after changing attributes directly or
  // after changing the default colour, paper or font.
  void applyAttributes();
  // Sets the plain-text colours and font (what unset attribute parts fall back to) and re-applies.
  void setPlainText(const QColor &foreground, const QColor &background, const QFont &font);

  const char *language() const override { return "Zavolisp"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  bool caseSensitive() const override { return false; }
  int braceStyle() const override { return tkParen; }
  const char *wordCharacters() const override;
  const char *keywords(int set) const override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  using QsciLexerCustom::defaultColor;
  using QsciLexerCustom::defaultPaper;
  using QsciLexerCustom::defaultFont;

private:
  TSynLISPSyn fSyn;
  void applyStyle(int style);
};
