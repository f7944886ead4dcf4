// SPDX-License-Identifier: GPL-3.0-or-later
// options_lazystyle_test.cpp — a highlighter given to a component that already holds text
// styles that text lazily; the result must be what QScintilla's own setLexer gives: the same
// style for every character and, for every option slot, the same colours and font style.
#include "options/highlighterslots.h"
#include "options/options.h"
#include "options_lisplexer.h"
#include "options_window.h"
#include "toolkit/editcomponent.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// What a character looks like: its style and that style's colours and font style.
struct Look {
  long style, fore, back, bold, italic, underline;
  bool operator==(const Look&) const = default;
};

std::vector<Look> Looks(EditComponent& c) {
  const unsigned long n = static_cast<unsigned long>(c.SendScintilla(Sci::SCI_GETLENGTH));
  c.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  std::vector<Look> looks;
  for (unsigned long p = 0; p < n; ++p) {
    const unsigned long s = static_cast<unsigned long>(c.SendScintilla(Sci::SCI_GETSTYLEAT, p));
    looks.push_back({long(s), c.SendScintilla(Sci::SCI_STYLEGETFORE, s), c.SendScintilla(Sci::SCI_STYLEGETBACK, s),
                     c.SendScintilla(Sci::SCI_STYLEGETBOLD, s), c.SendScintilla(Sci::SCI_STYLEGETITALIC, s),
                     c.SendScintilla(Sci::SCI_STYLEGETUNDERLINE, s)});
  }
  return looks;
}

struct Fixture {
  TSlotHighlighter kind;
  const char* text;
};

// Between them the fixtures show a character of every slot that has styles.
const Fixture fixtures[] = {
    {TSlotHighlighter::C,
     "#include <stdio.h>\n/* block */ // line\nint main(void) { char c = 'x'; const char *s = \"t\\n\";\n"
     "  return 0x1F + 12; }\nchar *bad = \"unclosed\n"},
    {TSlotHighlighter::Pascal,
     "program Test; { brace } (* paren *) // line\n{$DEFINE X}\nvar i: integer;\n"
     "begin i := $FF + 12; writeln('text'); asm mov ax, 1 end; end.\n"},
    {TSlotHighlighter::HTML,
     "<!DOCTYPE html>\n<html><!-- note --><body bgcolor=\"red\" width=10 foo='x'>Text &amp; more<br/>\n"
     "<zzz></zzz><% asp %>\n</body></html>\n"},
    {TSlotHighlighter::LISP, "(setq x 10) # note\n(define f \"text\")\n"},
};

}  // namespace

TEST(LazyStyling, HighlighterSetAfterTheTextLooksAsWithQScintillasSetLexer) {
  const THighlighterOptions h = Distinct();
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.text);
    Window before, after;
    // The reference gets a document of QScintilla's own kind, with style bytes: the component
    // starts with one without them, which only a highlighter set through it replaces.
    before.component.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
    before.component.setUtf8(true);
    for (Window* w : {&before, &after}) w->component.setText(QString::fromUtf8(f.text));
    before.component.QsciScintilla::setLexer(before.Lexer(f.kind));  // styles the whole text at once
    after.component.setHighlighter(after.Lexer(f.kind));
    EXPECT_LT(after.component.SendScintilla(Sci::SCI_GETENDSTYLED), 1) << "nothing styled up front";
    h.ApplyTo(before.Targets());
    h.ApplyTo(after.Targets());
    const std::vector<Look> want = Looks(before.component), got = Looks(after.component);
    ASSERT_EQ(got.size(), want.size());
    std::set<long> shown;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].style, want[i].style) << "at " << i;
      shown.insert(want[i].style);
    }
    for (const THighlighterSlot& slot : HighlighterSlots) {
      if (slot.Highlighter != f.kind || slot.Styles.size() == 0) continue;
      bool seen = false;
      for (int style : slot.Styles) seen = seen || shown.count(style);
      EXPECT_TRUE(seen) << "no character of slot " << slot.Slot << " in the fixture";
      const TAttributeOptions& a = h.Slot(slot.Slot);
      for (size_t i = 0; i < want.size(); ++i) {
        if (std::find(slot.Styles.begin(), slot.Styles.end(), int(want[i].style)) == slot.Styles.end()) continue;
        EXPECT_EQ(got[i], want[i]) << "slot " << slot.Slot << " at " << i;
        EXPECT_EQ(got[i].fore, long(a.Foreground)) << "slot " << slot.Slot << " at " << i;
      }
    }
  }
}
