// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of wox: options, files and the places in them.
#include "app/commandline.h"

#include "lisp/stopsignals.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <climits>
#include <cstring>

const char* const WoxVersionText =
    "Wox " WOX_VERSION "\n"
    "Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later)\n"
    "<https://www.gnu.org/licenses/gpl-3.0.html>\n"
    "This is free software: you may change and pass it on. There is NO WARRANTY, to the extent\n"
    "permitted by law.\n";

namespace {

// Qt's own options (QGuiApplication, QApplication, the xcb platform). Qt accepts each with one
// dash or two.
const char* const QtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry",   "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "session", "style",           "stylesheet", "display",
    "name"};
// -qmljsdebugger takes its value only after "=".
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "nograb",       "dograb",
                                     "sync",    "testability", "qmljsdebugger"};

// wox's options that take the next argument as their value.
const char* const WoxValueOptions[] = {"timeout", "line"};

// The option's name without its dashes and without "=value".
QString OptionName(const QString& arg) {
  QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
  return name.left(name.indexOf(QLatin1Char('=')));
}

template <size_t N>
bool OneOf(const QString& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

bool IsOption(const QString& arg) { return arg.size() > 1 && arg[0] == QLatin1Char('-'); }

bool TakesValue(const QString& arg) {
  if (arg.contains(QLatin1Char('='))) return false;
  const QString name = OptionName(arg);
  return OneOf(name, QtValueOptions) || OneOf(name, WoxValueOptions);
}

// A line or column number: digits only, from 1; one too large for an int means "the end".
bool PlaceNumber(const QString& digits, int* out) {
  static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
  if (!number.match(digits).hasMatch()) return false;
  bool ok = false;
  const int n = digits.toInt(&ok);
  if (!ok) {
    *out = INT_MAX;
    return true;
  }
  *out = n;
  return n >= 1;
}

bool FileThere(const QString& name) { return QFileInfo::exists(name); }

// NAME:LINE[:COLUMN] (a colon after them allowed, as compilers and grep write it). A file whose
// whole name is the argument wins, then the reading whose NAME is there, LINE:COLUMN first; when
// no NAME is there, the first reading that parses. A trailing colon alone is dropped only when
// the name without it is a file.
TFileArgument NamedFile(const QString& arg, QString* error) {
  TFileArgument file{arg};
  if (FileThere(arg)) return file;
  static const QRegularExpression withColumn(QStringLiteral("^(.+):([^:]+):([^:]+):?$"));
  static const QRegularExpression lineOnly(QStringLiteral("^(.+):([^:]+):?$"));
  static const QRegularExpression digits(QStringLiteral("^[-+]?[0-9]+$"));
  struct Reading {
    QString name, line, column;
  };
  QList<Reading> readings;
  if (auto m = withColumn.match(arg);
      m.hasMatch() && digits.match(m.captured(2)).hasMatch() && digits.match(m.captured(3)).hasMatch())
    readings.append({m.captured(1), m.captured(2), m.captured(3)});
  if (auto m = lineOnly.match(arg); m.hasMatch() && digits.match(m.captured(2)).hasMatch())
    readings.append({m.captured(1), m.captured(2), QString()});
  if (readings.isEmpty()) {
    if (arg.endsWith(QLatin1Char(':')) && FileThere(arg.chopped(1))) file.name = arg.chopped(1);
    return file;
  }
  Reading chosen = readings.first();
  for (const Reading& r : readings)
    if (FileThere(r.name)) {
      chosen = r;
      break;
    }
  file.name = chosen.name;
  if (!PlaceNumber(chosen.line, &file.line) || (!chosen.column.isEmpty() && !PlaceNumber(chosen.column, &file.column)))
    *error = QStringLiteral("'%1': line and column are numbers from 1").arg(arg);
  return file;
}

}  // namespace

QList<TFileArgument> ParseFileArguments(const QStringList& args, bool positions, QString* error) {
  QList<TFileArgument> files;
  QString place;  // a +LINE[:COLUMN] waiting for its file
  int line = 0, column = 0;
  for (const QString& arg : args) {
    if (positions && arg.startsWith(QLatin1Char('+'))) {
      const QStringList parts = arg.mid(1).split(QLatin1Char(':'));
      if (arg.size() == 1) {
        *error = QStringLiteral("'+' needs a line number: +LINE or +LINE:COLUMN");
        return {};
      }
      column = 0;
      if (parts.size() > 2 || !PlaceNumber(parts[0], &line) || (parts.size() == 2 && !PlaceNumber(parts[1], &column))) {
        *error = QStringLiteral("'%1': line and column are numbers from 1 (+LINE or +LINE:COLUMN)").arg(arg);
        return {};
      }
      place = arg;
      continue;
    }
    TFileArgument file;
    if (arg == QLatin1String("-")) {
      // Standard input has one text to give.
      for (const TFileArgument& f : files)
        if (f.standardInput) {
          *error = QStringLiteral("'-' (standard input) may stand only once");
          return {};
        }
      file.standardInput = true;
    } else
      file = NamedFile(arg, error);
    if (!error->isEmpty()) return {};
    // A place of the file's own name is nearer to it than a +LINE before it.
    if (!place.isEmpty() && file.line == 0) {
      file.line = line;
      file.column = column;
    }
    place.clear();
    files << file;
  }
  if (!place.isEmpty()) {
    *error = QStringLiteral("'%1' is not followed by a FILE").arg(place);
    return {};
  }
  return files;
}

TCommandLine ParseCommandLine(int argc, char* argv[]) {
  TCommandLine out;
  out.qtArgs.push_back(argv[0]);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);

  // The options: everything before the first argument that is none, or before "--". After
  // --trust and --untrust every argument is a file.
  QStringList options{QFile::decodeName(argv[0])};
  QString firstQtOption;  // a batch run shows nothing: Qt's options are none of its own
  qsizetype i = 0;
  bool dashDash = false;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--")) {
      dashDash = true;
      ++i;
      break;
    }
    const QString name = OptionName(arg);
    const bool qt = OneOf(name, QtValueOptions) || OneOf(name, QtFlagOptions);
    options << arg;
    if (qt) out.qtArgs.push_back(argv[i + 1]);
    if (qt && firstQtOption.isEmpty()) firstQtOption = arg;
    if (name == QLatin1String("trust") || name == QLatin1String("untrust")) {
      ++i;
      break;
    }
    if (TakesValue(arg) && i + 1 >= args.size()) {
      out.error = QStringLiteral("%1 needs a value").arg(arg);
      return out;
    }
    if (TakesValue(arg)) {
      options << args[++i];
      if (qt) out.qtArgs.push_back(argv[i + 1]);
    }
  }
  out.qtArgs.push_back(nullptr);
  const QStringList rest = args.mid(i);

  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help", "?"}), version(QStringList{"v", "V", "version"}),
      batch("batch"), trust("trust"), untrust("untrust"), newInstance("new-instance"), startupTime("startup-time"),
      timeout("timeout", {}, "SECONDS"), line("line", {}, "N");
  parser.addOptions({help, version, batch, trust, untrust, newInstance, startupTime, timeout, line});
  for (const char* name : QtValueOptions) parser.addOption(QCommandLineOption(name, {}, "VALUE"));
  for (const char* name : QtFlagOptions) parser.addOption(QCommandLineOption(name));
  if (!parser.parse(options)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
      out.error = parser.errorText();
    else
      for (const QString& arg : options.mid(1))
        if (IsOption(arg) && OptionName(arg) == unknown.first()) {
          out.error = QStringLiteral("unknown option '%1'").arg(arg);
          break;
        }
    if (out.error.isEmpty()) out.error = parser.errorText();
    return out;
  }

  int modes = 0;
  for (auto [option, mode] : {std::pair{&help, TCommandMode::Help},
                              {&version, TCommandMode::Version},
                              {&batch, TCommandMode::Batch},
                              {&trust, TCommandMode::Trust},
                              {&untrust, TCommandMode::Untrust}})
    if (parser.isSet(*option)) {
      out.mode = mode;
      ++modes;
    }
  if (modes > 1) {
    out.error = QStringLiteral("--help, --version, --batch, --trust and --untrust do not go together");
    return out;
  }
  if (out.mode == TCommandMode::Help || out.mode == TCommandMode::Version) return out;
  if (out.mode == TCommandMode::Trust || out.mode == TCommandMode::Untrust) {
    out.trustFiles = rest;
    if (rest.isEmpty())
      out.error = QStringLiteral("--%1 needs at least one FILE").arg(parser.isSet(trust) ? "trust" : "untrust");
    return out;
  }
  out.newInstance = parser.isSet(newInstance);
  out.startupTime = parser.isSet(startupTime);
  if (parser.isSet(timeout)) {
    if (out.mode != TCommandMode::Batch) {
      out.error = QStringLiteral("--timeout goes only with --batch");
      return out;
    }
    if (!LISP_ParseTimeout(parser.value(timeout).toLocal8Bit().constData(), &out.timeout)) {
      out.error = QStringLiteral("--timeout needs a positive number of seconds");
      return out;
    }
  }
  QStringList fileArgs = rest;
  if (out.mode == TCommandMode::Batch && !firstQtOption.isEmpty()) {
    out.error = QStringLiteral("unknown option '%1'").arg(firstQtOption);
    return out;
  }
  if (out.mode == TCommandMode::Batch) {
    if (rest.isEmpty()) {
      out.error = QStringLiteral("SCRIPT is missing");
      return out;
    }
    out.script = rest.first();
    fileArgs = rest.mid(1);
  }
  out.files = ParseFileArguments(fileArgs, !dashDash, &out.error);
  if (!out.error.isEmpty()) return out;
  if (parser.isSet(line)) {
    int n = 0;
    if (!PlaceNumber(parser.value(line), &n))
      out.error = QStringLiteral("--line needs a line number from 1");
    else if (out.files.isEmpty())
      out.error = QStringLiteral("--line needs a FILE to go to");
    else if (out.files.first().line == 0)
      out.files.first().line = n;
  }
  return out;
}
