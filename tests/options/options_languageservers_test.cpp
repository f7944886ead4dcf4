// SPDX-License-Identifier: GPL-3.0-or-later
// options_languageservers_test.cpp — the language servers in the settings file and on their page
// of the options dialog.
#include "options/languageserverspage.h"
#include "options/options.h"
#include "options/optionsfile.h"
#include "options_test_support.h"

#include <QFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TLanguageServers Changed() {
  TLanguageServers s;
  s.Servers[0].Enabled = false;
  s.Servers[1].Arguments = {"--log-file", "/tmp/a b.log", "say \"hi\""};
  s.Servers.push_back({"rust", "rust-analyzer", {}, {"rust"}, true});
  s.SizeLimit = 1500000;
  s.TimeoutMs = 2500;
  return s;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(LanguageServerOptions, SettingsFileKeepsThemAndOnlyWhenChanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.lsp");
  TOptions options;
  ASSERT_TRUE(SaveOptionsFile(options, path));
  EXPECT_FALSE(ReadAll(path).contains("clangd"));  // the defaults are not written

  options.LanguageServers = Changed();
  ASSERT_TRUE(SaveOptionsFile(options, path));
  TOptions loaded;
  ASSERT_EQ(LoadOptionsFile(loaded, path), TOptionsFileResult::Loaded);
  EXPECT_TRUE(loaded.LanguageServers == Changed());
  EXPECT_TRUE(loaded.SameSettings(options));

  // A servers element of another shape spoils the file: nothing of it is taken.
  QByteArray text = ReadAll(path);
  text.replace("\"rust-analyzer\"", "rust-analyzer");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  TOptions spoiled;
  EXPECT_EQ(LoadOptionsFile(spoiled, path), TOptionsFileResult::Damaged);
  EXPECT_TRUE(spoiled.LanguageServers == TLanguageServers());

  // Back to the defaults: the part the file held goes, it is not kept as another version's.
  ASSERT_TRUE(SaveOptionsFile(TOptions(), path));
  EXPECT_FALSE(ReadAll(path).contains("rust-analyzer"));
}

TEST(LanguageServerOptions, ScriptsSettingsListLeavesThemAlone) {
  TOptions options;
  options.LanguageServers = Changed();
  LISP_Ref list(options.GetList());
  TOptions other;
  other.LanguageServers = Changed();
  other.LanguageServers.TimeoutMs = 7000;
  ASSERT_TRUE(other.SetList(list.get()));
  EXPECT_EQ(other.LanguageServers.TimeoutMs, 7000);
}

TEST(LanguageServerOptions, DialogPageShowsAndReadsThem) {
  TLanguageServersPage page;
  page.Show(Changed());
  QTableWidget* t = page.tblServers;
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->item(0, 1)->text(), "clangd");
  EXPECT_EQ(t->item(0, 3)->text(), "c cpp");
  EXPECT_EQ(t->item(0, 4)->checkState(), Qt::Unchecked);
  // Unchanged, everything comes back as it was, odd arguments and limits included.
  EXPECT_TRUE(page.Read() == Changed());

  t->item(2, 2)->setText("--stdio \"two words\"");
  t->item(2, 3)->setText("rust, toml");
  t->item(1, 4)->setCheckState(Qt::Unchecked);
  t->insertRow(3);  // an empty row is left out
  page.cseSizeLimit->setValue(3);
  const TLanguageServers read = page.Read();
  ASSERT_EQ(read.Servers.size(), 3u);
  EXPECT_EQ(read.Servers[2].Arguments, QStringList({"--stdio", "two words"}));
  EXPECT_EQ(read.Servers[2].Languages, QStringList({"rust", "toml"}));
  EXPECT_FALSE(read.Servers[1].Enabled);
  EXPECT_EQ(read.SizeLimit, 3 * 1024 * 1024);
  EXPECT_EQ(read.TimeoutMs, 2500);
}
