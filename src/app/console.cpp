// SPDX-License-Identifier: GPL-3.0-or-later
// Console panel: the lines every script error, trace and result ends up in, and what its input
// line sends.
#include "app/mainwindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <utility>

void TfrmMain::ConsoleAddLine(const QString& text) {
  if (!memConsole) return;
  if (consoleBatch > 0) {
    consolePending << text;
    return;
  }
  ConsoleAppend({text});
}

void TfrmMain::ConsoleAppend(const QStringList& lines) {
  // Appended by hand: appendPlainText drops an empty first line, which load and run relies on.
  // Many lines go in as one text: the view lays them out once instead of once per line.
  QTextDocument* doc = memConsole->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  if (consoleHasLines || !doc->isEmpty()) cursor.insertBlock();
  cursor.insertText(lines.join(QLatin1Char('\n')));
  consoleHasLines = true;
  memConsole->verticalScrollBar()->setValue(memConsole->verticalScrollBar()->maximum());
  if (consoleEcho || BatchMode) {
    for (const QString& text : lines) {
      QByteArray line = text.toUtf8();
      std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
  }
}

void TfrmMain::BeginConsoleBatch() { ++consoleBatch; }

void TfrmMain::EndConsoleBatch() {
  if (consoleBatch == 0 || --consoleBatch > 0 || consolePending.isEmpty() || !memConsole) return;
  ConsoleAppend(std::exchange(consolePending, {}));
}

void TfrmMain::ConsoleClear() {
  if (memConsole) memConsole->clear();
  consoleHasLines = false;
  consolePending.clear();
}

QStringList TfrmMain::ConsoleLines() const {
  if (!memConsole) return {};
  QStringList lines;
  const QTextDocument* doc = memConsole->document();
  // An empty document still has one (empty) block: it holds no line.
  if (!consoleHasLines && doc->isEmpty()) return consolePending;
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
  return lines + consolePending;
}

void TfrmMain::ConsoleEvaluate(const QString& text) {
  // The expression stands in the log above its messages and result, as typed.
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i)
    ConsoleAddLine((i == 0 ? QStringLiteral("> ") : QStringLiteral("  ")) + lines[i]);
  // Ended by a line break as each of the editor's lines is, so that a lone symbol or number reads.
  RunScriptText(text + QLatin1Char('\n'));
}
