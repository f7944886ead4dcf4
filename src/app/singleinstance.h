// SPDX-License-Identifier: GPL-3.0-or-later
// One editor per user and display: a second wox hands its files to the running one over a local
// socket in a folder only the user may enter, and ends.
#pragma once

#include "app/commandline.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class TfrmMain;

// The socket of this user's editor on this display: $XDG_RUNTIME_DIR/wox/, else a private folder
// of the temporary folder. "" with `problem` set when there is no safe place for it: no folder
// only this user may enter, or something other than this user's socket stands at the path.
QString InstanceSocketPath(QString* problem);

enum class THandOver {
  Done,        // the running editor took the files
  NoInstance,  // none runs (or one crashed and left its socket): this one is the editor
  NoAnswer,    // one runs but did not answer in time (busy with a long script)
};

// Hands the files (names made absolute) to the editor listening at `socketPath`, waiting at most
// `waitMs` for it to take them. A copy of standard input is the running editor's to remove once
// it was handed over.
THandOver HandOverFiles(const QString& socketPath, const QList<TFileArgument>& files, int waitMs);

// The running editor's side: takes the files other wox processes hand over and opens them in the
// main window by the rules of the command line, the window brought to the front.
class TInstanceServer : public QObject {
 public:
  // Listens at the path, replacing a socket left by an editor that crashed; null (and one line on
  // standard error) when it cannot.
  static TInstanceServer* Listen(TfrmMain* main, const QString& socketPath);

 private:
  TInstanceServer(TfrmMain* main, QLocalServer* server);
  void Accept();
  void Read(QLocalSocket* socket);
  void Open(const QList<TFileArgument>& files);
  TfrmMain* main;
  QLocalServer* server;
};
