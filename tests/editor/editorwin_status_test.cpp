// SPDX-License-Identifier: GPL-3.0-or-later
// Editor window state: status bar after commands, tool buttons on activation, Find, highlighters,
// the hook slots.
#include "editorwin_fixture.h"

#include "project/projectcommands.h"
#include "toolkit/lisplexer.h"

#include <Qsci/qscilexercpp.h>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QContextMenuEvent>

namespace {

TEST_F(EditorWinTest, CaretPanelFollowsCommands)
{
    QByteArray text;
    for (int i = 1; i <= 15; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    auto *ed = Open(Write("a.txt", text));
    ed->MoveCaret(5, 12);
    EXPECT_EQ(ed->StatusPanelText(0), "12:5");
    QTest::keyClick(ed->Editor(), Qt::Key_Down);
    EXPECT_EQ(ed->StatusPanelText(0), "13:5");
    QTest::keyClick(ed->Editor(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ed->StatusPanelText(0), QStringLiteral("%1:%2").arg(ed->CaretY()).arg(ed->CaretX()));
    EXPECT_GE(ed->CaretY(), 15);
}

// Every caret move shows in the panel, however it was made: a mouse click, a script's
// direct move, a find.
TEST_F(EditorWinTest, CaretPanelFollowsMouseClicksAndOtherMoves)
{
    auto *ed = Open(Write("m.txt", "first line\nsecond line\nthird line\n"));
    ed->SubWindow()->resize(500, 300);
    ed->Editor()->setFocus();
    Settle();
    const QsciScintilla *sci = ed->Editor();
    const long pos = sci->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN, 2UL, 7L);  // line 3, column 8
    const QPoint at(int(sci->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 1,
                    int(sci->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
    QTest::mouseClick(ed->Editor()->viewport(), Qt::LeftButton, {}, at);
    Settle();
    ASSERT_EQ(ed->CaretY(), 3);
    EXPECT_EQ(ed->StatusPanelText(0), QStringLiteral("3:%1").arg(ed->CaretX()));

    ed->Editor()->setCaretXY(4, 2);  // not a command
    Settle();
    EXPECT_EQ(ed->StatusPanelText(0), "2:4");
}

TEST_F(EditorWinTest, InsertKeyTogglesModePanel)
{
    auto *ed = new TEditorForm(main);
    QTest::keyClick(ed->Editor(), Qt::Key_Insert);
    EXPECT_EQ(ed->StatusPanelText(1), "Přepisování");
    QTest::keyClicks(ed->Editor(), "ab");
    ed->MoveCaret(1, 1);
    QTest::keyClicks(ed->Editor(), "x");
    EXPECT_EQ(ed->GetLine(0), "xb");  // overwriting
    EXPECT_EQ(ed->StatusPanelText(1), "Přepisování");
    QTest::keyClick(ed->Editor(), Qt::Key_Insert);
    EXPECT_EQ(ed->StatusPanelText(1), "Vkládání");
}

// The nine buttons that need an editor follow the active window; the undo button follows the
// active window's undo history after every command.
TEST_F(EditorWinTest, ToolButtonsFollowActivationAndUndo)
{
    const QList<QAction *> buttons = {main->tbtEditCut, main->tbtEditCopy, main->tbtEditPaste,
                                      main->tbtEditUndo, main->tbtFileSave, main->tbtFilePrint,
                                      main->tbtEditSearch, main->tbtEditReplace, TProjectCommands::Of(main)->tbtProjectAdd};
    auto allEnabled = [&](bool on) {
        for (QAction *b : buttons)
            if (b->isEnabled() != on)
                return false;
        return true;
    };
    // Before any window only "add to project" is enabled: it also works without an editor.
    for (QAction *b : buttons)
        EXPECT_EQ(b->isEnabled(), b == TProjectCommands::Of(main)->tbtProjectAdd);

    auto *first = new TEditorForm(main);
    EXPECT_TRUE(allEnabled(true));
    QTest::keyClicks(first->Editor(), "a");
    EXPECT_TRUE(main->tbtEditUndo->isEnabled());
    first->CmdUndo();
    EXPECT_FALSE(first->CanUndo());
    EXPECT_FALSE(main->tbtEditUndo->isEnabled());

    // A second window takes over; closing it hands back to the first.
    QSignalSpy firstActive(first, &TEditorForm::activeChanged);
    auto *second = new TEditorForm(main);
    EXPECT_EQ(main->ActiveEditor(), second);
    ASSERT_EQ(firstActive.size(), 1);
    EXPECT_FALSE(firstActive[0][0].toBool());
    // Switching between two editors leaves the buttons on, whichever way round.
    main->MdiArea()->setActiveSubWindow(first->SubWindow());
    EXPECT_TRUE(allEnabled(true));
    main->MdiArea()->setActiveSubWindow(second->SubWindow());
    EXPECT_TRUE(allEnabled(true));
    ASSERT_EQ(firstActive.size(), 3);
    second->SubWindow()->close();
    Settle();
    EXPECT_EQ(main->ActiveEditor(), first);
    ASSERT_EQ(firstActive.size(), 4);
    EXPECT_TRUE(firstActive[3][0].toBool());
    EXPECT_TRUE(allEnabled(true));

    first->SubWindow()->close();
    Settle();
    EXPECT_TRUE(allEnabled(false));
}

// A line shown in pieces is searched and selected whole: a match may span a display break.
TEST_F(EditorWinTest, FindMatchesAcrossTheDisplayBreaksOfALongLine)
{
    QByteArray line(40000, 'a');  // no blank: the pieces end every 500 bytes
    line.replace(497, 6, "NEEDLE");
    auto *ed = Open(Write("long.txt", "x\n" + line + "\n"));
    ASSERT_TRUE(ed->Editor()->hasDisplayBreaks());
    ed->MoveCaret(1, 1);
    ed->Find("needle", true, false);
    EXPECT_EQ(ed->GetSelectedText(), "NEEDLE");
    EXPECT_EQ(ed->StatusPanelText(0), "2:504");
}

TEST_F(EditorWinTest, FindWalksMatchesDownAndUp)
{
    auto *ed = Open(Write("a.txt", "xxab\nno\nab ab\n"));
    ed->MoveCaret(1, 1);
    ed->Find("ab", true, true);
    EXPECT_EQ(ed->GetSelectedText(), "ab");
    EXPECT_EQ(ed->StatusPanelText(0), "1:5");  // after the match, the line's last character
    ed->Find("ab", true, true);
    EXPECT_EQ(ed->StatusPanelText(0), "3:3");
    ed->Find("ab", true, true);
    EXPECT_EQ(ed->StatusPanelText(0), "3:6");
    ed->Find("ab", true, true);  // no wrap-around: nothing changes
    EXPECT_EQ(ed->StatusPanelText(0), "3:6");
    EXPECT_EQ(ed->GetSelectedText(), "ab");

    // Up from the end of "ab ab": the second, then the first, then the one on line 1.
    ed->Find("AB", false, false);
    EXPECT_EQ(ed->StatusPanelText(0), "3:4");
    EXPECT_EQ(ed->GetSelectedText(), "ab");
    ed->Find("AB", false, false);
    EXPECT_EQ(ed->StatusPanelText(0), "3:1");
    ed->Find("AB", false, false);
    EXPECT_EQ(ed->StatusPanelText(0), "1:3");
    ed->Find("AB", false, true);  // with match case there is no AB
    EXPECT_EQ(ed->StatusPanelText(0), "1:3");
}

TEST_F(EditorWinTest, HighlighterRadioGroup)
{
    auto *ed = new TEditorForm(main);
    QList<QAction *> items;
    for (QAction *a : ed->pmnEditor->actions())
        if (a->isCheckable())
            items << a;
    ASSERT_EQ(items.size(), 5);
    auto checked = [&] {
        QStringList out;
        for (QAction *a : items)
            if (a->isChecked())
                out << a->text();
        return out;
    };
    EXPECT_EQ(checked(), QStringList{"Žádný"});
    EXPECT_EQ(ed->Editor()->highlighter(), nullptr);

    items[0]->trigger();  // C/C++
    EXPECT_EQ(checked(), QStringList{"C/C++"});
    EXPECT_EQ(ed->Editor()->highlighter(), ed->synC);
    ed->SetHighlighter(THighlighterKind::LISP);
    EXPECT_EQ(checked(), QStringList{"Zavolisp"});
    ASSERT_NE(ed->Editor()->highlighter(), nullptr);
    EXPECT_EQ(ed->Editor()->highlighter(), ed->synLISP);
    EXPECT_EQ(ed->synLISP->syn().ParenAttri.Foreground, clPurple);
    items[4]->trigger();
    EXPECT_EQ(checked(), QStringList{"Žádný"});
    EXPECT_EQ(ed->Highlighter(), THighlighterKind::None);
    EXPECT_EQ(ed->Editor()->highlighter(), nullptr);
}

// A right click in the text shows the window's own popup menu, not QScintilla's.
TEST_F(EditorWinTest, RightClickShowsPopupMenu)
{
    auto *ed = new TEditorForm(main);
    QWidget *shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = QApplication::activePopupWidget();
        if (shown)
            shown->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(ed->Editor()->viewport(), &event);
    EXPECT_EQ(shown, ed->pmnEditor);
}

TEST_F(EditorWinTest, PopupEditCommandsReachComponent)
{
    auto *ed = new TEditorForm(main);
    QTest::keyClicks(ed->Editor(), "hello");
    QTest::keyClick(ed->Editor(), Qt::Key_Home, Qt::ShiftModifier);
    ed->CmdCut();
    EXPECT_EQ(ed->LineCount(), 0);
    ed->CmdPaste();
    ed->CmdPaste();
    EXPECT_EQ(ed->GetLine(0), "hellohello");
    ed->CmdUndo();
    EXPECT_EQ(ed->GetLine(0), "hello");
    EXPECT_EQ(ed->StatusPanelText(0), "1:6");
}

// The window keeps its own reference to each hook value and gives it back when replaced,
// emptied or destroyed.
TEST_F(EditorWinTest, HookSlotsHoldReferences)
{
    QPointer<TEditorForm> ed = new TEditorForm(main);
    LISP_Object *hook = LISP_MakeSymbol("my-hook");
    LISP_Object *box = LISP_AddRef(ed->Properties());
    const uint32_t before = hook->count;
    ed->SetCommandHook(hook);
    ed->SetKeyboardHook(hook);
    EXPECT_EQ(ed->CommandHook(), hook);
    EXPECT_EQ(hook->count, before + 2);
    ed->SetCommandHook(LISP_NIL);
    EXPECT_EQ(ed->CommandHook(), nullptr);
    EXPECT_EQ(hook->count, before + 1);
    ed->SubWindow()->close();
    Settle();
    ASSERT_TRUE(ed.isNull());
    EXPECT_EQ(hook->count, before);
    EXPECT_EQ(box->count, 1u);  // the box outlives the window for whoever still holds it
    LISP_Release(box);
    LISP_Release(hook);
}

}  // namespace

namespace {

// The font family, size and line height every style in the text is drawn with.
struct DrawnFonts {
    QSet<QString> families;
    QSet<int> sizes;
    int lineHeight = 0;
};
DrawnFonts FontsOf(EditComponent *c)
{
    using B = QsciScintillaBase;
    c->SendScintilla(B::SCI_COLOURISE, 0L, -1L);
    DrawnFonts out;
    QSet<int> styles = {B::STYLE_DEFAULT};
    const long length = c->SendScintilla(B::SCI_GETLENGTH);
    for (long i = 0; i < length; ++i)
        styles.insert(int(c->SendScintilla(B::SCI_GETSTYLEAT, i)));
    for (int style : styles) {
        char font[256] = {};
        c->SendScintilla(B::SCI_STYLEGETFONT, style, font);
        out.families.insert(QString::fromUtf8(font));
        out.sizes.insert(int(c->SendScintilla(B::SCI_STYLEGETSIZE, style)));
    }
    out.lineHeight = int(c->SendScintilla(B::SCI_TEXTHEIGHT, 0L));
    return out;
}

}  // namespace

// The editor's font is the options' font under every highlighter, and so is the line height:
// switching back to none does not fall back to the desktop's proportional font.
TEST_F(EditorWinTest, EveryHighlighterKeepsTheEditorFont)
{
    auto *ed = Open(Write("f.c", "/* note */\n#include <x.h>\nint main(void) { return 42; } // end\n"
                                 "(define x \"s\") # c\n<b>bold</b>\nbegin end;\n"));
    const QString family = ed->Editor()->fontName();
    const int size = ed->Editor()->fontSize();
    const int height = FontsOf(ed->Editor()).lineHeight;
    for (THighlighterKind kind : {THighlighterKind::C, THighlighterKind::None, THighlighterKind::Pascal,
                                  THighlighterKind::HTML, THighlighterKind::LISP, THighlighterKind::None}) {
        ed->SetHighlighter(kind);
        const DrawnFonts f = FontsOf(ed->Editor());
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(f.families, QSet<QString>{family});
        EXPECT_EQ(f.sizes, QSet<int>{size});
        EXPECT_EQ(f.lineHeight, height);
    }
}

// A modified document says so in its child window's caption, the Okno menu and the status bar;
// the name scripts read stays the file name, and saving takes the mark away.
TEST_F(EditorWinTest, ModifiedMarkInCaptionWindowMenuAndStatusBar)
{
    auto *ed = Open(Write("hello.c", "int x;\n"));
    auto *label = ed->stbEditor->findChild<QLabel *>(QStringLiteral("lblModified"));
    ASSERT_TRUE(label);
    auto windowMenu = [&] {
        emit main->mnuWindow->aboutToShow();
        QStringList texts;
        for (QAction *a : main->mnuWindow->actions())
            texts << a->text();
        return texts.join('|');
    };
    auto name = [&] {
        LISP_Object *r = LISP_EvalText(main->Interpreter, "(editor-get-name)");
        std::string s = r ? LISP_ToString(r) : "<no value>";
        LISP_Release(r);
        return s;
    };
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "hello.c");
    EXPECT_EQ(label->text(), "");

    ed->Editor()->setFocus();
    QTest::keyClicks(ed->Editor(), "y");
    Settle();
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "hello.c *");
    EXPECT_TRUE(windowMenu().contains("hello.c *"));
    EXPECT_EQ(label->text(), "Změněno");
    EXPECT_EQ(ed->Caption(), "hello.c");
    EXPECT_EQ(name(), "\"hello.c\"");

    ASSERT_TRUE(ed->SaveTo(Path("renamed.c")));
    Settle();
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "renamed.c");
    EXPECT_EQ(label->text(), "");
    QTest::keyClicks(ed->Editor(), "z");
    Settle();
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "renamed.c *");
}
