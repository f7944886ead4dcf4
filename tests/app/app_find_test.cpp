// SPDX-License-Identifier: GPL-3.0-or-later
// Find tells the user what it found: nothing at all, or the end of the text with the offer to go
// on from the other end; F3 and Shift+F3 repeat the last search; Replace All counts; Ctrl+H.
#include "apptest.h"

#include "app/findreplace.h"
#include "toolkit/editcomponent.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <optional>

using FindTest = AppTest;

namespace {

const char kAtEnd[] = "Hledání došlo na konec textu. Pokračovat od začátku?";
const char kAtStart[] = "Hledání došlo na začátek textu. Pokračovat od konce?";

// The selection as "line:start-end" (1-based columns, end after the last character), "" for none.
QString Selection(TEditorForm* ed) {
  EditComponent* c = ed->Editor();
  int line = 0, from = 0, lineTo = 0, to = 0;
  c->getSelection(&line, &from, &lineTo, &to);
  if (line == lineTo && from == to) return QString();
  return QStringLiteral("%1:%2-%3").arg(line + 1).arg(from + 1).arg(to + 1);
}

}  // namespace

TEST_F(FindTest, FindNextSaysWhenNothingIsFoundAndOffersToWrapAtTheEnd) {
  struct Case {
    const char* name;
    const char* search;
    bool down;
    int caretX, caretY;
    std::optional<DlgAnswer> answer;  // to the question; none: no question is expected
    const char* question;
    const char* selection;  // afterwards
    const char* status;
  } cases[] = {
      {"a match ahead", "ab", true, 1, 1, std::nullopt, nullptr, "1:3-5", ""},
      {"no match at all", "zz", true, 1, 1, std::nullopt, nullptr, "", "Text nenalezen"},
      {"no match at all, up", "zz", false, 1, 3, std::nullopt, nullptr, "", "Text nenalezen"},
      {"past the last match, go on", "ab", true, 1, 3, DlgAnswer::Yes, kAtEnd, "1:3-5", ""},
      {"past the last match, stop", "ab", true, 1, 3, DlgAnswer::No, kAtEnd, "", ""},
      {"before the first match, go on up", "ab", false, 2, 1, DlgAnswer::Yes, kAtStart, "2:4-6", ""},
      {"before the first match, stop", "ab", false, 2, 1, DlgAnswer::No, kAtStart, "", ""},
  };
  Start();
  TEditorForm* ed = EditorWith("a.txt", "xxab\nxx ab\nnone\n");
  w->CmdEditFind();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.requests.clear();
    if (c.answer) dialogs.answers.push_back(*c.answer);
    ed->MoveCaret(c.caretX, c.caretY);
    w->FindDialog->SetFindText(c.search);
    w->FindDialog->SetDown(c.down);
    w->FindDialog->FindNext();
    EXPECT_EQ(dialogs.Messages(), c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList());
    EXPECT_EQ(Selection(ed), c.selection);
    EXPECT_EQ(w->statusBar()->currentMessage(), QString::fromUtf8(c.status));
    if (!*c.selection) {  // nothing found, or no going on: the caret stays
      EXPECT_EQ(ed->CaretX(), c.caretX);
      EXPECT_EQ(ed->CaretY(), c.caretY);
    }
  }
  EXPECT_EQ(dialogs.unanswered, 0);
}

// The wrap finds the match the caret stands in, and a match on the last line without a line end.
TEST_F(FindTest, WrappingCoversTheWholeText) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "one\ntail");
  w->FindDialog->SetFindText("tail");
  ed->MoveCaret(3, 2);  // inside the only match
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Yes};
  w->FindDialog->FindNext();
  EXPECT_EQ(Selection(ed), "2:1-5");
  w->FindDialog->SetDown(false);
  ed->MoveCaret(1, 1);
  w->FindDialog->FindNext();
  EXPECT_EQ(Selection(ed), "2:1-5");
  EXPECT_EQ(dialogs.Messages().size(), 2);
}

// F3 and Shift+F3 repeat the last search downwards and upwards with its dialog closed; before the
// first search F3 opens the Find dialog. The keys reach no text.
TEST_F(FindTest, F3AndShiftF3RepeatTheLastSearch) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "ab ab ab\n");
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  QTest::keyClick(ed->Editor(), Qt::Key_F3);
  EXPECT_TRUE(w->FindDialog->isVisible());
  EXPECT_EQ(Selection(ed), "");

  w->FindDialog->SetFindText("AB");  // without match case
  ed->MoveCaret(1, 1);
  w->FindDialog->FindNext();
  EXPECT_EQ(Selection(ed), "1:1-3");
  w->FindDialog->hide();
  w->FindDialog->SetFindText("other");  // typed but not searched for
  ed->Editor()->setFocus();
  QTest::keyClick(ed->Editor(), Qt::Key_F3);
  EXPECT_EQ(Selection(ed), "1:4-6");
  QTest::keyClick(ed->Editor(), Qt::Key_F3);
  EXPECT_EQ(Selection(ed), "1:7-9");
  QTest::keyClick(ed->Editor(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(ed), "1:4-6");
  EXPECT_EQ(ed->GetLine(0), "ab ab ab");
  EXPECT_FALSE(w->FindDialog->isVisible());
  EXPECT_EQ(w->mnuEditFindNext->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(w->mnuEditFindPrevious->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

TEST_F(FindTest, ReplaceAllSaysHowManyItReplaced) {
  const struct {
    const char* text;
    const char* status;
  } cases[] = {
      {"a\n", "Nahrazen 1 výskyt"},
      {"a a\na\n", "Nahrazeny 3 výskyty"},
      {"aaaaa\n", "Nahrazeno 5 výskytů"},
      {"b\n", "Text nenalezen"},
  };
  Start();
  for (const auto& c : cases) {
    TEditorForm* ed = EditorWith("a.txt", c.text);
    w->ReplaceDialog->SetFindText("a");
    w->ReplaceDialog->SetReplaceText("x");
    w->ReplaceDialog->ReplaceEverything();
    EXPECT_EQ(w->statusBar()->currentMessage(), QString::fromUtf8(c.status)) << c.text;
    EXPECT_FALSE(ed->GetLine(0).contains('a'));
    ed->SetModified(false);
    ed->SubWindow()->close();
    Flush();
  }
  EXPECT_TRUE(dialogs.requests.empty());  // no questions on the way
}

// Ctrl+H (as in Geany and Kate; the key table leaves it free) opens the Replace dialog, and its
// menu item shows it.
TEST_F(FindTest, CtrlHOpensReplace) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "one\n");
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  QTest::keyClick(ed->Editor(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(w->ReplaceDialog->isVisible());
  EXPECT_EQ(w->mnuEditReplace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
  EXPECT_EQ(ed->GetLine(0), "one");
}
