// SPDX-License-Identifier: GPL-3.0-or-later
// darkscheme.cpp — the dark counterparts of the default colours, by role.
#include "options/darkscheme.h"

#include "options/highlighterslots.h"
#include "toolkit/colors.h"

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Each default colour of the slot table and its counterpart on a dark background: the same hue,
// light enough to read. Backgrounds of their own (white under comments and strings) go, so that
// those stand on the editor's dark background.
struct Counterpart {
  std::uint32_t light, dark;
};
// clang-format off
constexpr Counterpart Foregrounds[] = {
    {rgb(0, 128, 0), rgb(106, 176, 96)},      // comments
    {rgb(0, 0, 160), rgb(110, 160, 240)},     // keywords
    {rgb(128, 0, 0), rgb(214, 150, 110)},     // strings
    {rgb(0, 128, 128), rgb(120, 200, 190)},   // numbers
    {rgb(128, 128, 0), rgb(200, 190, 110)},   // directives
    {rgb(255, 0, 0), rgb(255, 110, 100)},     // errors
    {rgb(128, 128, 128), rgb(160, 160, 160)}, // asm
    {rgb(128, 0, 128), rgb(200, 140, 210)},   // parentheses, entities
    {rgb(0, 0, 255), rgb(130, 190, 255)},     // HTML values
};
// clang-format on
constexpr std::uint32_t Black = rgb(0, 0, 0), White = rgb(255, 255, 255), Yellow = rgb(255, 255, 0);

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

THighlighterOptions DarkScheme(const THighlighterOptions& options, const QPalette& palette) {
  THighlighterOptions dark = options;
  const TColor text = windowsFromColor(palette.color(QPalette::Text));
  const TColor base = windowsFromColor(palette.color(QPalette::Base));
  for (const THighlighterSlot& slot : HighlighterSlots) {
    TAttributeOptions& a = dark.Slot(slot.Slot);
    if (a.Foreground == slot.Foreground) {
      if (slot.Foreground == Black) a.Foreground = text;  // identifiers, operators, text
      for (const Counterpart& c : Foregrounds)
        if (slot.Foreground == c.light) a.Foreground = c.dark;
    }
    if (a.Background == slot.Background) {
      if (slot.Slot == 36)
        a.Background = base;
      else if (slot.Background == White)
        a.Background = clNone;
      else if (slot.Background == Yellow)
        a.Background = rgb(80, 80, 0);
    }
  }
  return dark;
}
