// SPDX-License-Identifier: GPL-3.0-or-later
// The editor while a script runs: the stop window and the stop keys end it, the window repaints,
// and nothing typed meanwhile reaches the document, then or later.
#include "apptest.h"

#include "app/scriptrun.h"
#include "lisp/lisp.h"
#include "toolkit/editcomponent.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <unistd.h>

#include <atomic>
#include <new>
#include <thread>

namespace {
// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A billion steps: long enough for the stop window to come up however fast the interpreter gets.
const char* const loopScript =
    "(progn (print 'started) (define 'inner '(lambda (k) (if (eq k 0) nil (inner (minus k 1)))))"
    " (define 'middle '(lambda (j) (if (eq j 0) nil (progn (inner 1000) (middle (minus j 1))))))"
    " (define 'outer '(lambda (j) (if (eq j 0) nil (progn (middle 1000) (outer (minus j 1))))))"
    " (outer 1000))";

enum class Stop { Button, Esc, CtrlBreak };

void PostKey(QObject* to, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, mods, text));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}
}  // namespace

class ScriptRunTest : public AppTest {};

// Another thread plays the user: once the stop window is up it types into the document, then
// stops the run with the button, Esc or Ctrl+Break. The events go through the event queue, as
// the user's would.
TEST_F(ScriptRunTest, StopWindowAndKeysEndTheRunAndDropTheInput) {
  Start();
  TEditorForm* ed = EditorWith("doc.txt", "abc\n");
  ASSERT_NE(ed, nullptr);
  ASSERT_NE(w->RunMonitor, nullptr);
  QPlainTextEdit* console = w->findChild<QPlainTextEdit*>();
  ASSERT_NE(console, nullptr);
  PaintCounter counter;
  console->viewport()->installEventFilter(&counter);

  const struct {
    const char* script;
    Stop stop;
  } cases[] = {
      {loopScript, Stop::Button},
      {loopScript, Stop::Esc},
      {loopScript, Stop::CtrlBreak},
      {"(progn (print 'started) (system \"sleep 30\"))", Stop::Button},
  };
  for (const auto& c : cases) {
    const int from = w->ConsoleLines().size();
    counter.paints = 0;
    std::atomic<bool> stopped{false};
    QWidget* target = ed->Editor();
    TScriptRunMonitor* monitor = w->RunMonitor;
    std::thread user([&] {
      for (int i = 0; i < 3000 && !monitor->StopWindowShown(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!monitor->StopWindowShown()) return;  // the run ended first: `stopped` stays false
      PostKey(target, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
      switch (c.stop) {
        case Stop::Button: {
          // As the window system delivers a click: to the stop window's QWindow, which hands it
          // on to the button under the pointer.
          QPushButton* b = monitor->StopButton();
          QWindow* window = b->window()->windowHandle();
          const QPointF at = b->mapTo(b->window(), QPointF(b->width() / 2.0, b->height() / 2.0));
          const QPointF global = b->window()->mapToGlobal(at);
          QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
          QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
          break;
        }
        case Stop::Esc: PostKey(target, Qt::Key_Escape, Qt::NoModifier); break;
        case Stop::CtrlBreak: PostKey(w, Qt::Key_Pause, Qt::ControlModifier); break;
      }
      stopped = true;
    });
    w->RunScriptText(QString::fromUtf8(c.script));
    user.join();
    Flush();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(LinesFrom(from), (QStringList{"started", "Skript byl přerušen!"})) << c.script;
    EXPECT_GT(counter.paints, 0) << "the console did not repaint during the run";
    EXPECT_FALSE(monitor->StopWindowShown());
    EXPECT_FALSE(monitor->StopWindow()->isVisible());
    EXPECT_EQ(ed->Editor()->text(), QStringLiteral("abc\n")) << "typed text reached the document";
    // The interpreter is ready at once.
    w->RunScriptText(QStringLiteral("(plus 1 2)"));
    EXPECT_EQ(w->ConsoleLines().last(), QStringLiteral("3"));
  }
  console->viewport()->removeEventFilter(&counter);
  // The same key posted outside a run is typed: the check above can see a key that got through.
  PostKey(ed->Editor(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  Flush();
  EXPECT_NE(ed->Editor()->text(), QStringLiteral("abc\n"));
}

// A run too short for the busy cursor still drops what was typed and clicked meanwhile: the
// events wait in the queue while the script runs and must not reach the document after it.
TEST_F(ScriptRunTest, InputDuringAShortRunIsDroppedToo) {
  Start();
  TEditorForm* ed = EditorWith("doc.txt", "abc\n");
  ASSERT_NE(ed, nullptr);
  QWidget* target = ed->Editor();
  target->setFocus();
  const QByteArray started = Path("started").toLocal8Bit(), posted = Path("posted").toLocal8Bit();
  std::thread user([&] {
    for (int i = 0; i < 3000 && access(started.constData(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PostKey(target, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    PostKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const QPointF at(2, 2);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QFile(QString::fromLocal8Bit(posted)).open(QIODevice::WriteOnly);
  });
  // The script ends soon after the events were posted: 50 ms after, well before the busy cursor.
  w->RunScriptText(QStringLiteral("(progn (system \"touch started\") "
                                  "(system \"while [ ! -e posted ]; do sleep 0.005; done; sleep 0.05\"))"));
  user.join();
  Flush();
  EXPECT_FALSE(w->RunMonitor->StopWindowShown());
  EXPECT_EQ(ed->Editor()->text(), QStringLiteral("abc\n")) << "typed text reached the document after the run";
  // The same keys after the run are typed as usual.
  PostKey(target, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  Flush();
  EXPECT_EQ(ed->Editor()->text(), QStringLiteral("xabc\n"));
}

namespace {
// A host function whose memory runs out, as a widget or a string of the host's would.
LISP_Object* NoMemory(LISP_Interpreter*, LISP_Object*, void*) { throw std::bad_alloc(); }
}  // namespace

// Memory running out in a script ends the run, nothing of it runs after that, the user is told in
// the console and in a message box, and the window goes on.
TEST_F(ScriptRunTest, OutOfMemoryEndsTheRunWithAMessageBox) {
  Start();
  LISP_RegisterBuiltin(w->Interpreter, "no-memory", NoMemory);
  const int from = w->ConsoleLines().size();
  w->RunScriptText(QStringLiteral("(progn (print 'before) (eval '(progn (no-memory) (print 'inner))) (print 'after))"));
  Flush();
  EXPECT_EQ(LinesFrom(from), (QStringList{"before", "Nedostatek pameti!"}));
  EXPECT_EQ(dialogs.Messages(), QStringList{QStringLiteral("Nedostatek paměti: operaci nelze dokončit.")});
  w->RunScriptText(QStringLiteral("(plus 1 2)"));
  EXPECT_EQ(w->ConsoleLines().last(), QStringLiteral("3"));
  Flush();
  EXPECT_EQ(dialogs.Messages().size(), 1) << "the next run reported it again";
}
