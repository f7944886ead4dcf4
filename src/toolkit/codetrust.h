// SPDX-License-Identifier: GPL-3.0-or-later
// Code that comes with files - the current folder's autoload.lsp, a project's "on-load" and
// "on-save" - and whether it may run: the rules, the question in the editor, the trust database.
//
// A file owned by another user than the user or root, or one that group or others may change,
// never runs. Otherwise the code runs when the trust database holds the file's canonical path
// with the digest of this very code; the editor asks about any other (run and trust, not this
// time, never), a batch run only says that it did not run it.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <QPointer>
#include <QString>
#include <functional>
#include <sys/types.h>

#include "toolkit/truststore.h"

class QWidget;



// Where a piece of code comes from and what it is.
struct TCodeOrigin {
  enum Kind { Script, Project };
  Kind kind = Script;
  QString name;          // the file as the user named it (messages)
  QByteArray canonical;  // the canonical path: what trust is pinned to
  QByteArray digest;     // SHA-256 (hex) of the code
  QString code;          // the code as the question shows it
  uid_t owner = 0;
  mode_t mode = 0;
};

// Canonical path, owner and mode of the file open on fd: the very file that was read, whatever
// the name leads to by now. False when the descriptor cannot be examined.
bool ReadCodeOrigin(int fd, TCodeOrigin& origin);
// The whole content of an open code file, the file then rewound so that the reader reads the same.
QByteArray ReadCodeContent(FILE* file);
// The canonical path of a name, for files that are not open: the name made absolute when it
// leads to nothing.
QByteArray CanonicalPath(const QString& name);

// Why the code of a file with this owner and mode never runs, as the end of a Czech sentence;
// "" when nothing stands against it.
QString CodeUnsafeReason(uid_t owner, mode_t mode);

class TCodeTrust {
public:
  // The rules in use, with the database in the user's data folder ($XDG_DATA_HOME/wox).
  static TCodeTrust& Current();

  // The main window while it lives: it is where questions are shown and console lines go, and
  // whether anyone can be asked (not in batch runs). Batch runs record nothing: they write nothing
  // into the user's folders.
  void Attach(QWidget* window, bool interactive, std::function<void(const QString&)> console);
  void Detach(QWidget* window);

  // The rules applied to the code: true when it may run now. Asks in the editor; every refusal
  // leaves one console line that names the file.
  bool MayRun(const TCodeOrigin& origin);
  // The code of a project file that this user's editor has just written: trusted for it.
  void RecordWritten(const QByteArray& canonical, const QByteArray& digest);
  // A console line (standard error while no window is attached).
  void Tell(const QString& line);

  // The database itself (wox --trust, wox --untrust, tests).
  TTrustStore& Store() { return store; }
  // Another folder for the database (tests); the user's data folder otherwise.
  void UseFolder(const QString& folder);

  // The answers of the question, in the order of its buttons.
  enum Answer { RunAndTrust, NotThisTime, Never };

private:
  TCodeTrust();
  bool StoreUsable();
  int Ask(const TCodeOrigin& origin, bool changed);

  TTrustStore store;
  QPointer<QObject> window;  // a QWidget; kept as QObject so that models need no widget header
  bool interactive = false;
  bool recordSaves = true;
  std::function<void(const QString&)> console;
  QString reportedProblem;  // a damaged database is reported once, not at every look-up
};
