// SPDX-License-Identifier: GPL-3.0-or-later
// highlighterslots.h — which lexer styles each of the 36 highlighter option slots governs.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

enum class TSlotHighlighter { C, Pascal, HTML, LISP, Plain };

struct THighlighterSlot {
  int Slot;                     // 1 to 36
  TSlotHighlighter Highlighter;
  const char* Attribute;        // the attribute's name, as the options list it
  std::uint32_t Foreground;     // default colours (Windows colour numbers)
  std::uint32_t Background;
  std::initializer_list<int> Styles;  // lexer style numbers; empty when the lexer has none
};

// Indexed by slot - 1; groups in list order: C/C++, Pascal, HTML, Zavolisp, plain text.
extern const std::array<THighlighterSlot, 36> HighlighterSlots;

// The slot range of a group: first slot and count (plain text: 36, 1).
struct THighlighterGroup { int First, Count; };
constexpr std::array<THighlighterGroup, 5> HighlighterGroups = {{{1, 10}, {11, 8}, {19, 10}, {29, 7}, {36, 1}}};

enum class StyleRole;
// The C/C++ slot whose colours a style of that role takes in the languages without slots of
// their own.
int CSlotForRole(StyleRole role);
