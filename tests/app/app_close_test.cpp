// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the application: editors asked first, then the exit question, then app-on-exit.
#include "apptest.h"

#include "options/options.h"

#include <QMdiSubWindow>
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

namespace {
// Answers of one window's question when several are modified, by the buttons' order.
enum { kYes, kYesToAll, kNo, kNoToAll, kCancel };
const QStringList kAllLabels{"&Ano", "Ano &všem", "&Ne", "Ne vš&em", "Storno"};

struct ManyCase {
  const char* name;
  std::vector<int> choices;      // the questions with "to all" buttons, in window order
  std::vector<DlgAnswer> plain;  // the plain question once only one modified window is left
  bool closes;
  QByteArray saved;  // per window in the order asked: a letter when its new text is on disk, '-' when not
};

const ManyCase kMany[] = {
    {"YesToAllSavesEveryWindowAskingOnce", {kYesToAll}, {}, true, "abc"},
    {"NoThenYesToAll", {kNo, kYesToAll}, {}, true, "-bc"},
    {"NoToAllSavesNothing", {kNoToAll}, {}, true, "---"},
    {"YesThenCancelStops", {kYes, kCancel}, {}, false, "a--"},
    {"LastWindowGetsThePlainQuestion", {kNo, kNo}, {DlgAnswer::Yes}, true, "--c"},
};

class ManyUnsavedTest : public AppTest, public ::testing::WithParamInterface<ManyCase> {};
}  // namespace

// Quitting with several modified windows: "Ano všem" and "Ne všem" answer for the rest; an
// unmodified window is not asked.
TEST_P(ManyUnsavedTest, Quit) {
  const ManyCase& c = GetParam();
  Start();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EditorWith(name, "old\n")->PutLine(0, "new");
  EditorWith("same.txt", "same\n");
  QStringList names;  // the modified windows in the order they are asked
  for (TEditorForm* ed : w->EditorWindows())
    if (ed->Modified()) names << ed->Caption();
  ASSERT_EQ(names.size(), 3);
  dialogs.choiceAnswers.assign(c.choices.begin(), c.choices.end());
  dialogs.answers.assign(c.plain.begin(), c.plain.end());

  EXPECT_EQ(w->close(), c.closes);
  EXPECT_EQ(dialogs.unanswered, 0);
  EXPECT_TRUE(dialogs.choiceAnswers.empty() && dialogs.answers.empty()) << "questions not asked";
  ASSERT_EQ(dialogs.requests.size(), c.choices.size() + c.plain.size());
  for (size_t i = 0; i < dialogs.requests.size(); ++i) {
    const auto& r = dialogs.requests[i];
    EXPECT_EQ(r.text, QStringLiteral("Soubor '%1' byl změněn, chcete ho uložit?").arg(names[i]));
    EXPECT_EQ(r.icon, DlgIcon::Question);
    EXPECT_EQ(r.kind,
              i < c.choices.size() ? ScriptedDialogService::Request::Choice : ScriptedDialogService::Request::Message);
    if (r.kind == ScriptedDialogService::Request::Choice) {
      EXPECT_EQ(r.labels, kAllLabels);
    }
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadFile(Path(names[i])), c.saved[i] == '-' ? "old\n" : "new\n") << names[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ManyUnsavedTest, ::testing::ValuesIn(kMany),
                         [](const auto& info) { return std::string(info.param.name); });

// Untitled windows are numbered in their captions and questions, from the second one on; a
// freed number is given again; scripts see the name as before.
TEST_F(AppTest, UntitledWindowsAreNumberedInTheirCaptions) {
  Start();
  QList<TEditorForm*> eds;
  for (int i = 0; i < 3; ++i) {
    w->CmdFileNew();
    eds << w->ActiveEditor();
  }
  EXPECT_EQ(eds[0]->SubWindow()->windowTitle(), "(nepojmenovaný)");
  EXPECT_EQ(eds[1]->SubWindow()->windowTitle(), "(nepojmenovaný 2)");
  EXPECT_EQ(eds[2]->SubWindow()->windowTitle(), "(nepojmenovaný 3)");
  for (TEditorForm* ed : eds) EXPECT_EQ(ed->Caption(), "(nepojmenovaný)");
  const int before = w->ConsoleLines().size();
  EXPECT_TRUE(w->RunScriptText("(print (editor-get-name))"));
  EXPECT_EQ(LinesFrom(before).value(0), "\"(nepojmenovaný)\"");

  // Saved under a name, the second window frees its number for the next new one.
  eds[1]->AddLine("x");
  dialogs.saveAnswers = {Path("named.txt")};
  ASSERT_TRUE(eds[1]->SaveAs());
  EXPECT_EQ(eds[1]->SubWindow()->windowTitle(), "named.txt");
  w->CmdFileNew();
  TEditorForm* again = w->ActiveEditor();
  EXPECT_EQ(again->Title(), "(nepojmenovaný 2)");

  eds[2]->AddLine("x");
  Flush();
  EXPECT_EQ(eds[2]->SubWindow()->windowTitle(), "(nepojmenovaný 3) *");
  dialogs.answers = {DlgAnswer::Cancel};
  eds[2]->SubWindow()->close();
  EXPECT_EQ(dialogs.Messages().last(), "Soubor '(nepojmenovaný 3)' byl změněn, chcete ho uložit?");
}
