// SPDX-License-Identifier: GPL-3.0-or-later
// The console's input line.
#include "app/consoleinput.h"

#include "lisp/interactive.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>

TConsoleInput::TConsoleInput(const QString& historyPath, QWidget* parent)
    : QPlainTextEdit(parent), history(historyPath) {
  history.Load();
  browsed = int(history.Entries().size());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(true);
  setPlaceholderText(QStringLiteral("Výraz k vyhodnocení (Enter), ↑ a ↓ procházejí historii"));
  connect(document(), &QTextDocument::blockCountChanged, this, &TConsoleInput::FitHeight);
  FitHeight();
}

void TConsoleInput::FitHeight() {
  const int lines = std::clamp(document()->blockCount(), 1, maxShownLines);
  const QMargins m = contentsMargins();
  const int frame = 2 * frameWidth();
  const int height =
      lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + frame + m.top() + m.bottom();
  setFixedHeight(height);
  setVerticalScrollBarPolicy(document()->blockCount() > maxShownLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TConsoleInput::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitHeight();  // the height is counted in lines
}

void TConsoleInput::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (mods == Qt::ShiftModifier) {
      textCursor().insertText(QStringLiteral("\n"));
      return;
    }
    const QString text = toPlainText();
    if (mods == Qt::ControlModifier || LISP_InputComplete((text + QLatin1Char('\n')).toUtf8().constData())) {
      if (!text.trimmed().isEmpty()) Send();
    } else {
      textCursor().insertText(QStringLiteral("\n"));
      ensureCursorVisible();
    }
    return;
  }
  if (mods == Qt::NoModifier && key == Qt::Key_Up && textCursor().blockNumber() == 0) {
    Browse(-1);
    return;
  }
  if (mods == Qt::NoModifier && key == Qt::Key_Down && textCursor().blockNumber() == document()->blockCount() - 1) {
    Browse(1);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TConsoleInput::Send() {
  const QString text = toPlainText();
  history.Add(text);
  browsed = int(history.Entries().size());
  typed.clear();
  clear();
  emit entered(text);
}

void TConsoleInput::Browse(int step) {
  const int newest = int(history.Entries().size());
  const int to = std::clamp(browsed + step, 0, newest);
  if (to == browsed) return;
  if (browsed == newest) typed = toPlainText();
  browsed = to;
  setPlainText(to == newest ? typed : history.Entries()[to]);
  moveCursor(QTextCursor::End);
}
