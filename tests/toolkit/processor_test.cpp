// SPDX-License-Identifier: GPL-3.0-or-later
// CommandProcessor's events, and real key events reaching the key table.
#include "editfixture.h"
#include "toolkit/keytable.h"

#include <QTest>
#include <vector>

namespace {

// Drives the editing component through CommandProcessor, ExecuteCommand and real Qt events, and
// checks both the text that results and the calls its listener gets. The fixture registers itself
// as the listener and appends a Seen record to one vector before a command runs and to another
// after it, so comparing a vector checks the order and number of calls as well as their values. A
// test steers the component by assigning the rule or onKey hook before it sends input. In the
// marked texts '|' is the caret and '^' the other end of the selection.
struct Seen {
    EditCommand command;
    char32_t character;
    QPoint point;
    bool operator==(const Seen &) const = default;
};

// A window as the component sees it: what it heard, and what it does on each call.
class ProcessorTest : public EditorTest, public EditComponentListener
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ed->setListener(this);
    }
    void commandProcessing(EditCommand &c, char32_t &ch, EditCommandData &d) override
    {
        // Recorded before the rule runs, so processed keeps the command as it was sent even when
        // the rule rewrites it through the references. When 'x' becomes 'y', processed holds 'x'
        // and done holds 'y'.
        processed.push_back({c, ch, d.point});
        if (rule)
            rule(c, ch, d);
    }
    void commandProcessed(EditCommand c, char32_t ch, const EditCommandData &d) override
    {
        done.push_back({c, ch, d.point});
    }
    void keyDown(QKeyEvent *e) override
    {
        // The hooks are empty in tests that don't set them, and calling an empty std::function
        // throws.
        if (onKey)
            onKey(e);
    }
    void contextHelp() override { ++helpAsked; }

    std::function<void(EditCommand &, char32_t &, EditCommandData &)> rule;
    std::function<void(QKeyEvent *)> onKey;
    std::vector<Seen> processed, done;
    int helpAsked = 0;
};

TEST_F(ProcessorTest, PassingHandlerRunsTheCommand)
{
    set("a|b");
    ed->CommandProcessor(ecChar, U'x');
    EXPECT_EQ(get(), "ax|b");
    EXPECT_EQ(processed, (std::vector<Seen>{{ecChar, U'x', {}}}));
    EXPECT_EQ(done, (std::vector<Seen>{{ecChar, U'x', {}}}));
}

TEST_F(ProcessorTest, ChangedCommandRunsAndIsReported)
{
    set("a|b");
    // With the caret at "ay|b", ecLeft would give "a|yb"; turned into ecLineEnd it gives "ayb|",
    // so the text shows which command ran.
    rule = [](EditCommand &c, char32_t &ch, EditCommandData &) {
        if (c == ecChar) ch = U'y';
        else if (c == ecLeft) c = ecLineEnd;
    };
    ed->CommandProcessor(ecChar, U'x');
    ed->CommandProcessor(ecLeft);
    EXPECT_EQ(get(), "ayb|");
    EXPECT_EQ(done, (std::vector<Seen>{{ecChar, U'y', {}}, {ecLineEnd, 0, {}}}));
}

TEST_F(ProcessorTest, CancelledCommandDoesNothingAndIsReportedAsNone)
{
    set("a|b");
    // Only the command is replaced. The character stays as it was, which is why done pairs ecNone
    // with 'x'.
    rule = [](EditCommand &c, char32_t &, EditCommandData &) { c = ecNone; };
    ed->CommandProcessor(ecChar, U'x');
    EXPECT_EQ(get(), "a|b");
    EXPECT_EQ(done, (std::vector<Seen>{{ecNone, U'x', {}}}));
}

TEST_F(ProcessorTest, HandlerMayRunAReplacementItself)
{
    // What a command hook does with a replacement: run it directly, then cancel.
    set("a|b");
    rule = [this](EditCommand &c, char32_t &, EditCommandData &) {
        if (c == ecChar) {
            // ExecuteCommand doesn't call the listener, so this rule isn't entered again for its
            // own ecChar. That is why processed has one entry.
            ed->ExecuteCommand(ecChar, U'z');
            c = ecNone;
        }
    };
    ed->CommandProcessor(ecChar, U'x');
    EXPECT_EQ(get(), "az|b");
    EXPECT_EQ(processed.size(), 1u);
    EXPECT_EQ(done, (std::vector<Seen>{{ecNone, U'x', {}}}));
}

TEST_F(ProcessorTest, PointDataReachesTheHandlerAndTheCommand)
{
    set("abc\nde|f");
    // The point is column, then line, both counted from 1: (3, 1) puts the caret before the third
    // character of the first line.
    ed->CommandProcessor(ecGotoXY, 0, {QPoint(3, 1), {}});
    EXPECT_EQ(get(), "ab|c\ndef");
    EXPECT_EQ(processed, (std::vector<Seen>{{ecGotoXY, 0, {3, 1}}}));
}

TEST_F(ProcessorTest, ListenerMayDeleteTheComponentBeforeTheCommandRuns)
{
    // What a window that closes itself from its command hook comes to once its deletion is due.
    set("a|b");
    rule = [this](EditCommand &, char32_t &, EditCommandData &) { ed.reset(); };
    // The rule empties ed while this call is still on the stack. After the handler returns,
    // CommandProcessor must notice the deletion before it touches any member.
    EditComponent *component = ed.get();
    component->CommandProcessor(ecChar, U'x');
    EXPECT_EQ(ed, nullptr);
    EXPECT_EQ(processed.size(), 1u);
    EXPECT_TRUE(done.empty());  // a component that is gone reports nothing
}

TEST_F(ProcessorTest, UserCommandsSkipTheHandlerButAreReported)
{
    ed->CommandProcessor(ecUserFirst + 4);
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(done, (std::vector<Seen>{{EditCommand(ecUserFirst + 4), 0, {}}}));
}

TEST_F(ProcessorTest, ExecuteCommandRaisesNoEvents)
{
    set("a|b");
    ed->ExecuteCommand(ecChar, U'x');
    EXPECT_EQ(get(), "ax|b");
    EXPECT_TRUE(processed.empty());
    EXPECT_TRUE(done.empty());
}

TEST_F(ProcessorTest, KeysGoToTheKeyboardHandlerFirstThenThroughTheTable)
{
    set("ab\ncd|");
    std::vector<int> keys;
    onKey = [&](QKeyEvent *e) {
        keys.push_back(windowsVirtualKey(e));
        // Keys and commands share one vector here, so a single comparison proves that the key
        // handler ran before the command. Shift and Ctrl leave a mark each but give no command.
        processed.push_back({0, 0, {}});  // marks the order
    };
    QTest::keyClick(ed.get(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    // QTest presses Shift and Ctrl first; the handler sees those keys too.
    EXPECT_EQ(keys, (std::vector<int>{16, 17, 36}));
    EXPECT_EQ(processed, (std::vector<Seen>{{0, 0, {}}, {0, 0, {}}, {0, 0, {}}, {ecSelEditorTop, 0, {}}}));
    EXPECT_EQ(get(), "|ab\ncd^");
}

TEST_F(ProcessorTest, TypedKeysAndControlKeysReachTheEditor)
{
    set("|");
    QTest::keyClicks(ed.get(), "hi");
    QTest::keyClick(ed.get(), Qt::Key_Tab);
    QTest::keyClick(ed.get(), Qt::Key_Tab);
    QTest::keyClick(ed.get(), Qt::Key_Backtab, Qt::ShiftModifier);  // what Qt sends for Shift+Tab
    QTest::keyClick(ed.get(), Qt::Key_A, Qt::ControlModifier);
    // Two tabs go in and Shift+Tab takes one back, which leaves "hi" and one tab. Select all then
    // puts the caret at the end.
    EXPECT_EQ(get(), "^hi\t|");
    EXPECT_EQ(processed, (std::vector<Seen>{{ecChar, U'h', {}}, {ecChar, U'i', {}}, {ecTab, 0, {}},
                                            {ecTab, 0, {}}, {ecShiftTab, 0, {}}, {ecSelectAll, 0, {}}}));
    // How many undo steps the typing makes is left open. The limit of five ends the loop even if
    // canUndo stays true.
    for (int i = 0; i < 5 && ed->canUndo(); ++i)  // undo back to the empty text
        QTest::keyClick(ed.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed->text(), "");
}

TEST_F(ProcessorTest, SetMarkerKeyCarriesTheCaret)
{
    set("ab\nc|d");
    QTest::keyClick(ed.get(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(processed, (std::vector<Seen>{{ecSetMarker2, 0, {2, 2}}}));
    QTest::keyClick(ed.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(ed.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(get(), "ab\nc|d");
}

TEST_F(ProcessorTest, WindowShortcutsSeeOnlyKeysTheEditorLeavesFree)
{
    auto overridden = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::ShortcutOverride, key, mods);
        // A QKeyEvent starts out accepted. Without this, a key the editor leaves alone would look
        // taken.
        e.ignore();
        QApplication::sendEvent(ed.get(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(overridden(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(overridden(Qt::Key_F1, Qt::ControlModifier));
    EXPECT_FALSE(overridden(Qt::Key_O, Qt::ControlModifier));
    EXPECT_FALSE(overridden(Qt::Key_F3, Qt::NoModifier));
}

TEST_F(ProcessorTest, ContextHelpAsksTheWindow)
{
    QTest::keyClick(ed.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(helpAsked, 1);
    EXPECT_EQ(processed, (std::vector<Seen>{{ecContextHelp, 0, {}}}));
}

TEST_F(ProcessorTest, InputMethodTextBecomesOneTextCommand)
{
    set("a|");
    QInputMethodEvent e;
    // Both characters arrive in one ecImeStr whose character is 0, so the record shows that there
    // was one command but not its text.
    e.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(ed.get(), &e);
    EXPECT_EQ(get(), "a日本|");
    EXPECT_EQ(processed, (std::vector<Seen>{{ecImeStr, 0, {}}}));
}

} // namespace
