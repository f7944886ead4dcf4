// SPDX-License-Identifier: GPL-3.0-or-later
// The user's folders: which start-up scripts run, and the options kept between runs.
#include "apptest.h"

#include "app/usersettings.h"
#include "options/options.h"
#include "options/optionsform.h"
#include "toolkit/codetrust.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

// Points XDG_CONFIG_HOME at a folder of the test for its length.
class UserSettingsTest : public AppTest {
protected:
  // Changes the variable only after the base set-up and before the test body calls Start, since
  // the saved options and the user's autoload.lsp are looked for under it during start-up. The wox
  // folder is made here because WriteConfig only opens a file and would fail without its parent.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(config.isValid());
    saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir(config.path()).mkpath(QStringLiteral("wox"));
  }
  // ExecOverride is static and would otherwise answer the options dialog of the next test. The
  // variable is put back last, so whatever the base teardown still reads or writes stays in the
  // test's folder.
  void TearDown() override {
    TOptionsFrm::ExecOverride = nullptr;
    AppTest::TearDown();
    qputenv("XDG_CONFIG_HOME", saved);
  }
  QString ConfigFile(const QString& name) const { return config.filePath(QStringLiteral("wox/") + name); }
  // WriteOnly truncates, so each call replaces the earlier contents. The file is closed when f
  // goes out of scope, which makes the bytes complete on disk before a following Restart reads
  // them.
  void WriteConfig(const QString& name, const QByteArray& bytes) {
    QFile f(ConfigFile(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Stands in for leaving the program and running it again: the old window has to be gone before
  // Start builds one that reads the files afresh. It also serves as the first start, because
  // deleting a null pointer does nothing.
  void Restart() {
    delete w;
    w = nullptr;
    Flush();
    Start();
  }

  QTemporaryDir config;
  QByteArray saved;
};

// The user's own script runs first and without a question; the current folder's one after it, only
// when trusted (here: untrusted, and the question is declined); neither there: the old message.
TEST_F(UserSettingsTest, UserStartupScriptFirstThenTheTrustedOneOfTheFolder) {
  const QString missing = QStringLiteral("Nelze otevřít 'autoload.lsp'");
  const struct {
    bool here, user, trusted;
    QStringList shown;  // the console lines that tell which ran
    int questions;
  } cases[] = {
      {true, true, true, {"user", "here"}, 0},  {true, true, false, {"user"}, 1}, {false, true, false, {"user"}, 0},
      {true, false, true, {"here"}, 0},         {true, false, false, {}, 1},      {false, false, false, {missing}, 0},
  };
  for (const auto& c : cases) {
    QFile::remove(Path(QStringLiteral("autoload.lsp")));
    QFile::remove(ConfigFile(QStringLiteral("autoload.lsp")));
    if (c.here) Write(QStringLiteral("autoload.lsp"), "(print 'here)");
    if (c.user) WriteConfig(QStringLiteral("autoload.lsp"), "(print 'user)");
    TTrustStore& store = TCodeTrust::Current().Store();
    bool removed = false;
    ASSERT_TRUE(store.Forget(CanonicalPath(Path(QStringLiteral("autoload.lsp"))), &removed));
    if (c.trusted) {
      ASSERT_TRUE(store.Trust(CanonicalPath(Path(QStringLiteral("autoload.lsp"))), TrustDigest("(print 'here)")));
    }
    dialogs.requests.clear();
    Restart();
    const QStringList lines = w->ConsoleLines();
    const QRegularExpression which(QStringLiteral("^(here|user|%1)$").arg(QRegularExpression::escape(missing)));
    EXPECT_EQ(lines.filter(which), c.shown)
        << c.here << c.user << c.trusted;
    EXPECT_EQ(int(dialogs.requests.size()), c.questions) << c.here << c.user << c.trusted;
  }
}

// Started in the configuration folder, the user's script is the folder's too: it runs once.
TEST_F(UserSettingsTest, UserStartupScriptRunsOnceWhenItIsTheFoldersToo) {
  WriteConfig(QStringLiteral("autoload.lsp"), "(print 'user)");
  QDir::setCurrent(config.filePath(QStringLiteral("wox")));
  Start();
  EXPECT_EQ(w->ConsoleLines(), QStringList{"user"});
  EXPECT_TRUE(dialogs.requests.empty());
}

// The box says why, as a failed file save does.
TEST_F(UserSettingsTest, FailedSaveSaysWhy) {
  Start();
  ASSERT_TRUE(QDir().mkpath(ConfigFile(QStringLiteral("settings.lsp"))));  // a folder in the file's place
  TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Accepted); };
  w->CmdToolsOptions();
  const QString box = QStringLiteral("Nastavení nelze uložit do '%1'.\nNa místě souboru je složka.");
  EXPECT_EQ(dialogs.Messages(), QStringList{box.arg(ConfigFile(QStringLiteral("settings.lsp")))});
}

TEST_F(UserSettingsTest, OkSavesAndTheNextStartAppliesBeforeTheStartupScript) {
  Start();
  TOptionsFrm::ExecOverride = [](TOptionsFrm& d) {
    d.cseTabSize->setValue(7);
    d.cseFontSize->setValue(13);
    d.chbAutoIndent->setChecked(false);
    d.chbConfAppExit->setChecked(true);
    d.chbHighlightByExtension->setChecked(false);
    d.Attributes.Slot(2).Foreground = 0x123456;
    d.Attributes.Slot(36).Style = TAttributeOptions::Bold | TAttributeOptions::Underline;
    return int(QDialog::Accepted);
  };
  w->CmdToolsOptions();
  ASSERT_TRUE(QFile::exists(ConfigFile(QStringLiteral("settings.lsp"))));
  TOptions chosen;
  chosen.Assign(*w->Options);
  EXPECT_EQ(chosen.TabWidth, 7);

  // The start-up script sees the saved tab width and may still change what it likes.
  WriteConfig(QStringLiteral("autoload.lsp"), "(progn (print (car (cdr (cdr (cdr (cdr (app-get-options))))))))");
  Restart();
  EXPECT_TRUE(w->ConsoleLines().contains(QStringLiteral("7"))) << w->ConsoleLines().join(" | ").toStdString();
  EXPECT_TRUE(w->Options->SameSettings(chosen));
  EXPECT_FALSE(w->Options->HighlightByExtension);
  EXPECT_EQ(w->Options->Highlighters.Slot(2).Foreground, 0x123456u);
}

TEST_F(UserSettingsTest, CancelAndScriptChangesAreNotSaved) {
  Start();
  ASSERT_TRUE(w->RunScriptText(QStringLiteral(
      "(app-set-options (cons nil (cdr (app-get-options))))")));  // auto indent off, by a script
  EXPECT_FALSE(w->Options->AutoIndent);
  // The options now differ from the defaults in two ways: auto indent in the live options and 9 in
  // the dialog. Cancel must write neither, so the restart below finds auto indent on and width 4
  // again.
  TOptionsFrm::ExecOverride = [](TOptionsFrm& d) {
    d.cseTabSize->setValue(9);
    return int(QDialog::Rejected);
  };
  w->CmdToolsOptions();
  EXPECT_FALSE(QFile::exists(ConfigFile(QStringLiteral("settings.lsp"))));
  Restart();
  EXPECT_TRUE(w->Options->AutoIndent);
  EXPECT_EQ(w->Options->TabWidth, 4);
}

TEST_F(UserSettingsTest, BatchRunsSaveNothing) {
  Start();
  TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Accepted); };
  // Set only around the one command, because the flag is static and would carry over to later
  // tests. The same accepted dialog outside batch mode does write the file.
  TfrmMain::BatchMode = true;
  w->CmdToolsOptions();
  TfrmMain::BatchMode = false;
  EXPECT_FALSE(QFile::exists(ConfigFile(QStringLiteral("settings.lsp"))));
}

TEST_F(UserSettingsTest, DamagedFileGivesAMessageAndTheDefaults) {
  // A good file to spoil: the defaults with tab width 6.
  Start();
  w->Options->TabWidth = 6;
  w->Options->Files.TrimTrailingSpaces = true;
  w->Options->Files.LanguageIndent[QStringLiteral("lisp")] = {false, 2};
  TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Accepted); };
  w->CmdToolsOptions();
  QFile good(ConfigFile(QStringLiteral("settings.lsp")));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray text = good.readAll();
  good.close();
  ASSERT_TRUE(text.contains(" 6 "));
  const int listStart = int(text.indexOf("(("));
  ASSERT_GT(listStart, 0);

  QByteArray wrongFont = text;
  wrongFont.replace(QByteArray('"' + w->Options->FontName.toUtf8() + '"'), "\"Zadne takove pismo\"");
  const QByteArray cases[] = {
      text.left(text.size() / 2),              // cut short
      "\xff\xfe garbage )",                    // not an expression
      QByteArray(text).replace(" 6 ", " x "),  // a symbol for the tab width
      wrongFont,                               // a font that is not installed
      QByteArray(text).replace(") t (", ") 5 ("),  // the switch is not t or nil
      QByteArray(text).replace("(\"lisp\" nil 2)", "(lisp nil 2)"),  // a language that is no string
      QByteArray(text).replace("(\"lisp\" nil 2)", "(\"lisp\" nil 0)"),  // no width
      "((t t t t 4) t)",                       // a list too short
  };
  for (const QByteArray& damaged : cases) {
    WriteConfig(QStringLiteral("settings.lsp"), damaged);
    Restart();
    EXPECT_TRUE(w->ConsoleLines().filter(QStringLiteral("je poškozený, platí výchozí nastavení")).size() == 1)
        << damaged.toStdString() << "\n" << w->ConsoleLines().join(" | ").toStdString();
    EXPECT_TRUE(w->Options->SameSettings(TOptions())) << damaged.toStdString();
  }
  // The file as written reads back.
  WriteConfig(QStringLiteral("settings.lsp"), text);
  Restart();
  EXPECT_EQ(w->Options->TabWidth, 6);
  EXPECT_TRUE(w->Options->Files.TrimTrailingSpaces);
  EXPECT_FALSE(w->Options->Files.AddFinalNewline);
  EXPECT_EQ(w->Options->IndentFor(QStringLiteral("lisp")), (TIndentOptions{false, 2}));
  EXPECT_EQ(w->Options->IndentFor(QStringLiteral("c++")), (TIndentOptions{false, 6}));
}

}  // namespace
