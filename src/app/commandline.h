// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of wox: which arguments are options and which are files.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The editor's arguments. Options may stand only before the first file, and "--" ends them: after
// the first file (or "--") every argument is a file, so a file named "-style=x.txt" opens instead
// of changing the style. The options before that are Qt's own (-style, -platform ...) and wox's
// --startup-time.
struct TEditorCommandLine {
  // argv[0] and the options Qt may take, then a null: what QApplication is given, so that it
  // never takes a file for an option.
  std::vector<char*> qtArgs;
  QStringList files;
  bool startupTime = false;  // --startup-time: report the time to the first idle moment, then end
};

TEditorCommandLine SplitEditorCommandLine(int argc, char* argv[]);

// The arguments of wox --batch after "--batch": [--timeout SECONDS] [--] SCRIPT [FILE...]. Every
// argument after SCRIPT is a file.
struct TBatchCommandLine {
  double timeout = 0;  // seconds; 0 for none
  QString script;
  QStringList files;
  QString error;  // why the arguments are wrong; "" when they are right
};

TBatchCommandLine SplitBatchCommandLine(int argc, char* argv[]);
