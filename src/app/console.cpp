// Console panel: the lines every script error, trace and result ends up in.
#include "app/mainwindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

void TfrmMain::ConsoleAddLine(const QString& text) {
  if (!memConsole) return;
  // Appended by hand: appendPlainText drops an empty first line, which load and run relies on.
  QTextDocument* doc = memConsole->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  if (consoleHasLines || !doc->isEmpty()) cursor.insertBlock();
  cursor.insertText(text);
  consoleHasLines = true;
  memConsole->verticalScrollBar()->setValue(memConsole->verticalScrollBar()->maximum());
  if (consoleEcho || BatchMode) {
    QByteArray line = text.toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

void TfrmMain::ConsoleClear() {
  if (memConsole) memConsole->clear();
  consoleHasLines = false;
}

QStringList TfrmMain::ConsoleLines() const {
  if (!memConsole) return {};
  QStringList lines;
  const QTextDocument* doc = memConsole->document();
  // An empty document still has one (empty) block: it holds no line.
  if (!consoleHasLines && doc->isEmpty()) return {};
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
  return lines;
}
