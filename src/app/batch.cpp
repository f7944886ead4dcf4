// Batch runs.
#include "app/batch.h"

#include "app/mainwindow.h"
#include "app/mainwindow_application.h"
#include "toolkit/dialogservice.h"

#include <cstdio>
#include <exception>

int RunBatch(int argc, char* argv[]) {
  // Nothing is shown: the offscreen platform stands in for the screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3 || args[1] != QLatin1String("--batch")) {
    std::fputs("usage: wox --batch SCRIPT [FILE...]\n", stderr);
    return 2;
  }
  const QString script = args[2];

  BatchDialogService dialogs;
  DialogServiceScope scope(&dialogs);
  TfrmMain::BatchMode = true;

  TfrmMain* main = TApplication::CreateMainWindow(args.mid(3));
  if (!main) return 1;
  main->show();
  int status = 1;
  QObject::connect(main, &TfrmMain::commandLineFilesOpened, &app, [&] {
    status = main->RunScriptFile(script) ? 0 : 1;
    QCoreApplication::exit(status);
  });
  app.exec();
  // Modified windows are discarded: no close questions in a batch run.
  delete main;
  TfrmMain::BatchMode = false;
  return status;
}
