// Zavolisp highlighting in a QScintilla editor: styling, line states and attribute colours.
#include "editor/lisplexer.h"

#include <Qsci/qsciscintilla.h>

#include <QGuiApplication>
#include <QPalette>
#include <cstring>
#include <vector>

namespace {

// Text is styled in slices of about this many bytes, each ending after a line feed,
// so a large document needs only a small buffer.
constexpr std::size_t kSlice = 1 << 20;

// The nearest palette role of each system colour index (COLOR_SCROLLBAR = 0 …).
constexpr QPalette::ColorRole kSystemRoles[] = {
    QPalette::Button,      QPalette::Window,     QPalette::Highlight,   QPalette::Mid,
    QPalette::Button,      QPalette::Base,       QPalette::Shadow,      QPalette::ButtonText,
    QPalette::Text,        QPalette::HighlightedText, QPalette::Button, QPalette::Button,
    QPalette::Dark,        QPalette::Highlight,  QPalette::HighlightedText, QPalette::Button,
    QPalette::Mid,         QPalette::PlaceholderText, QPalette::ButtonText, QPalette::ButtonText,
    QPalette::Light,       QPalette::Shadow,     QPalette::Midlight,    QPalette::ToolTipText,
    QPalette::ToolTipBase, QPalette::Button,     QPalette::Link,        QPalette::Highlight,
    QPalette::Mid,         QPalette::Highlight,  QPalette::Button,
};

}  // namespace

LispLexer::LispLexer(QObject *parent) : QsciLexerCustom(parent) {}

QColor LispLexer::toQColor(TColor c, const QColor &none) {
  if (c == clNone) return none;
  if (c & 0x80000000u) {
    const unsigned index = c & 0xFFu;
    const auto role = index < std::size(kSystemRoles) ? kSystemRoles[index] : QPalette::WindowText;
    return QGuiApplication::palette().color(role);
  }
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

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
  return a ? toQColor(a->Foreground, defaultColor()) : defaultColor();
}

QColor LispLexer::defaultPaper(int style) const {
  const auto *a = attributeOf(fSyn, style);
  return a ? toQColor(a->Background, defaultPaper()) : defaultPaper();
}

QFont LispLexer::defaultFont(int style) const {
  QFont f = defaultFont();
  const auto *a = attributeOf(fSyn, style);
  if (a && a->Style) {
    f.setBold(a->Style & fsBold);
    f.setItalic(a->Style & fsItalic);
    f.setUnderline(a->Style & fsUnderline);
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

// QScintilla asks from the start of a line. Lines are independent, so the text is
// scanned in slices ending after a line feed, each styled with one message; every
// finished line gets its end range as line state.
void LispLexer::styleText(int start, int end) {
  QsciScintilla *ed = editor();
  if (!ed || end <= start) return;
  const auto *text = reinterpret_cast<const char *>(
      ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), long(end - start)));
  if (!text) return;
  const std::size_t total = std::size_t(end - start);
  long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  std::vector<unsigned char> kinds(std::min(total, kSlice));
  startStyling(start);
  auto setLineState = [&](std::size_t, TRangeState range) {
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line++), long(range));
  };
  TRangeState range = rsUnKnown;
  for (std::size_t done = 0; done < total;) {
    std::size_t len = total - done;
    if (len > kSlice) {
      const void *lf = std::memchr(text + done + kSlice, '\n', total - done - kSlice);
      len = lf ? std::size_t(static_cast<const char *>(lf) - (text + done)) + 1 : total - done;
    }
    if (kinds.size() < len) kinds.resize(len);
    range = fSyn.ScanBlock(std::string_view(text + done, len), kinds.data(), setLineState);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(len), reinterpret_cast<const char *>(kinds.data()));
    done += len;
  }
  // The last line of the document has no line break to end it.
  if (end == ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) && text[total - 1] != '\n' && text[total - 1] != '\r')
    setLineState(0, range);
}
