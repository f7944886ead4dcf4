// SPDX-License-Identifier: GPL-3.0-or-later
// options_file_test.cpp — the settings file keeps brace matching and the window's place beside the
// settings list, whose fifteen elements stay as they were, reads the files written before them and
// keeps the parts of other versions.
#include "lisp/lisp.h"
#include "options/options.h"
#include "options/optionsfile.h"
#include "options_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string SettingsText(const TOptions& o) {
  LISP_Object* list = o.GetList();
  const std::string text = LISP_ToString(list);
  LISP_Release(list);
  return text;
}

TEST(OptionsFile, BraceMatchingIsSavedBesideTheSettingsList) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.lsp"));
  for (bool on : {false, true}) {
    TOptions o;
    o.MatchBraces = on;
    o.ShowMatchingParen = !on;  // the list's own switch is another one
    const std::string list = SettingsText(o);
    ASSERT_TRUE(SaveOptionsFile(o, path));
    TOptions read;
    read.MatchBraces = !on;
    ASSERT_EQ(LoadOptionsFile(read, path), TOptionsFileResult::Loaded);
    EXPECT_EQ(read.MatchBraces, on);
    EXPECT_EQ(read.ShowMatchingParen, !on);
    EXPECT_EQ(SettingsText(read), list);
  }
  TOptions a, b;
  b.MatchBraces = !a.MatchBraces;
  EXPECT_EQ(SettingsText(a), SettingsText(b));  // app-get-options does not show it
  EXPECT_FALSE(a.SameSettings(b));
}

TEST(OptionsFile, FilesOfTheEarlierShapeAndOfNewerVersionsReadAndBadPartsDoNot) {
  TOptions defaults;
  const std::string list = SettingsText(defaults);
  const struct {
    std::string after;  // what follows the list
    TOptionsFileResult result;
    bool byExtension, braces;
  } cases[] = {
      {" nil)", TOptionsFileResult::Loaded, false, true},  // written before the parts
      {" t (match-braces nil))", TOptionsFileResult::Loaded, true, false},
      {" nil (match-braces t))", TOptionsFileResult::Loaded, false, true},
      {" t (from-a-newer-version 1 2) (match-braces nil))", TOptionsFileResult::Loaded, true, false},
      {")", TOptionsFileResult::Damaged, true, true},
      {" t t)", TOptionsFileResult::Damaged, true, true},
      {" t (match-braces 1))", TOptionsFileResult::Damaged, true, true},
      {" t (match-braces t nil))", TOptionsFileResult::Damaged, true, true},
      {" t (\"match-braces\" nil))", TOptionsFileResult::Damaged, true, true},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.lsp"));
  for (const auto& c : cases) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("# comment\n(" + list + c.after + "\n").c_str());
    f.close();
    TOptions o;
    EXPECT_EQ(LoadOptionsFile(o, path), c.result) << c.after;
    EXPECT_EQ(o.HighlightByExtension, c.byExtension) << c.after;
    EXPECT_EQ(o.MatchBraces, c.braces) << c.after;
  }
}

// Saving the options keeps the window's place, saving the place keeps the options' parts, and both
// keep a part of a newer version as it was written.
TEST(OptionsFile, EachSaveKeepsThePartsItDoesNotWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.lsp"));
  const std::string newer = "(from-a-newer-version \"x\" (1 2))";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("(" + SettingsText(TOptions()) + " nil (match-braces nil) " + newer + ")\n").c_str());
  f.close();

  const TWindowPlace place{10, 20, 700, 500, true};
  ASSERT_TRUE(SaveWindowPlace(place, path));
  TOptions read;
  TWindowPlace readPlace;
  ASSERT_EQ(LoadOptionsFile(read, path, &readPlace), TOptionsFileResult::Loaded);
  EXPECT_FALSE(read.MatchBraces);
  EXPECT_FALSE(read.HighlightByExtension);
  EXPECT_EQ(readPlace, place);

  read.MatchBraces = true;
  read.TabWidth = 3;
  ASSERT_TRUE(SaveOptionsFile(read, path));
  TOptions again;
  TWindowPlace placeAgain;
  ASSERT_EQ(LoadOptionsFile(again, path, &placeAgain), TOptionsFileResult::Loaded);
  EXPECT_TRUE(again.MatchBraces);
  EXPECT_EQ(again.TabWidth, 3);
  EXPECT_EQ(placeAgain, place);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(QByteArray::fromStdString(newer)));
}

}  // namespace

// The session and tab switches are parts of their own, read back as written; another shape of
// one of them damages the file.
TEST(OptionsFile, SessionAndTabSwitchesAreParts) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.lsp"));
  TOptions saved;
  saved.RestoreSession = false;
  saved.TabbedWindows = true;
  ASSERT_TRUE(SaveOptionsFile(saved, path));
  TOptions read;
  ASSERT_EQ(LoadOptionsFile(read, path), TOptionsFileResult::Loaded);
  EXPECT_FALSE(read.RestoreSession);
  EXPECT_TRUE(read.TabbedWindows);
  EXPECT_FALSE(TOptions().SameSettings(read));

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  f.close();
  EXPECT_TRUE(text.contains("(restore-session nil) (tabbed-windows t)")) << text.constData();
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(("(" + SettingsText(TOptions()) + " t (tabbed-windows 1))\n").c_str());
  f.close();
  TOptions bad;
  EXPECT_EQ(LoadOptionsFile(bad, path), TOptionsFileResult::Damaged);
  EXPECT_FALSE(bad.TabbedWindows);
}

namespace {

// What the text area shows goes into parts of its own and comes back; app-get-options does not
// show it. Parts of the wrong shape damage the file, and a damaged file changes nothing.
TEST(OptionsFile, ViewPartsRoundTripAndBadOnesDamage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.lsp"));
  TOptions o;
  o.Folding = false;
  o.ShowWhitespace = o.ShowLineEnds = o.IndentGuides = o.WordWrap = true;
  o.LongLineColumn = 100;
  ASSERT_TRUE(SaveOptionsFile(o, path));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray text = written.readAll();
  for (const char* part : {"(folding nil)", "(show-whitespace t)", "(show-line-ends t)", "(indent-guides t)",
                           "(word-wrap t)", "(long-line-column 100)"})
    EXPECT_TRUE(text.contains(part)) << part;
  TOptions read;
  ASSERT_EQ(LoadOptionsFile(read, path), TOptionsFileResult::Loaded);
  EXPECT_TRUE(read.SameSettings(o));
  EXPECT_EQ(SettingsText(read), SettingsText(TOptions()));

  const std::string list = SettingsText(TOptions());
  for (const char* bad :
       {" t (folding 1))", " t (word-wrap))", " t (long-line-column -1))", " t (long-line-column 1001))",
        " t (long-line-column \"80\"))", " t (long-line-column 80 90))"}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("(" + list + bad + "\n").c_str());
    f.close();
    TOptions damaged;
    damaged.LongLineColumn = 72;
    EXPECT_EQ(LoadOptionsFile(damaged, path), TOptionsFileResult::Damaged) << bad;
    EXPECT_EQ(damaged.LongLineColumn, 72) << bad;
  }
}

}  // namespace
