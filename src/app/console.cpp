// Console panel: the lines every script error, trace and result ends up in.
#include "app/mainwindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <cstdio>

void TfrmMain::ConsoleAddLine(const QString& text) {
  if (!memConsole) return;
  memConsole->appendPlainText(text);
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
}

QStringList TfrmMain::ConsoleLines() const {
  if (!memConsole) return {};
  QStringList lines;
  const QTextDocument* doc = memConsole->document();
  // An empty document still has one (empty) block: it holds no line.
  if (doc->blockCount() == 1 && doc->firstBlock().text().isEmpty()) return {};
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
  return lines;
}
