// SPDX-License-Identifier: GPL-3.0-or-later
// The Zavolisp lexer in a QScintilla editor: styles, line states, colours and fonts.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "toolkit/lisplexer.h"

namespace {

class LispLexerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    ed = std::make_unique<QsciScintilla>();
    lexer = new LispLexer(ed.get());
    ed->setLexer(lexer);
  }
  void setText(const std::string &text) {
    ed->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, text.c_str());
    colourise();
  }
  void colourise() { ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l); }
  long send(unsigned msg, unsigned long w = 0, long l = 0) { return ed->SendScintilla(msg, w, l); }
  int styleAt(long pos) { return int(send(QsciScintillaBase::SCI_GETSTYLEAT, pos)); }
  int lineState(long line) { return int(send(QsciScintillaBase::SCI_GETLINESTATE, line)); }
  // The style of every byte of a line, as one character per byte ('0' + kind).
  std::string lineStyles(long line) {
    std::string s;
    long from = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    long to = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    for (long p = from; p < to; ++p) s += char('0' + styleAt(p));
    return s;
  }

  std::unique_ptr<QsciScintilla> ed;
  LispLexer *lexer = nullptr;
};

TEST_F(LispLexerTest, StylesAndLineStates) {
  setText("(setq x \"s\") # c\r\nDEFINE y2\n\"open #\n\xC4\x8D z \"q");
  // Comment 0, Identifier 1, Key 2, Number 4, Paren 5, Space 6, String 7, Unknown 8.
  EXPECT_EQ(lineStyles(0), "5222261677756000");
  EXPECT_EQ(lineStyles(1), "222222614");
  EXPECT_EQ(lineStyles(2), "7777777");
  EXPECT_EQ(lineStyles(3), "8861677");
  EXPECT_EQ(styleAt(16), tkSpace);  // the CR LF
  EXPECT_EQ(styleAt(17), tkSpace);
  EXPECT_EQ(lineState(0), rsHMarkComment);
  EXPECT_EQ(lineState(1), rsUnKnown);
  EXPECT_EQ(lineState(2), rsString);
  EXPECT_EQ(lineState(3), rsString);  // the last line, with no line break

  // An edit restyles its line and its line state.
  const long at = send(QsciScintillaBase::SCI_POSITIONFROMLINE, 1) + 7;
  send(QsciScintillaBase::SCI_SETTARGETRANGE, at, at + 2);
  ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, 4ul, "\"a #");
  colourise();
  EXPECT_EQ(lineStyles(1), "22222267777");
  EXPECT_EQ(lineState(1), rsString);
}

// Only the range asked for is styled, and it continues correctly from the middle.
TEST_F(LispLexerTest, StylesOnlyTheRangeAsked) {
  setText("a\n(quote b)\nc");
  send(QsciScintillaBase::SCI_STARTSTYLING, 0);
  send(QsciScintillaBase::SCI_SETSTYLING, send(QsciScintillaBase::SCI_GETLENGTH), tkComment);
  const long from = send(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
  lexer->styleText(int(from), int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, 2)));
  EXPECT_EQ(lineStyles(0), "0");
  EXPECT_EQ(lineStyles(1), "522222615");
  EXPECT_EQ(lineStyles(2), "0");
}

// A document larger than one styling slice: every line styled and given its state.
TEST_F(LispLexerTest, LargeDocumentEveryLine) {
  const std::string lines[] = {"(setq x 10) # c", "\"unclosed", "nil-x 7"};
  const std::string expected[] = {"522226164456000", "777777777", "1111164"};
  const int states[] = {rsHMarkComment, rsString, rsUnKnown};
  std::string text;
  const int count = 200000;  // about 3 MB
  for (int i = 0; i < count; ++i) text += lines[i % 3] + (i % 2 ? "\r\n" : "\n");
  setText(text);
  for (int i = 0; i < count; i += (i > count - 10 || i < 10) ? 1 : 997) {
    ASSERT_EQ(lineStyles(i), expected[i % 3]) << "line " << i;
    ASSERT_EQ(lineState(i), states[i % 3]) << "line " << i;
  }
  const long len = send(QsciScintillaBase::SCI_GETLENGTH);
  EXPECT_EQ(styleAt(len - 1), tkSpace);
}

TEST_F(LispLexerTest, ColoursAndFontsFromAttributes) {
  auto fore = [&](int style) { return send(QsciScintillaBase::SCI_STYLEGETFORE, style); };
  auto back = [&](int style) { return send(QsciScintillaBase::SCI_STYLEGETBACK, style); };
  // QScintilla passes the font weight negated, meaning "exactly this weight".
  auto bold = [&](int style) { return std::abs(send(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)) >= 600; };
  auto italic = [&](int style) { return send(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0; };
  auto rgb = [](const QColor &c) { return long(c.red() + 256 * c.green() + 65536 * c.blue()); };

  const long plain = rgb(lexer->defaultColor());
  EXPECT_EQ(fore(tkComment), 8388608);
  EXPECT_TRUE(italic(tkComment));
  EXPECT_TRUE(bold(tkKey));
  EXPECT_EQ(fore(tkKey), plain);
  EXPECT_FALSE(bold(tkIdentifier));
  EXPECT_EQ(fore(tkParen), plain);

  lexer->setAttribute(lexer->syn().ParenAttri, clPurple, 0x00FFFF,
                      THighlighterAttribute::Bold | THighlighterAttribute::Underline);
  EXPECT_EQ(fore(tkParen), 8388736);
  EXPECT_EQ(back(tkParen), 0x00FFFF);
  EXPECT_TRUE(bold(tkParen));
  EXPECT_TRUE(send(QsciScintillaBase::SCI_STYLEGETUNDERLINE, tkParen) != 0);
  // The identifier attribute draws unknown characters too.
  lexer->setAttribute(lexer->syn().IdentifierAttri, 0x0000FF, clNone, THighlighterAttribute::Italic);
  EXPECT_EQ(fore(tkIdentifier), 0x0000FF);
  EXPECT_EQ(fore(tkUnknown), 0x0000FF);
  EXPECT_TRUE(italic(tkUnknown));

  // Unset parts follow the plain text; set ones keep their own.
  lexer->setPlainText(QColor(0, 128, 0), QColor(255, 255, 224), QFont("DejaVu Sans Mono", 13));
  EXPECT_EQ(fore(tkNumber), 0x008000);
  EXPECT_EQ(back(tkNumber), 0xE0FFFF);
  EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETSIZE, tkNumber), 13);
  EXPECT_EQ(fore(tkComment), 8388608);
  EXPECT_EQ(back(tkComment), 0xE0FFFF);
  EXPECT_EQ(fore(tkIdentifier), 0x0000FF);

  // A system colour (top bit set) comes from the palette: window text here.
  lexer->setAttribute(lexer->syn().NumberAttri, 0x80000008, clNone, 0);
  EXPECT_EQ(fore(tkNumber), rgb(QApplication::palette().color(QPalette::Text)));
}

}  // namespace
