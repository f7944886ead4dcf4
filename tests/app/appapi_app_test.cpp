// SPDX-License-Identifier: GPL-3.0-or-later
// Main paths of the app- functions: editor list and activation, dialogs, panels, options, script runs.
#include "appapi_fixture.h"

#include "app/getstring.h"
#include "options/optionsform.h"
#include "toolkit/editcomponent.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>
#include <QSplitter>
#include <QTimer>

using AppFunctionsTest = AppApiTest;

// The list is built from the last window to the first: each entry is file name, caption and index,
// so the active window, index 0, comes last.
TEST_F(AppFunctionsTest, EditorListHoldsTheHighestIndexFirst) {
  EXPECT_EQ(Eval("(app-get-editor-list)"), "nil");
  EXPECT_EQ(Eval("(app-get-editor-count)"), "0");
  const QString a = Path("a.txt"), b = Path("b.txt");
  EditorWith("a.txt", "a\n");
  EditorWith("b.txt", "b\n");
  // B is active; activating index 1 brings A to the front and makes B index 1.
  EXPECT_EQ(Eval("(app-activate-editor 1)"), "t");
  // The expected string below takes A from the active window and B from EditorWindows()[1], so the
  // test stops here when A is not in front.
  ASSERT_EQ(w->ActiveEditor()->FileName(), a);
  const QString captionA = w->ActiveEditor()->Caption();
  const QString captionB = w->EditorWindows()[1]->Caption();
  EXPECT_EQ(Eval("(app-get-editor-list)"),
            QStringLiteral("((\"%1\" \"%2\" 1) (\"%3\" \"%4\" 0))").arg(b, captionB, a, captionA));
  EXPECT_EQ(Eval("(app-get-editor-count)"), "2");
  // The same expression has run before, so its symbol exists already and the count can differ only
  // by records this call leaves alive.
  const size_t live = LISP_LiveObjects();
  Eval("(app-get-editor-list)");
  EXPECT_EQ(LISP_LiveObjects(), live);  // the list and its entries were released with the value
  // With two windows the valid indexes are 0 and 1. The values 2 and -1 lie just outside on either
  // side; both answer nil and leave A in front.
  EXPECT_EQ(Eval("(app-activate-editor 2)"), "nil");
  EXPECT_EQ(Eval("(app-activate-editor -1)"), "nil");
  EXPECT_EQ(w->ActiveEditor()->FileName(), a);
  w->CmdFileNew();  // a window without a file has an empty file name
  // The new window is active and has index 0, so it is the third entry, after indexes 2 and 1; two
  // cdr steps and a car reach it.
  EXPECT_EQ(Eval("(car (cdr (cdr (app-get-editor-list))))"), "(\"\" \"(nepojmenovaný)\" 0)");
}

TEST_F(AppFunctionsTest, OpenFileNameGivesAStringOrAListWhenSeveralMayBeChosen) {
  const QString f = Write("x.txt", "x");
  // One answer is used for each dialog opened, in this order; the empty list stands for Cancel.
  dialogs.openAnswers = {{f}, {f}, {}};
  // When several files may be chosen, even a single file comes back inside a list; otherwise the
  // answer is the bare string. Cancel gives nil in place of an empty list.
  EXPECT_EQ(Eval("(app-get-open-file-name \"Vyber\" \"Text (*.txt)|*.txt\" t t)"), "(\"" + f + "\")");
  EXPECT_EQ(Eval("(app-get-open-file-name \"Vyber\" \"Text (*.txt)|*.txt\" nil nil)"), "\"" + f + "\"");
  EXPECT_EQ(Eval("(app-get-open-file-name \"Vyber\" \"Text (*.txt)|*.txt\" t t)"), "nil");  // Cancel
  ASSERT_EQ(dialogs.requests.size(), 3u);
  const FileDialogRequest& first = dialogs.requests[0].file;
  EXPECT_EQ(first.title, "Vyber");
  EXPECT_EQ(first.filter, "Text (*.txt)|*.txt");
  EXPECT_TRUE(first.fileName.isEmpty());
  EXPECT_TRUE(first.mustExist);
  EXPECT_TRUE(first.multiSelect);
  EXPECT_FALSE(dialogs.requests[1].file.mustExist);
  EXPECT_FALSE(dialogs.requests[1].file.multiSelect);
  // Several files come in the dialog's order.
  const QString g = Write("y.txt", "y");
  dialogs.openAnswers = {{g, f}};
  // Zero is not nil, so both flags count as set and the answer is a list. y.txt stays before
  // x.txt, which shows that the names are not sorted.
  EXPECT_EQ(Eval("(app-get-open-file-name \"\" \"\" 0 0)"), QStringLiteral("(\"%1\" \"%2\")").arg(g, f));
}

TEST_F(AppFunctionsTest, MessageQuestionAndPrompt) {
  // Message and question boxes draw on answers, prompts on stringAnswers, so the two queues
  // advance separately. A nullopt is a cancelled prompt.
  dialogs.answers = {DlgAnswer::Ok, DlgAnswer::Yes, DlgAnswer::No};
  dialogs.stringAnswers = {QStringLiteral("žluť"), std::nullopt};
  EXPECT_EQ(Eval("(app-message \"Hotovo\")"), "t");
  EXPECT_EQ(Eval("(app-yes-no-dialog \"Dál?\")"), "t");
  EXPECT_EQ(Eval("(app-yes-no-dialog \"Dál?\")"), "nil");
  EXPECT_EQ(Eval("(app-get-string \"Jméno\")"), "\"žluť\"");
  EXPECT_EQ(Eval("(app-get-string \"Jméno\")"), "nil");
  // Requests are kept in call order: 0 is the message, 1 and 2 the questions, 3 and 4 the prompts.
  // The size is asserted because the lines below index into the list.
  ASSERT_EQ(dialogs.requests.size(), 5u);
  EXPECT_EQ(dialogs.requests[0].text, "Hotovo");
  EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Information);
  EXPECT_EQ(dialogs.requests[0].buttons, DlgButtons::Ok);
  EXPECT_EQ(dialogs.requests[1].icon, DlgIcon::Question);
  EXPECT_EQ(dialogs.requests[1].buttons, DlgButtons::YesNo);
  EXPECT_EQ(dialogs.requests[3].kind, ScriptedDialogService::Request::Prompt);
  // The prompt adds a colon to the text it was given.
  EXPECT_EQ(dialogs.requests[3].text, "Jméno:");
}

// The application's own prompt dialog keeps the text typed last time, and Storno gives nil.
TEST_F(AppFunctionsTest, PromptDialogKeepsItsText) {
  TAppDialogService onScreen;
  // From here prompts open a real modal dialog. useIt is declared after onScreen and so destroyed
  // before it, which keeps the service alive as long as the scope refers to it.
  DialogServiceScope useIt(&onScreen);
  QString shown;
  // Eval blocks inside the modal dialog, so its answer must be queued beforehand; the zero timer
  // fires in the dialog's own event loop. type and ok are captured by value because answer() has
  // returned by then, while shown lives to the end of the test.
  auto answer = [&](const QString& type, bool ok) {
    QTimer::singleShot(0, [&shown, type, ok] {
      auto* dlg = qobject_cast<TfrmGetText*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      shown = dlg->lblPrompt->text() + "|" + dlg->edtText->text();
      // A null string leaves the field as it was; an empty but not null one would clear it.
      if (!type.isNull()) dlg->edtText->setText(type);
      ok ? dlg->accept() : dlg->reject();
    });
  };
  answer("abc", true);
  EXPECT_EQ(Eval("(app-get-string \"Text\")"), "\"abc\"");
  answer("typed", false);
  EXPECT_EQ(Eval("(app-get-string \"<b>Znovu</b>\")"), "nil");
  // The field still holds the text accepted in the first prompt, and the new one is not there yet
  // because shown is read before typing.
  EXPECT_EQ(shown, "<b>Znovu</b>:|abc");
  auto* dlg = w->findChild<TfrmGetText*>();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->lblPrompt->textFormat(), Qt::PlainText);  // the tags are shown, not applied
  // Nothing is typed this time, so the accepted value is whatever the field kept from the rejected
  // prompt.
  answer(QString(), true);
  EXPECT_EQ(Eval("(app-get-string \"Potreti\")"), "\"typed\"");  // also a cancelled entry stays
}

TEST_F(AppFunctionsTest, PanelsFollowTheFlag) {
  EXPECT_EQ(Eval("(app-get-console-visible)"), "t");
  EXPECT_EQ(Eval("(app-set-console-visible nil)"), "nil");
  EXPECT_EQ(Eval("(app-get-console-visible)"), "nil");
  // handle(1) lies between the first and second widget of the splitter; disabled, it cannot be
  // dragged to bring the hidden panel back.
  EXPECT_FALSE(w->splConsole->handle(1)->isEnabled());
  EXPECT_EQ(Eval("(app-set-console-visible 0)"), "t");  // any value but nil shows it
  EXPECT_TRUE(w->ConsoleVisible());
  EXPECT_TRUE(w->splConsole->handle(1)->isEnabled());

  EXPECT_EQ(Eval("(app-set-project-visible nil)"), "nil");
  EXPECT_EQ(Eval("(app-get-project-visible)"), "nil");
  EXPECT_FALSE(w->splProject->handle(1)->isEnabled());
  EXPECT_EQ(Eval("(app-set-project-visible \"x\")"), "t");
  EXPECT_EQ(Eval("(app-get-project-visible)"), "t");

  w->ConsoleAddLine("old");
  EXPECT_EQ(Eval("(app-console-clear)"), "t");
  // Joining the lines first lets a console that still reports one empty line pass as cleared.
  EXPECT_TRUE(w->ConsoleLines().join("").isEmpty());
}

TEST_F(AppFunctionsTest, OptionsRoundTripAndRefusals) {
  const QString defaults = Eval("(app-get-options)");
  // The prefix fixes the first eight values, with the tab width 4 in fifth place, and the opening
  // quote of the ninth, the font name, which is left open.
  EXPECT_TRUE(defaults.startsWith("(t t t t 4 t t nil \"")) << defaults.toStdString();
  EXPECT_EQ(Eval("(app-set-options (app-get-options))"), "t");
  EXPECT_EQ(Eval("(app-get-options)"), defaults);

  // Tab width 8, then read back.
  EXPECT_EQ(Eval("(progn (setq o (app-get-options)) (setcar (cdr (cdr (cdr (cdr o)))) 8) (app-set-options o))"), "t");
  // Four cdr steps reached the fifth value. The variable o stays bound in the interpreter, so the
  // steps below go on changing this same list.
  EXPECT_TRUE(Eval("(app-get-options)").startsWith("(t t t t 8 "));

  // A font that is not installed: an error box, no value, nothing changed.
  const QString before = Eval("(app-get-options)");
  EXPECT_EQ(Eval("(progn (setcar (cdr (cdr (cdr (cdr (cdr (cdr (cdr (cdr o)))))))) \"Žádné takové písmo\")"
                 " (app-set-options o))"),
            "<none>");
  EXPECT_EQ(dialogs.Messages(), QStringList{"Font nenalezen!"});
  EXPECT_EQ(dialogs.requests.back().icon, DlgIcon::Error);
  EXPECT_EQ(Eval("(app-get-options)"), before);

  // A structure the options refuse: their message, no value.
  EXPECT_EQ(Eval("(progn (setcar (cdr (cdr (cdr (cdr (cdr (cdr (cdr (cdr o)))))))) 7) (app-set-options o))"),
            "<none>");
  // A number in the place of the font name fails the structure check. This refusal goes to the
  // console, the one for a missing font to a message box.
  EXPECT_EQ(lines, QStringList{"Chybna struktura seznamu s nastavenim!"});
  EXPECT_EQ(Eval("(app-get-options)"), before);

  // app-options opens the options dialog; answer it with Storno.
  int shown = 0;
  // The override runs in place of the modal dialog, which would otherwise block the test. Storno
  // does not change the answer, which stays t.
  TOptionsFrm::ExecOverride = [&](TOptionsFrm&) { shown++; return int(QDialog::Rejected); };
  EXPECT_EQ(Eval("(app-options)"), "t");
  // The override is static and its lambda refers to the local shown, so it must be cleared before
  // the test ends.
  TOptionsFrm::ExecOverride = nullptr;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Eval("(app-printer-setup)"), "t");
  EXPECT_EQ(dialogs.requests.back().kind, ScriptedDialogService::Request::Printer);
}

TEST_F(AppFunctionsTest, ScriptRunsThroughTheScriptsMenuCommands) {
  EXPECT_EQ(Eval("(app-run-script-from-editor)"), "nil");
  EXPECT_EQ(Eval("(app-run-script-from-selection)"), "nil");

  const QString script = Write("s.lsp", "(plus 40 2)");
  dialogs.openAnswers = {{script}, {}};
  EXPECT_EQ(Eval("(app-run-script)"), "t");
  // The script's own value is printed to the console, while the function answers only t for having
  // run the command.
  EXPECT_EQ(lines, QStringList{"42"});
  EXPECT_EQ(dialogs.requests.back().file.title, "Vyberte skript");
  EXPECT_EQ(Eval("(app-run-script)"), "t");  // cancelled
  EXPECT_TRUE(lines.isEmpty());

  TEditorForm* ed = EditorWith("e.lsp", "(str-cat \"a\" \"b\")");
  EXPECT_EQ(Eval("(app-run-script-from-editor)"), "t");
  EXPECT_EQ(lines, QStringList{"\"ab\""});
  EXPECT_EQ(Eval("(app-run-script-from-selection)"), "nil");  // nothing selected: nothing runs
  EXPECT_TRUE(lines.isEmpty());
  // Columns 9 to 12 of the line cover the first string with its quotes: the bracket is column 0,
  // str-cat takes 1 to 7 and the space 8. Quoted, the selection is a complete expression that
  // evaluates to itself.
  ed->Editor()->setSelection(0, 9, 0, 12);
  ASSERT_EQ(ed->GetSelectedText(), "\"a\"");
  EXPECT_EQ(Eval("(app-run-script-from-selection)"), "t");
  EXPECT_EQ(lines, QStringList{"\"a\""});
}

TEST_F(AppFunctionsTest, CloseRefusedByTheExitHookStillAnswersT) {
  // setq answers the stored form, and the printer writes 'asked out as (quote asked).
  EXPECT_EQ(Eval("(setq app-on-exit '(progn (print 'asked) nil))"), "(progn (print (quote asked)) nil)");
  // The hook's last value, nil, refuses the closing. The t therefore does not tell whether the
  // window closed; that is checked on the window itself.
  EXPECT_EQ(Eval("(app-close)"), "t");
  EXPECT_EQ(lines, QStringList{"asked"});
  EXPECT_TRUE(w->isVisible());
}

TEST_F(AppFunctionsTest, DirectoryOfTheProgramAndArrangement) {
  EXPECT_EQ(Eval("(app-get-dir)"), "\"" + QCoreApplication::applicationDirPath() + "\"");
  // The value is printed with its quotes, so a trailing slash would show up as a slash before the
  // closing quote.
  EXPECT_FALSE(Eval("(app-get-dir)").endsWith("/\""));
  w->resize(1000, 800);
  EditorWith("a.txt", "a\n");
  EditorWith("b.txt", "b\n");
  QList<QMdiSubWindow*> list = w->ChildWindows();
  EXPECT_EQ(Eval("(app-tile-h)"), "t");
  // Equal tops mean side by side, equal lefts one above the other. The list is taken once, so all
  // three arrangements are compared on the same two windows.
  EXPECT_EQ(list[0]->geometry().top(), list[1]->geometry().top());
  EXPECT_EQ(Eval("(app-tile-v)"), "t");
  EXPECT_EQ(list[0]->geometry().left(), list[1]->geometry().left());
  EXPECT_EQ(Eval("(app-cascade)"), "t");
  EXPECT_NE(list[0]->pos(), list[1]->pos());
}
