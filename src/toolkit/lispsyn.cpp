// SPDX-License-Identifier: GPL-3.0-or-later
// Zavolisp syntax highlighter: procedure table, keyword hash and token scanners.
#include "toolkit/lispsyn.h"

#include <array>
#include <cstring>

namespace {

// Identifier characters and their hash values: letters count their place in the
// alphabet without regard to case, '_' 31, '-' 0. Digits are not identifier characters.
struct CharTables {
  std::array<bool, 256> ident{};
  std::array<unsigned char, 256> value{};
  std::array<bool, 256> blank{};       // continues a run of blanks in one line: 1 to 32
  std::array<bool, 256> space{};       // the same in a block of lines: line breaks end it
  std::array<bool, 256> stringStop{};  // ends a string: closing quote or line break
  // Built at compile time. Index 0 stays false in every table, so a NUL byte is neither a blank
  // nor an identifier character.
  constexpr CharTables() {
    for (int c = 1; c <= 32; ++c) {
      blank[c] = true;
      space[c] = c != 10 && c != 13;
    }
    stringStop['"'] = stringStop[10] = stringStop[13] = true;
    for (int c = 'A'; c <= 'Z'; ++c) {
      ident[c] = ident[c + 32] = true;
      value[c] = value[c + 32] = static_cast<unsigned char>(c - 'A' + 1);
    }
    ident['_'] = true;
    // 31 lies outside the letters' 1 to 26, so an underscore never compares equal to a letter.
    value['_'] = 31;
    ident['-'] = true;
    // A hyphen adds nothing to a hash: "i-f" sums to 15 just like "if". The length test in KeyComp
    // tells them apart.
    value['-'] = 0;
  }
};
constexpr CharTables kChars;

inline bool isLineEnd(unsigned char c) { return c == 10 || c == 13; }

}  // namespace

TSynLISPSyn::TSynLISPSyn() {
  CommentAttri.Name = "Comment";
  CommentAttri.Style = THighlighterAttribute::Italic;
  CommentAttri.Foreground = clNavy;
  IdentifierAttri.Name = "Identifier";
  KeyAttri.Name = "Reserved word";
  KeyAttri.Style = THighlighterAttribute::Bold;
  NumberAttri.Name = "Number";
  ParenAttri.Name = "Symbol";
  SpaceAttri.Name = "Space";
  StringAttri.Name = "String";
  MakeMethodTables();
}

// The pointers lead to members of this object, so they are valid only while it lives, and writing
// through them changes the attributes themselves.
std::vector<THighlighterAttribute *> TSynLISPSyn::Attributes() {
  return {&CommentAttri, &IdentifierAttri, &KeyAttri, &NumberAttri, &ParenAttri, &SpaceAttri, &StringAttri};
}

void TSynLISPSyn::MakeMethodTables() {
  for (int c = 0; c < 256; ++c) {
    TProc p;
    // LF and CR are tested before the range 1 to 32, which contains them; the other way round they
    // would become ordinary blanks and line ends would go unnoticed.
    if (c == 10) p = LFProcId;
    else if (c == 13) p = CRProcId;
    else if (c >= 1 && c <= 32) p = SpaceProcId;
    else if (c == '"') p = StringOpenProcId;
    else if (c == '#') p = HMarkCommentOpenProcId;
    else if (kChars.ident[c]) p = IdentProcId;
    else if (c >= '0' && c <= '9') p = NumberProcId;
    else if (c == '(' || c == ')') p = ParenProcId;
    else p = UnknownProcId;  // also a NUL byte inside the text: the end of the text is NullProc
    fProcTable[c] = p;
  }
  // Every slot gets a function first, because IdentKind calls through the table without a null
  // check. A new keyword needs its letter sum worked out ("cons" is 3 + 15 + 14 + 19 = 51), a
  // comparison in the function of that slot, and an entry in GetKeyWords.
  for (auto &f : fIdentFuncTable) f = &TSynLISPSyn::AltFunc;
  fIdentFuncTable[15] = &TSynLISPSyn::Func15;
  fIdentFuncTable[19] = &TSynLISPSyn::Func19;
  fIdentFuncTable[20] = &TSynLISPSyn::Func20;
  fIdentFuncTable[22] = &TSynLISPSyn::Func22;
  fIdentFuncTable[25] = &TSynLISPSyn::Func25;
  fIdentFuncTable[33] = &TSynLISPSyn::Func33;
  fIdentFuncTable[35] = &TSynLISPSyn::Func35;
  fIdentFuncTable[36] = &TSynLISPSyn::Func36;
  fIdentFuncTable[40] = &TSynLISPSyn::Func40;
  fIdentFuncTable[43] = &TSynLISPSyn::Func43;
  fIdentFuncTable[44] = &TSynLISPSyn::Func44;
  fIdentFuncTable[49] = &TSynLISPSyn::Func49;
  fIdentFuncTable[51] = &TSynLISPSyn::Func51;
  fIdentFuncTable[56] = &TSynLISPSyn::Func56;
  fIdentFuncTable[61] = &TSynLISPSyn::Func61;
  fIdentFuncTable[70] = &TSynLISPSyn::Func70;
  fIdentFuncTable[78] = &TSynLISPSyn::Func78;
  fIdentFuncTable[87] = &TSynLISPSyn::Func87;
  // 96, the sum of "return", is the highest slot. A keyword with a larger sum needs a longer table
  // and a higher limit in IdentKind.
  fIdentFuncTable[96] = &TSynLISPSyn::Func96;
}

bool TSynLISPSyn::IsIdentChar(unsigned char c) { return kChars.ident[c]; }

// Characters come out in ascending code order and without a NUL, so the result can be handed on as
// a C string.
std::string TSynLISPSyn::GetIdentChars() {
  std::string s;
  for (int c = 0; c < 256; ++c)
    if (kChars.ident[c]) s += static_cast<char>(c);
  return s;
}

std::string TSynLISPSyn::GetSampleSource() {
  return "Sample source for: \r\nZavolisp Syntax Parser/Highlighter";
}

// The scanner does not read this list; it recognises keywords through the FuncNN methods, so the
// two must be kept in step by hand.
std::string TSynLISPSyn::GetKeyWords() {
  return "and,atom,car,cdr,cond,cons,define,eq,eval,if,lambda,nil,not,or,prog,progn,quote,return,set,setq,t,typeof";
}

THighlighterAttribute *TSynLISPSyn::AttributeOf(TtkTokenKind kind) {
  switch (kind) {
    case tkComment: return &CommentAttri;
    case tkIdentifier:
    // Unknown characters share the identifier attribute, so changing it affects both kinds.
    case tkUnknown: return &IdentifierAttri;
    case tkKey: return &KeyAttri;
    case tkNumber: return &NumberAttri;
    case tkParen: return &ParenAttri;
    case tkSpace: return &SpaceAttri;
    case tkString: return &StringAttri;
    case tkNull: break;
  }
  return nullptr;
}

THighlighterAttribute *TSynLISPSyn::GetTokenAttribute() { return AttributeOf(fTokenID); }

// This numbering differs from the order of Attributes(): index 3 is the string attribute here but
// the number attribute there. Numbers and parentheses have no index, and other values give
// nullptr.
THighlighterAttribute *TSynLISPSyn::GetDefaultAttribute(int index) {
  switch (index) {
    case 0: return &CommentAttri;
    case 1: return &IdentifierAttri;
    case 2: return &KeyAttri;
    case 3: return &StringAttri;
    case 4: return &SpaceAttri;
  }
  return nullptr;
}

// Tokens are appended; out is not cleared. SetLine has already scanned the first token, so the
// loop tests before it stores, and an empty line adds nothing. "(car x)" gives a parenthesis at 0,
// a keyword at 1 of length 3, a space at 4, an identifier at 5 and a parenthesis at 6.
TRangeState TSynLISPSyn::ScanLine(std::string_view line, std::vector<TSynToken> &out) {
  for (SetLine(line, fLineNumber); !GetEOL(); Next())
    out.push_back({fTokenID, fTokenPos, fRun - fTokenPos});
  return fRange;
}

// --- keywords ---------------------------------------------------------------

std::size_t TSynLISPSyn::KeyHash(const char *toHash) {
  const char *p = toHash;
  // toHash must point into fLine. The view has no terminator to stop at, so the loop needs this
  // bound.
  const char *end = fLine.data() + fLine.size();
  std::size_t hash = 0;
  while (p < end && kChars.ident[static_cast<unsigned char>(*p)]) {
    hash += kChars.value[static_cast<unsigned char>(*p)];
    ++p;
  }
  // KeyComp and IdentProc both rely on this length.
  fStringLen = static_cast<std::size_t>(p - toHash);
  return hash;
}

// Compares hash values rather than characters, which makes the match ignore case: "SetQ" equals
// "setq". The length test comes first, so "prog" does not match "progn" and key is not read past
// its end.
bool TSynLISPSyn::KeyComp(std::string_view key) const {
  if (key.size() != fStringLen) return false;
  for (std::size_t i = 0; i < fStringLen; ++i)
    if (kChars.value[static_cast<unsigned char>(fToIdent[i])] != kChars.value[static_cast<unsigned char>(key[i])])
      return false;
  return true;
}

// Both fToIdent and fStringLen must be set before the table call, since KeyComp reads them. "foo"
// sums to 6 + 15 + 15 = 36 and reaches Func36, where its length differs from that of "cond", so it
// stays an identifier.
TtkTokenKind TSynLISPSyn::IdentKind(const char *maybeKeyWord) {
  fToIdent = maybeKeyWord;
  const std::size_t hash = KeyHash(maybeKeyWord);
  return hash < 97 ? (this->*fIdentFuncTable[hash])() : tkIdentifier;
}

static TtkTokenKind keyIf(bool match) { return match ? tkKey : tkIdentifier; }

// The number in each name is the letter sum that leads there: "if" is 9 + 6 = 15. Other words can
// share the sum, so the comparison is still needed.
TtkTokenKind TSynLISPSyn::Func15() { return keyIf(KeyComp("if")); }
TtkTokenKind TSynLISPSyn::Func19() { return keyIf(KeyComp("and")); }
TtkTokenKind TSynLISPSyn::Func20() { return keyIf(KeyComp("t")); }
// Two keywords collide here: 5 + 17 for "eq" and 3 + 1 + 18 for "car" are both 22.
TtkTokenKind TSynLISPSyn::Func22() { return keyIf(KeyComp("eq") || KeyComp("car")); }
TtkTokenKind TSynLISPSyn::Func25() { return keyIf(KeyComp("cdr")); }
TtkTokenKind TSynLISPSyn::Func33() { return keyIf(KeyComp("or") || KeyComp("lambda")); }
TtkTokenKind TSynLISPSyn::Func35() { return keyIf(KeyComp("nil")); }
TtkTokenKind TSynLISPSyn::Func36() { return keyIf(KeyComp("cond")); }
TtkTokenKind TSynLISPSyn::Func40() { return keyIf(KeyComp("eval")); }
TtkTokenKind TSynLISPSyn::Func43() { return keyIf(KeyComp("define")); }
TtkTokenKind TSynLISPSyn::Func44() { return keyIf(KeyComp("set")); }
TtkTokenKind TSynLISPSyn::Func49() { return keyIf(KeyComp("atom") || KeyComp("not")); }
TtkTokenKind TSynLISPSyn::Func51() { return keyIf(KeyComp("cons")); }
TtkTokenKind TSynLISPSyn::Func56() { return keyIf(KeyComp("prog")); }
TtkTokenKind TSynLISPSyn::Func61() { return keyIf(KeyComp("setq")); }
TtkTokenKind TSynLISPSyn::Func70() { return keyIf(KeyComp("progn")); }
TtkTokenKind TSynLISPSyn::Func78() { return keyIf(KeyComp("quote")); }
TtkTokenKind TSynLISPSyn::Func87() { return keyIf(KeyComp("typeof")); }
TtkTokenKind TSynLISPSyn::Func96() { return keyIf(KeyComp("return")); }

// --- token scanners ---------------------------------------------------------

void TSynLISPSyn::LFProc() {
  fTokenID = tkSpace;
  ++fRun;
}

void TSynLISPSyn::CRProc() {
  fTokenID = tkSpace;
  ++fRun;
  // CR LF becomes one token, so a block scan reports one line end for it. A block cut between the
  // two would report two, so callers that slice text must not cut there.
  if (fRun < fLine.size() && fLine[fRun] == 10) ++fRun;
}

// The scanners below work on local copies of the run position: the compiler cannot
// keep a member in a register across the loops.

// A run of blanks and control characters. When a whole block is scanned a line
// break ends it, so that every line end is seen.
void TSynLISPSyn::SpaceProc() {
  fTokenID = tkSpace;
  const char *p = fLine.data() + fRun + 1, *end = fLine.data() + fLine.size();
  // The table depends on the entry point: SetLine lets line breaks continue the run, ScanBlockWith
  // does not.
  const bool *continues = fSpaceRun;
  while (p < end && continues[static_cast<unsigned char>(*p)]) ++p;
  fRun = static_cast<std::size_t>(p - fLine.data());
}

// Up to the closing quote, or to the line's end leaving the range inside the
// string. A backslash escapes nothing.
void TSynLISPSyn::StringOpenProc() {
  fTokenID = tkString;
  const char *p = fLine.data() + fRun + 1, *end = fLine.data() + fLine.size();
  while (p < end && !kChars.stringStop[static_cast<unsigned char>(*p)]) ++p;
  // The closing quote belongs to the token, but a line break is left for the next one. For "ab
  // without a closing quote the token has 3 bytes and the range stays rsString until the next
  // token is scanned.
  if (p < end && *p == '"') {
    fRange = rsUnKnown;
    ++p;
  } else {
    fRange = rsString;
  }
  fRun = static_cast<std::size_t>(p - fLine.data());
}

void TSynLISPSyn::HMarkCommentOpenProc() {
  fTokenID = tkComment;
  // Set even when the comment is just the mark, so the line is still reported as ending in a
  // comment.
  fRange = rsHMarkComment;
  const char *p = fLine.data() + fRun + 1, *end = fLine.data() + fLine.size();
  while (p < end && !isLineEnd(static_cast<unsigned char>(*p))) ++p;
  fRun = static_cast<std::size_t>(p - fLine.data());
}

void TSynLISPSyn::IdentProc() {
  // Must run before fRun moves: it classifies the word at fRun and leaves its length in
  // fStringLen. A digit ends the word, so "x1" gives an identifier and a number.
  fTokenID = IdentKind(fLine.data() + fRun);
  fRun += fStringLen;
  while (fRun < fLine.size() && kChars.ident[static_cast<unsigned char>(fLine[fRun])]) ++fRun;
}

// Digits only. "1.5" becomes number, unknown, number, and in "-5" the hyphen is an identifier of
// its own.
void TSynLISPSyn::NumberProc() {
  fTokenID = tkNumber;
  const char *p = fLine.data() + fRun + 1, *end = fLine.data() + fLine.size();
  while (p < end && *p >= '0' && *p <= '9') ++p;
  fRun = static_cast<std::size_t>(p - fLine.data());
}

void TSynLISPSyn::ParenProc() {
  fTokenID = tkParen;
  ++fRun;
}

// One character; a UTF-8 sequence stays one token so no character is split.
void TSynLISPSyn::UnknownProc() {
  fTokenID = tkUnknown;
  const unsigned char lead = static_cast<unsigned char>(fLine[fRun++]);
  // ASCII characters and stray continuation bytes are tokens of one byte.
  if (lead < 0xC0) return;
  const int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The lead byte tells how many bytes may follow: E2 82 AC has lead E2, so two more are taken. A
  // broken or cut-off sequence ends early at the first byte that is not a continuation, which then
  // starts its own token.
  for (int i = 0; i < follow && fRun < fLine.size() && (static_cast<unsigned char>(fLine[fRun]) & 0xC0) == 0x80; ++i)
    ++fRun;
}

// --- line interface ---------------------------------------------------------

// Every token starts outside strings and comments; only the end of the text keeps
// the range, so that it tells how the line ended.
void TSynLISPSyn::Next() {
  fTokenPos = fRun;
  // Tested before the table lookup, which would read past the text. Further calls at the end
  // change nothing and GetToken is then empty.
  if (fRun >= fLine.size()) {
    NullProc();
    return;
  }
  fRange = rsUnKnown;
  switch (fProcTable[static_cast<unsigned char>(fLine[fRun])]) {
    case NullProcId: NullProc(); break;
    case LFProcId: LFProc(); break;
    case CRProcId: CRProc(); break;
    case SpaceProcId: SpaceProc(); break;
    case StringOpenProcId: StringOpenProc(); break;
    case HMarkCommentOpenProcId: HMarkCommentOpenProc(); break;
    case IdentProcId: IdentProc(); break;
    case NumberProcId: NumberProc(); break;
    case ParenProcId: ParenProc(); break;
    case UnknownProcId: UnknownProc(); break;
  }
}

// The line is kept as a view, so its characters must outlive the use of the tokens. An empty line
// is at GetEOL straight away.
void TSynLISPSyn::SetLine(std::string_view line, int lineNumber) {
  fLine = line;
  fLineNumber = lineNumber;
  fRun = 0;
  fSpaceRun = kChars.blank.data();
  fRange = rsUnKnown;
  Next();
}

// The untemplated body of ScanBlock; context is the caller's function object, passed back
// untouched. kinds needs room for text.size() bytes.
TRangeState TSynLISPSyn::ScanBlockWith(std::string_view text, unsigned char *kinds, TLineEndFn onLineEnd,
                                       void *context) {
  fLine = text;
  fRun = 0;
  fRange = rsUnKnown;
  fSpaceRun = kChars.space.data();
  while (fRun < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[fRun]);
    // Must be read before Next, which resets the range. In "#x" plus LF the comment leaves
    // rsHMarkComment, and the callback for the LF gets offset 3 with that range.
    const TRangeState atEnd = fRange;  // range of the line this break ends
    Next();
    // Most tokens are short: a call of memset would cost more than the stores.
    unsigned char *k = kinds + fTokenPos;
    // At least 1, since each scanner moves fRun on; this also guarantees that the loop ends.
    const std::size_t n = fRun - fTokenPos;
    const unsigned char kind = fTokenID;
    if (n <= 4) {
      k[0] = kind;
      if (n > 1) k[1] = kind;
      if (n > 2) k[2] = kind;
      if (n > 3) k[3] = kind;
    } else {
      std::memset(k, kind, n);
    }
    // The first byte is enough to decide, as no other token runs across a line break here. A last
    // line without a break gets no callback; its range is the return value.
    if (isLineEnd(c)) onLineEnd(context, fRun, atEnd);
  }
  return fRange;
}
