// SPDX-License-Identifier: GPL-3.0-or-later
// Batch runs.
#include "app/batch.h"

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/mainwindow_application.h"
#include "app/scriptrun.h"
#include "lisp/lisp.h"
#include "lisp/stopsignals.h"
#include "toolkit/dialogservice.h"
#include "toolkit/savemessages.h"

#include <QDialog>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <exception>

const char* const WoxUsage =
    "Usage: wox [OPTION...] [--] [[+LINE[:COLUMN]] FILE...]          the editor, with FILEs open\n"
    "       wox --batch [--timeout SECONDS] [--] SCRIPT [FILE...]   run SCRIPT without a window\n"
    "       wox --trust FILE...                                     let the code of FILEs run\n"
    "       wox --untrust FILE...                                   take that back\n"
    "       wox --help                                              show this help\n"
    "       wox --version                                           show the version and licence\n"
    "\n"
    "Options:\n"
    "  --line N          put the caret on line N of the first FILE\n"
    "  --new-instance    start an editor of its own, even when one runs already\n"
    "  QT-OPTION         Qt's own, such as -style NAME or -platform NAME\n"
    "\n"
    "Every argument after the first FILE, and after SCRIPT, is a file, even one that looks like an\n"
    "option; -- ends the options. +LINE[:COLUMN] puts the caret there in the FILE after it, as\n"
    "FILE:LINE[:COLUMN] does (a file whose whole name that is wins). - is standard input, read\n"
    "into an untitled window. A FILE that is not there yet opens as a new document, saved there\n"
    "by the first save (a batch run reports it instead).\n"
    "\n"
    "While an editor runs for this user and display, wox FILE... hands its FILEs to it and ends\n"
    "(status 0; 1 when it does not answer); --new-instance and --batch never do.\n"
    "\n"
    "Start-up runs the user's own $XDG_CONFIG_HOME/wox/autoload.lsp, then autoload.lsp of the\n"
    "current folder, but that one only when trusted, as the on-load and on-save code of a project\n"
    "file. The editor asks about code it does not trust; a batch run does not run it. --trust\n"
    "records trust for the FILEs as they are now (for a project file: its on-load and on-save),\n"
    "--untrust removes it; a file that changes is untrusted again. A file owned by another user\n"
    "(other than root) or writable by group or others never runs.\n"
    "\n"
    "A batch run starts as the editor does, opens the FILEs, runs SCRIPT and ends. Console lines\n"
    "go to standard output, message boxes to standard error; questions are answered No or Cancel,\n"
    "file dialogs and prompts cancelled, and every other dialog is closed as cancelled. --timeout\n"
    "stops the script after that many seconds (fractions allowed), as SIGINT (Ctrl+C) and SIGTERM\n"
    "do.\n"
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

int RunBatch(const TCommandLine& args, char* argv0) {
  // Saves killed in the last run are undone first; console lines go to standard output.
  for (const std::string& line : FinishInterruptedSaves()) std::printf("%s\n", line.c_str());
  // Nothing is shown: the offscreen platform stands in for the screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees only the program's name: every argument after SCRIPT is a file, "-style=x" too.
  int qtArgc = 1;
  char* qtArgv[] = {argv0, nullptr};
  TApplication app(qtArgc, qtArgv);
  const QString script = args.script;
  const double timeout = args.timeout;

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

  TfrmMain* main = TApplication::CreateMainWindow(args.files);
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
