// SPDX-License-Identifier: GPL-3.0-or-later
// options.cpp — defaults, copying and the settings list of the options model.
#include "options/options.h"

#include "lisp/lisp.h"
#include "options/highlighterslots.h"
#include "toolkit/colors.h"

#include <initializer_list>
#include <stdexcept>

namespace {

const char* const ListError = "Chybna struktura seznamu s nastavenim!";
const char* const FontNotFound = "Font nenalezen!";

// The next element of a list being read. At the end of the list (or on a non-list) the
// pair accessor reports it and there is no element.
LISP_Object* NextElement(LISP_Object*& rest) {
  // The reference moves the caller's own position in the list. It advances only when there was an
  // element, so callers can test rest against nil after their last read to find surplus elements.
  LISP_Object* element = LISP_Car(rest);
  if (element) rest = LISP_Cdr(rest);
  return element;
}

// A new list of the given owned values; no value (and every value released) when one
// is missing or memory runs out.
LISP_Object* ListOf(std::initializer_list<LISP_Object*> owned) {
  // The values are checked before any pair is made, so callers can pass the results of several
  // allocations directly, without testing each one.
  bool complete = true;
  for (LISP_Object* v : owned) complete = complete && v;
  if (!complete) {
    for (LISP_Object* v : owned) LISP_Release(v);
    return nullptr;
  }
  LISP_Object* list = LISP_NIL;
  // Goes from last to first, because each pair is put in front of the list built so far.
  for (auto it = std::rbegin(owned); it != std::rend(owned); ++it) {
    if (!list) {  // an earlier pair failed: drop the rest
      LISP_Release(*it);
      continue;
    }
    list = LISP_ConsTake(*it, list);
  }
  return list;
}

LISP_Object* Bool(bool b) { return b ? LISP_T : LISP_NIL; }
LISP_Object* Number(std::int64_t n) { return LISP_MakeNumber(static_cast<std::int32_t>(n)); }

}  // namespace

// ---------------------------------------------------------------- one attribute

LISP_Object* TAttributeOptions::GetList() const {
  // Colours pass through a signed 32-bit number, so one with the top bit set becomes negative:
  // 0x80000005 is listed as -2147483643. SetList's cast back to TColor restores the same bits.
  return ListOf({Number(static_cast<std::int32_t>(Foreground)), Number(static_cast<std::int32_t>(Background)),
                 Bool(Style & Bold), Bool(Style & Italic), Bool(Style & Underline)});
}

// Reads everything into local variables and stores them after the last check, so that a wrong
// element anywhere leaves all three fields as they were.
bool TAttributeOptions::SetList(LISP_Object* list) {
  static const char* const flagErrors[3] = {
      "Chybna struktura vlastnosti fontu! Na tretim miste musi byt t, nebo nil (tucne pismo)!",
      "Chybna struktura vlastnosti fontu! Na ctvrtem miste musi byt t, nebo nil (kurziva)!",
      "Chybna struktura vlastnosti fontu! Na patem miste musi byt t, nebo nil (podtrzeni)!"};
  LISP_Object* rest = list;
  LISP_Object* e = NextElement(rest);
  if (!e) return false;
  if (e->type != LISP_NUMBER) {
    LISP_Error("Chybna struktura vlastnosti fontu! Na prvnim miste musi byt cislo barvy textu!");
    return false;
  }
  const TColor foreground = static_cast<TColor>(e->data.number);
  e = NextElement(rest);
  if (!e) return false;
  if (e->type != LISP_NUMBER) {
    LISP_Error("Chybna struktura vlastnosti fontu! Na druhem miste musi byt cilso barvy pozadi!");
    return false;
  }
  const TColor background = static_cast<TColor>(e->data.number);
  std::uint8_t style = 0;
  for (int i = 0; i < 3; ++i) {
    e = NextElement(rest);  // a missing flag is reported as a wrong one too
    // Only t and nil themselves pass here, unlike the switches in TOptions::SetList, where
    // anything but nil is true.
    if (e != LISP_T && e != LISP_NIL) {
      LISP_Error(flagErrors[i]);
      return false;
    }
    // Positions 0, 1 and 2 give the bits 1, 2 and 4, which are Bold, Italic and Underline: the
    // flags t nil t make a style of 5. The order of flagErrors and of GetList must follow the same
    // sequence.
    if (e == LISP_T) style |= 1 << i;
  }
  // A sixth element makes the list malformed.
  if (rest != LISP_NIL) {
    LISP_Error("Chybna struktura vlastnosti fontu!");
    return false;
  }
  Foreground = foreground;
  Background = background;
  Style = style;
  return true;
}

// ---------------------------------------------------------------- the 36 slots

THighlighterOptions::THighlighterOptions() {
  // The slot is chosen by the number stored in the entry. Style is not touched and keeps its
  // initial 0.
  for (const THighlighterSlot& s : HighlighterSlots) {
    Slot(s.Slot).Foreground = s.Foreground;
    Slot(s.Slot).Background = s.Background;
  }
}

LISP_Object* THighlighterOptions::GetList() const {
  LISP_Object* groups[5];
  for (int g = 0; g < 5; ++g) {
    const THighlighterGroup group = HighlighterGroups[g];
    if (g == 4) {  // the plain-text attribute stands for itself
      groups[g] = Slot(group.First).GetList();
      continue;
    }
    LISP_Object* list = LISP_NIL;
    // Counts down so that the lowest slot ends up in front: for the group {11, 8}, n runs from 18
    // to 11. The loop also ends once list has become null.
    for (int n = group.First + group.Count - 1; n >= group.First && list; --n) {
      LISP_Object* attr = Slot(n).GetList();
      // If the attribute could not be made, the part of the group built so far is released and the
      // group becomes null. ListOf then sees the missing value, releases the other groups and
      // returns null.
      list = attr ? LISP_ConsTake(attr, list) : (LISP_Release(list), nullptr);
    }
    groups[g] = list;
  }
  return ListOf({groups[0], groups[1], groups[2], groups[3], groups[4]});
}

bool THighlighterOptions::SetList(LISP_Object* list) {
  // Works on a copy. Each attribute's SetList is all or nothing by itself, but a failure in a
  // later slot would otherwise leave the earlier slots already changed.
  THighlighterOptions read(*this);
  LISP_Object* rest = list;
  for (int g = 0; g < 5; ++g) {
    const THighlighterGroup group = HighlighterGroups[g];
    LISP_Object* element = NextElement(rest);
    if (!element) return false;
    if (g == 4) {
      if (!read.Slot(group.First).SetList(element)) return false;
      continue;
    }
    LISP_Object* attrs = element;
    for (int n = group.First; n < group.First + group.Count; ++n) {
      LISP_Object* attr = NextElement(attrs);
      // A group with too few attributes ends here, when NextElement finds nothing more.
      if (!attr || !read.Slot(n).SetList(attr)) return false;
    }
    if (attrs != LISP_NIL) return false;  // too many attributes in the group
  }
  if (rest != LISP_NIL) return false;
  Assign(read);
  return true;
}

// ---------------------------------------------------------------- the options

TOptions::TOptions() {
  FontName = installedFontFamily(defaultFontFamily());
  if (FontName.isEmpty()) throw std::runtime_error(FontNotFound);
}

// The delegated constructor runs first, so a missing default font is reported before a null owner.
TOptions::TOptions(QWidget* owner) : TOptions() {
  if (!owner) throw std::invalid_argument("TOptions needs an owner");
  Owner = owner;
}

void TOptions::SetFontName(const QString& name) {
  // Looked up before the assignment, so FontName keeps its old value when the lookup fails.
  const QString family = installedFontFamily(name);
  if (family.isEmpty()) throw std::runtime_error(FontNotFound);
  FontName = family;
}

// Owner and Dialog are not copied; they belong to the object and not to its settings. A new
// setting has to be added here and in SameSettings, and also to the copies at the start of SetList
// if it stays out of the list.
void TOptions::Assign(const TOptions& other) {
  if (this == &other) return;
  SetFontName(other.FontName);  // the one step that can fail, so it goes first
  AutoIndent = other.AutoIndent;
  SmartTabs = other.SmartTabs;
  SmartTabDelete = other.SmartTabDelete;
  TabsToSpaces = other.TabsToSpaces;
  // Keeps this object's width when the other one is 0 or negative, so that TabWidth stays above 0.
  if (other.TabWidth > 0) TabWidth = other.TabWidth;
  ShowGutter = other.ShowGutter;
  ShowLineNumbers = other.ShowLineNumbers;
  ShowMatchingParen = other.ShowMatchingParen;
  FontSize = other.FontSize;
  ConfirmRemoveFolder = other.ConfirmRemoveFolder;
  ConfirmRemoveEmptyFolder = other.ConfirmRemoveEmptyFolder;
  ConfirmRemoveFile = other.ConfirmRemoveFile;
  ConfirmAppExit = other.ConfirmAppExit;
  Highlighters.Assign(other.Highlighters);
  HighlightByExtension = other.HighlightByExtension;
  MatchBraces = other.MatchBraces;
  LanguageServers = other.LanguageServers;
  Files = other.Files;
  RestoreSession = other.RestoreSession;
  TabbedWindows = other.TabbedWindows;
  Folding = other.Folding;
  ShowWhitespace = other.ShowWhitespace;
  ShowLineEnds = other.ShowLineEnds;
  IndentGuides = other.IndentGuides;
  WordWrap = other.WordWrap;
  // 0 is copied, as it means no marker; a negative column is ignored.
  if (other.LongLineColumn >= 0) LongLineColumn = other.LongLineColumn;
}

// Uses find, so asking about a language without an entry does not create one. The general settings
// are inverted for the Tabs field: TabsToSpaces true with TabWidth 4 gives {false, 4}.
TIndentOptions TOptions::IndentFor(const QString& language) const {
  const auto own = Files.LanguageIndent.find(language);
  return own != Files.LanguageIndent.end() ? own->second : TIndentOptions{!TabsToSpaces, TabWidth};
}

// Compares field by field so that Owner and Dialog stay out of it. A setting left out here would
// make two differing sets count as the same.
bool TOptions::SameSettings(const TOptions& o) const {
  return AutoIndent == o.AutoIndent && SmartTabs == o.SmartTabs && SmartTabDelete == o.SmartTabDelete &&
         TabsToSpaces == o.TabsToSpaces && TabWidth == o.TabWidth && ShowGutter == o.ShowGutter &&
         ShowLineNumbers == o.ShowLineNumbers && ShowMatchingParen == o.ShowMatchingParen && FontName == o.FontName &&
         FontSize == o.FontSize && ConfirmRemoveFolder == o.ConfirmRemoveFolder &&
         ConfirmRemoveEmptyFolder == o.ConfirmRemoveEmptyFolder && ConfirmRemoveFile == o.ConfirmRemoveFile &&
         ConfirmAppExit == o.ConfirmAppExit && Highlighters == o.Highlighters &&
         HighlightByExtension == o.HighlightByExtension && MatchBraces == o.MatchBraces &&
         LanguageServers == o.LanguageServers && Files == o.Files && RestoreSession == o.RestoreSession &&
         TabbedWindows == o.TabbedWindows && Folding == o.Folding && ShowWhitespace == o.ShowWhitespace &&
         ShowLineEnds == o.ShowLineEnds && IndentGuides == o.IndentGuides && WordWrap == o.WordWrap &&
         LongLineColumn == o.LongLineColumn;
}

LISP_Object* TOptions::GetList() const {
  // Holds the UTF-8 bytes while LISP_MakeString reads them through the pointer.
  const QByteArray font = FontName.toUtf8();
  // SetList reads the elements by position, so the order here and the order of its reads must
  // change together.
  return ListOf({Bool(AutoIndent), Bool(SmartTabs), Bool(SmartTabDelete), Bool(TabsToSpaces), Number(TabWidth),
                 Bool(ShowGutter), Bool(ShowLineNumbers), Bool(ShowMatchingParen),
                 LISP_MakeString(font.constData()), Number(FontSize), Highlighters.GetList(),
                 Bool(ConfirmRemoveFolder), Bool(ConfirmRemoveEmptyFolder), Bool(ConfirmRemoveFile),
                 Bool(ConfirmAppExit)});
}

bool TOptions::SetList(LISP_Object* list) {
  // Being a fresh TOptions, it can throw for a missing default font even before the list is looked
  // at.
  TOptions read;  // the defaults stand where the list gives no usable value
  // Whatever the list does not carry must be copied from this object first. Otherwise the Assign
  // at the end would reset it to its default each time a list is set.
  read.HighlightByExtension = HighlightByExtension;  // not in the list
  read.MatchBraces = MatchBraces;
  read.LanguageServers = LanguageServers;            // nor these
  read.Files = Files;
  read.RestoreSession = RestoreSession;
  read.TabbedWindows = TabbedWindows;
  read.Folding = Folding;
  read.ShowWhitespace = ShowWhitespace;
  read.ShowLineEnds = ShowLineEnds;
  read.IndentGuides = IndentGuides;
  read.WordWrap = WordWrap;
  read.LongLineColumn = LongLineColumn;
  LISP_Object* rest = list;
  LISP_Object* e;
  // Reads a switch: anything but nil is true.
  auto flag = [&](bool& field) {
    if (!(e = NextElement(rest))) return false;
    field = e != LISP_NIL;
    return true;
  };
  // Leaves the element in e, where the caller picks up its value; the next flag or typed call
  // replaces it.
  auto typed = [&](LISP_Type type) {
    if (!(e = NextElement(rest))) return false;
    if (e->type != type) {
      LISP_Error(ListError);
      return false;
    }
    return true;
  };

  // Evaluation from left to right is what matches each field to its element, and the first missing
  // element stops the reading.
  if (!flag(read.AutoIndent) || !flag(read.SmartTabs) || !flag(read.SmartTabDelete) || !flag(read.TabsToSpaces))
    return false;
  if (!typed(LISP_NUMBER)) return false;
  // With 0 or less, the default of 4 in read stays and is assigned below, even if the current
  // width is, say, 8.
  if (e->data.number > 0) read.TabWidth = e->data.number;
  if (!flag(read.ShowGutter) || !flag(read.ShowLineNumbers) || !flag(read.ShowMatchingParen)) return false;
  if (!typed(LISP_STRING)) return false;
  read.SetFontName(QString::fromUtf8(e->data.text));  // throws for a font that is not installed
  if (!typed(LISP_NUMBER)) return false;
  read.FontSize = e->data.number;
  // The highlighter settings are one nested list, checked by their own SetList before anything
  // here is stored.
  if (!(e = NextElement(rest)) || !read.Highlighters.SetList(e)) return false;
  if (!flag(read.ConfirmRemoveFolder) || !flag(read.ConfirmRemoveEmptyFolder) || !flag(read.ConfirmRemoveFile) ||
      !flag(read.ConfirmAppExit))
    return false;
  if (rest != LISP_NIL) return false;
  // Assign rather than a plain copy: read has no owner and no dialog, and this object must keep
  // its own.
  Assign(read);
  return true;
}
