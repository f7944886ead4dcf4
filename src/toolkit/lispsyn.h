// SPDX-License-Identifier: GPL-3.0-or-later
// Zavolisp syntax highlighter: the scanner that splits lines into coloured tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/colors.h"  // clNone: no colour of its own, the editor's colour applies

// A colour as the colour number of the settings: red + 256 * green + 65536 * blue;
// numbers with the top bit set name system colours.
using TColor = std::uint32_t;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;

// How one kind of token is drawn. Foreground or background clNone and an empty
// style mean the editor's own font colour, background and style.
struct THighlighterAttribute {
  enum : std::uint8_t { Bold = 1, Italic = 2, Underline = 4 };  // Style bits, as the settings keep them
  std::string Name;
  TColor Foreground = clNone;
  TColor Background = clNone;
  std::uint8_t Style = 0;
};

enum TtkTokenKind : std::uint8_t {
  tkComment, tkIdentifier, tkKey, tkNull, tkNumber, tkParen, tkSpace, tkString, tkUnknown
};
constexpr int tkCount = tkUnknown + 1;

enum TRangeState : std::uint8_t { rsUnKnown, rsHMarkComment, rsString };

struct TSynToken {
  TtkTokenKind Kind;
  std::size_t Start;
  std::size_t Length;
};

class TSynLISPSyn {
public:
  TSynLISPSyn();
  TSynLISPSyn(const TSynLISPSyn &) = delete;
  TSynLISPSyn &operator=(const TSynLISPSyn &) = delete;

  // Attributes, in the order they are created.
  THighlighterAttribute CommentAttri, IdentifierAttri, KeyAttri, NumberAttri, ParenAttri,
      SpaceAttri, StringAttri;
  std::vector<THighlighterAttribute *> Attributes();  // the seven above, in that order

  std::string DefaultFilter = "ZAVOLISP (*.lsp)|*.lsp";

  // Line interface: SetLine scans the first token, Next each further one,
  // GetEOL tells when the line is used up.
  void SetLine(std::string_view line, int lineNumber);
  void Next();
  bool GetEOL() const { return fTokenID == tkNull; }
  std::string_view GetToken() const { return fLine.substr(fTokenPos, fRun - fTokenPos); }
  std::size_t GetTokenPos() const { return fTokenPos; }
  TtkTokenKind GetTokenID() const { return fTokenID; }
  TtkTokenKind GetTokenKind() const { return fTokenID; }
  THighlighterAttribute *GetTokenAttribute();  // nullptr for tkNull
  THighlighterAttribute *GetDefaultAttribute(int index);
  THighlighterAttribute *AttributeOf(TtkTokenKind kind);  // the attribute a kind is drawn with

  // The range left at the end of a line: whether it ended inside a string or comment.
  // A line never continues the string or comment of the one before, so every line
  // is scanned from rsUnKnown whatever range the line before left.
  TRangeState GetRange() const { return fRange; }
  void SetRange(TRangeState value) { fRange = value; }
  void ResetRange() { fRange = rsUnKnown; }
  int GetLineNumber() const { return fLineNumber; }

  static bool IsIdentChar(unsigned char c);
  static std::string GetIdentChars();
  static std::string GetSampleSource();
  static std::string GetLanguageName() { return "Zavolisp"; }
  static std::string GetKeyWords();
  bool IsFilterStored() const { return DefaultFilter != "ZAVOLISP (*.lsp)|*.lsp"; }

  // All tokens of one line (without its line break) and the range at its end.
  TRangeState ScanLine(std::string_view line, std::vector<TSynToken> &out);

  // Scans a block that starts at a line's start, writing the token kind of every byte to
  // kinds[0..text.size()). Line breaks (LF, CR or CR LF) are space tokens; after each one
  // onLineEnd(offset just past it, range at the end of that line) is called.
  // Returns the range at the end of the block.
  template <class F>
  TRangeState ScanBlock(std::string_view text, unsigned char *kinds, F &&onLineEnd);

private:
  // The scanner procedures, chosen by character code through fProcTable.
  enum TProc : std::uint8_t {
    NullProcId, LFProcId, CRProcId, SpaceProcId, StringOpenProcId, HMarkCommentOpenProcId,
    IdentProcId, NumberProcId, ParenProcId, UnknownProcId
  };
  using TLineEndFn = void (*)(void *context, std::size_t at, TRangeState range);
  using TIdentFunc = TtkTokenKind (TSynLISPSyn::*)();

  std::string_view fLine;
  int fLineNumber = 0;
  std::size_t fRun = 0, fTokenPos = 0;
  TtkTokenKind fTokenID = tkNull;
  std::size_t fStringLen = 0;  // length of the identifier just hashed
  const char *fToIdent = nullptr;
  TRangeState fRange = rsUnKnown;
  const bool *fSpaceRun = nullptr;  // which characters continue a run of blanks
  TProc fProcTable[256];
  TIdentFunc fIdentFuncTable[97];

  void MakeMethodTables();
  std::size_t KeyHash(const char *toHash);
  bool KeyComp(std::string_view key) const;
  TtkTokenKind IdentKind(const char *maybeKeyWord);

  TRangeState ScanBlockWith(std::string_view text, unsigned char *kinds, TLineEndFn onLineEnd, void *context);
  void NullProc() { fTokenID = tkNull; }
  void LFProc();
  void CRProc();
  void SpaceProc();
  void StringOpenProc();
  void HMarkCommentOpenProc();
  void IdentProc();
  void NumberProc();
  void ParenProc();
  void UnknownProc();

  TtkTokenKind AltFunc() { return tkIdentifier; }
  TtkTokenKind Func15();
  TtkTokenKind Func19();
  TtkTokenKind Func20();
  TtkTokenKind Func22();
  TtkTokenKind Func25();
  TtkTokenKind Func33();
  TtkTokenKind Func35();
  TtkTokenKind Func36();
  TtkTokenKind Func40();
  TtkTokenKind Func43();
  TtkTokenKind Func44();
  TtkTokenKind Func49();
  TtkTokenKind Func51();
  TtkTokenKind Func56();
  TtkTokenKind Func61();
  TtkTokenKind Func70();
  TtkTokenKind Func78();
  TtkTokenKind Func87();
  TtkTokenKind Func96();
};

template <class F>
TRangeState TSynLISPSyn::ScanBlock(std::string_view text, unsigned char *kinds, F &&onLineEnd) {
  using Fn = std::remove_reference_t<F>;
  auto call = [](void *f, std::size_t at, TRangeState range) { (*static_cast<Fn *>(f))(at, range); };
  return ScanBlockWith(text, kinds, call, const_cast<void *>(static_cast<const void *>(&onLineEnd)));
}
