// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of wox: which arguments are options, which are files and where the caret goes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// One file of the command line and the place its caret goes to.
struct TFileArgument {
  QString name;                // "" for standard input
  bool standardInput = false;  // "-": the text read from standard input, in an unnamed window
  int line = 0;                // 1-based; 0 leaves the caret where opening put it
  int column = 0;              // 1-based; 0 for the start of the line

  bool operator==(const TFileArgument&) const = default;
};

enum class TCommandMode { Editor, Batch, Trust, Untrust, Help, Version };

// What the command line asks for. Options stand before the first file (for --batch: before
// SCRIPT), and "--" ends them: after the first file every argument is a file, so a file named
// "-style=x.txt" opens instead of changing the style. Among the files, +LINE[:COLUMN] gives the
// place in the file after it and NAME:LINE[:COLUMN] the place in NAME (a file whose whole name
// is that wins); "-" is standard input. The options Qt may take (-style, -platform ...) go to
// qtArgs; wox's own are parsed by QCommandLineParser.
struct TCommandLine {
  TCommandMode mode = TCommandMode::Editor;
  QString error;  // why the arguments are wrong ("" when they are right): exit status 2

  // argv[0] and the options Qt may take, then a null: what QApplication is given, so that it
  // never takes a file for an option.
  std::vector<char*> qtArgs;
  QList<TFileArgument> files;
  QStringList trustFiles;    // --trust, --untrust: every argument after it
  QString script;            // --batch
  double timeout = 0;        // --batch --timeout, seconds; 0 for none
  bool newInstance = false;  // --new-instance: never hand the files to a running editor
  bool startupTime = false;  // --startup-time: report the time to the first idle moment, then end
};

TCommandLine ParseCommandLine(int argc, char* argv[]);

// The file arguments after the options, by the rules above (+LINE only when `positions`: not
// after "--"); `error` is set when one is wrong.
QList<TFileArgument> ParseFileArguments(const QStringList& args, bool positions, QString* error);

// The version line and the licence, for --version.
extern const char* const WoxVersionText;
