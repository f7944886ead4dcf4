// SPDX-License-Identifier: GPL-3.0-or-later
// The console line's history file.
#include "app/consolehistory.h"

#include "app/userfolders.h"
#include "base/savefile.h"
#include "lisp/interactive.h"

#include <QFile>
#include <QFileInfo>

namespace {
QByteArray Escaped(const QString& entry) {
  QByteArray out;
  for (char c : entry.toUtf8()) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

QString Unescaped(const QByteArray& line) {
  QByteArray out;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      out += next == 'n' ? '\n' : next;
    } else {
      out += c;
    }
  }
  return QString::fromUtf8(out);
}
}  // namespace

TConsoleHistory::TConsoleHistory(QString path) : path(std::move(path)) {}

QString TConsoleHistory::DefaultPath() { return UserDataFolder() + QStringLiteral("/console_history"); }

void TConsoleHistory::Load() {
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  entries.clear();
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) entries << Unescaped(line);
  if (entries.size() > LISP_HistorySize) entries.remove(0, entries.size() - LISP_HistorySize);
}

void TConsoleHistory::Add(const QString& typed) {
  const QString entry = QString::fromStdString(LISP_HistoryEntry(typed.toStdString()));
  if (entry.isEmpty()) return;
  entries << entry;
  if (entries.size() > LISP_HistorySize) entries.removeFirst();
  Save();
}

void TConsoleHistory::Save() const {
  if (path.isEmpty() || !MakePrivateUserFolder(QFileInfo(path).absolutePath())) return;
  QByteArray text;
  for (const QString& entry : entries) text += Escaped(entry) + '\n';
  // A history that cannot be kept is no reason to interrupt the user's work.
  base::SaveText(QFile::encodeName(path).toStdString(), text.toStdString());
}
