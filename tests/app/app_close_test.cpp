// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the application: editors asked first, then the exit question, then app-on-exit.
#include "apptest.h"

#include "options/options.h"

#include <QPointer>

namespace {
struct CloseCase {
  const char* name;
  std::vector<DlgAnswer> answers;  // save question of the modified editor, then the exit question
  bool confirmExit;
  const char* onExit;              // value bound to app-on-exit, or null
  bool closes;
  QStringList console;             // lines the close adds (the hook prints "exit")
};

const CloseCase kCases[] = {
    {"NoHookCloses", {DlgAnswer::No}, false, nullptr, true, {}},
    {"HookNilKeepsOpen", {DlgAnswer::No}, false, "(progn (print 'exit) nil)", false, {"exit"}},
    {"HookTrueCloses", {DlgAnswer::No}, false, "(progn (print 'exit) t)", true, {"exit"}},
    {"FailingHookCloses", {DlgAnswer::No}, false, "(progn (print 'exit) (car nil))", true,
     {"exit", "Car nedostal jako parametr cons!"}},
    {"CancelInSaveQuestionStopsEverything", {DlgAnswer::Cancel}, true, "(progn (print 'exit) t)", false, {}},
    {"ExitQuestionNoSkipsHook", {DlgAnswer::No, DlgAnswer::No}, true, "(progn (print 'exit) t)", false, {}},
    {"ExitQuestionYesRunsHook", {DlgAnswer::No, DlgAnswer::Yes}, true, "(progn (print 'exit) t)", true, {"exit"}},
};

class CloseTest : public AppTest, public ::testing::WithParamInterface<CloseCase> {};
}  // namespace

TEST_P(CloseTest, Sequence) {
  const CloseCase& c = GetParam();
  Start();
  w->Options->ConfirmAppExit = c.confirmExit;
  if (c.onExit) w->RunScriptText(QStringLiteral("(setq app-on-exit '%1)").arg(c.onExit));
  TEditorForm* ed = EditorWith("a.txt", "text\n");
  ed->SetModified(true);
  for (DlgAnswer a : c.answers) dialogs.answers.push_back(a);
  const int before = w->ConsoleLines().size();
  dialogs.requests.clear();

  EXPECT_EQ(w->close(), c.closes);
  EXPECT_EQ(LinesFrom(before), c.console);
  EXPECT_TRUE(dialogs.answers.empty()) << "questions not asked";
  EXPECT_EQ(dialogs.unanswered, 0) << "unexpected questions";
  // The editor is asked first; the exit question follows only when it lets the close go on.
  QStringList expected{"Soubor 'a.txt' byl změněn, chcete ho uložit?"};
  if (c.confirmExit && c.answers[0] != DlgAnswer::Cancel) expected << "Opravdu chcete aplikaci ukončit?";
  EXPECT_EQ(dialogs.Messages(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, SaveAnsweredYesHappensBeforeTheHookRefuses) {
  Start();
  w->RunScriptText("(setq app-on-exit 'nil)");
  TEditorForm* ed = EditorWith("a.txt", "old\n");
  ed->PutLine(0, "new");
  dialogs.answers.push_back(DlgAnswer::Yes);
  EXPECT_FALSE(w->close());
  QFile f(Path("a.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "new\n");
  EXPECT_FALSE(ed->Modified());
}

namespace {
// Answers from the queues, after doing what the nested event loop of a real modal box does:
// windows closed earlier in the same command are deleted.
class ModalLoopDialogs : public ScriptedDialogService {
public:
  DlgAnswer Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ScriptedDialogService::Message(parent, text, icon, buttons);
  }
};
}  // namespace

// The save hook of B closes A and then asks something; A is gone before its turn comes.
TEST_F(AppTest, WindowClosedBySaveHookIsSkipped) {
  for (bool exitApp : {false, true}) {
    SCOPED_TRACE(exitApp ? "close" : "file-save-all");
    Start();
    ModalLoopDialogs modal;
    DialogServiceScope useIt(&modal);
    QPointer<TEditorForm> a = EditorWith("a.txt", "a\n");
    TEditorForm* b = EditorWith("b.txt", "b\n");
    b->PutLine(0, "b2");
    w->RunScriptText("(setq editor-on-save-file '(progn (app-activate-editor 1) (file-close) (app-yes-no-dialog \"?\")))");
    modal.answers = {DlgAnswer::Yes, DlgAnswer::No};  // save B; the hook's question
    if (exitApp)
      EXPECT_TRUE(w->close());
    else
      w->CmdFileSaveAll();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(modal.unanswered, 0);
    QFile f(Path("b.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "b2\n");
    delete w;
    w = nullptr;
    Flush();
  }
}

// A window that a hook opens while the application closes is asked too: its text is not lost.
TEST_F(AppTest, WindowOpenedDuringCloseIsAsked) {
  Start();
  TEditorForm* a = EditorWith("a.txt", "a\n");
  a->PutLine(0, "a2");
  w->RunScriptText("(setq editor-on-save-file '(progn (file-new) (editor-set-modified t)))");
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Cancel};  // save a.txt; keep the new window
  EXPECT_FALSE(w->close());
  EXPECT_EQ(dialogs.Messages(), (QStringList{"Soubor 'a.txt' byl změněn, chcete ho uložit?",
                                             "Soubor '(nepojmenovaný)' byl změněn, chcete ho uložit?"}));
  EXPECT_EQ(w->EditorCount(), 2);
}
