// SPDX-License-Identifier: GPL-3.0-or-later
// The console's input line: Enter evaluates as "Spustit z editoru" does, input goes on over lines
// until the expression is complete, Up and Down walk a history kept between runs.
#include "apptest.h"

#include "app/consoleinput.h"
#include "app/scriptrun.h"
#include "lisp/interactive.h"
#include "toolkit/editcomponent.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>

#include <atomic>
#include <thread>

namespace {
// Types the text key by key; a letter beyond ASCII comes as the key event of a layout that has it.
void Type(QWidget* to, const QString& text) {
  for (QChar ch : text) {
    if (ch.unicode() < 128) {
      QTest::keyClick(to, char(ch.unicode()));
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(to, &press);
    }
  }
}

void Enter(QWidget* to, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(to, Qt::Key_Return, mods); }

void PostKey(QObject* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}
}  // namespace

class ConsoleInputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QFile::remove(TConsoleHistory::DefaultPath());  // every test starts with an empty history
  }
  TConsoleInput* Input() const { return w->edtConsoleInput; }
  // Types the text (line breaks with Shift+Enter) and presses Enter.
  void TypeAndEnter(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) Enter(Input(), Qt::ShiftModifier);
      Type(Input(), lines[i]);
    }
    Enter(Input());
  }
};

// Each text typed and entered gives the console the lines the same text gives when run from an
// editor window, under the typed lines.
TEST_F(ConsoleInputTest, EnterEvaluatesAsRunFromEditorDoes) {
  Start();
  ASSERT_NE(Input(), nullptr);
  const struct {
    const char* typed;
    QStringList lines;  // after the echo of the typed lines
  } cases[] = {
      {"(plus 2 2)", {"4"}},
      {"\"Jan Novák\"", {"\"Jan Novák\""}},
      {"(progn (print 'p) 7)", {"p", "7"}},
      {"(car nil)", {"Car nedostal jako parametr cons!"}},  // messages only: no result line
      {"nenalezeno", {"Symbol not found!", "nenalezeno"}},
      {"1 2", {"1"}},  // only the first expression, as from the editor
      {"(plus 1\n2)", {"3"}},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(typed.toStdString());
    TEditorForm* ed = EditorWith(QStringLiteral("script%1.lsp").arg(&c - cases), typed.toUtf8());
    ASSERT_NE(ed, nullptr);
    int from = w->ConsoleLines().size();
    w->CmdScriptRunEditor();
    const QStringList fromEditor = LinesFrom(from);
    EXPECT_EQ(fromEditor, c.lines);
    w->MdiArea()->closeActiveSubWindow();
    Flush();
    ASSERT_EQ(w->EditorCount(), 0);

    from = w->ConsoleLines().size();
    TypeAndEnter(typed);
    QStringList echo;
    for (const QString& line : typed.split(QLatin1Char('\n')))
      echo << (echo.isEmpty() ? QStringLiteral("> ") : QStringLiteral("  ")) + line;
    EXPECT_EQ(LinesFrom(from), echo + fromEditor);
    EXPECT_EQ(Input()->toPlainText(), QString());
  }
}

// Enter on an open list or string starts a new line; once it closes, Enter evaluates. Shift+Enter
// never evaluates, Ctrl+Enter always does; Enter on blank input does nothing.
TEST_F(ConsoleInputTest, InputGoesOnUntilTheExpressionIsComplete) {
  Start();
  const int from = w->ConsoleLines().size();
  Type(Input(), QStringLiteral("(str-cat \"a"));
  Enter(Input());
  Type(Input(), QStringLiteral("b\" # )"));
  Enter(Input());
  EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(str-cat \"a\nb\" # )\n"));
  EXPECT_EQ(LinesFrom(from), QStringList());
  Type(Input(), QStringLiteral("\"c\")"));
  Enter(Input());
  EXPECT_EQ(LinesFrom(from), (QStringList{"> (str-cat \"a", "  b\" # )", "  \"c\")", "\"a\\nbc\""}));

  const int before = w->ConsoleLines().size();
  Type(Input(), QStringLiteral("(plus 1 1)"));
  Enter(Input(), Qt::ShiftModifier);
  EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(plus 1 1)\n"));
  Input()->clear();
  Type(Input(), QStringLiteral("   "));
  Enter(Input());
  EXPECT_EQ(w->ConsoleLines().size(), before);
  Input()->clear();
  Type(Input(), QStringLiteral("(plus 1"));
  Enter(Input(), Qt::ControlModifier);
  const QStringList forced = LinesFrom(before);
  ASSERT_FALSE(forced.isEmpty());
  EXPECT_EQ(forced.first(), QStringLiteral("> (plus 1"));
  EXPECT_GT(forced.size(), 1) << "the reader says what is missing";
  EXPECT_EQ(Input()->toPlainText(), QString());
}

// The line grows with its lines up to a limit.
TEST_F(ConsoleInputTest, LineGrowsWithItsText) {
  Start();
  const int one = Input()->height();
  Type(Input(), QStringLiteral("(a"));
  Enter(Input());
  const int two = Input()->height();
  EXPECT_GT(two, one);
  for (int i = 0; i < 2 * TConsoleInput::maxShownLines; ++i) Enter(Input());
  const int most = Input()->height();
  Enter(Input());
  EXPECT_EQ(Input()->height(), most);
  EXPECT_GE(most, one + (TConsoleInput::maxShownLines - 1) * (two - one));
}

// Up and Down walk the entries, the newest first, and come back to what was being typed; an
// expression over several lines comes back as one line; the history survives a restart.
TEST_F(ConsoleInputTest, HistoryWalkedWithUpAndDownAndKept) {
  Start();
  TypeAndEnter(QStringLiteral("(plus 1 2)"));
  TypeAndEnter(QStringLiteral("(times 2\n  3) # six"));
  TypeAndEnter(QStringLiteral("(plus 1 2)"));  // repeated entries are kept, as zavolisp keeps them
  EXPECT_EQ(Input()->History().Entries(), (QStringList{"(plus 1 2)", "(times 2   3)", "(plus 1 2)"}));

  Type(Input(), QStringLiteral("(draft"));
  const struct {
    Qt::Key key;
    const char* shown;
  } walk[] = {
      {Qt::Key_Up, "(plus 1 2)"}, {Qt::Key_Up, "(times 2   3)"},   {Qt::Key_Up, "(plus 1 2)"},
      {Qt::Key_Up, "(plus 1 2)"}, {Qt::Key_Down, "(times 2   3)"}, {Qt::Key_Down, "(plus 1 2)"},
      {Qt::Key_Down, "(draft"},   {Qt::Key_Down, "(draft"},
  };
  for (const auto& step : walk) {
    QTest::keyClick(Input(), step.key);
    EXPECT_EQ(Input()->toPlainText(), QString::fromUtf8(step.shown));
  }
  // An entry brought back is entered like typed text.
  Input()->clear();
  QTest::keyClick(Input(), Qt::Key_Up);
  QTest::keyClick(Input(), Qt::Key_Up);
  const int from = w->ConsoleLines().size();
  Enter(Input());
  EXPECT_EQ(LinesFrom(from), (QStringList{"> (times 2   3)", "6"}));

  // On a line of several, Up and Down move the caret first.
  Type(Input(), QStringLiteral("(a"));
  Enter(Input());
  Type(Input(), QStringLiteral("b"));
  QTest::keyClick(Input(), Qt::Key_Up);
  EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(a\nb"));
  QTest::keyClick(Input(), Qt::Key_Up);
  EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(times 2   3)"));

  delete w;
  w = nullptr;
  Start();
  EXPECT_EQ(Input()->History().Entries().size(), 4);
  QTest::keyClick(Input(), Qt::Key_Up);
  EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(times 2   3)"));
}

// The file keeps line breaks and backslashes inside strings, and the newest entries up to the cap.
TEST_F(ConsoleInputTest, HistoryFileRoundTripAndCap) {
  const QString path = Path(QStringLiteral("history"));
  {
    TConsoleHistory h(path);
    h.Add(QStringLiteral("(str-cat \"a\nb\\\\n\" \"\\\\\")"));
    h.Add(QStringLiteral("\"čeština\""));
    h.Add(QStringLiteral("# nothing but a comment\n"));
  }
  TConsoleHistory read(path);
  read.Load();
  EXPECT_EQ(read.Entries(), (QStringList{"(str-cat \"a\nb\\\\n\" \"\\\\\")", "\"čeština\""}));

  QByteArray many;
  for (int i = 0; i < LISP_HistorySize + 10; ++i) many += QByteArray::number(i) + '\n';
  Write(QStringLiteral("history"), many);
  TConsoleHistory capped(path);
  capped.Load();
  ASSERT_EQ(capped.Entries().size(), LISP_HistorySize);
  EXPECT_EQ(capped.Entries().first(), QStringLiteral("10"));
  capped.Add(QStringLiteral("new"));
  ASSERT_EQ(capped.Entries().size(), LISP_HistorySize);
  EXPECT_EQ(capped.Entries().first(), QStringLiteral("11"));
  EXPECT_EQ(capped.Entries().last(), QStringLiteral("new"));
  TConsoleHistory again(path);
  again.Load();
  EXPECT_EQ(again.Entries(), capped.Entries());
}

// A run from the console line is one undo step and stops with Esc like any other run.
TEST_F(ConsoleInputTest, RunIsOneUndoStepAndStopsWithEsc) {
  Start();
  TEditorForm* ed = EditorWith(QStringLiteral("doc.txt"), "one\ntwo\n");
  ASSERT_NE(ed, nullptr);
  TypeAndEnter(QStringLiteral("(progn (editor-set-line 0 \"1\")\n(editor-set-line 1 \"2\"))"));
  EXPECT_EQ(ed->Editor()->text(), QStringLiteral("1\n2\n"));
  ed->Editor()->CommandProcessor(ecUndo, 0);
  EXPECT_EQ(ed->Editor()->text(), QStringLiteral("one\ntwo\n"));

  ASSERT_NE(w->RunMonitor, nullptr);
  TScriptRunMonitor* monitor = w->RunMonitor;
  QWidget* input = Input();
  std::atomic<bool> stopped{false};
  std::thread user([&] {
    for (int i = 0; i < 3000 && !monitor->StopWindowShown(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!monitor->StopWindowShown()) return;
    PostKey(input, Qt::Key_Escape);
    stopped = true;
  });
  const int from = w->ConsoleLines().size();
  TypeAndEnter(QStringLiteral("(progn (print 'started) (system \"sleep 30\"))"));
  user.join();
  Flush();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(LinesFrom(from).mid(1), (QStringList{"started", "Skript byl přerušen!"}));
  TypeAndEnter(QStringLiteral("(plus 1 2)"));
  EXPECT_EQ(w->ConsoleLines().last(), QStringLiteral("3"));
}

TEST_F(ConsoleInputTest, BatchRunsHaveNoInputLine) {
  TfrmMain::BatchMode = true;
  w = new TfrmMain;
  TfrmMain::BatchMode = false;
  EXPECT_EQ(w->edtConsoleInput, nullptr);
  EXPECT_EQ(w->findChild<TConsoleInput*>(), nullptr);
}
