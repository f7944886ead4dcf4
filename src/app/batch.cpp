// Batch runs.
#include "app/batch.h"

#include "app/mainwindow.h"
#include "app/mainwindow_application.h"
#include "app/scriptrun.h"
#include "lisp/interruptedsaves.h"
#include "lisp/lisp.h"
#include "lisp/stopsignals.h"
#include "toolkit/dialogservice.h"

#include <QDialog>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <exception>

const char* const WoxUsage =
    "Usage: wox [FILE...]                                     the editor, with FILEs open\n"
    "       wox --batch [--timeout SECONDS] SCRIPT [FILE...]  run SCRIPT without a window\n"
    "       wox --help                                        show this help\n"
    "\n"
    "A batch run starts as the editor does (autoload.lsp of the current folder), opens the FILEs,\n"
    "runs SCRIPT and ends. Console lines go to standard output, message boxes to standard error;\n"
    "questions are answered No or Cancel, file dialogs and prompts cancelled, and every other\n"
    "dialog is closed as cancelled. --timeout stops the script after that many seconds\n"
    "(fractions allowed), as SIGINT (Ctrl+C) and SIGTERM do.\n"
    "Exit status: 0 the script gave a value, 1 it did not, 2 wrong arguments, 3 an error ended\n"
    "the run (out of memory, an unexpected exception), 124 --timeout stopped it, 130 SIGINT,\n"
    "143 SIGTERM.\n";

void BatchFail(const char* message) {
  std::fflush(stdout);
  std::fprintf(stderr, "wox: %s\n", message);
  std::fflush(stderr);
  std::_Exit(3);
}

namespace {
// Nobody can answer a modal dialog in a batch run: each one is closed as cancelled as soon as it
// shows, and its title goes to standard error.
class ModalCloser : public QObject {
protected:
  bool eventFilter(QObject* obj, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dlg = qobject_cast<QDialog*>(obj); dlg && dlg->isModal()) {
        const QByteArray title = dlg->windowTitle().toUtf8();
        std::fprintf(stderr, "Dialog \"%s\" byl zavřen: v dávkovém běhu na něj nikdo neodpoví.\n", title.constData());
        std::fflush(stderr);
        QMetaObject::invokeMethod(dlg, &QDialog::reject, Qt::QueuedConnection);
      }
    return false;
  }
};

// A stopped evaluation ends the whole run at once: nothing after it (further hooks, the script)
// may run, and the exit status tells what stopped it. So does one that ran out of memory.
void EndStoppedRun(bool stopped) {
  TScriptRunMonitor::End(stopped);
  if (LISP_RanOutOfMemory()) BatchFail(TApplication::OutOfMemoryMessage().toUtf8().constData());
  if (!LISP_StopCause()) return;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(LISP_StopStatus());
}
}  // namespace

int RunBatch(int argc, char* argv[]) {
  // Saves killed in the last run are undone first; console lines go to standard output.
  for (const std::string& line : LISP_FinishInterruptedSaves(false)) std::printf("%s\n", line.c_str());
  // Nothing is shown: the offscreen platform stands in for the screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  QStringList args = app.arguments().mid(2);
  double timeout = 0;
  if (!args.isEmpty() && args.first() == QLatin1String("--timeout")) {
    if (args.size() < 2 || !LISP_ParseTimeout(args[1].toUtf8().constData(), &timeout)) {
      std::fprintf(stderr, "wox: --timeout needs a positive number of seconds\n\n%s", WoxUsage);
      return 2;
    }
    args = args.mid(2);
  }
  if (args.isEmpty()) {
    std::fputs(WoxUsage, stderr);
    return 2;
  }
  const QString script = args.takeFirst();

  BatchDialogService dialogs;
  DialogServiceScope scope(&dialogs);
  ModalCloser closer;
  app.installEventFilter(&closer);
  TfrmMain::BatchMode = true;
  // The signals and the time limit only set the interpreter's stop flag.
  LISP_RunHooks hooks{TScriptRunMonitor::Begin, nullptr, EndStoppedRun};
  LISP_SetRunHooks(&hooks);
  LISP_StopOnSignals();
  if (timeout > 0) LISP_StopAfter(timeout);

  TfrmMain* main = TApplication::CreateMainWindow(args);
  if (!main) return LISP_StopCause() ? LISP_StopStatus() : 1;
  main->show();
  int status = 1;
  QObject::connect(main, &TfrmMain::commandLineFilesOpened, &app, [&] {
    status = main->RunScriptFile(script) ? 0 : 1;
    QCoreApplication::exit(status);
  });
  app.exec();
  // Modified windows are discarded: no close questions in a batch run.
  delete main;
  LISP_SetRunHooks(nullptr);
  TfrmMain::BatchMode = false;
  if (LISP_StopCause()) return LISP_StopStatus();
  return status;
}
