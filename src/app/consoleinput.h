// SPDX-License-Identifier: GPL-3.0-or-later
// The console's input line: an expression typed over one or more lines, sent on with Enter once
// it is complete; Up and Down walk the history.
#pragma once

#include "app/consolehistory.h"

#include <QPlainTextEdit>

// Enter sends the text on when it is a complete expression and starts a new line while a list or
// string is still open; Shift+Enter always starts a new line, Ctrl+Enter always sends the text
// (the reader then says what is missing). Up on the first line brings back the previous entry of
// the history, Down on the last line the next one, and after the newest the text being typed.
// The line grows with its text, up to a few lines, and then scrolls.
class TConsoleInput : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int maxShownLines = 4;

  // The history is read from `historyPath` now and written there after each entry (an empty path
  // keeps it for this run only).
  explicit TConsoleInput(const QString& historyPath, QWidget* parent = nullptr);
  const TConsoleHistory& History() const { return history; }

 signals:
  // The text to evaluate; the line is empty again and the text is in the history.
  void entered(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Send();
  void Browse(int step);
  void FitHeight();

  TConsoleHistory history;
  int browsed = 0;  // the history entry shown; Entries().size() for the text being typed
  QString typed;    // the text being typed, kept while the history is shown
};
