// SPDX-License-Identifier: GPL-3.0-or-later
// highlighterslots.cpp — the slot table: attribute names, default colours and lexer styles.
#include "options/highlighterslots.h"

#include "toolkit/languages.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>

namespace {

// Packs red into the lowest byte, then green, then blue, the reverse of the usual 0xRRGGBB. Each
// part must be 0 to 255, or it spills into the next: rgb(0, 128, 0) is 32768 and rgb(0, 0, 160) is
// 10485760.
constexpr std::uint32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// One scheme for every language, so a construct looks the same in all of them. Attributes have
// no background of their own (None): they stand on the editor's background, whatever it is.
constexpr std::uint32_t None = 0x1FFFFFFF, White = rgb(255, 255, 255), Black = rgb(0, 0, 0);
// DarkScheme finds the dark counterpart of a default foreground by its exact value, in a table of
// its own. A colour changed here must be changed there too, or its slots keep the light-background
// colour on a dark desktop. KeywordBlue also colours the HTML symbols of slot 25.
constexpr std::uint32_t CommentGreen = rgb(0, 128, 0), KeywordBlue = rgb(0, 0, 160);
// StringMaroon also serves HTML attribute names (slot 22), so a change for strings shows there as
// well.
constexpr std::uint32_t StringMaroon = rgb(128, 0, 0), NumberTeal = rgb(0, 128, 128);
constexpr std::uint32_t DirectiveOlive = rgb(128, 128, 0), ErrorRed = rgb(255, 0, 0);
// Purple is shared by HTML entities (slot 19) and Zavolisp parentheses (slot 34).
constexpr std::uint32_t AsmGray = rgb(128, 128, 128), Purple = rgb(128, 0, 128);
// ValueBlue sets quoted HTML values apart from the strings of the other languages. Yellow serves
// only as a background, in slot 20; DarkScheme replaces it with rgb(80, 80, 0).
constexpr std::uint32_t ValueBlue = rgb(0, 0, 255), Yellow = rgb(255, 255, 0);

// Style numbers of the Zavolisp highlighter: one per token kind of its scanner.
enum { lispComment = 0, lispIdentifier = 1, lispKey = 2, lispNumber = 4, lispParen = 5,
       // The values are written out because they must equal the scanner's token kinds. No name
       // stands for 3, so counting on from the previous name would shift the later ones.
       lispSpace = 6, lispString = 7, lispUnknown = 8 };

using C = QsciLexerCPP;
using P = QsciLexerPascal;
using H = QsciLexerHTML;
using K = TSlotHighlighter;

}  // namespace

// Styles of preprocessor-inactive C code (style + 64) keep QScintilla's dimmed look.
const std::array<THighlighterSlot, 36> HighlighterSlots = {{
    {1, K::C, "AsmAttri", AsmGray, None, {}},  // QScintilla's C/C++ lexer has no asm style
    {2, K::C, "CommentAttri", CommentGreen, White,
     {C::Comment, C::CommentLine, C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword,
      C::CommentDocKeywordError, C::PreProcessorComment, C::PreProcessorCommentLineDoc, C::TaskMarker}},
    {3, K::C, "IdentifierAttri", Black, None, {C::Identifier}},
    {4, K::C, "DirecAttri", DirectiveOlive, None, {C::PreProcessor}},
    {5, K::C, "InvalidAttri", ErrorRed, None, {C::UnclosedString}},
    {6, K::C, "KeyAttri", KeywordBlue, None, {C::Keyword, C::KeywordSet2, C::GlobalClass}},
    {7, K::C, "NumberAttri", NumberTeal, None, {C::Number, C::UserLiteral, C::UUID}},
    {8, K::C, "SpaceAttri", Black, None, {C::Default}},
    {9, K::C, "StringAttri", StringMaroon, White,
     {C::DoubleQuotedString, C::SingleQuotedString, C::VerbatimString, C::Regex, C::RawString,
      C::TripleQuotedVerbatimString, C::HashQuotedString, C::EscapeSequence}},
    {10, K::C, "SymbolAttri", Black, None, {C::Operator}},

    {11, K::Pascal, "AsmAttri", AsmGray, None, {P::Asm}},
    {12, K::Pascal, "CommentAttri", CommentGreen, White,
     {P::Comment, P::CommentParenthesis, P::CommentLine, P::PreProcessor, P::PreProcessorParenthesis}},
    {13, K::Pascal, "IdentifierAttri", Black, None, {P::Identifier}},
    {14, K::Pascal, "KeyAttri", KeywordBlue, None, {P::Keyword}},
    {15, K::Pascal, "NumberAttri", NumberTeal, None, {P::Number, P::HexNumber}},
    {16, K::Pascal, "SpaceAttri", Black, None, {P::Default}},
    {17, K::Pascal, "StringAttri", StringMaroon, None, {P::SingleQuotedString, P::UnclosedString, P::Character}},
    {18, K::Pascal, "SymbolAttri", Black, None, {P::Operator}},

    {19, K::HTML, "AndAttri", Purple, None, {H::Entity, H::SGMLEntity}},
    {20, K::HTML, "ASPAttri", Black, Yellow, {H::ASPAtStart, H::ASPStart, H::PHPStart, H::ASPXCComment}},
    {21, K::HTML, "CommentAttri", CommentGreen, None, {H::HTMLComment, H::SGMLComment, H::SGMLParameterComment}},
    {22, K::HTML, "IdentifierAttri", StringMaroon, None, {H::Attribute}},
    {23, K::HTML, "KeyAttri", KeywordBlue, None, {H::Tag, H::XMLStart, H::XMLEnd, H::SGMLCommand}},
    {24, K::HTML, "SpaceAttri", Black, None, {H::OtherInTag}},
    {25, K::HTML, "SymbolAttri", KeywordBlue, None, {H::XMLTagEnd, H::SGMLSpecial}},
    {26, K::HTML, "TextAttri", Black, None, {H::Default, H::CDATA, H::SGMLDefault, H::SGMLBlockDefault}},
    {27, K::HTML, "UndefKeyAttri", ErrorRed, None, {H::UnknownTag, H::UnknownAttribute, H::SGMLError}},
    {28, K::HTML, "ValueAttri", ValueBlue, White,
     {H::HTMLNumber, H::HTMLDoubleQuotedString, H::HTMLSingleQuotedString, H::HTMLValue,
      H::SGMLParameter, H::SGMLDoubleQuotedString, H::SGMLSingleQuotedString}},

    {29, K::LISP, "CommentAttri", CommentGreen, None, {lispComment}},
    {30, K::LISP, "KeyAttri", KeywordBlue, None, {lispKey}},
    // Characters the scanner does not classify are drawn like identifiers.
    {31, K::LISP, "IdentifierAttri", Black, None, {lispIdentifier, lispUnknown}},
    {32, K::LISP, "StringAttri", StringMaroon, None, {lispString}},
    {33, K::LISP, "NumberAttri", NumberTeal, None, {lispNumber}},
    {34, K::LISP, "ParenAttri", Purple, None, {lispParen}},
    {35, K::LISP, "SpaceAttri", Black, None, {lispSpace}},

    {36, K::Plain, "Plain", Black, White, {}},
}};

// Returns a slot number, the first field of a table entry, not an array index: the slots run from
// 1, so slot 2 is HighlighterSlots[1]. The numbers below are tied to the table's C rows and must
// follow them if the rows are renumbered. No role leads to slot 1 (asm) or slot 5 (invalid).
int CSlotForRole(StyleRole role) {
  // Without a default label, compilers that check enum switches can warn when a role is added to
  // StyleRole and not handled here.
  switch (role) {
    // Slot 2 has a white background by default, as has slot 9 for strings; the other slots
    // returned here have None.
    case StyleRole::Comment:
      return 2;
    case StyleRole::Identifier:
      return 3;
    case StyleRole::Preprocessor:
      return 4;
    // Slot 6 also covers the lexer's second keyword set and global classes, so those share the
    // colour of plain keywords.
    case StyleRole::Keyword:
      return 6;
    case StyleRole::Number:
      return 7;
    // For example, String gives slot 9, maroon on white; DarkScheme turns that into rgb(214, 150,
    // 110) with clNone behind it, unless the user chose other colours.
    case StyleRole::String:
      return 9;
    case StyleRole::Operator:
      return 10;
    // Leaves the switch so that this role and a value outside the enumerators end at the same
    // fallback.
    case StyleRole::Default:
      break;
  }
  return 8;  // SpaceAttri, the C/C++ text between tokens
}
