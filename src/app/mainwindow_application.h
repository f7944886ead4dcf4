// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: title, icon, and the general error box for exceptions that escape a command.
#pragma once

#include "app/commandline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>

class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);

  // An exception escaping an event handler ends up here: it is shown in an error box and the event
  // loop goes on.
  bool notify(QObject* receiver, QEvent* event) override;

  // Started when the application object was made.
  const QElapsedTimer& StartTimer() const { return startTimer; }

  // The program's icon: the desktop's "wox" icon, else the built-in SVG, else a drawn one.
  static QIcon ProgramIcon();

  // Shows the message of an escaped exception in an error box (through the dialog service); in a
  // batch run writes it to standard error and ends the run with status 3.
  static void ShowError(const QString& message);
  // What the user is told when memory ran out in the middle of a command.
  static QString OutOfMemoryMessage();

  // Builds the main window for these command-line files; on failure (no usable font, no
  // interpreter) shows why and gives null.
  static class TfrmMain* CreateMainWindow(const QList<TFileArgument>& files);

private:
  QElapsedTimer startTimer;
};
