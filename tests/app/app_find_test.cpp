// SPDX-License-Identifier: GPL-3.0-or-later
// Find tells the user what it found: nothing at all, or the end of the text with the offer to go
// on from the other end; F3 and Shift+F3 repeat the last search; Replace All counts; Ctrl+H.
#include "apptest.h"

#include "app/findreplace.h"
#include "toolkit/editcomponent.h"
#include "toolkit/matchhighlight.h"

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

// With wrap-around the search goes on from the other end without asking and says so; the other
// options reach the search from the dialog.
TEST_F(FindTest, WrapAroundAndTheOtherOptionsComeFromTheDialog) {
  const struct {
    const char* name;
    const char* search;
    TFindOptions options;
    int caretX, caretY;
    const char* selection;
    const char* status;
  } cases[] = {
      {"wrap at the end", "ab", {.wrap = true}, 1, 3, "1:3-5", "Hledání pokračovalo od začátku textu"},
      {"wrap at the start",
       "ab",
       {.backward = true, .wrap = true},
       2,
       1,
       "2:4-6",
       "Hledání pokračovalo od konce textu"},
      {"wrap, nothing at all", "zz", {.wrap = true}, 1, 1, "", "Text nenalezen"},
      {"whole words", "ab", {.word = true}, 1, 1, "2:4-6", ""},
      {"a regex", "x+ a", {.regex = true}, 1, 1, "2:1-5", ""},
      {"case", "AB", {.matchCase = true, .wrap = true}, 1, 1, "", "Text nenalezen"},
  };
  Start();
  TEditorForm* ed = EditorWith("a.txt", "xxab\nxx ab\nnone\n");
  w->CmdEditFind();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ed->MoveCaret(c.caretX, c.caretY);
    w->FindDialog->SetFindText(c.search);
    w->FindDialog->SetOptions(c.options);
    w->FindDialog->FindNext();
    EXPECT_EQ(Selection(ed), c.selection);
    EXPECT_EQ(w->statusBar()->currentMessage(), QString::fromUtf8(c.status));
  }
  EXPECT_TRUE(dialogs.requests.empty());  // no question on the way
  // F3 keeps the options of the last search.
  w->FindDialog->SetOptions({.regex = true});
  w->FindDialog->SetFindText("n.ne");
  ed->MoveCaret(1, 1);
  w->FindDialog->FindNext();
  w->FindDialog->SetOptions({});
  w->FindDialog->hide();
  ed->MoveCaret(1, 1);
  w->CmdEditFindNext();
  EXPECT_EQ(Selection(ed), "3:1-5");
}

// A pattern that does not compile, a replacement naming a missing group and a search that gives up
// each say so in a box over the dialog; nothing is selected or changed.
TEST_F(FindTest, BadPatternsAreReportedInABox) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", QByteArray(36, 'a') + "!\n");
  const struct {
    TfrmFind* dialog;
    const char* search;
    const char* by;
    const char* message;
  } cases[] = {
      {w->FindDialog, "a(", "", "Regulární výraz nelze použít: missing closing parenthesis (na pozici 2)."},
      {w->ReplaceDialog, "(a)", "$3", "Náhrada odkazuje na skupinu 3, ale regulární výraz má skupin jen 1."},
      {w->FindDialog, "(a+)+$", "", "Hledání vzdáno: regulární výraz se na tomto textu příliš větví."},
      {w->ReplaceDialog, "(a+)+$", "x", "Hledání vzdáno: regulární výraz se na tomto textu příliš větví."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    dialogs.requests.clear();
    dialogs.answers.push_back(DlgAnswer::Ok);
    c.dialog->SetFindText(c.search);
    c.dialog->SetReplaceText(c.by);
    c.dialog->SetOptions({.regex = true});
    if (c.dialog == w->FindDialog)
      c.dialog->FindNext();
    else
      c.dialog->ReplaceEverything();
    EXPECT_EQ(dialogs.Messages(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Selection(ed), "");
  }
  EXPECT_FALSE(ed->Modified());
}

// Replace in the dialog: a regular expression's selected match takes its groups; a selection that
// is no match is not replaced, the next match is selected instead.
TEST_F(FindTest, ReplaceTakesTheGroupsOfTheSelectedMatch) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "k=v x=y\n");
  w->ReplaceDialog->SetFindText("(\\w)=(\\w)");
  w->ReplaceDialog->SetReplaceText("$2=\\1");
  w->ReplaceDialog->SetOptions({.regex = true});
  ed->MoveCaret(1, 1);
  w->ReplaceDialog->FindNext();
  EXPECT_EQ(Selection(ed), "1:1-4");
  w->ReplaceDialog->ReplaceOne();
  EXPECT_EQ(ed->GetLine(0), "v=k x=y");
  ed->MoveCaret(1, 1);
  ed->Find("v=k ", true, true);  // a selection that is no match
  w->ReplaceDialog->ReplaceOne();
  EXPECT_EQ(ed->GetLine(0), "v=k x=y");
  EXPECT_EQ(Selection(ed), "1:5-8");
  w->ReplaceDialog->ReplaceEverything();
  EXPECT_EQ(ed->GetLine(0), "k=v y=x");
  EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Nahrazeny 2 výskyty"));
}

// Ctrl+G asks for a line or line:column with the line count in the question; a text that is no
// number or a line outside the text is refused with a message and the caret stays.
TEST_F(FindTest, GoToLineTakesLineOrLineAndColumn) {
  const struct {
    const char* answer;  // nullptr: Cancel
    int x, y;            // the caret afterwards
    const char* message;
  } cases[] = {
      {"2", 1, 2, nullptr},
      {" 3:2 ", 2, 3, nullptr},
      {"1:99", 4, 1, nullptr},  // a column past the end stands at the end
      {nullptr, 3, 2, nullptr},
      {"abc", 3, 2, "„abc“ není číslo řádku ani řádek:sloupec."},
      {"2:x", 3, 2, "„2:x“ není číslo řádku ani řádek:sloupec."},
      {"4", 3, 2, "Řádek 4 v textu není: text má řádky 1 až 3."},
      {"0", 3, 2, "Řádek 0 v textu není: text má řádky 1 až 3."},
  };
  Start();
  TEditorForm* ed = EditorWith("a.txt", "one\ntwo\nthree\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "Cancel");
    ed->MoveCaret(3, 2);
    dialogs.requests.clear();
    if (c.answer)
      dialogs.stringAnswers.push_back(QString::fromUtf8(c.answer));
    else
      dialogs.stringAnswers.push_back(std::nullopt);
    if (c.message) dialogs.answers.push_back(DlgAnswer::Ok);
    w->CmdEditGotoLine();
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests[0].text, QStringLiteral("Přejít na řádek (1–3), nebo řádek:sloupec:"));
    EXPECT_EQ(dialogs.Messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    EXPECT_EQ(ed->CaretX(), c.x);
    EXPECT_EQ(ed->CaretY(), c.y);
  }
  EXPECT_EQ(dialogs.unanswered, 0);
  // The key opens it.
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  dialogs.stringAnswers.push_back(QStringLiteral("3"));
  QTest::keyClick(ed->Editor(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(ed->CaretY(), 3);
  EXPECT_EQ(w->mnuEditGotoLine->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
}

// The matches are marked as the user types in the dialog, and follow its options.
TEST_F(FindTest, TypingInTheDialogMarksTheMatches) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "ab Ab ab\n");
  w->CmdEditFind();
  auto marked = [&] {
    Flush();
    auto* marks = ed->Editor()->findChild<MatchHighlight*>();
    return marks ? int(marks->marked().size()) : -1;
  };
  w->FindDialog->SetFindText("ab");
  EXPECT_EQ(marked(), 3);
  w->FindDialog->SetOptions({.matchCase = true});
  EXPECT_EQ(marked(), 2);
  w->FindDialog->SetOptions({.regex = true});
  w->FindDialog->SetFindText("a[");  // does not compile yet: nothing marked, no message
  EXPECT_EQ(marked(), 0);
  w->FindDialog->SetFindText("a[b]");
  EXPECT_EQ(marked(), 3);
  EXPECT_TRUE(dialogs.requests.empty());
}
