// SPDX-License-Identifier: GPL-3.0-or-later
// The Zavolisp scanner: tokens of single lines, keywords, ranges, blocks of lines, attributes.
#include <gtest/gtest.h>

#include <sstream>

#include "toolkit/lispsyn.h"

namespace {

// Checks the scanner through its three ways in: ScanLine returns one line's tokens at once,
// SetLine with Next and GetEOL steps through them, and ScanBlock writes a kind for each byte of a
// longer text. The helper tokens() turns ScanLine's offsets into Tok values, which carry their own
// text, so expected lists can be written literally and compared whole. The block test builds its
// expected result from ScanLine, so the two ways are held to the same answer. The last test covers
// the attribute objects and the language constants.
struct Tok {
  TtkTokenKind kind;
  std::string text;
  bool operator==(const Tok &) const = default;
};

// GoogleTest prints through this when a comparison fails; the kind appears as its number.
std::ostream &operator<<(std::ostream &os, const Tok &t) { return os << int(t.kind) << ":'" << t.text << "'"; }

// Start and Length are offsets into line, so each text is copied out before the view can go away.
// The end range is written only if the caller passes a pointer.
std::vector<Tok> tokens(TSynLISPSyn &syn, std::string_view line, TRangeState *end = nullptr) {
  std::vector<TSynToken> raw;
  const TRangeState r = syn.ScanLine(line, raw);
  if (end) *end = r;
  std::vector<Tok> out;
  for (const auto &t : raw) out.push_back({t.Kind, std::string(line.substr(t.Start, t.Length))});
  return out;
}

// endRange is the state after the last byte: an unclosed quote leaves rsString and a comment
// rsHMarkComment, while a string closed on the line is back to rsUnKnown.
struct LineCase {
  std::string line;
  std::vector<Tok> expected;
  TRangeState endRange;
};

TEST(LispSynScanner, TokensOfLines) {
  const std::vector<LineCase> cases = {
      {"(setq x 10) # sets x",
       {{tkParen, "("}, {tkKey, "setq"}, {tkSpace, " "}, {tkIdentifier, "x"}, {tkSpace, " "}, {tkNumber, "10"},
        {tkParen, ")"}, {tkSpace, " "}, {tkComment, "# sets x"}},
       rsHMarkComment},
      {"DEFINE Define define-it",
       {{tkKey, "DEFINE"}, {tkSpace, " "}, {tkKey, "Define"}, {tkSpace, " "}, {tkIdentifier, "define-it"}},
       rsUnKnown},
      {"str-pos2", {{tkIdentifier, "str-pos"}, {tkNumber, "2"}}, rsUnKnown},
      {"_a_1", {{tkIdentifier, "_a_"}, {tkNumber, "1"}}, rsUnKnown},
      // Same hash as a keyword but different letters, and hashes past the table.
      {"fi rac lambdas typeofx", {{tkIdentifier, "fi"}, {tkSpace, " "}, {tkIdentifier, "rac"}, {tkSpace, " "},
                                  {tkIdentifier, "lambdas"}, {tkSpace, " "}, {tkIdentifier, "typeofx"}},
       rsUnKnown},
      {"\"a # b\" x", {{tkString, "\"a # b\""}, {tkSpace, " "}, {tkIdentifier, "x"}}, rsUnKnown},
      // A backslash escapes nothing: the second quote closes the string.
      {"\"a\\\"b\"", {{tkString, "\"a\\\""}, {tkIdentifier, "b"}, {tkString, "\""}}, rsString},
      {"(x \"open", {{tkParen, "("}, {tkIdentifier, "x"}, {tkSpace, " "}, {tkString, "\"open"}}, rsString},
      {"#", {{tkComment, "#"}}, rsHMarkComment},
      {"\t \x01x", {{tkSpace, "\t \x01"}, {tkIdentifier, "x"}}, rsUnKnown},
      // Within one line a run of blanks takes line breaks along; a break that starts a
      // token is one on its own (CR with its LF).
      {"a \r\n\tb\n\r\n ", {{tkIdentifier, "a"}, {tkSpace, " \r\n\t"}, {tkIdentifier, "b"}, {tkSpace, "\n"},
                             {tkSpace, "\r\n"}, {tkSpace, " "}},
       rsUnKnown},
      {"'(+ 1)", {{tkUnknown, "'"}, {tkParen, "("}, {tkUnknown, "+"}, {tkSpace, " "}, {tkNumber, "1"},
                  {tkParen, ")"}},
       rsUnKnown},
      // A UTF-8 character is one token, never split; a stray continuation byte is one too.
      {"\xC4\x8Dx\xE2\x82\xAC\x80", {{tkUnknown, "\xC4\x8D"}, {tkIdentifier, "x"}, {tkUnknown, "\xE2\x82\xAC"},
                                     {tkUnknown, "\x80"}},
       rsUnKnown},
      {std::string("a\0b", 3), {{tkIdentifier, "a"}, {tkUnknown, std::string(1, '\0')}, {tkIdentifier, "b"}},
       rsUnKnown},
      {"", {}, rsUnKnown},
  };
  // One scanner serves all the cases on purpose: the line after an unclosed string must still
  // start outside it, as "#" does after (x "open.
  TSynLISPSyn syn;
  for (const auto &c : cases) {
    TRangeState end;
    // This call also fills end, so it has to come before the range check below.
    EXPECT_EQ(tokens(syn, c.line, &end), c.expected) << "line: " << c.line;
    EXPECT_EQ(end, c.endRange) << "line: " << c.line;
  }
}

TEST(LispSynScanner, EveryKeywordInAnyCase) {
  TSynLISPSyn syn;
  std::stringstream list(TSynLISPSyn::GetKeyWords());
  int count = 0;
  for (std::string word; std::getline(list, word, ','); ++count) {
    std::string upper = word, mixed = word;
    // Even positions go to upper case in mixed, so setq is tried as setq, SETQ and SeTq.
    for (std::size_t i = 0; i < word.size(); ++i) {
      upper[i] = char(std::toupper(word[i]));
      if (i % 2 == 0) mixed[i] = upper[i];
    }
    for (const auto &w : {word, upper, mixed}) {
      EXPECT_EQ(tokens(syn, w), (std::vector<Tok>{{tkKey, w}})) << w;
      // The keyword as part of a longer identifier is not a keyword.
      EXPECT_EQ(tokens(syn, w + "-x"), (std::vector<Tok>{{tkIdentifier, w + "-x"}})) << w;
      EXPECT_EQ(tokens(syn, "x" + w), (std::vector<Tok>{{tkIdentifier, "x" + w}})) << w;
    }
  }
  // Guards against an empty or shortened list, with which the loop above would pass having tested
  // little or nothing.
  EXPECT_EQ(count, 22);
}

TEST(LispSynScanner, LineInterfaceAndRanges) {
  TSynLISPSyn syn;
  // An empty line is at its end straight after SetLine, with the null kind and no attribute, so
  // callers must expect a null pointer here.
  syn.SetLine("", 0);
  EXPECT_TRUE(syn.GetEOL());
  EXPECT_EQ(syn.GetTokenKind(), tkNull);
  EXPECT_EQ(syn.GetTokenAttribute(), nullptr);

  syn.SetLine("(q \"s", 7);
  EXPECT_EQ(syn.GetLineNumber(), 7);
  std::vector<std::size_t> positions;
  // SetLine already reads the first token, so the position is taken before Next. For (q "s the
  // tokens start at 0, 1, 2 and 3, and the open string runs to the end.
  for (; !syn.GetEOL(); syn.Next()) positions.push_back(syn.GetTokenPos());
  EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(syn.GetToken(), "");
  // The range is still readable once the line is used up; the open quote leaves it at rsString.
  EXPECT_EQ(syn.GetRange(), rsString);

  // The next line starts outside the string, whatever range the component restores.
  syn.SetRange(rsString);
  syn.SetLine("ab", 8);
  EXPECT_EQ(syn.GetTokenKind(), tkIdentifier);
  EXPECT_EQ(syn.GetToken(), "ab");
  syn.Next();
  EXPECT_TRUE(syn.GetEOL());
  EXPECT_EQ(syn.GetRange(), rsUnKnown);
  syn.SetRange(rsHMarkComment);
  syn.ResetRange();
  EXPECT_EQ(syn.GetRange(), rsUnKnown);
}

// A block of lines gives, byte for byte, the kinds its lines give one by one, and
// reports every line end with that line's range.
TEST(LispSynScanner, BlockMatchesLines) {
  const std::string text = "(a \"x\r\n# c\nb \r\n \r\"q\"  \n  \nlast \"";
  TSynLISPSyn syn;
  // 0xFF is a filler that matches none of the expected kinds, so a byte ScanBlock leaves unwritten
  // shows up in the comparison.
  std::vector<unsigned char> kinds(text.size(), 0xFF);
  std::vector<std::pair<std::size_t, TRangeState>> ends;
  const TRangeState last =
      syn.ScanBlock(text, kinds.data(), [&](std::size_t at, TRangeState r) { ends.push_back({at, r}); });

  std::vector<std::pair<std::size_t, TRangeState>> expectedEnds;
  std::vector<unsigned char> expectedKinds;
  TRangeState lineRange = rsUnKnown;
  // The <= lets a text that ends in a line break get its final empty line scanned too; the loop
  // leaves through the break below.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string::npos) stop = text.size();
    std::vector<TSynToken> toks;
    // A fresh scanner for each line makes sure that nothing carries over in the expected result.
    TSynLISPSyn lineSyn;
    lineRange = lineSyn.ScanLine(std::string_view(text).substr(pos, stop - pos), toks);
    // Repeats the kind once per byte, so a gap between tokens would shift everything after it and
    // fail the comparison.
    for (const auto &t : toks) expectedKinds.insert(expectedKinds.end(), t.Length, t.Kind);
    if (stop == text.size()) break;
    // CR LF counts as one break of two bytes, a lone CR or LF as one of one byte.
    std::size_t next = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    expectedKinds.insert(expectedKinds.end(), next - stop, tkSpace);
    // The position reported is the one after the break: the first line has 5 bytes and a CR LF, so
    // its end is given as 7.
    expectedEnds.push_back({next, lineRange});
    pos = next;
  }
  EXPECT_EQ(kinds, expectedKinds);
  EXPECT_EQ(ends, expectedEnds);
  EXPECT_EQ(last, lineRange);
  // Stops the test here on a wrong count, because the lines below index into ends. The text has
  // seven lines and so six breaks.
  ASSERT_EQ(ends.size(), 6u);
  EXPECT_EQ(ends[0].second, rsString);
  EXPECT_EQ(ends[1].second, rsHMarkComment);
  EXPECT_EQ(last, rsString);
}

TEST(LispSynScanner, AttributesAndConstants) {
  TSynLISPSyn syn;
  std::vector<std::string> names;
  for (auto *a : syn.Attributes()) names.push_back(a->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Comment", "Identifier", "Reserved word", "Number", "Symbol", "Space",
                                             "String"}));
  // 8388608 is 128 * 65536, a blue of 128 with no red or green, in the colour order the lexer
  // tests use.
  EXPECT_EQ(syn.CommentAttri.Foreground, 8388608u);
  EXPECT_EQ(syn.CommentAttri.Style, THighlighterAttribute::Italic);
  EXPECT_EQ(syn.KeyAttri.Style, THighlighterAttribute::Bold);
  EXPECT_EQ(syn.KeyAttri.Foreground, clNone);
  for (auto *a : {&syn.IdentifierAttri, &syn.NumberAttri, &syn.ParenAttri, &syn.SpaceAttri, &syn.StringAttri}) {
    EXPECT_EQ(a->Foreground, clNone) << a->Name;
    EXPECT_EQ(a->Background, clNone) << a->Name;
    EXPECT_EQ(a->Style, 0) << a->Name;
  }

  // Addresses are compared, not contents: several attributes look the same by default, so only the
  // pointer tells them apart. Unknown characters share the identifier attribute.
  const std::pair<TtkTokenKind, THighlighterAttribute *> byKind[] = {
      {tkComment, &syn.CommentAttri}, {tkIdentifier, &syn.IdentifierAttri}, {tkKey, &syn.KeyAttri},
      {tkNull, nullptr},              {tkNumber, &syn.NumberAttri},         {tkParen, &syn.ParenAttri},
      {tkSpace, &syn.SpaceAttri},     {tkString, &syn.StringAttri},         {tkUnknown, &syn.IdentifierAttri}};
  for (auto [kind, attr] : byKind) EXPECT_EQ(syn.AttributeOf(kind), attr) << int(kind);
  syn.SetLine("# c", 0);
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.CommentAttri);

  const THighlighterAttribute *defaults[] = {&syn.CommentAttri, &syn.IdentifierAttri, &syn.KeyAttri,
                                             &syn.StringAttri, &syn.SpaceAttri, nullptr};
  // Index 5 and -1 are just outside the valid range 0 to 4 and must give null. The order differs
  // from that of Attributes().
  for (int i = 0; i < 6; ++i) EXPECT_EQ(syn.GetDefaultAttribute(i), defaults[i]) << i;
  EXPECT_EQ(syn.GetDefaultAttribute(-1), nullptr);

  EXPECT_EQ(TSynLISPSyn::GetLanguageName(), "Zavolisp");
  // Digits are not among the identifier characters, which is why str-pos2 splits into str-pos and
  // 2 above.
  EXPECT_EQ(TSynLISPSyn::GetIdentChars(), "-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(TSynLISPSyn::GetSampleSource(), "Sample source for: \r\nZavolisp Syntax Parser/Highlighter");
  EXPECT_FALSE(syn.IsFilterStored());
  syn.DefaultFilter = "LISP (*.lisp)|*.lisp";
  EXPECT_TRUE(syn.IsFilterStored());
}

}  // namespace
