// SPDX-License-Identifier: GPL-3.0-or-later
// options_model_test.cpp — defaults, the settings list and Assign, without any window.
#include "options/options.h"
#include "options_test_support.h"

#include <QFontDatabase>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The failure cases compare these texts whole, so a change to one character makes a case fail.
// FontError is also a message in its own right, reported for an attribute list with more than five
// elements.
const std::string Car = "Car nedostal jako parametr cons!";
const std::string ListError = "Chybna struktura seznamu s nastavenim!";
const std::string FontError = "Chybna struktura vlastnosti fontu!";
const std::string FirstError = FontError + " Na prvnim miste musi byt cislo barvy textu!";
const std::string SecondError = FontError + " Na druhem miste musi byt cilso barvy pozadi!";
const std::string BoldError = FontError + " Na tretim miste musi byt t, nebo nil (tucne pismo)!";
const std::string ItalicError = FontError + " Na ctvrtem miste musi byt t, nebo nil (kurziva)!";
const std::string UnderlineError = FontError + " Na patem miste musi byt t, nebo nil (podtrzeni)!";

// GetList hands over a reference that the caller must release; LISP_Ref does that on return, after
// the text has been made.
std::string ListString(const TOptions& o) {
  LISP_Ref list(o.GetList());
  return list ? LISP_ToString(list.get()) : "<no value>";
}

// A settings list taken apart into element texts, so a case can change one piece.
struct SettingsParts {
  std::vector<std::string> top;                  // the fifteen elements
  std::vector<std::vector<std::string>> groups;  // the attribute lists of the four groups
  std::vector<std::string> highlighters;         // the five elements of element 11, rebuilt from groups
  std::string plain;
  std::string eleven;  // element 11 as given, instead of one rebuilt from the groups
  std::string raw;     // the whole list as given

  // Element 11 (index 10) holds five elements: four groups of attribute lists, then the attribute
  // list for plain text. at() throws if the list is shorter than expected.
  explicit SettingsParts(const TOptions& o) {
    LISP_Ref list(o.GetList());
    top = ElementTexts(list.get());
    LISP_Ref hl = Read(top.at(10));
    std::vector<std::string> five = ElementTexts(hl.get());
    for (int g = 0; g < 4; ++g) groups.push_back(ElementTexts(Read(five.at(g)).get()));
    plain = five.at(4);
  }
  // Raw text wins over everything else. Otherwise element 11 is put back into top and the whole
  // list is joined, so top must still have at least eleven elements.
  std::string Text() {
    if (!raw.empty()) return raw;
    // The rebuilt elements stay in highlighters, so changes to groups or plain after the first
    // call have no effect. A case that wants to break highlighters itself calls Text() first to
    // fill it, because a filled vector is used as it stands.
    if (highlighters.empty()) {
      for (const auto& g : groups) highlighters.push_back(ListText(g));
      highlighters.push_back(plain);
    }
    top.at(10) = eleven.empty() ? ListText(highlighters) : eleven;
    return ListText(top);
  }
};

// Options whose every setting differs from the defaults.
TOptions Unusual() {
  TOptions o;
  o.AutoIndent = false;
  o.SmartTabs = false;
  o.SmartTabDelete = false;
  o.TabsToSpaces = false;
  o.TabWidth = 8;
  o.ShowGutter = false;
  o.ShowLineNumbers = false;
  o.ShowMatchingParen = true;
  // The name must belong to an installed font, since SetList and Assign throw for others. With no
  // fonts at all value(0) would give an empty name, which is refused as well.
  o.FontName = QFontDatabase::families().value(0);
  o.FontSize = 13;
  // These four are flipped instead of set, so they differ whatever the defaults are.
  o.ConfirmRemoveFolder = !o.ConfirmRemoveFolder;
  o.ConfirmRemoveEmptyFolder = !o.ConfirmRemoveEmptyFolder;
  o.ConfirmRemoveFile = !o.ConfirmRemoveFile;
  o.ConfirmAppExit = !o.ConfirmAppExit;
  for (int n = 1; n <= THighlighterOptions::SlotCount; ++n) {
    // Slots count from 1 and get distinct colours: slot 2 has foreground 0x020406 and background
    // 0xFFFFFD. Style n % 8 runs through all the combinations of the three style bits, so slot 7
    // has all three and slot 8 none.
    o.Highlighters.Slot(n) = {.Foreground = TColor(n * 0x010203), .Background = TColor(0xFFFFFF - n),
                              .Style = std::uint8_t(n % 8)};
  }
  o.Highlighters.Slot(36).Background = 0x80000005;  // a system colour survives the list
  return o;
}

}  // namespace

TEST(OptionsDefaults, SwitchesFontAndList) {
  TOptions o;
  EXPECT_TRUE(o.AutoIndent && o.SmartTabs && o.SmartTabDelete && o.TabsToSpaces);
  EXPECT_EQ(o.TabWidth, 4);
  EXPECT_TRUE(o.ShowGutter && o.ShowLineNumbers);
  EXPECT_FALSE(o.ShowMatchingParen);
  EXPECT_EQ(o.FontSize, 10);
  EXPECT_EQ(o.Owner, nullptr);

  // "Courier New" where installed, else the fonts that stand in for it, in this order.
  QString expected;
  // The first name in the list that is installed wins, as a filled expected skips the later names.
  // The comparison ignores case but keeps the family's own spelling, which is what FontName must
  // hold.
  for (QString name : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"})
    if (expected.isEmpty())
      for (const QString& family : QFontDatabase::families())
        if (family.compare(name, Qt::CaseInsensitive) == 0) expected = family;
  ASSERT_FALSE(expected.isEmpty()) << "the test machine needs one of the default fonts";
  EXPECT_EQ(o.FontName, expected);

  // The temporary LISP_Ref lives to the end of this statement, long enough for ElementTexts to
  // copy the elements out as strings.
  std::vector<std::string> list = ElementTexts(LISP_Ref(o.GetList()).get());
  ASSERT_EQ(list.size(), 15u);
  // Element 11, the highlighters, is left out here and checked in the next test.
  std::vector<std::string> first10(list.begin(), list.begin() + 10);
  EXPECT_EQ(ListText(first10), "(t t t t 4 t t nil \"" + expected.toStdString() + "\" 10)");
  EXPECT_EQ(ListText({list.begin() + 11, list.end()}), "(t nil t nil)");
}

TEST(OptionsDefaults, HighlighterSlotsAreReadableAndPlain) {
  THighlighterOptions h;
  for (int n = 1; n <= THighlighterOptions::SlotCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(h.Slot(n).Foreground, h.Slot(n).Background);
    EXPECT_EQ(h.Slot(n).Style, 0);
  }
  EXPECT_EQ(h.Slot(36).Foreground, 0u);
  EXPECT_EQ(h.Slot(36).Background, 0xFFFFFFu);
  std::vector<std::string> groups = ElementTexts(LISP_Ref(h.GetList()).get());
  ASSERT_EQ(groups.size(), 5u);
  // The groups hold 10 + 8 + 10 + 7 = 35 slots, which leaves slot 36 for plain text as the fifth
  // element.
  for (int g = 0; g < 4; ++g) EXPECT_EQ(ElementTexts(Read(groups[g]).get()).size(), std::vector<size_t>({10, 8, 10, 7})[g]);
  // 16777215 is 0xFFFFFF, and the three nils are bold, italic and underline switched off, which
  // matches style 0.
  EXPECT_EQ(groups[4], "(0 16777215 nil nil nil)");
}

TEST(OptionsList, RoundTripKeepsEverySetting) {
  const TOptions original = Unusual();
  // Counted before the first list is made and compared after it is released, so the numbers agree
  // only if neither GetList nor SetList leaves a value behind.
  const size_t live = LISP_LiveObjects();
  LISP_Ref list(original.GetList());
  TOptions copy;
  ClearErrors();
  EXPECT_TRUE(copy.SetList(list.get()));
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(copy.SameSettings(original));
  EXPECT_EQ(ListString(copy), LISP_ToString(list.get()));
  // Without a difference from the defaults the round trip would prove nothing, because a SetList
  // that did nothing would pass too.
  EXPECT_NE(ListString(copy), ListString(TOptions()));
  list.reset();
  EXPECT_EQ(LISP_LiveObjects(), live);
}

// Colours with the top bit set appear in the list as negative 32-bit numbers: 0x80000008 is
// 2147483656, and less 4294967296 that gives -2147483640. The last check makes sure that writing
// the list again gives the same negative text.
TEST(OptionsList, SystemColourKeepsItsNumber) {
  TOptions o;
  SettingsParts parts(o);
  parts.plain = "(-2147483640 -2147483643 t nil t)";  // window text on window background
  ASSERT_TRUE(o.SetList(Read(parts.Text()).get()));
  EXPECT_EQ(o.Highlighters.Slot(36).Foreground, 0x80000008u);
  EXPECT_EQ(o.Highlighters.Slot(36).Background, 0x80000005u);
  EXPECT_EQ(o.Highlighters.Slot(36).Style, TAttributeOptions::Bold | TAttributeOptions::Underline);
  EXPECT_EQ(ElementTexts(Read(SettingsParts(o).top[10]).get())[4], parts.plain);
}

// The options start out unusual, so a value that was merely left alone shows: AutoIndent and
// SmartTabs are false before the call and must become true.
TEST(OptionsList, LenientElements) {
  TOptions o = Unusual();  // tab width 8
  SettingsParts parts(o);
  parts.top[4] = "0";      // not above 0: the default 4, not the current 8
  parts.top[0] = "5";      // anything but nil is true
  parts.top[1] = "\"x\"";
  parts.top[9] = "-3";     // the font size is taken as it is
  ClearErrors();
  ASSERT_TRUE(o.SetList(Read(parts.Text()).get()));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(o.TabWidth, 4);
  EXPECT_TRUE(o.AutoIndent && o.SmartTabs);
  EXPECT_EQ(o.FontSize, -3);
}

TEST(OptionsList, FontNameAnyCaseIsStoredAsInstalled) {
  TOptions o;
  const QString installed = o.FontName;
  SettingsParts parts(o);
  parts.top[8] = "\"" + installed.toLower().toStdString() + "\"";
  // A name that no font has shows that SetList really stored the installed spelling and did not
  // just leave the default in place.
  o.FontName = "placeholder";
  ASSERT_TRUE(o.SetList(Read(parts.Text()).get()));
  EXPECT_EQ(o.FontName, installed);
}

TEST(OptionsList, UninstalledFontThrowsAndChangesNothing) {
  TOptions o = Unusual();
  const TOptions before = o;
  // The list comes from the defaults while o is unusual, so settings applied before the font was
  // refused would show in the final comparison. The braces in TOptions{} matter: with parentheses
  // the line would declare a function.
  SettingsParts parts(TOptions{});
  parts.top[8] = "\"No Such Font 4711\"";
  try {
    o.SetList(Read(parts.Text()).get());
    // Returning false is not enough here: an uninstalled font must throw, unlike a malformed list,
    // which is reported and returns false.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Font nenalezen!");
  }
  EXPECT_TRUE(o.SameSettings(before));
}

// The edit runs on parts taken from the defaults. The messages must match in number and order; an
// empty vector means that SetList returns false without reporting anything.
struct FailureCase {
  const char* name;
  std::function<void(SettingsParts&)> edit;
  std::vector<std::string> messages;
};

class OptionsListFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OptionsListFailure, ReportsAndChangesNothing) {
  TOptions o = Unusual();
  const TOptions before = o;
  SettingsParts parts{TOptions{}};
  GetParam().edit(parts);
  const std::string text = parts.Text();
  LISP_Ref list = Read(text);
  ASSERT_TRUE(list) << text;
  // Counted after the list is read, so its own values are included and any difference comes from
  // SetList, whether it leaked a value or released one it did not own.
  const size_t live = LISP_LiveObjects();
  ClearErrors();
  EXPECT_FALSE(o.SetList(list.get())) << text;
  EXPECT_EQ(Errors(), GetParam().messages) << text;
  EXPECT_TRUE(o.SameSettings(before));
  EXPECT_EQ(LISP_LiveObjects(), live) << "SetList leaked or freed values";
}

// The first attribute list of a group, or the plain-text one.
std::string& Attr(SettingsParts& p, int group) { return group == 4 ? p.plain : p.groups[group][0]; }

// Settings, groups or highlighters with too many elements fail silently, while too few report Car.
// An attribute list can report twice: "(0 0 nil nil)" gives Car for the missing fifth element,
// then UnderlineError. Checking stops at the first bad position, so "(0 0)" reports bold but not
// italic or underline. LastSlotOfLispBad breaks the last slot of the fourth group, to show that
// the good slots before it are not applied either. The closing lambda names the tests, so the
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsListFailure,
    ::testing::Values(
        FailureCase{"NotAList", [](SettingsParts& p) { p.raw = "7 "; }, {Car}},
        FailureCase{"EmptyList", [](SettingsParts& p) { p.raw = "nil "; }, {Car}},
        FailureCase{"DottedList", [](SettingsParts& p) { p.raw = "(t . t)"; }, {Car}},
        FailureCase{"TabWidthNotNumber", [](SettingsParts& p) { p.top[4] = "\"4\""; }, {ListError}},
        FailureCase{"FontNameNumber", [](SettingsParts& p) { p.top[8] = "7"; }, {ListError}},
        FailureCase{"FontSizeNotNumber", [](SettingsParts& p) { p.top[9] = "nil"; }, {ListError}},
        FailureCase{"FourteenElements", [](SettingsParts& p) { p.top.pop_back(); }, {Car}},
        FailureCase{"SixteenElements", [](SettingsParts& p) { p.top.push_back("t"); }, {}},
        FailureCase{"FiveElements", [](SettingsParts& p) { p.raw = "(t t t t 4)"; }, {Car}},
        FailureCase{"HighlightersNotAList", [](SettingsParts& p) { p.eleven = "7"; }, {Car}},
        FailureCase{"GroupNotAList", [](SettingsParts& p) { p.Text(); p.highlighters[2] = "\"html\""; }, {Car}},
        FailureCase{"CGroupEleven", [](SettingsParts& p) { p.groups[0].push_back(p.groups[0][0]); }, {}},
        FailureCase{"PascalGroupSeven", [](SettingsParts& p) { p.groups[1].pop_back(); }, {Car}},
        FailureCase{"HighlightersSix", [](SettingsParts& p) { p.Text(); p.highlighters.push_back(p.plain); }, {}},
        FailureCase{"HighlightersFour", [](SettingsParts& p) { p.Text(); p.highlighters.pop_back(); }, {Car}},
        FailureCase{"ForegroundNotNumber", [](SettingsParts& p) { Attr(p, 0) = "(\"red\" 0 nil nil nil)"; }, {FirstError}},
        FailureCase{"BackgroundNotNumber", [](SettingsParts& p) { Attr(p, 1) = "(0 nil nil nil nil)"; }, {SecondError}},
        FailureCase{"BoldIsOne", [](SettingsParts& p) { Attr(p, 2) = "(0 0 1 nil nil)"; }, {BoldError}},
        FailureCase{"ItalicString", [](SettingsParts& p) { Attr(p, 3) = "(0 0 nil \"t\" nil)"; }, {ItalicError}},
        FailureCase{"UnderlineNumber", [](SettingsParts& p) { Attr(p, 4) = "(0 0 nil nil 0)"; }, {UnderlineError}},
        FailureCase{"SixElements", [](SettingsParts& p) { Attr(p, 0) = "(0 0 nil nil nil nil)"; }, {FontError}},
        FailureCase{"DottedAttribute", [](SettingsParts& p) { Attr(p, 0) = "(0 . 3)"; }, {Car}},
        FailureCase{"FourElements", [](SettingsParts& p) { Attr(p, 3) = "(0 0 nil nil)"; }, {Car, UnderlineError}},
        FailureCase{"TwoElements", [](SettingsParts& p) { Attr(p, 0) = "(0 0)"; }, {Car, BoldError}},
        FailureCase{"OneElement", [](SettingsParts& p) { Attr(p, 0) = "(0)"; }, {Car}},
        FailureCase{"EmptyAttribute", [](SettingsParts& p) { Attr(p, 4) = "nil"; }, {Car}},
        FailureCase{"LastSlotOfLispBad", [](SettingsParts& p) { p.groups[3].back() = "(0 0 nil nil t t)"; }, {FontError}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsAssign, CopiesEverySetting) {
  TOptions target;
  const TOptions source = Unusual();
  target.Assign(source);
  EXPECT_TRUE(target.SameSettings(source));
}

// Assign differs from SetList here: a width of 0 leaves the target's 8 in place, where SetList
// falls back to 4. AutoIndent goes from false to true, which shows that the copy still went ahead.
TEST(OptionsAssign, KeepsTabWidthWhenTheOtherIsNotAboveZero) {
  TOptions target = Unusual();  // 8
  TOptions source;
  source.TabWidth = 0;
  target.Assign(source);
  EXPECT_EQ(target.TabWidth, 8);
  EXPECT_EQ(target.AutoIndent, true);  // the rest is copied
}

// The source differs from the target in many other settings, so a copy begun before the font was
// checked would be noticed.
TEST(OptionsAssign, UninstalledFontChangesNothing) {
  TOptions target;
  TOptions source = Unusual();
  source.FontName = "No Such Font 4711";
  const TOptions before = target;
  EXPECT_THROW(target.Assign(source), std::runtime_error);
  EXPECT_TRUE(target.SameSettings(before));
}

// The name is matched without regard to case and stored as installed. The last check shows that
// the two refused names, the empty one included, leave the earlier font in place.
TEST(OptionsFont, SetFontName) {
  TOptions o;
  const QString installed = QFontDatabase::families().value(0);
  o.SetFontName(installed.toUpper());
  EXPECT_EQ(o.FontName, installed);
  EXPECT_THROW(o.SetFontName(""), std::runtime_error);
  EXPECT_THROW(o.SetFontName("No Such Font 4711"), std::runtime_error);
  EXPECT_EQ(o.FontName, installed);
}

TEST(OptionsOwner, NullOwnerIsRefused) {
  // The cast selects the constructor that takes an owner. Options without an owner are made with
  // the default constructor, which leaves Owner null.
  EXPECT_THROW(TOptions(static_cast<QWidget*>(nullptr)), std::invalid_argument);
}
