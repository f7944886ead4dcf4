// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of wox: the editor, a batch run of one script (wox --batch SCRIPT [FILE...]), a
// change of the trust database (wox --trust FILE..., wox --untrust FILE...), --help, --version.
#include "app/batch.h"
#include "app/commandline.h"
#include "app/getstring.h"
#include "app/mainwindow.h"
#include "app/mainwindow_application.h"
#include "app/recovery.h"
#include "app/singleinstance.h"
#include "app/standardinput.h"
#include "app/trustcommand.h"
#include "toolkit/savemessages.h"

#include <QFile>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {
int WrongArguments(const QString& error) {
  std::fprintf(stderr, "wox: %s\n\n%s", error.toLocal8Bit().constData(), WoxUsage);
  return 2;
}
}  // namespace

int main(int argc, char* argv[]) {
  TCommandLine args = ParseCommandLine(argc, argv);
  if (!args.error.isEmpty()) return WrongArguments(args.error);
  switch (args.mode) {
    case TCommandMode::Help:
      std::fputs(WoxUsage, stdout);
      return 0;
    case TCommandMode::Version:
      std::fputs(WoxVersionText, stdout);
      return 0;
    case TCommandMode::Trust:
    case TCommandMode::Untrust:
      return RunTrustCommand(args.mode == TCommandMode::Trust, args.trustFiles);
    case TCommandMode::Batch:
    case TCommandMode::Editor:
      break;
  }
  // "-": standard input is read to its end before anything else, into a copy the window reads.
  for (TFileArgument& file : args.files)
    if (file.standardInput) {
      QString error;
      file.name = CopyStandardInput(&error);
      if (file.name.isEmpty()) {
        std::fprintf(stderr, "wox: %s\n", error.toLocal8Bit().constData());
        return 1;
      }
    }
  if (args.mode == TCommandMode::Batch) return RunBatch(args, argv[0]);

  // One editor per user and display: a running one takes the files. Timed start-ups (benchmarks)
  // and --new-instance start their own and take none.
  QString socketPath;
  if (!args.newInstance && !args.startupTime) {
    QString problem;
    socketPath = InstanceSocketPath(&problem);
    if (!problem.isEmpty())
      std::fprintf(stderr, "wox: %s; this editor runs on its own\n", problem.toLocal8Bit().constData());
    const THandOver handed = socketPath.isEmpty() ? THandOver::NoInstance : HandOverFiles(socketPath, args.files, 4000);
    if (handed == THandOver::Done) return 0;
    if (handed == THandOver::NoAnswer) {
      std::fprintf(stderr,
                   "wox: the running Wox does not answer (busy with a script?); the files were not "
                   "opened. wox --new-instance starts another one.\n");
      for (const TFileArgument& file : args.files)
        if (file.standardInput) QFile::remove(file.name);
      return 1;
    }
  }

  int qtArgc = int(args.qtArgs.size()) - 1;
  TApplication app(qtArgc, args.qtArgs.data());
  // What Qt did not take is no option of Qt's either.
  if (const QStringList left = app.arguments().mid(1); !left.isEmpty())
    return WrongArguments(QStringLiteral("unknown option '%1'").arg(left.first()));
  // Saves killed in the last run are undone before anything reads the files they left.
  const std::vector<std::string> interrupted = FinishInterruptedSaves();
  // Real dialogs, with the prompt that remembers its last text.
  TAppDialogService dialogs;
  DialogServiceScope dialogScope(&dialogs);

  // --startup-time: report how long start-up took to the first idle moment, then end (benchmarks).
  const bool timing = args.startupTime;

  TfrmMain* main = TApplication::CreateMainWindow(args.files);
  if (!main) return 1;
  main->show();
  if (!socketPath.isEmpty()) TInstanceServer::Listen(main, socketPath);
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
  QObject::connect(
      main, &TfrmMain::commandLineFilesOpened, recovery, [recovery] { recovery->OfferRestore(); },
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
