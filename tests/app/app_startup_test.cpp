// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the start-up script, command-line files and the hooks that run for them.
#include "apptest.h"

#include "lisp/lisp.h"
#include "project/projectcommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

using StartupTest = AppTest;

TEST_F(StartupTest, WithoutStartupScriptSaysSoAndWorks) {
  Start();
  EXPECT_EQ(w->ConsoleLines(), QStringList{"Nelze otevřít 'autoload.lsp'"});
  ASSERT_TRUE(w->RunScriptText("(plus 1 2)"));
  EXPECT_EQ(w->ConsoleLines().last(), "3");
  EXPECT_EQ(TProjectCommands::Of(w)->trvProject->topLevelItemCount(), 0);
}

TEST_F(StartupTest, RunsOnlyTheFirstFormOfTheStartupScript) {
  WriteUserStartup("(setq x 1)\n(setq x 2)\n");
  Start();
  EXPECT_TRUE(w->ConsoleLines().isEmpty());
  w->RunScriptText("x\n");
  EXPECT_EQ(w->ConsoleLines(), QStringList{"1"});
}

// The user's start-up script saved with a UTF-8 byte-order mark runs.
TEST_F(StartupTest, StartupScriptWithAByteOrderMarkRuns) {
  const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/wox";
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile script(folder + "/autoload.lsp");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("\xef\xbb\xbf(print (str-cat \"a\" \"b\"))");
  script.close();
  Start();
  script.remove();
  EXPECT_EQ(w->ConsoleLines(), QStringList{"\"ab\""});
}

TEST_F(StartupTest, FailingStartupScriptReportsAndLeavesAWorkingEditor) {
  WriteUserStartup("(progn (setq a 1) (undefined-thing) (setq a 2))");
  Start();
  EXPECT_EQ(w->ConsoleLines(), (QStringList{"Symbol not found!", "undefined-thing"}));
  w->RunScriptText("a\n");
  EXPECT_EQ(w->ConsoleLines().last(), "1");
}

TEST_F(StartupTest, StartupScriptSeesTheLibraryAndTheConsole) {
  // print goes to the console, so the console already exists; str-cat comes from the library.
  WriteUserStartup("(print (str-cat \"a\" \"b\"))");
  Start();
  EXPECT_EQ(w->ConsoleLines(), QStringList{"\"ab\""});
}

TEST_F(StartupTest, CommandLineFilesOpenInOrderAfterTheStartupScriptsHooks) {
  WriteUserStartup(
        "(progn (setq editor-on-create '(print 'create (editor-count)))"
        "       (setq editor-on-open-file '(print 'open)))");
  // editor-count is not a function: the hook fails, and that must not stop the file from opening.
  const QString a = Write("a.txt", "one\n");
  const QString b = Write("b.txt", "two\n");
  Start({a, b});
  EXPECT_EQ(w->ConsoleLines(),
            (QStringList{"Otevřen soubor '" + a + "'", "Symbol not found!", "editor-count", "open",
                         "Otevřen soubor '" + b + "'", "Symbol not found!", "editor-count", "open"}));
  ASSERT_EQ(w->EditorCount(), 2);
  // The last one opened is the active one.
  EXPECT_EQ(w->ActiveEditor()->FileName(), b);
  EXPECT_EQ(w->EditorWindows()[1]->FileName(), a);
}

TEST_F(StartupTest, HooksRunInOrderForEachFile) {
  WriteUserStartup(
        "(progn (setq editor-on-create '(print 'create)) (setq editor-on-open-file '(print 'open)))");
  const QString a = Write("a.txt", "x");
  Start({a});
  EXPECT_EQ(w->ConsoleLines(), (QStringList{"Otevřen soubor '" + a + "'", "create", "open"}));
  const int before = w->ConsoleLines().size();
  w->CmdFileNew();
  EXPECT_EQ(LinesFrom(before), QStringList{"create"});
  EXPECT_EQ(w->ActiveEditor()->Caption(), "(nepojmenovaný)");
}

TEST_F(StartupTest, FileThatCannotBeOpenedIsReportedAndLeavesNoWindow) {
  WriteUserStartup("(setq editor-on-open-file '(print 'open))");
  QDir(dir.path()).mkdir("folder");
  // A file that is not there at all opens as a new document; a link to nothing cannot be opened.
  const QString missing = Path("missing.txt");
  ASSERT_TRUE(QFile::link(Path("nowhere.txt"), missing));
  const QString folder = Path("folder");
  Start({missing, folder});
  const QString m1 = "Nepodařilo se otevřít soubor '" + missing + "'!";
  const QString m2 = "Nepodařilo se otevřít soubor '" + folder + "'!";
  // The hooks still run for a file that could not be opened.
  EXPECT_EQ(w->ConsoleLines(), (QStringList{m1, "open", m2, "open"}));
  EXPECT_EQ(dialogs.Messages(), (QStringList{m1, m2}));
  EXPECT_EQ(w->EditorCount(), 0);
  EXPECT_TRUE(w->MdiArea()->subWindowList().isEmpty());
}

// The hooks of a file that could not be opened act on its closing window, not on the document that
// was active before.
TEST_F(StartupTest, HooksOfAFailedOpenLeaveTheOtherWindowsAlone) {
  Start();
  TEditorForm* a = EditorWith("a.txt", "a\n");
  w->RunScriptText("(setq editor-on-open-file '(progn (editor-add-line \"header\") (print (editor-get-line-count))))");
  const int before = int(w->ConsoleLines().size());
  w->OpenFile(Path("missing.txt"));
  EXPECT_EQ(LinesFrom(before), (QStringList{"Nepodařilo se otevřít soubor '" + Path("missing.txt") + "'!", "1"}));
  EXPECT_EQ(a->LineCount(), 1);
  EXPECT_FALSE(a->Modified());
  EXPECT_EQ(w->ActiveEditor(), a);  // once the hooks are over
  Flush();
  EXPECT_EQ(w->EditorCount(), 1);
}
