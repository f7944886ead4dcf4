// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of wox: the editor, a batch run of one script (wox --batch SCRIPT [FILE...]), or a
// change of the trust database (wox --trust FILE..., wox --untrust FILE...).
#include "app/batch.h"
#include "app/commandline.h"
#include "app/getstring.h"
#include "app/mainwindow.h"
#include "app/mainwindow_application.h"
#include "app/recovery.h"
#include "app/trustcommand.h"
#include "toolkit/savemessages.h"

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "--batch") == 0) return RunBatch(argc, argv);
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(WoxUsage, stdout);
    return 0;
  }
  if (argc > 1 && (std::strcmp(argv[1], "--trust") == 0 || std::strcmp(argv[1], "--untrust") == 0))
    return RunTrustCommand(argc, argv);

  // Qt takes its options only from before the first file.
  TEditorCommandLine args = SplitEditorCommandLine(argc, argv);
  int qtArgc = int(args.qtArgs.size()) - 1;
  TApplication app(qtArgc, args.qtArgs.data());
  // What Qt did not take is no option of Qt's either.
  if (const QStringList left = app.arguments().mid(1); !left.isEmpty()) {
    std::fprintf(stderr, "wox: unknown option '%s'\n\n%s", left.first().toLocal8Bit().constData(), WoxUsage);
    return 2;
  }
  // Saves killed in the last run are undone before anything reads the files they left.
  const std::vector<std::string> interrupted = FinishInterruptedSaves();
  // Real dialogs, with the prompt that remembers its last text.
  TAppDialogService dialogs;
  DialogServiceScope dialogScope(&dialogs);
  const QStringList files = args.files;

  // --startup-time: report how long start-up took to the first idle moment, then end (benchmarks).
  const bool timing = args.startupTime;

  TfrmMain* main = TApplication::CreateMainWindow(files);
  if (!main) return 1;
  main->show();
  if (!interrupted.empty()) {
    QString text;
    for (const std::string& line : interrupted) {
      main->ConsoleAddLine(QString::fromStdString(line));
      text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(line);
    }
    dialogs.Message(main, text, DlgIcon::Warning, DlgButtons::Ok);
  }
  // Crash recovery in interactive runs only: batch runs keep no recovery files and ask nothing.
  auto* recovery = new TRecovery(main);
  QObject::connect(main, &TfrmMain::commandLineFilesOpened, recovery, [recovery] { recovery->OfferRestore(); },
                   Qt::SingleShotConnection);
  if (timing)
    QObject::connect(main, &TfrmMain::commandLineFilesOpened, &app, [&app] {
      std::printf("%lld\n", static_cast<long long>(app.StartTimer().nsecsElapsed() / 1000));
      std::fflush(stdout);
      QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    });
  int rc = app.exec();
  delete main;
  return rc;
}
