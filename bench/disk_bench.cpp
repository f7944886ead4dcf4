// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, projects and the disk: the cost of watching open files on a keystroke, of activating
// a window among many open ones, and of opening a project of 20,000 files of which 5,000 are
// missing.
//
//   disk_bench [google benchmark options]
#include "app/diskwatch.h"
#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "project/projectcommands.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

ScriptedDialogService& Dialogs() {
  static ScriptedDialogService dialogs;
  return dialogs;
}

TfrmMain* MainWindow() {
  static TfrmMain* w = [] {
    QDir::setCurrent(Scratch().path());  // no autoload.lsp here
    DialogService::Install(&Dialogs());
    auto* main = new TfrmMain();
    main->show();
    return main;
  }();
  return w;
}

// Exactly `count` windows of files on disk, each a small C text.
void OpenFiles(int count) {
  TfrmMain* w = MainWindow();
  QList<TEditorForm*> open = w->EditorWindows();
  while (open.size() > count) {
    open.takeLast()->SubWindow()->close();
  }
  for (int i = int(open.size()); i < count; ++i) {
    const QString path = Scratch().filePath(QStringLiteral("file%1.c").arg(i));
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
      f.write(QByteArray("int a = 1; /* a short line of a small C file */\n").repeated(50));
    f.close();
    w->OpenFile(path);
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two keystrokes at the end of the active window's text, a letter and Backspace, with range(0)
// files open and watched.
void BM_KeystrokeWithWatchedFiles(benchmark::State& state) {
  OpenFiles(int(state.range(0)));
  TEditorForm* ed = MainWindow()->ActiveEditor();
  if (!ed) {
    state.SkipWithError("no window");
    return;
  }
  ed->Editor()->ExecuteCommand(ecEditorBottom);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  for (auto _ : state) {
    QApplication::sendEvent(ed->Editor(), &letter);
    QApplication::sendEvent(ed->Editor(), &back);
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.counters["watched paths"] = TDiskWatch::Of(MainWindow())->WatchedPaths();
  ed->SetModified(false);
}
BENCHMARK(BM_KeystrokeWithWatchedFiles)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond);

// One activation and what the event loop does after it (paints, layout, the check of the file).
// Not inlined, so that a profiler can count this alone (one command, shown on two lines):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ActivateAndSettle*'
//     build/bench/disk_bench --benchmark_filter=Activate --benchmark_min_time=0.01
[[gnu::noinline]] void ActivateAndSettle(TfrmMain* w, TEditorForm* editor) {
  w->ActivateEditor(editor);
  QCoreApplication::processEvents();
}

// Activating another window among range(0) open ones, with the check of its file that follows
// the activation (run by the event loop).
void BM_ActivateWindow(benchmark::State& state) {
  OpenFiles(int(state.range(0)));
  TfrmMain* w = MainWindow();
  const QList<TEditorForm*> editors = w->EditorWindows();
  // Once outside the measurement: the first activation after opening lays everything out.
  w->ActivateEditor(editors.back());
  QCoreApplication::processEvents();
  int next = 0;
  for (auto _ : state) {
    ActivateAndSettle(w, editors[next]);
    next = (next + 7) % int(editors.size());
  }
  if (!Dialogs().requests.empty()) state.SkipWithError("a question was asked");
}
BENCHMARK(BM_ActivateWindow)->Arg(500)->Unit(benchmark::kMillisecond);

// The check alone that follows an activation: one window's file against what it read.
void BM_CheckOneWindow(benchmark::State& state) {
  OpenFiles(int(state.range(0)));
  TDiskWatch* watch = TDiskWatch::Of(MainWindow());
  TEditorForm* ed = MainWindow()->ActiveEditor();
  for (auto _ : state) watch->Check(ed);
}
BENCHMARK(BM_CheckOneWindow)->Arg(500)->Unit(benchmark::kMicrosecond);

// Checking every one of range(0) windows, as when the main window is activated.
void BM_CheckAllWindows(benchmark::State& state) {
  OpenFiles(int(state.range(0)));
  TDiskWatch* watch = TDiskWatch::Of(MainWindow());
  for (auto _ : state) watch->CheckAll();
}
BENCHMARK(BM_CheckAllWindows)->Arg(500)->Unit(benchmark::kMillisecond);

// A project file of 20,000 entries in 2,000 folders; every fourth file is not on disk. Opened as
// Projekt > Otevřít opens it: load, tree, console lines of the missing files, one message box.
void BM_OpenProjectWithMissingFiles(benchmark::State& state) {
  OpenFiles(0);
  static const QString file = [] {
    QDir root(Scratch().filePath(QStringLiteral("project")));
    root.mkpath(QStringLiteral("."));
    QByteArray text = "((nil) (1 \"root\" nil t\n";
    int n = 0;
    for (int t = 0; t < 200; ++t) {
      text += " (1 \"top " + QByteArray::number(t) + "\" nil t\n";
      for (int s = 0; s < 10; ++s) {
        const QString sub = QStringLiteral("f%1.%2").arg(t).arg(s);
        root.mkpath(sub);
        text += "  (1 \"" + sub.toUtf8() + "\" nil t\n";
        for (int f = 0; f < 10; ++f, ++n) {
          const QString path = root.filePath(sub + QStringLiteral("/s%1.cpp").arg(f));
          if (n % 4 != 3) QFile(path).open(QIODevice::WriteOnly);
          text += "   (0 \"s" + QByteArray::number(f) + ".cpp\" \"" + path.toUtf8() + "\" nil)\n";
        }
        text += "  )\n";
      }
      text += " )\n";
    }
    text += "))\n";
    const QString name = Scratch().filePath(QStringLiteral("big.wox"));
    QFile out(name);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    return name;
  }();
  TProjectCommands* commands = TProjectCommands::Of(MainWindow());
  size_t boxes = 0;
  for (auto _ : state) {
    Dialogs().requests.clear();
    MainWindow()->ConsoleClear();
    if (!commands->OpenProject(file)) state.SkipWithError("open failed");
    boxes = Dialogs().requests.size();
  }
  state.counters["missing"] = double(MainWindow()->Project->MissingFiles().size());
  state.counters["message boxes"] = double(boxes);
}
BENCHMARK(BM_OpenProjectWithMissingFiles)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete MainWindow();
  return 0;
}
