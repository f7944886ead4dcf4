// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: the find and replace commands, their dialogs and what they tell the user; go to line.
#include "app/findreplace.h"
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"

#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <algorithm>

namespace {

const char kNotFound[] = "Text nenalezen";

// "Nahrazen 1 výskyt", "Nahrazeny 3 výskyty", "Nahrazeno 5 výskytů".
QString ReplacedMessage(long count) {
  if (count == 1) return QStringLiteral("Nahrazen 1 výskyt");
  if (count >= 2 && count <= 4) return QStringLiteral("Nahrazeny %1 výskyty").arg(count);
  return QStringLiteral("Nahrazeno %1 výskytů").arg(count);
}

}  // namespace

void TfrmMain::CmdEditFind() {
  if (!ActiveEditor()) return;
  FindDialog->Prefill(ActiveEditor()->GetSelectedText(), ActiveEditor()->WordAtCursor());
  FindDialog->show();
  FindDialog->raise();
  FindDialog->activateWindow();
  ActiveEditor()->ShowMatches(FindDialog->FindText(), FindDialog->Options());  // the text filled in is marked at once
}

void TfrmMain::CmdEditReplace() {
  if (!ActiveEditor()) return;
  ReplaceDialog->Prefill(ActiveEditor()->GetSelectedText(), ActiveEditor()->WordAtCursor());
  ReplaceDialog->show();
  ReplaceDialog->raise();
  ReplaceDialog->activateWindow();
  ActiveEditor()->ShowMatches(ReplaceDialog->FindText(),
                              ReplaceDialog->Options());  // the text filled in is marked at once
}

void TfrmMain::CmdEditFindNext() { FindAgain(false); }
void TfrmMain::CmdEditFindPrevious() { FindAgain(true); }

// F3 and Shift+F3 repeat the last search whether its dialog is open or not; before the first
// one there is nothing to repeat, so the Find dialog opens.
void TfrmMain::FindAgain(bool backward) {
  if (!ActiveEditor()) return;
  if (lastFindText.isEmpty()) {
    CmdEditFind();
    return;
  }
  FindAndTell(backward, this);
}

void TfrmMain::CmdDoFind(TfrmFind* sender) {
  if (!ActiveEditor() || !sender) return;
  lastFindText = sender->FindText();
  lastFindOptions = sender->Options();
  FindAndTell(lastFindOptions.backward, sender->isVisible() ? static_cast<QWidget*>(sender) : this);
}

// Selects the next match of the last search. When there is none before the end of the text (or
// its start, going back) but there is one elsewhere, the search goes on from the other end: with
// wrap-around at once, otherwise when the user says so; when the text holds none at all, the
// status bar says so. A pattern that does not compile, or a search that gives up, is reported.
void TfrmMain::FindAndTell(bool backward, QWidget* askOver) {
  QPointer<TEditorForm> ed = ActiveEditor();
  if (!ed || lastFindText.isEmpty()) return;
  statusBar()->clearMessage();
  TFindPattern pattern;
  if (!pattern.Compile(lastFindText, lastFindOptions)) {
    Dialogs().Error(askOver, pattern.Error());
    return;
  }
  ed->ShowMatches(lastFindText, lastFindOptions);
  auto gaveUp = [&](TFindStatus st) {
    if (st == TFindStatus::Limit) Dialogs().Error(askOver, QString::fromUtf8(kFindLimitMessage));
    return st == TFindStatus::Limit;
  };
  TFindStatus st = ed->FindPastSelection(pattern, backward);
  if (st == TFindStatus::Found || gaveUp(st) || !ed) return;
  if (!lastFindOptions.wrap) {
    st = ed->HasMatch(pattern);
    if (gaveUp(st)) return;
    if (st == TFindStatus::NotFound) {
      statusBar()->showMessage(QString::fromUtf8(kNotFound));
      return;
    }
    const QString question = backward ? QStringLiteral("Hledání došlo na začátek textu. Pokračovat od konce?")
                                      : QStringLiteral("Hledání došlo na konec textu. Pokračovat od začátku?");
    if (!Dialogs().YesNo(askOver, question) || !ed || ActiveEditor() != ed) return;
  }
  st = ed->FindFromEnd(pattern, backward);
  if (gaveUp(st)) return;
  if (st == TFindStatus::NotFound)
    statusBar()->showMessage(QString::fromUtf8(kNotFound));
  else if (lastFindOptions.wrap)
    statusBar()->showMessage(backward ? QStringLiteral("Hledání pokračovalo od konce textu")
                                      : QStringLiteral("Hledání pokračovalo od začátku textu"));
}

void TfrmMain::CmdDoReplace(TfrmFind* sender) {
  QPointer<TEditorForm> ed = ActiveEditor();
  if (!ed || !sender) return;
  const TFindOptions options = sender->Options();
  TFindPattern pattern;
  // Plain text replaces the selection by the text as it is, a regular expression a selection
  // that is a match by the replacement with its groups.
  const bool plain = !options.regex && !sender->ReplaceAll();
  if (!plain && (!pattern.Compile(sender->FindText(), options) || !pattern.CheckReplacement(sender->ReplaceText()))) {
    Dialogs().Error(sender->isVisible() ? static_cast<QWidget*>(sender) : this, pattern.Error());
    return;
  }
  if (!sender->ReplaceAll()) {
    if (ed->GetSelectedText().isEmpty()) return;
    if (plain)
      ed->ReplaceSelection(sender->ReplaceText());
    else if (!ed->ReplaceSelectedMatch(pattern, sender->ReplaceText()))
      ed->FindPastSelection(pattern, false);  // not a match: the next one is selected instead
    return;
  }
  lastFindText = sender->FindText();
  lastFindOptions = options;
  statusBar()->clearMessage();
  ed->MoveCaret(1, 1);
  long replaced = 0;
  if (ed->ReplaceAll(pattern, sender->ReplaceText(), replaced) == TFindStatus::Limit) {
    Dialogs().Error(sender->isVisible() ? static_cast<QWidget*>(sender) : this, QString::fromUtf8(kFindLimitMessage));
    return;
  }
  statusBar()->showMessage(replaced ? ReplacedMessage(replaced) : QString::fromUtf8(kNotFound));
}

// Go to line: "line" or "line:column", both 1-based. A line outside the text is refused with a
// message (the text stays where it was); a column past the line's end stands at its end.
void TfrmMain::CmdEditGotoLine() {
  QPointer<TEditorForm> ed = ActiveEditor();
  if (!ed) return;
  const int lines = std::max(1, ed->LineCount());
  QString answer = QString::number(ed->CaretY());
  if (!Dialogs().GetString(this, QStringLiteral("Přejít na řádek (1–%1), nebo řádek:sloupec:").arg(lines), answer) ||
      !ed || ActiveEditor() != ed)
    return;
  const QStringList parts = answer.trimmed().split(QLatin1Char(':'));
  bool lineOk = false, columnOk = true;
  const int line = parts.value(0).trimmed().toInt(&lineOk);
  const int column = parts.size() > 1 ? parts[1].trimmed().toInt(&columnOk) : 1;
  if (parts.size() > 2 || !lineOk || !columnOk || column < 1) {
    Dialogs().Error(this, QStringLiteral("„%1“ není číslo řádku ani řádek:sloupec.").arg(answer.trimmed()));
    return;
  }
  if (line < 1 || line > lines) {
    Dialogs().Error(this, QStringLiteral("Řádek %1 v textu není: text má řádky 1 až %2.").arg(line).arg(lines));
    return;
  }
  ed->GotoLine(line, column);
}
