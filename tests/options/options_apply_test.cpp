// SPDX-License-Identifier: GPL-3.0-or-later
// options_apply_test.cpp — the options given to an offscreen editing component and its
// four highlighters, checked in the styles the component really uses, and read back.
#include "options/highlighterslots.h"
#include "options/options.h"
#include "options_lisplexer.h"
#include "options_window.h"
#include "options_test_support.h"
#include "toolkit/colors.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"
#include "options/darkscheme.h"
#include <Qsci/qscilexerpython.h>
#include <QGuiApplication>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <QFontDatabase>
#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// A slot's colours and style reach every style it covers, in the component itself.
TEST(OptionsApply, EverySlotReachesItsStylesInEachHighlighter) {
  const THighlighterOptions h = Distinct();
  for (TSlotHighlighter kind : {TSlotHighlighter::C, TSlotHighlighter::Pascal, TSlotHighlighter::HTML,
                                TSlotHighlighter::LISP}) {
    // Each highlighter gets a fresh window and is set before the options are applied, because the
    // checks ask the component for its styles and not the lexer.
    Window w;
    w.component.setHighlighter(w.Lexer(kind));
    h.ApplyTo(w.Targets());
    for (const THighlighterSlot& slot : HighlighterSlots) {
      // Style numbers mean different things in different highlighters, so only the slots of the
      // one now in the component can be compared.
      if (slot.Highlighter != kind) continue;
      const TAttributeOptions& a = h.Slot(slot.Slot);
      for (int style : slot.Styles) {
        SCOPED_TRACE(testing::Message() << "slot " << slot.Slot << " style " << style);
        // Scintilla keeps colours in the same red + 256 * green + 65536 * blue order.
        EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, style), long(a.Foreground));
        EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETBACK, style), long(a.Background));
        // QScintilla passes Qt's font weight, negated, rather than a bold flag.
        EXPECT_EQ(std::abs(w.Style(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)) > 500,
                  bool(a.Style & TAttributeOptions::Bold));
        EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0, bool(a.Style & TAttributeOptions::Italic));
        EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETUNDERLINE, style) != 0,
                  bool(a.Style & TAttributeOptions::Underline));
      }
    }
  }
}

// Text in the window is drawn with the slot a user would look for.
TEST(OptionsApply, SampleTextTakesItsSlotColour) {
  // The position is a byte offset, as Scintilla counts; the samples are plain ASCII, so it is also
  // the index of the character.
  struct Case {
    TSlotHighlighter kind;
    const char* text;
    int position;
    int slot;
  };
  // The position picks the character that decides the slot. In "x + y" offset 2 is the plus sign,
  // slot 10; in the HTML link offset 3 is the h of href, slot 22, and offset 8 the opening quote,
  // slot 28. The one LISP line serves four cases: setq at 1, x at 6, 10 at 8 and the comment at
  // 12.
  const Case cases[] = {
      {TSlotHighlighter::C, "// note\n", 0, 2},          {TSlotHighlighter::C, "int x;\n", 0, 6},
      {TSlotHighlighter::C, "#include <a>\n", 0, 4},     {TSlotHighlighter::C, "x = \"s\";\n", 4, 9},
      {TSlotHighlighter::C, "x = 42;\n", 4, 7},          {TSlotHighlighter::C, "x + y\n", 2, 10},
      {TSlotHighlighter::Pascal, "begin end.\n", 0, 14}, {TSlotHighlighter::Pascal, "{ c }\n", 0, 12},
      {TSlotHighlighter::Pascal, "asm mov end;\n", 4, 11},
      {TSlotHighlighter::HTML, "<b>x</b>\n", 1, 23},     {TSlotHighlighter::HTML, "a &amp; b\n", 2, 19},
      {TSlotHighlighter::HTML, "<!-- c -->\n", 0, 21},   {TSlotHighlighter::HTML, "<a href=\"x\">\n", 3, 22},
      {TSlotHighlighter::HTML, "<a href=\"x\">\n", 8, 28}, {TSlotHighlighter::HTML, "<zzz>\n", 1, 27},
      {TSlotHighlighter::HTML, "plain\n", 0, 26},
      {TSlotHighlighter::LISP, "(setq x 10) # c\n", 1, 30}, {TSlotHighlighter::LISP, "(setq x 10) # c\n", 6, 31},
      {TSlotHighlighter::LISP, "(setq x 10) # c\n", 8, 33}, {TSlotHighlighter::LISP, "(setq x 10) # c\n", 12, 29},
      {TSlotHighlighter::LISP, "\"s\"\n", 0, 32},
  };
  const THighlighterOptions h = Distinct();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.position);
    Window w;
    w.component.setHighlighter(w.Lexer(c.kind));
    h.ApplyTo(w.Targets());
    w.component.setText(QString::fromUtf8(c.text));
    // Scintilla styles text lazily, usually when it paints. Asking for the whole document, from 0
    // to -1 for its end, makes sure the style at the position is there to be read.
    w.component.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const long style = w.component.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(c.position));
    // Only the colour is compared, not the style number, so the check spans both steps: the
    // lexer's choice of style and the slot's mapping to that style.
    EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, int(style)), long(h.Slot(c.slot).Foreground));
  }
}

TEST(OptionsApply, PlainTextSlotGoesToTheComponent) {
  THighlighterOptions h;
  // Colours have red in the lowest byte: 0x203040 is red 0x40, green 0x30 and blue 0x20, so the
  // QColor below lists the bytes in reverse.
  h.Slot(36) = {0x203040, 0xE0F0D0, TAttributeOptions::Italic};
  Window w;
  h.ApplyTo(w.Targets());
  EXPECT_EQ(w.component.fontColor(), QColor(0x40, 0x30, 0x20));
  EXPECT_EQ(w.component.backgroundColor(), QColor(0xD0, 0xF0, 0xE0));
  EXPECT_EQ(w.component.fontStyle(), TAttributeOptions::Italic);
  // Without a highlighter the text is drawn in style 0.
  EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, 0), 0x203040L);
  EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETBACK, 0), 0xE0F0D0L);
  EXPECT_NE(w.Style(QsciScintillaBase::SCI_STYLEGETITALIC, 0), 0);
}

// By default no attribute has a background of its own: every style stands on the plain text's
// background, also after it changed, and reads back as having none.
TEST(OptionsApply, AttributesStandOnThePlainBackgroundByDefault) {
  for (TSlotHighlighter kind : {TSlotHighlighter::C, TSlotHighlighter::Pascal, TSlotHighlighter::HTML,
                                TSlotHighlighter::LISP}) {
    SCOPED_TRACE(int(kind));
    Window w;
    w.component.setHighlighter(w.Lexer(kind));
    THighlighterOptions h;
    h.ApplyTo(w.Targets());
    // Only the plain background changes between the two applications. Had the first one left its
    // background in the styles as their own, they would still show the old colour after the
    // second.
    h.Slot(36).Background = 0x302010;
    h.ApplyTo(w.Targets());
    for (const THighlighterSlot& slot : HighlighterSlots) {
      // A slot whose default does bring a background is left out, as it need not follow the plain
      // text.
      if (slot.Highlighter != kind || h.Slot(slot.Slot).Background != clNone) continue;
      for (int style : slot.Styles)
        EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETBACK, style), 0x302010L) << "slot " << slot.Slot;
    }
    // The component now holds 0x302010 for these styles, yet clNone must come back. Taking the
    // colour as the slot's own would pin it there the next time the plain background changes.
    THighlighterOptions read = h;
    read.ReadFrom(w.Targets());
    for (const THighlighterSlot& slot : HighlighterSlots) {
      if (slot.Highlighter == kind && slot.Styles.size() > 0) {
        EXPECT_EQ(read.Slot(slot.Slot).Background, h.Slot(slot.Slot).Background) << "slot " << slot.Slot;
      }
    }
  }
}

TEST(OptionsApply, ReadFromGivesBackWhatWasApplied) {
  const THighlighterOptions applied = Distinct();
  Window w;
  // No highlighter is set in the component here: the options reach the lexers through the targets,
  // so those not in use are written and read back too.
  applied.ApplyTo(w.Targets());
  // Starts from the defaults, so a slot equal to the applied one must have been read from the
  // targets.
  THighlighterOptions read;
  read.ReadFrom(w.Targets());
  for (const THighlighterSlot& slot : HighlighterSlots) {
    SCOPED_TRACE(slot.Slot);
    // The plain slot is read from the component itself and counts even if it lists no styles.
    // Other slots without styles have nowhere to be stored and must keep their defaults.
    if (slot.Highlighter == TSlotHighlighter::Plain || slot.Styles.size() > 0)
      EXPECT_EQ(read.Slot(slot.Slot), applied.Slot(slot.Slot));
    else
      EXPECT_EQ(read.Slot(slot.Slot), THighlighterOptions().Slot(slot.Slot));  // nothing to read: unchanged
  }
}

TEST(OptionsApply, ReadFromMissingHighlightersKeepsTheirSlots) {
  Window w;
  Distinct().ApplyTo(w.Targets());
  THighlighterOptions read;
  // The component comes first in the targets, the four highlighters after it. A null one must be
  // skipped, leaving its slots, all within 1 to 35, at their defaults, while slot 36 is still read
  // from the component.
  read.ReadFrom({&w.component, nullptr, nullptr, nullptr, nullptr});
  for (int n = 1; n <= 35; ++n) EXPECT_EQ(read.Slot(n), THighlighterOptions().Slot(n)) << n;
  EXPECT_EQ(read.Slot(36), Distinct().Slot(36));
}

TEST(OptionsApply, SettingsReachTheComponent) {
  TOptions o;
  // Every switch goes off here and on in the second round, so whatever a component starts with, at
  // least one round has to change it.
  o.AutoIndent = false;
  o.SmartTabs = false;
  o.SmartTabDelete = false;
  o.TabsToSpaces = false;
  o.TabWidth = 7;
  o.ShowGutter = false;
  o.ShowLineNumbers = false;
  o.MatchBraces = false;
  // The first family installed is used because a fixed name might be missing on the machine and be
  // replaced by another font.
  o.FontName = QFontDatabase::families().value(0);
  o.FontSize = 14;
  o.Highlighters = Distinct();
  Window w;
  // Turned on beforehand, so that finding it off later proves that ApplyTo did it.
  w.component.setMatchBraces(true);
  w.component.setHighlighter(&w.c);
  o.ApplyTo(w.Targets());
  EXPECT_FALSE(w.component.autoIndent());
  EXPECT_FALSE(w.component.smartTabs());
  EXPECT_FALSE(w.component.smartTabDelete());
  EXPECT_FALSE(w.component.tabsToSpaces());
  EXPECT_EQ(w.component.tabWidth(), 7);
  EXPECT_FALSE(w.component.gutterVisible());
  EXPECT_FALSE(w.component.lineNumbersInGutter());
  EXPECT_FALSE(w.component.matchBraces());
  EXPECT_EQ(w.component.fontName(), o.FontName);
  EXPECT_EQ(w.component.fontSize(), 14);
  // One call carries the highlighter colours along with the editor settings; the keyword style of
  // slot 6 stands for them all.
  EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, QsciLexerCPP::Keyword), long(o.Highlighters.Slot(6).Foreground));

  o.AutoIndent = o.SmartTabs = o.SmartTabDelete = o.TabsToSpaces = o.ShowGutter = o.ShowLineNumbers = true;
  o.MatchBraces = true;
  o.TabWidth = 3;
  o.ApplyTo(w.Targets());
  EXPECT_TRUE(w.component.autoIndent() && w.component.smartTabs() && w.component.smartTabDelete() &&
              w.component.tabsToSpaces() && w.component.gutterVisible() && w.component.lineNumbersInGutter() &&
              w.component.matchBraces());
  EXPECT_EQ(w.component.tabWidth(), 3);
}

// A slot without a colour of its own (clNone) is drawn in the plain text's colours.
TEST(OptionsApply, SlotWithoutColourTakesPlainText) {
  const TColor none = 0x1FFFFFFF;
  THighlighterOptions h;
  // The plain slot gets two colours of its own choosing, so a style showing them must have taken
  // them from this slot and not from some default.
  h.Slot(36) = {0x102030, 0xF0E0D0, 0};
  h.Slot(2) = {none, none, 0};   // C comment
  h.Slot(30) = {none, none, 0};  // Zavolisp keyword
  for (TSlotHighlighter kind : {TSlotHighlighter::C, TSlotHighlighter::LISP}) {
    Window w;
    w.component.setHighlighter(w.Lexer(kind));
    h.ApplyTo(w.Targets());
    const int style = kind == TSlotHighlighter::C ? QsciLexerCPP::CommentLine : 2;  // 2: keyword token
    EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, style), 0x102030L);
    EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETBACK, style), 0xF0E0D0L);
  }
}

// A language without slots of its own takes the C/C++ slot of each style's role, in the text.
TEST(OptionsApply, LanguageTextTakesTheCSlotOfItsRole) {
  struct Case {
    const char* language;
    const char* text;
    int position;
    int slot;
  };
  // The same Python line is probed three times: x at 0 takes slot 3, the equals sign at 2 slot 10
  // and the number at 4 slot 7. In the bash line offset 10 is the c inside the comment, and in the
  // XML line offset 5 is the opening quote of the value.
  const Case cases[] = {
      {"python", "# note\n", 0, 2}, {"python", "def f():\n", 0, 6},   {"python", "x = 'a'\n", 4, 9},
      {"python", "x = 42\n", 4, 7}, {"python", "x = 42\n", 2, 10},    {"python", "x = 42\n", 0, 3},
      {"python", "@dec\n", 0, 4},   {"bash", "echo $x # c\n", 10, 2}, {"bash", "if true; then\n", 0, 6},
      {"sql", "SELECT 1;\n", 0, 6}, {"yaml", "key: 1 # c\n", 0, 3},   {"java", "// c\n", 0, 2},
      {"makefile", "all:\n", 0, 4}, {"xml", "<a b=\"c\"/>\n", 5, 9},
  };
  const THighlighterOptions h = Distinct();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << ": " << c.text << " at " << c.position);
    Window w;
    const Language* language = languageNamed(QString::fromLatin1(c.language));
    // Stops this test before the call through make if the language is unknown or has no lexer to
    // build.
    ASSERT_TRUE(language && language->make);
    QsciLexer* lexer = language->make(&w.component);
    THighlighterTargets targets = w.Targets();
    // The lexer and the name of its style table go together: the table tells which C/C++ slot each
    // of the lexer's styles takes. Both must be set before the options are applied.
    targets.Language = lexer;
    targets.LanguageStyles = language->styles;
    w.component.setHighlighter(lexer);
    h.ApplyTo(targets);
    w.component.setText(QString::fromUtf8(c.text));
    w.component.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const long style =
        w.component.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(c.position));
    EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETFORE, int(style)), long(h.Slot(c.slot).Foreground)) << style;
    EXPECT_EQ(w.Style(QsciScintillaBase::SCI_STYLEGETBACK, int(style)), long(h.Slot(c.slot).Background));
  }
}

// On a dark desktop the default colours give way to the dark scheme of the same roles, in every
// highlighter and in a new language; a colour the user chose stays.
TEST(OptionsApply, DarkDesktopTakesTheDarkSchemeWhereTheUserChoseNoColour) {
  // The palette belongs to the whole application, so the old one is kept and put back near the
  // end; otherwise later tests would run on a dark desktop. The two assertions come before the
  // switch, so failing them leaves the palette untouched.
  const QPalette light = QGuiApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(220, 220, 220));
  ASSERT_TRUE(IsDarkPalette(dark));
  ASSERT_FALSE(IsDarkPalette(light));
  QGuiApplication::setPalette(dark);

  THighlighterOptions h;            // the defaults
  h.Slot(6).Foreground = 0x0000FF;  // the user's C/C++ keyword colour: red
  Window w;
  // This lexer is only put into the targets, never into the component, so its colours are asked
  // from the lexer directly below.
  QsciLexerPython python;
  THighlighterTargets targets = w.Targets();
  targets.Language = &python;
  targets.LanguageStyles = "python";
  h.ApplyTo(targets);
  // ApplyTo leaves h as it was, still holding the default colours and the one chosen by the user.
  // The scheme computed from it is what the lexers should show.
  const THighlighterOptions scheme = DarkScheme(h, dark);
  EXPECT_EQ(w.component.backgroundColor(), QColor(30, 30, 30));
  EXPECT_EQ(w.component.fontColor(), QColor(220, 220, 220));
  const struct {
    QsciLexer* lexer;
    int style, slot;
  } cases[] = {{&w.c, QsciLexerCPP::Comment, 2},          {&w.pascal, QsciLexerPascal::Comment, 12},
               {&w.html, QsciLexerHTML::HTMLComment, 21}, {&python, QsciLexerPython::Comment, 2},
               {&w.c, QsciLexerCPP::Keyword, 6},          {&python, QsciLexerPython::Keyword, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    // Slot 6 holds the user's colour, which the scheme keeps, so only the other slots must differ
    // from the defaults.
    if (c.slot != 6) {
      EXPECT_NE(scheme.Slot(c.slot).Foreground, h.Slot(c.slot).Foreground);
    }
    EXPECT_EQ(c.lexer->color(c.style), colorFromWindows(scheme.Slot(c.slot).Foreground));
    // Nothing stands on a light background of its own.
    EXPECT_EQ(c.lexer->paper(c.style), QColor(30, 30, 30));
  }
  // Python has no slots of its own and borrows the C/C++ keyword slot, so the user's choice for
  // slot 6 has to win here as well.
  EXPECT_EQ(python.color(QsciLexerPython::Keyword), QColor(255, 0, 0));  // the user's colour won
  EXPECT_EQ(scheme.Slot(6).Foreground, 0x0000FFu);
  QGuiApplication::setPalette(light);
  // The same h and targets are used again: the dark colours were never written into the options,
  // so with the light palette back the defaults return.
  h.ApplyTo(targets);  // back on a light desktop: the defaults themselves
  EXPECT_EQ(w.c.color(QsciLexerCPP::Comment), colorFromWindows(h.Slot(2).Foreground));
}
