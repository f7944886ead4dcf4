// SPDX-License-Identifier: GPL-3.0-or-later
// Script runs: load and run, run from the editor, run from the selection; the console lines they leave.
#include "apptest.h"

#include <QPlainTextEdit>

using ScriptsTest = AppTest;

TEST_F(ScriptsTest, LoadAndRunPrintsOnlyTheFirstFormsValue) {
  Start();
  const QString script = Write("s.lsp", "(str-cat \"a\" \"b\")\n(plus 1 2)\n");
  // Start may already have written to the console, for instance about a missing start-up script,
  // so the tests count the lines first and compare what comes after.
  const int before = w->ConsoleLines().size();
  // Queued before the command, which opens the dialog and takes the answer within the call.
  dialogs.openAnswers.push_back({script});
  w->CmdScriptLoad();
  // Had the second form run as well, its value 3 would follow here.
  EXPECT_EQ(LinesFrom(before), QStringList{"\"ab\""});
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].file.title, "Vyberte skript");
  EXPECT_EQ(dialogs.requests[0].file.filter, "ZAVOLISP (*.lsp)|*.lsp|Všechny soubory (*.*)|*.*");
  EXPECT_FALSE(dialogs.requests[0].file.multiSelect);
}

TEST_F(ScriptsTest, LoadAndRunOfAFailingScriptEndsWithAnEmptyLine) {
  Start();
  // The failing call is an argument of print, so evaluation stops before print writes and 'before
  // does not reach the console.
  const QString script = Write("s.lsp", "(print 'before (nowhere))");
  const int before = w->ConsoleLines().size();
  EXPECT_FALSE(w->RunScriptFile(script));
  EXPECT_EQ(LinesFrom(before), (QStringList{"Symbol not found!", "nowhere", ""}));
}

TEST_F(ScriptsTest, LoadAndRunCancelledOrUnreadable) {
  Start();
  const int before = w->ConsoleLines().size();
  w->CmdScriptLoad();  // the dialog is cancelled
  EXPECT_EQ(LinesFrom(before), QStringList{});
  const QString missing = Path("none.lsp");
  EXPECT_FALSE(w->RunScriptFile(missing));
  const QString msg = "Nepodařilo se otevřít skript '" + missing + "'!";
  // Counted from the same start as the cancelled load, so this also shows that the cancel added
  // nothing. Unlike a script that fails while running, a file that cannot be opened leaves no
  // empty line.
  EXPECT_EQ(LinesFrom(before), QStringList{msg});
  EXPECT_EQ(dialogs.Messages(), QStringList{msg});
}

// A script saved with a UTF-8 byte-order mark runs; one in UTF-16 is refused with a message.
TEST_F(ScriptsTest, ByteOrderMarkIsSkippedAndUtf16Refused) {
  Start();
  const int before = w->ConsoleLines().size();
  EXPECT_TRUE(w->RunScriptFile(Write("bom.lsp", "\xef\xbb\xbf(str-cat \"a\" \"b\")")));
  // The length is given because the text holds zero bytes: without it the array would end at the
  // first one, after 3 bytes instead of 6.
  EXPECT_FALSE(w->RunScriptFile(Write("utf16.lsp", QByteArray("\xff\xfe(\0)\0", 6))));
  EXPECT_EQ(LinesFrom(before), (QStringList{"\"ab\"", "Soubor je v kodovani UTF-16, nacist lze jen UTF-8 nebo Windows-1250!",
                                            "Unexpected end of file", ""}));
}

TEST_F(ScriptsTest, RunFromEditorShowsMessagesWithoutAnEmptyLine) {
  Start();
  EditorWith("s.lsp", "(progn\n  (print 'first)\n  nowhere)\n");
  const int before = w->ConsoleLines().size();
  w->CmdScriptRunEditor();
  // The unknown symbol comes last inside progn, so the output printed before the failure stays.
  EXPECT_EQ(LinesFrom(before), (QStringList{"first", "Symbol not found!", "nowhere"}));
}

TEST_F(ScriptsTest, RunFromEditorPrintsBeforeTheResult) {
  Start();
  EditorWith("s.lsp", "(progn (print 1 \"a\" 'b)\n \"done\")");
  const int before = w->ConsoleLines().size();
  EXPECT_TRUE(w->RunEditorText());
  EXPECT_EQ(LinesFrom(before), (QStringList{"1 \"a\" b", "\"done\""}));
}

TEST_F(ScriptsTest, RunFromEmptyEditorOnlyReportsTheReader) {
  Start();
  w->CmdFileNew();
  const int before = w->ConsoleLines().size();
  w->RunScriptText(QString());  // what the reader says about an empty text
  const QStringList readerSays = LinesFrom(before);
  // The two runs are compared with each other, not with a fixed text, so an empty result here
  // would make the comparison below prove nothing.
  ASSERT_FALSE(readerSays.isEmpty());
  const int mid = w->ConsoleLines().size();
  EXPECT_TRUE(w->RunEditorText());
  EXPECT_EQ(LinesFrom(mid), readerSays);
}

TEST_F(ScriptsTest, RunFromSelection) {
  Start();
  TEditorForm* ed = EditorWith("s.txt", "x (plus 1 2) y\n");
  ed->MoveCaret(3, 1);
  ed->Find("(plus 1 2)", true, true);
  // The search serves to make the selection. If the whole text ran, its first form would be x and
  // the 3 below would not come out.
  ASSERT_EQ(ed->GetSelectedText(), "(plus 1 2)");
  const int before = w->ConsoleLines().size();
  w->CmdScriptRunSelection();
  EXPECT_EQ(LinesFrom(before), QStringList{"3"});
}

TEST_F(ScriptsTest, NoEditorNothingRuns) {
  Start();
  const int before = w->ConsoleLines().size();
  EXPECT_FALSE(w->RunEditorText());
  EXPECT_FALSE(w->RunEditorSelection());
  w->CmdScriptRunEditor();
  w->CmdScriptRunSelection();
  EXPECT_EQ(w->ConsoleLines().size(), before);
}

TEST_F(ScriptsTest, ClearConsoleRemovesTypedLinesToo) {
  Start();
  // Written straight into the widget, past ConsoleAddLine, as typing would be.
  w->memConsole->appendPlainText("typed by the user");
  w->ConsoleAddLine("added");
  w->CmdClearConsole();
  EXPECT_TRUE(w->ConsoleLines().isEmpty());
  // An empty text widget already holds one empty block, so an added empty line must still count as
  // a line of its own.
  w->ConsoleAddLine("");
  w->ConsoleAddLine("next");
  EXPECT_EQ(w->ConsoleLines(), (QStringList{"", "next"}));
}
