// SPDX-License-Identifier: GPL-3.0-or-later
// Zavolisp highlighting in a QScintilla editor: styling, line states and attribute colours.
#include "toolkit/lisplexer.h"

#include "toolkit/colors.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Text is styled in slices of about this many bytes, each ending after a line feed,
// so a large document needs only a small buffer.
constexpr std::size_t kSlice = 1 << 20;

// A colour number as a QColor; clNone (and an unknown system colour) gives `none`.
QColor colorOr(TColor c, const QColor &none) {
  const QColor q = colorFromWindows(c);
  return q.isValid() ? q : none;
}

}  // namespace

LispLexer::LispLexer(QObject *parent) : QsciLexerCustom(parent) {}

QString LispLexer::description(int style) const {
  static const char *const names[tkCount] = {"Comment", "Identifier", "Reserved word", "Null", "Number",
                                             "Symbol",  "Space",      "String",        "Unknown"};
  return style >= 0 && style < tkCount ? QString::fromLatin1(names[style]) : QString();
}

const char *LispLexer::wordCharacters() const {
  static const std::string chars = TSynLISPSyn::GetIdentChars();
  return chars.c_str();
}

const char *LispLexer::keywords(int set) const {
  if (set != 1) return nullptr;
  static const std::string words = [] {
    std::string s = TSynLISPSyn::GetKeyWords();
    for (char &c : s)
      if (c == ',') c = ' ';
    return s;
  }();
  return words.c_str();
}

// The attribute of a style, or nullptr for tkNull which is drawn as plain text.
static const THighlighterAttribute *attributeOf(const TSynLISPSyn &syn, int style) {
  return style >= 0 && style < tkCount ? const_cast<TSynLISPSyn &>(syn).AttributeOf(TtkTokenKind(style)) : nullptr;
}

QColor LispLexer::defaultColor(int style) const {
  const auto *a = attributeOf(fSyn, style);
  return a ? colorOr(a->Foreground, defaultColor()) : defaultColor();
}

QColor LispLexer::defaultPaper(int style) const {
  const auto *a = attributeOf(fSyn, style);
  return a ? colorOr(a->Background, defaultPaper()) : defaultPaper();
}

QFont LispLexer::defaultFont(int style) const {
  QFont f = defaultFont();
  const auto *a = attributeOf(fSyn, style);
  if (a && a->Style) {
    f.setBold(a->Style & THighlighterAttribute::Bold);
    f.setItalic(a->Style & THighlighterAttribute::Italic);
    f.setUnderline(a->Style & THighlighterAttribute::Underline);
  }
  return f;
}

void LispLexer::applyStyle(int style) {
  setColor(defaultColor(style), style);
  setPaper(defaultPaper(style), style);
  setFont(defaultFont(style), style);
}

void LispLexer::applyAttributes() {
  for (int style = 0; style < tkCount; ++style) applyStyle(style);
}

void LispLexer::setAttribute(THighlighterAttribute &attr, TColor foreground, TColor background,
                             std::uint8_t style) {
  attr.Foreground = foreground;
  attr.Background = background;
  attr.Style = style;
  for (int s = 0; s < tkCount; ++s)
    if (fSyn.AttributeOf(TtkTokenKind(s)) == &attr) applyStyle(s);
}

void LispLexer::setPlainText(const QColor &foreground, const QColor &background, const QFont &font) {
  setDefaultColor(foreground);
  setDefaultPaper(background);
  setDefaultFont(font);
  applyAttributes();
}

namespace {

// The depth of parentheses at the start of a line: that of the line before, plus what its
// parentheses (styled as such, not those in strings and comments) opened and closed.
int depthAtLine(QsciScintilla& ed, long line) {
  using Sci = QsciScintillaBase;
  if (line <= 0) return 0;
  const long before = line - 1;
  int depth = int(ed.SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(before)) & Sci::SC_FOLDLEVELNUMBERMASK) -
              Sci::SC_FOLDLEVELBASE;
  const long from = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(before));
  const long to = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  for (long p = from; p < to; ++p)
    if (ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)) == tkParen) {
      const char c = char(ed.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(p)));
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
  return std::max(depth, 0);
}

}  // namespace

// QScintilla asks from the start of a line. Lines are independent, so the text is
// scanned in slices ending after a line feed, each styled with one message; every
// finished line gets its end range as line state, and a fold level: the depth of parentheses
// at its start, a fold header where more open on it than close.
void LispLexer::styleText(int start, int end) {
  using Sci = QsciScintillaBase;
  QsciScintilla *ed = editor();
  if (!ed || end <= start) return;
  const std::size_t total = std::size_t(end - start);
  const auto *text = reinterpret_cast<const char *>(
      ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), long(total)));
  if (!text) return;
  unsigned long line = static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, start));
  auto setLineState = [&](std::size_t, TRangeState range) {
    ed->SendScintilla(Sci::SCI_SETLINESTATE, line++, long(range));
  };
  std::vector<unsigned char> kinds(std::min(total, kSlice));
  unsigned long foldLine = line;
  int depth = depthAtLine(*ed, long(line)), lineDepth = depth;
  auto setFoldLevel = [&] {
    const int level = Sci::SC_FOLDLEVELBASE + lineDepth + (depth > lineDepth ? Sci::SC_FOLDLEVELHEADERFLAG : 0);
    ed->SendScintilla(Sci::SCI_SETFOLDLEVEL, foldLine++, long(level));
    lineDepth = depth;
  };
  startStyling(start);
  TRangeState range = rsUnKnown;
  for (std::size_t done = 0; done < total;) {
    std::size_t len = total - done;
    if (len > kSlice) {
      const void *lf = std::memchr(text + done + kSlice, '\n', len - kSlice);
      if (lf) len = std::size_t(static_cast<const char *>(lf) - (text + done)) + 1;
    }
    if (kinds.size() < len) kinds.resize(len);
    range = fSyn.ScanBlock(std::string_view(text + done, len), kinds.data(), setLineState);
    ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<uintptr_t>(len),
                      reinterpret_cast<const char *>(kinds.data()));
    for (std::size_t i = 0; i < len; ++i) {
      const char c = text[done + i];
      if (kinds[i] == tkParen) depth = std::max(0, depth + (c == '(' ? 1 : c == ')' ? -1 : 0));
      if (c == '\n') setFoldLevel();
    }
    done += len;
  }
  // A line the range ends in, or the empty one after the text's last line break.
  if (text[total - 1] != '\n' || end == ed->SendScintilla(Sci::SCI_GETLENGTH)) setFoldLevel();
  // The last line of the document has no line break to end it.
  const char last = text[total - 1];
  if (end == ed->SendScintilla(Sci::SCI_GETLENGTH) && last != '\n' && last != '\r') setLineState(0, range);
}
