// SPDX-License-Identifier: GPL-3.0-or-later
// Lines that wait to be set: outside a script run they are set at once; painting, any other event
// and the end of the run apply them, as one undo step; a document closed meanwhile takes them along.
#include "editfixture.h"

#include <QByteArrayView>
#include <QTest>
#include <QTimer>

namespace {

using PendingLinesTest = EditorTest;

TEST_F(PendingLinesTest, PaintingAndTheEndOfTheRunApplyWaitingLines)
{
    ed->setText("a\nb\nc\n");
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    ed->setLineWaiting(0, "x");  // no script runs: at once
    EXPECT_EQ(ed->text(), "x\nb\nc\n");
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);

    EditComponent::beginScriptEdits();
    ed->setLineWaiting(0, "A");
    ed->setLineWaiting(1, "B");
    EXPECT_EQ(ed->text(), "x\nb\nc\n");
    QByteArray buffer;
    EXPECT_EQ(ed->lineView(1, buffer), QByteArrayView("B"));
    ed->viewport()->repaint();
    EXPECT_EQ(ed->text(), "A\nB\nc\n");
    ed->setLineWaiting(2, "C");
    EXPECT_EQ(ed->text(), "A\nB\nc\n");
    EditComponent::endScriptEdits();
    EXPECT_EQ(ed->text(), "A\nB\nC\n");

    ed->SendScintilla(QsciScintillaBase::SCI_UNDO);  // the run was one step
    EXPECT_EQ(ed->text(), "x\nb\nc\n");
}

TEST_F(PendingLinesTest, EventsHandledDuringARunSeeTheLinesSet)
{
    ed->setText("a\nb\n");  // never shown: no paint applies them
    EditComponent::beginScriptEdits();
    ed->setLineWaiting(0, "A");
    ed->setLineWaiting(1, "B");
    QString seen;
    QTimer::singleShot(0, ed.get(), [&] { seen = ed->text(); });  // a timer or watcher during the run's poll
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 10000);
    EXPECT_EQ(seen, "A\nB\n");
    EditComponent::endScriptEdits();
    EXPECT_EQ(ed->text(), "A\nB\n");
}

TEST_F(PendingLinesTest, ADocumentClosedWhileLinesWaitTakesThemAlong)
{
    ed->setText("a\nb\n");
    EditComponent other;
    other.setText("p\nq\n");
    EditComponent::beginScriptEdits();
    ed->setLineWaiting(0, "A");
    ed->setLineWaiting(1, "B");
    other.setLineWaiting(0, "P");  // lines of another document: the first ones go in first
    EXPECT_EQ(ed->text(), "A\nB\n");
    EXPECT_EQ(other.text(), "p\nq\n");
    ed.reset();
    EditComponent::flushPendingLines();
    EXPECT_EQ(other.text(), "P\nq\n");
    other.setLineWaiting(1, "Q");
    EditComponent::endScriptEdits();
    EXPECT_EQ(other.text(), "P\nQ\n");
}

}  // namespace
