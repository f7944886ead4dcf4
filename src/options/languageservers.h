// SPDX-License-Identifier: GPL-3.0-or-later
// languageservers.h — the language servers the editor may start, and the limits it gives them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct LISP_Object;

// One server: the program (looked up on PATH), its arguments and the languages it serves
// (language ids as the protocol names them: "c", "cpp", "python").
struct TLanguageServer {
  QString Name;
  QString Command;
  QStringList Arguments;
  QStringList Languages;
  bool Enabled = true;

  bool operator==(const TLanguageServer&) const = default;
};

struct TLanguageServers {
  static constexpr long long DefaultSizeLimit = 10LL * 1024 * 1024;
  static constexpr int DefaultTimeoutMs = 10000;

  std::vector<TLanguageServer> Servers = Defaults();
  long long SizeLimit = DefaultSizeLimit;  // bytes: a larger document is not sent
  int TimeoutMs = DefaultTimeoutMs;        // a request unanswered this long is given up

  // clangd for C and C++, pylsp for Python.
  static std::vector<TLanguageServer> Defaults();
  // (SIZE-LIMIT TIMEOUT-MS (NAME COMMAND (ARG ...) (LANGUAGE ...) ON) ...), owned by the caller.
  LISP_Object* GetList() const;
  // All or nothing: false for a list of another shape, the servers unchanged.
  bool SetList(LISP_Object* list);

  bool operator==(const TLanguageServers&) const = default;
};
