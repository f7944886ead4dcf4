// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: the find and replace commands, their dialogs and what they tell the user.
#include "app/findreplace.h"
#include "app/mainwindow.h"

#include "editor/editorbulk.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QPointer>
#include <QStatusBar>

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
}

void TfrmMain::CmdEditReplace() {
  if (!ActiveEditor()) return;
  ReplaceDialog->Prefill(ActiveEditor()->GetSelectedText(), ActiveEditor()->WordAtCursor());
  ReplaceDialog->show();
  ReplaceDialog->raise();
  ReplaceDialog->activateWindow();
}

void TfrmMain::CmdEditFindNext() { FindAgain(true); }
void TfrmMain::CmdEditFindPrevious() { FindAgain(false); }

// F3 and Shift+F3 repeat the last search whether its dialog is open or not; before the first
// one there is nothing to repeat, so the Find dialog opens.
void TfrmMain::FindAgain(bool down) {
  if (!ActiveEditor()) return;
  if (lastFindText.isEmpty()) {
    CmdEditFind();
    return;
  }
  FindAndTell(down, this);
}

void TfrmMain::CmdDoFind(TfrmFind* sender) {
  if (!ActiveEditor() || !sender) return;
  lastFindText = sender->FindText();
  lastFindMatchCase = sender->MatchCase();
  FindAndTell(sender->Down(), sender->isVisible() ? static_cast<QWidget*>(sender) : this);
}

// Selects the next match of the last search. When there is none before the end of the text (or
// its start, searching up) but there is one elsewhere, the user is asked whether to go on from
// the other end; when the text holds none at all, the status bar says so.
void TfrmMain::FindAndTell(bool down, QWidget* askOver) {
  QPointer<TEditorForm> ed = ActiveEditor();
  if (!ed || lastFindText.isEmpty()) return;
  statusBar()->clearMessage();
  if (ed->FindPastSelection(lastFindText, down, lastFindMatchCase)) return;
  if (!ed->HasMatch(lastFindText, lastFindMatchCase)) {
    statusBar()->showMessage(QString::fromUtf8(kNotFound));
    return;
  }
  const QString question = down ? QStringLiteral("Hledání došlo na konec textu. Pokračovat od začátku?")
                                : QStringLiteral("Hledání došlo na začátek textu. Pokračovat od konce?");
  if (!Dialogs().YesNo(askOver, question) || !ed || ActiveEditor() != ed) return;
  ed->FindFromEnd(lastFindText, down, lastFindMatchCase);
}

void TfrmMain::CmdDoReplace(TfrmFind* sender) {
  QPointer<TEditorForm> ed = ActiveEditor();
  if (!ed || !sender) return;
  if (!sender->ReplaceAll()) {
    if (!ed->GetSelectedText().isEmpty()) ed->ReplaceSelection(sender->ReplaceText());
    return;
  }
  lastFindText = sender->FindText();
  lastFindMatchCase = sender->MatchCase();
  long replaced = 0;
  {
    // All the replacements are one undo step; a stop ends the loop.
    EditGroup group(ed->Editor());
    const unsigned stops = LISP_StopCount();
    ed->MoveCaret(1, 1);
    sender->SetDown(true);
    // Each replacement leaves the caret after the inserted text, so the next search starts there
    // and a replacement that contains the searched text is not found again. A command hook may
    // still move the caret or stretch the selection: only a selection that is the searched text
    // and lies after the last replacement is replaced, so the loop ends and nothing else is lost
    // or replaced twice.
    const QString text = sender->FindText();
    const QString by = sender->ReplaceText();
    const bool matchCase = sender->MatchCase();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    long done = 0;       // where the last replacement ended, as a position in the document
    TBulkEdit bulk(ed);  // no painting, scrolling or X selection claims until the loop ends
    for (;;) {
      bulk.Step();
      ed->Find(text, true, matchCase);
      if (!ed || ActiveEditor() != ed || LISP_StopCount() != stops || LISP_CheckInterrupt()) break;
      const QString found = ed->GetSelectedText();
      if (found.isEmpty()) break;
      EditComponent* c = ed->Editor();
      const long start = c->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
      if (start < done || found.compare(text, cs) != 0) break;
      ed->ReplaceSelection(by);
      done = start + by.toUtf8().size();
      ++replaced;
    }
  }
  statusBar()->showMessage(replaced ? ReplacedMessage(replaced) : QString::fromUtf8(kNotFound));
}
