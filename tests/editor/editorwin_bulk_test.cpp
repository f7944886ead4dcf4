// SPDX-License-Identifier: GPL-3.0-or-later
// A run of many commands on one editor window (Replace All): the hooks see every command, the
// text is neither painted nor scrolled during the run, and the caret is shown at its end.
#include "editorwin_fixture.h"

#include "editor/editorbulk.h"

#include <QProgressBar>
#include <QStatusBar>

namespace {

using BulkEditTest = EditorWinTest;

TEST_F(BulkEditTest, CommandsRunUnseenAndTheCaretIsShownAtTheEnd)
{
    auto *ed = new TEditorForm(main);
    ed->resize(400, 300);
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("line %1 one\n").arg(i);
    ed->Editor()->setText(text);
    ASSERT_TRUE(Eval("(progn (setq seen 0) (editor-set-command-hook (quote (lambda (c s d) (progn (setq seen (plus seen 1)) t)))))"));
    EditComponent *c = ed->Editor();
    Settle();
    {
        TBulkEdit bulk(ed, 0);  // progress shown from the start
        for (int i = 0; i < 2000; ++i) {
            bulk.Step();
            ed->Find(QStringLiteral("one"), true, true);
            ASSERT_EQ(ed->GetSelectedText(), "one") << i;
            ed->ReplaceSelection(QStringLiteral("1"));
        }
        EXPECT_EQ(c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
        EXPECT_FALSE(c->viewport()->updatesEnabled());
        EXPECT_NE(ed->stbEditor->findChild<QProgressBar *>(), nullptr);
    }
    EXPECT_EQ(NumberOf("seen"), 4000);  // a caret move and a selection per match
    EXPECT_EQ(ed->GetLine(1999), "line 2000 1");
    EXPECT_EQ(ed->CaretY(), 2000);
    EXPECT_EQ(ed->CaretX(), 12);
    EXPECT_EQ(ed->StatusPanelText(0), "2000:12");
    EXPECT_TRUE(c->viewport()->updatesEnabled());
    const long first = c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = c->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 1999);
    EXPECT_GT(first + shown, 1999);
    EXPECT_EQ(ed->stbEditor->findChild<QProgressBar *>(), nullptr);
    ed->SetModified(false);
}

} // namespace
