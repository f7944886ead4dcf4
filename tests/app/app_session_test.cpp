// SPDX-License-Identifier: GPL-3.0-or-later
// The session: written at a normal exit, reopened by a start without files.
#include "apptest.h"

#include "app/session.h"
#include "app/usersettings.h"
#include "options/options.h"
#include "project/projectcommands.h"
#include "toolkit/editcomponent.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// GoogleTest finds this by argument-dependent lookup and prints both sessions with it when a
// comparison fails. It has to stay beside TSession, outside the unnamed namespace, or the lookup
// would miss it.
void PrintTo(const TSession& s, std::ostream* os) {
  *os << "project " << s.project.toStdString() << ", active " << s.active;
  for (const TSessionWindow& w : s.windows)
    *os << "; " << w.path.toStdString() << " " << w.line << ":" << w.column << " top " << w.top << " "
        << w.highlighter.toStdString() << " " << w.place.x() << "," << w.place.y() << " " << w.place.width() << "x"
        << w.place.height() << " state " << int(w.state);
}

namespace {

class SessionTest : public AppTest {
 protected:
  // One test saves the settings with RestoreSession off. Left on disk, they would switch the
  // restore off in the tests that follow.
  void TearDown() override {
    AppTest::TearDown();
    QFile::remove(UserSettingsPath());
  }
  // A normal exit, then the next start.
  void ExitAndStart(const QStringList& files = {}) {
    // An ASSERT in a helper returns from the helper alone, so after a refused close the calling
    // test goes on with the old window.
    ASSERT_TRUE(w->close());
    Flush();
    delete w;
    // Cleared before events run again, so that no dangling pointer is left until Start makes the
    // new window.
    w = nullptr;
    Flush();
    Start(files);
  }
  // File names in the order the windows were made, which is the order a restore must repeat.
  // Activating a window does not change it.
  QStringList OpenNames() const {
    QStringList out;
    for (QMdiSubWindow* sw : w->MdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (auto* ed = qobject_cast<TEditorForm*>(sw->widget())) out << ed->FileName();
    return out;
  }
  static QByteArray Lines(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i) text += "line " + QByteArray::number(i) + "\n";
    return text;
  }
};

TEST_F(SessionTest, FilesCaretsHighlightersAndProjectComeBack) {
  Start();
  const QString a = Write("a.txt", Lines(300)), b = Write("b.c", "int x;\n"), c = Write("c.txt", "c\n");
  TProjectCommands* project = TProjectCommands::Of(w);
  ASSERT_TRUE(project->SaveProject(Path("p.wox")));
  TEditorForm* ea = w->OpenFile(a);
  w->OpenFile(b)->SubWindow()->setGeometry(20, 30, 200, 100);
  TEditorForm* ec = w->OpenFile(c);
  ea->SetHighlighter(THighlighterKind::HTML);
  ea->MoveCaret(4, 105);
  ea->Editor()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 100UL);
  ea->SubWindow()->setGeometry(5, 6, 300, 200);
  w->CmdFileNew();  // untitled: not part of the session
  w->ActivateEditor(ec);
  ec->SubWindow()->showMaximized();
  const TSession before = SessionOf(*w);
  // The windows count from 0 in the order a, b, c, so c.txt is 2. The untitled window made after
  // them takes no place.
  ASSERT_EQ(before.active, 2);
  ASSERT_EQ(before.windows[2].state, TSessionWindow::State::Maximized);

  ExitAndStart();
  EXPECT_EQ(OpenNames(), (QStringList{a, b, c}));
  EXPECT_EQ(SessionOf(*w), before);
  EXPECT_EQ(w->ActiveEditor(), w->FindEditor(c));
  EXPECT_TRUE(w->FindEditor(c)->SubWindow()->isMaximized());
  TEditorForm* ra = w->FindEditor(a);
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->CaretY(), 105);
  EXPECT_EQ(ra->CaretX(), 4);
  EXPECT_EQ(ra->Editor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 100);
  EXPECT_EQ(int(ra->Highlighter()), int(THighlighterKind::HTML));
  EXPECT_EQ(ra->SubWindow()->geometry(), QRect(5, 6, 300, 200));
  // No test step chose this highlighter: C was picked when b.c was opened, unlike the HTML set by
  // hand on a.txt.
  EXPECT_EQ(int(w->FindEditor(b)->Highlighter()), int(THighlighterKind::C));
  EXPECT_EQ(QString::fromStdString(TProjectCommands::Of(w)->Project()->FileName()), Path("p.wox"));
  EXPECT_TRUE(dialogs.requests.empty());
}

// Files that are gone or are folders now are skipped, all named in one message; the rest open.
TEST_F(SessionTest, MissingFilesAndFoldersAreSkippedWithOneMessage) {
  Start();
  const QString a = Write("a.txt", "a\n"), gone = Write("gone.txt", "g\n"), folder = Write("dir.txt", "d\n");
  w->OpenFile(gone);
  w->OpenFile(a);
  w->OpenFile(folder);
  // The steps of ExitAndStart are written out because the files have to change after the session
  // is saved and before the next start reads it.
  ASSERT_TRUE(w->close());
  Flush();
  delete w;
  w = nullptr;
  // The order matters: the file must be gone before a folder can take its name.
  ASSERT_TRUE(QFile::remove(gone) && QFile::remove(folder) && QDir().mkdir(folder));
  Start();
  EXPECT_EQ(OpenNames(), QStringList{a});
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_EQ(dialogs.Messages()[0], QStringLiteral("Některé soubory poslední relace nelze znovu otevřít:\n"
                                                  "%1 (nenalezen)\n%2 (je to složka)")
                                       .arg(gone, folder));
  EXPECT_EQ(w->ConsoleLines().filter("Relace:").size(), 2);
}

// A start with files opens only them and leaves the saved session alone until it exits; the option
// off starts empty.
TEST_F(SessionTest, StartWithFilesOrTheOptionOffRestoresNothing) {
  Start();
  const QString a = Write("a.txt", "a\n"), x = Write("x.txt", "x\n");
  w->OpenFile(a);
  ExitAndStart({x});
  EXPECT_EQ(OpenNames(), QStringList{x});
  // The exit inside ExitAndStart saved a.txt, and the running window, which shows x.txt, has not
  // replaced that yet.
  EXPECT_EQ(ReadSession(SessionPath()).windows.size(), 1);
  EXPECT_EQ(ReadSession(SessionPath()).windows[0].path, a);
  // Now the window with x.txt exits, so its session takes the place of the one with a.txt.
  ExitAndStart();
  EXPECT_EQ(OpenNames(), QStringList{x});
  w->Options->RestoreSession = false;
  // The next start builds a new window with options of its own, so the change has to reach the
  // disk to have an effect.
  SaveUserSettings(*w);
  ExitAndStart();
  EXPECT_EQ(OpenNames(), QStringList{});
  EXPECT_EQ(ReadSession(SessionPath()).windows.size(), 1);  // still kept for a later start
}

TEST_F(SessionTest, BatchRunsNeitherSaveNorRestore) {
  Start();
  w->OpenFile(Write("a.txt", "a\n"));
  ASSERT_TRUE(w->close());
  Flush();
  delete w;
  w = nullptr;
  const QByteArray saved = ReadFile(SessionPath());
  // A static flag shared by all windows, set before Start so that the start sees it. The checks up
  // to its reset are EXPECTs, since an ASSERT would return early and leave batch mode on for later
  // tests.
  TfrmMain::BatchMode = true;
  Start();
  EXPECT_EQ(w->EditorCount(), 0);
  // Gives this exit something different to save, so that a wrong save would show in the bytes
  // compared below.
  w->OpenFile(Write("b.txt", "b\n"));
  EXPECT_TRUE(w->close());
  Flush();
  TfrmMain::BatchMode = false;
  EXPECT_EQ(ReadFile(SessionPath()), saved);
}

// The file's lines: a path with a tab reads back whole, damaged lines are skipped, the active
// index follows the windows written.
TEST_F(SessionTest, FileReadsBackAndSkipsDamagedLines) {
  TSession s;
  s.project = Path("p.wox");
  // A tab separates the fields, but the path comes last in its line, so a tab inside it does no
  // harm. A line break would split the record, so the second window cannot be written.
  s.windows = {{Path("a\tb.txt"), 3, 2, 1, "lisp", QRect(1, 2, 30, 40), TSessionWindow::State::Minimized},
               {Path("line\nbreak"), 1, 1, 0, "none", {}, TSessionWindow::State::Normal},
               {Path("c.txt"), 7, 1, 0, "c++", QRect(0, 0, 10, 10), TSessionWindow::State::Maximized}};
  s.active = 2;
  const QString path = Path("session");
  ASSERT_TRUE(WriteSession(s, path));
  TSession expected = s;
  expected.windows.removeAt(1);
  // With the window at index 1 left out, c.txt moves from 2 to 1 and the active index has to move
  // with it.
  expected.active = 1;
  EXPECT_EQ(ReadSession(path), expected);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::Append));
  // In turn: too few fields, a line number that is no number, an unknown window state and an
  // unknown keyword. Each must be dropped without harming the good lines before it.
  f.write(
      "soubor\t1\t2\n"
      "soubor\tx\t1\t0\tnone\t0\t0\t1\t1\tnormal\t/x\n"
      "soubor\t1\t1\t0\tnone\t0\t0\t1\t1\tsideways\t/y\n"
      "nonsense\n");
  f.close();
  EXPECT_EQ(ReadSession(path), expected);
  // A file that does not exist reads as an empty session, not as an error.
  EXPECT_EQ(ReadSession(Path("none")), TSession{});
}

// 500 files reopen, some at each turn of the event loop, all in their order.
TEST_F(SessionTest, FiveHundredFiles) {
  TSession s;
  QStringList names;
  for (int i = 0; i < 500; ++i) {
    names << Write(QStringLiteral("f%1.c").arg(i), "int f;\n");
    s.windows << TSessionWindow{names.last(), 1, 1, 0, "c++", {}, TSessionWindow::State::Normal};
  }
  s.active = 0;
  // The session is written by hand here, with no earlier exit that could have made the folder.
  QDir().mkpath(UserDataFolder());
  ASSERT_TRUE(WriteSession(s, SessionPath()));
  // Built directly instead of through Start, so that the loop below can turn the event loop itself
  // and count the turns.
  w = new TfrmMain(QStringList{});
  w->show();
  QSignalSpy opened(w, &TfrmMain::commandLineFilesOpened);
  int turns = 0;
  // The limit ends the loop if the signal does not come, so a broken restore fails the test
  // instead of hanging it.
  while (opened.isEmpty() && turns < 1000) {
    QCoreApplication::processEvents();
    ++turns;
  }
  ASSERT_EQ(opened.size(), 1);
  EXPECT_GT(turns, 1);  // not all in one turn
  // Compared inside EXPECT_TRUE, so a failure does not print two lists of 500 paths.
  EXPECT_TRUE(OpenNames() == names);
  ASSERT_NE(w->ActiveEditor(), nullptr);
  // The last file opened is number 499, so the first one is active because the saved index 0 was
  // applied at the end.
  EXPECT_EQ(w->ActiveEditor()->FileName(), names[0]);
}

}  // namespace

namespace {

// An exit while a session is still reopening keeps the files not yet reopened, in their order.
TEST_F(SessionTest, ExitDuringTheRestoreKeepsTheRest) {
  TSession s;
  for (int i = 0; i < 60; ++i)
    s.windows << TSessionWindow{
        Write(QStringLiteral("f%1.txt").arg(i), "x\n"), 1, 1, 0, "none", {}, TSessionWindow::State::Normal};
  QDir().mkpath(UserDataFolder());
  ASSERT_TRUE(WriteSession(s, SessionPath()));
  w = new TfrmMain(QStringList{});
  w->show();
  while (w->EditorCount() == 0) QCoreApplication::processEvents();
  // Proves that the exit falls in the middle of the restore. If all 60 were open already, the
  // checks below would pass without testing anything.
  ASSERT_LT(w->EditorCount(), 60);
  ASSERT_TRUE(w->close());
  // The window is closed but not deleted, so its editors can still be counted while more events
  // run.
  const int opened = w->EditorCount();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w->EditorCount(), opened);  // the restore stopped with the exit
  QStringList written;
  for (const TSessionWindow& win : ReadSession(SessionPath()).windows) written << win.path;
  QStringList expected;
  for (const TSessionWindow& win : s.windows) expected << win.path;
  // The session written at the exit joins the files already open with those still waiting, so all
  // 60 paths come back in the saved order.
  EXPECT_EQ(written, expected);
}

}  // namespace
