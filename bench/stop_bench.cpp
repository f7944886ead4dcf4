// SPDX-License-Identifier: GPL-3.0-or-later
// How long a stop takes in the editor: from the press of "Zastavit" or Esc to the end of the run,
// in a main window on the platform of the environment (offscreen, or xcb under Xvfb).
//
//   QT_QPA_PLATFORM=offscreen build/bench/stop_bench
//
// Each repetition runs a script from the main window as the Skripty menu does; another thread
// plays the user: once the stop window is up it presses the button (a click delivered to the
// window's QWindow, as the window system delivers it) or Esc, through the event queue. The time
// is that from the press to the return of the run.
#include "app/mainwindow.h"
#include "window_support.h"
#include "app/scriptrun.h"
#include "toolkit/dialogservice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* const scripts[] = {
    // An evaluation loop of a billion steps (many seconds).
    "(progn (define 'inner '(lambda (k) (if (eq k 0) nil (inner (minus k 1)))))"
    " (define 'middle '(lambda (j) (if (eq j 0) nil (progn (inner 1000) (middle (minus j 1))))))"
    " (define 'outer '(lambda (j) (if (eq j 0) nil (progn (middle 1000) (outer (minus j 1))))))"
    " (outer 1000))",
    // A command that waits.
    "(system \"sleep 30\")",
};

TfrmMain* mainWindow() {
  static TfrmMain* w = nullptr;
  if (!w) {
    w = newBenchWindow();
    QPointingDevice::primaryPointingDevice();  // made here: the mouse events are made on another thread
  }
  return w;
}

void PressButton(QPushButton* b) {
  QWindow* window = b->window()->windowHandle();
  const QPointF at = b->mapTo(b->window(), QPointF(b->width() / 2.0, b->height() / 2.0));
  const QPointF global = b->window()->mapToGlobal(at);
  QCoreApplication::postEvent(
      window, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      window, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void PressEsc(QWidget* to) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

// state.range(0): the script; state.range(1): 0 the button, 1 Esc, both once the stop window is
// up; 2 Esc 100 ms into the run, before the busy cursor.
void BM_StopInTheEditor(benchmark::State& state) {
  TfrmMain* w = mainWindow();
  TScriptRunMonitor* monitor = w->RunMonitor;
  const QString script = QString::fromUtf8(scripts[state.range(0)]);
  const int press = int(state.range(1));
  for (auto _ : state) {
    std::atomic<Clock::rep> pressed{0};
    std::thread user([&] {
      if (press == 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      else
        for (int i = 0; i < 30000 && !monitor->StopWindowShown(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pressed = Clock::now().time_since_epoch().count();
      if (press == 0)
        PressButton(monitor->StopButton());
      else
        PressEsc(w);
    });
    const int from = int(w->ConsoleLines().size());
    w->RunScriptText(script);
    const Clock::rep ended = Clock::now().time_since_epoch().count();
    user.join();
    if (!w->ConsoleLines().mid(from).contains(QStringLiteral("Skript byl přerušen!"))) {
      state.SkipWithError("the run was not stopped");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::duration(ended - pressed)).count());
    waitIdle();
  }
}

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_StopInTheEditor)
    ->ArgNames({"script", "press"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", Max)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
