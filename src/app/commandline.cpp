// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of wox: splitting options from files.
#include "app/commandline.h"

#include "lisp/stopsignals.h"

#include <QFile>
#include <cstring>

namespace {

// Qt's options that take the next argument as their value (unless written as -option=value).
// Qt accepts each with one dash or two.
bool TakesValue(const char* arg) {
  static const char* const names[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                      "qwindowicon", "icon", "session", "style", "stylesheet",
                                      "display", "name"};
  const char* name = arg + (std::strncmp(arg, "--", 2) == 0 ? 2 : 1);
  if (std::strchr(name, '=')) return false;
  for (const char* n : names)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

bool IsOption(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

}  // namespace

TEditorCommandLine SplitEditorCommandLine(int argc, char* argv[]) {
  TEditorCommandLine out;
  out.qtArgs.push_back(argv[0]);
  int i = 1;
  for (; i < argc && IsOption(argv[i]); ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "--startup-time") == 0) {
      out.startupTime = true;
      continue;
    }
    out.qtArgs.push_back(argv[i]);
    if (TakesValue(argv[i]) && i + 1 < argc) out.qtArgs.push_back(argv[++i]);
  }
  for (; i < argc; ++i) out.files << QFile::decodeName(argv[i]);
  out.qtArgs.push_back(nullptr);
  return out;
}

TBatchCommandLine SplitBatchCommandLine(int argc, char* argv[]) {
  TBatchCommandLine out;
  int i = 2;  // after "wox --batch"
  for (; i < argc && IsOption(argv[i]); ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "--timeout") == 0) {
      if (i + 1 >= argc || !LISP_ParseTimeout(argv[i + 1], &out.timeout)) {
        out.error = QStringLiteral("--timeout needs a positive number of seconds");
        return out;
      }
      ++i;
      continue;
    }
    out.error = QStringLiteral("unknown option '%1'").arg(QFile::decodeName(argv[i]));
    return out;
  }
  if (i >= argc) {
    out.error = QStringLiteral("SCRIPT is missing");
    return out;
  }
  out.script = QFile::decodeName(argv[i]);
  for (++i; i < argc; ++i) out.files << QFile::decodeName(argv[i]);
  return out;
}
