// SPDX-License-Identifier: GPL-3.0-or-later
// The expressions entered on the console line, kept between runs by the rules of zavolisp's history.
#pragma once

#include <QString>
#include <QStringList>

// Oldest first, at most LISP_HistorySize entries; each entry is an expression's lines joined into
// one (LISP_HistoryEntry). The file holds one entry a line, a backslash and a line break inside
// an entry written as \\ and \n.
class TConsoleHistory {
 public:
  // `path` is the file; an empty one keeps the entries only for this run.
  explicit TConsoleHistory(QString path = {});
  // $XDG_DATA_HOME/wox/console_history (the data folder).
  static QString DefaultPath();

  const QStringList& Entries() const { return entries; }
  // Reads the file; the entries there replace those held. A missing file is an empty history.
  void Load();
  // Adds what was typed as one entry (nothing when the entry is empty) and writes the file, into a
  // private data folder only: one that cannot be made so is reported once and nothing is written.
  void Add(const QString& typed);

 private:
  void Save() const;
  QString path;
  QStringList entries;
};
