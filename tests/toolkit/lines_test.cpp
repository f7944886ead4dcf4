// SPDX-License-Identifier: GPL-3.0-or-later
// Lines, caret, selection, word at the caret, flags and settings of the editing component.
#include "editfixture.h"

#include <algorithm>
#include <vector>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using LinesTest = EditorTest;

// lineCount counts line breaks plus an unfinished last line. "one\ntwo" has one break and a loose
// end, so 2; "\n\n" has two breaks and nothing after them, so 2 as well; the empty text has 0.
TEST_F(LinesTest, FinalLineBreakEndsTheLastLine)
{
    const std::pair<const char *, int> cases[] = {
        {"", 0}, {"one", 1}, {"one\n", 1}, {"one\ntwo\nthree\n", 3}, {"one\ntwo", 2},
        {"a\r\nb\r\n", 2}, {"\n", 1}, {"\n\n", 2},
    };
    for (auto [text, count] : cases) {
        ed->setText(QString::fromUtf8(text));
        EXPECT_EQ(ed->lineCount(), count) << text;
    }
}

TEST_F(LinesTest, ReadingLines)
{
    // The breaks are mixed on purpose: a line comes back without its ending, whether LF or CR LF.
    // An index past the end or below zero reads as an empty string.
    ed->setText("one\r\ntwo\nthree");
    EXPECT_EQ(ed->line(0), "one");
    EXPECT_EQ(ed->line(1), "two");
    EXPECT_EQ(ed->line(2), "three");
    EXPECT_EQ(ed->line(3), "");
    EXPECT_EQ(ed->line(-1), "");
}

TEST_F(LinesTest, SettingLines)
{
    ed->setText("a\nb\nc\n");
    ed->setLine(1, "B");
    EXPECT_EQ(ed->text(), "a\nB\nc\n");
    ed->setLine(-1, "x");
    EXPECT_EQ(ed->text(), "a\nB\nc\n");
    ed->setLine(5, "x");
    EXPECT_EQ(ed->text(), "a\nB\nc\n\n\nx\n");
    EXPECT_EQ(ed->lineCount(), 6);
    EXPECT_EQ(ed->line(5), "x");
    ed->SendScintilla(QsciScintillaBase::SCI_UNDO);  // the appends were one step
    EXPECT_EQ(ed->text(), "a\nB\nc\n");
}

// setLine hands Scintilla only the part of the line that changed; text, caret, selection and undo
// must come out as a replacement of the whole line gives them.
TEST_F(LinesTest, SettingALineActsAsAWholeLineReplacement)
{
    // In marked, | stands for the caret and ^ for the other end of a selection. set puts that
    // state into the editor and get reads it back in the same notation, so one string comparison
    // covers text and selection.
    struct Case {
        const char *marked;
        int index;
        const char *text;
    };
    // In the overlap case "abcabc" to "abc", the common prefix and the common suffix are each 3
    // bytes long, yet the new text has only 3 bytes in all. Counting both in full would claim 6
    // bytes, so they must not be allowed to overlap.
    const Case cases[] = {
        {"|a value b\nnext\n", 0, "a amount b"},          // caret before the line
        {"a value b\nne|xt\n", 0, "a amount b"},          // caret after it
        {"a val|ue b\nnext\n", 0, "a amount b"},          // caret inside it
        {"a value b|\nnext\n", 0, "a amount b"},          // caret at its end
        {"^a value b\nne|xt\n", 0, "a b"},                // selection over it
        {"x\n|same\n", 1, "same"},                        // unchanged text
        {"|k\u00e1\u010d\n", 0, "k\u00e1\u0161"},      // two-byte characters differing in the last byte
        {"|\u20ac1\n", 0, "\u20ac2\u20ac"},
        {"|abcabc\n", 0, "abc"},                           // prefix and suffix overlap
        {"|abc\n", 0, "abcabc"},
        {"|abc\n", 0, ""},
        {"|\nz\n", 0, "new"},
    };
    // Each case starts three times from the same marked state: once for setLine, once for the
    // plain Scintilla replacement it is measured against, and once for setLine followed by a
    // single undo.
    for (const Case &c : cases) {
        const QString marked = QString::fromUtf8(c.marked);
        set(marked);
        ed->setLine(c.index, QString::fromUtf8(c.text));
        const QString got = get();
        set(marked);
        // The reference replacement covers the line from its start to its end position, which lies
        // before the break, so the break survives. Working through the target leaves the selection
        // for Scintilla to adjust.
        const long start = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)c.index);
        ed->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, (unsigned long)start);
        ed->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                          ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)c.index));
        const QByteArray bytes = QByteArray(c.text);
        ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
        EXPECT_EQ(got, get()) << c.marked;
        set(marked);
        ed->setLine(c.index, QString::fromUtf8(c.text));
        ed->SendScintilla(QsciScintillaBase::SCI_UNDO);
        // Only the text is compared here, so the markers are taken out of both sides: where undo
        // puts the caret is left open.
        EXPECT_EQ(get().remove('|').remove('^'), QString(marked).remove('|').remove('^')) << c.marked;
    }
}

TEST_F(LinesTest, AddingLinesKeepsTheDocumentsLineBreaks)
{
    // "two" has no break yet, so addLine must end that line before it appends "three" with a break
    // of its own. Otherwise the two would run together.
    ed->setText("one\ntwo");
    ed->addLine("three");
    EXPECT_EQ(ed->text(), "one\ntwo\nthree\n");
    ed->setTextFormat({TextEncoding::Utf8, LineEnd::CRLF});
    ed->setText("one\r\n");
    ed->addLine("two");
    EXPECT_EQ(ed->text(), "one\r\ntwo\r\n");
    // An empty text has no break to copy, so the CR LF expected here can only come from the text
    // format set above.
    ed->setText("");
    ed->addLine("x");
    EXPECT_EQ(ed->text(), "x\r\n");
}

TEST_F(LinesTest, UpdateGroupsChangesIntoOneUndoStep)
{
    ed->setText("a\nb\n");
    // Clearing the history keeps setText out of it, so the one undo below can take back nothing
    // but the grouped changes.
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    ed->beginUpdate();
    ed->beginUpdate();
    ed->setLine(0, "x");
    ed->endUpdate();
    ed->setLine(1, "y");
    ed->endUpdate();
    ed->endUpdate();  // unbalanced: ignored
    EXPECT_EQ(ed->text(), "x\ny\n");
    ed->SendScintilla(QsciScintillaBase::SCI_UNDO);
    EXPECT_EQ(ed->text(), "a\nb\n");
}

TEST_F(LinesTest, CaretIsOneBasedInCharactersAndClamped)
{
    set("ab\nčř|ž");
    // č and ř take two bytes each in UTF-8, so a column counted in bytes would be 5 here instead
    // of 3.
    EXPECT_EQ(ed->caretX(), 3);
    EXPECT_EQ(ed->caretY(), 2);
    ed->setCaretXY(10000, 10000);
    EXPECT_EQ(get(), "ab\nčřž|");
    ed->setCaretXY(2, 1);
    EXPECT_EQ(get(), "a|b\nčřž");
}

TEST_F(LinesTest, SelectionAndWordAtCursor)
{
    set("one |two three");
    EXPECT_FALSE(ed->selAvail());
    EXPECT_EQ(ed->selText(), "");
    // A caret touching the start of a word counts as being in it. With nothing selected,
    // replaceSelection inserts at the caret and leaves the word alone, whereas setWordAtCursor
    // replaces the whole word, even from its middle.
    EXPECT_EQ(ed->wordAtCursor(), "two");
    ed->replaceSelection("X");
    EXPECT_EQ(get(), "one X|two three");
    set("one tw|o three");
    ed->setWordAtCursor("2");
    EXPECT_EQ(get(), "one 2| three");
    set("one^ two| three");
    EXPECT_TRUE(ed->selAvail());
    EXPECT_EQ(ed->selText(), " two");
    ed->replaceSelection("");
    EXPECT_EQ(get(), "one| three");
    set("a | b");
    // Between two blanks there is no word to read, and setting one inserts it at the caret.
    EXPECT_EQ(ed->wordAtCursor(), "");
    ed->setWordAtCursor("w");
    EXPECT_EQ(get(), "a w| b");
}

TEST_F(LinesTest, ModifiedFlag)
{
    QSignalSpy spy(ed.get(), &EditComponent::modifiedChanged);
    EXPECT_FALSE(ed->documentModified());
    ed->ExecuteCommand(ecChar, U'x');
    EXPECT_TRUE(ed->documentModified());
    EXPECT_TRUE(ed->canUndo());
    ed->setDocumentModified(false);
    EXPECT_FALSE(ed->documentModified());
    ed->setDocumentModified(true);  // set by a script: stays set through an undo
    EXPECT_TRUE(ed->documentModified());
    ed->ExecuteCommand(ecUndo);
    EXPECT_TRUE(ed->documentModified());
    // The three signals are typing (true), the reset (false) and the script's set (true). The undo
    // leaves the flag as it was, so it must not add a fourth.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toBool(), true);
}

TEST_F(LinesTest, TextEditedIsReportedOnceAfterTheChanges)
{
    QSignalSpy spy(ed.get(), &EditComponent::textEdited);
    ed->ExecuteCommand(ecChar, U'x');
    ed->ExecuteCommand(ecChar, U'y');
    // The report waits for the event loop, so two typed characters become one signal. Moving the
    // caret changes no text and must not cause another.
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    ed->ExecuteCommand(ecLeft);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(LinesTest, InsertAndOverwriteMode)
{
    EXPECT_TRUE(ed->insertMode());
    ed->ExecuteCommand(ecToggleMode);
    EXPECT_FALSE(ed->insertMode());
    ed->ExecuteCommand(ecInsertMode);
    EXPECT_TRUE(ed->insertMode());
}

TEST_F(LinesTest, TabSettings)
{
    ed->setTabWidth(4);
    ed->setTabsToSpaces(true);
    set("ab|");
    // A tab fills up to the next stop: from column 2 with width 4 that is two blanks, not four.
    ed->ExecuteCommand(ecTab);
    EXPECT_EQ(get(), "ab  |");
    set("^x\ny|");
    ed->ExecuteCommand(ecBlockIndent);
    EXPECT_EQ(get(), "^    x\n    y|");

    ed->setSmartTabs(true);
    set("int  value = 1;\n|");
    // A smart tab goes to the next word start of the line above, counted from zero: "value" starts
    // at column 5 and "=" at column 11, hence 5 and then 11 blanks.
    ed->ExecuteCommand(ecTab);
    EXPECT_EQ(get(), "int  value = 1;\n     |");
    ed->ExecuteCommand(ecTab);
    EXPECT_EQ(get(), "int  value = 1;\n           |");

    ed->setTabsToSpaces(false);
    set("abcdefghij\n|");
    ed->ExecuteCommand(ecTab);  // no word start further on: the next tab stop
    EXPECT_EQ(get(), "abcdefghij\n\t|");

    ed->setSmartTabDelete(true);
    set("        x\n        |y");
    // The indent of 8 shrinks to 4, and with tabs on and a width of 4 it is rewritten as a single
    // tab.
    ed->ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(get(), "        x\n\t|y");  // back one level; tabs are on
}

TEST_F(LinesTest, ScrollingAndPages)
{
    ed->setText(QStringLiteral("line\n").repeated(300));
    ed->setCaretXY(1, 1);
    const long screen = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    ASSERT_GT(screen, 2);
    auto firstVisible = [&] { return ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE); };
    ed->ExecuteCommand(ecScrollDown);
    EXPECT_EQ(firstVisible(), 1);
    ed->ExecuteCommand(ecScrollUp);
    EXPECT_EQ(firstVisible(), 0);
    // A page is a screenful, give or take the line kept in view.
    ed->ExecuteCommand(ecPageDown);
    const int y1 = ed->caretY();
    EXPECT_GE(y1, screen);
    ed->ExecuteCommand(ecSelPageDown);
    const int y2 = ed->caretY();
    EXPECT_GE(y2 - y1, screen - 1);
    EXPECT_EQ(ed->selText().count('\n'), y2 - y1);
    ed->ExecuteCommand(ecPageUp);
    EXPECT_LE(ed->caretY(), y2 - (screen - 1));
    EXPECT_FALSE(ed->selAvail());
    ed->ExecuteCommand(ecPageBottom);
    // Scintilla counts visible lines from 0 and caretY from 1. The last visible line is
    // firstVisible + screen - 1 in Scintilla's count, which makes it firstVisible + screen here.
    EXPECT_EQ(ed->caretY(), int(firstVisible() + screen));
    ed->ExecuteCommand(ecSelPageTop);
    EXPECT_EQ(ed->caretY(), int(firstVisible() + 1));
}

TEST_F(LinesTest, AutoIndentOff)
{
    ed->setAutoIndent(false);
    set("  ab|");
    ed->ExecuteCommand(ecLineBreak);
    EXPECT_EQ(get(), "  ab\n|");
}

TEST_F(LinesTest, ColumnSelection)
{
    set("a|bc\ndef\nghi");
    ed->ExecuteCommand(ecColumnSelect);
    ed->ExecuteCommand(ecSelRight);
    ed->ExecuteCommand(ecSelDown);
    EXPECT_EQ(ed->selText(), "b\ne");
    ed->ExecuteCommand(ecSelDown);
    EXPECT_EQ(ed->selText(), "b\ne\nh");
    // Leaving column mode keeps both ends of the selection and reads them as running text: from
    // after "a" in the first line to after "gh" in the third.
    ed->ExecuteCommand(ecNormalSelect);
    EXPECT_EQ(ed->selText(), "bc\ndef\ngh");
}

// A column selection grows and shrinks with every selecting move, across and down alike, and
// keeps its column when it starts downwards.
TEST_F(LinesTest, ColumnSelectionWidensFromTheKeyboard)
{
    const struct {
        std::vector<EditCommand> moves;
        QString selected;
    } cases[] = {
        {{ecSelRight, ecSelRight}, "bc"},
        {{ecSelRight, ecSelRight, ecSelRight, ecSelLeft}, "bc"},
        {{ecSelRight, ecSelRight, ecSelDown}, "bc\nfg"},
        {{ecSelDown, ecSelRight}, "b\nf"},
        {{ecSelDown, ecSelDown, ecSelRight, ecSelRight}, "bc\nfg\njk"},
        {{ecSelDown, ecSelRight, ecSelUp, ecSelRight}, "bc"},
    };
    for (const auto &c : cases) {
        set("a|bcd\nefgh\nijkl");
        ed->CommandProcessor(ecColumnSelect);
        QString trace;
        for (EditCommand m : c.moves) {
            ed->CommandProcessor(m);
            trace += QString::number(m) + " ";
        }
        EXPECT_EQ(ed->selText(), c.selected) << trace.toStdString();
        // The caret starts in column 2 and only the sideways moves shift it. Three steps right and
        // one left give 2 + 3 - 1 = 4.
        EXPECT_EQ(ed->caretX(), 2 + int(std::count(c.moves.begin(), c.moves.end(), ecSelRight)) -
                                    int(std::count(c.moves.begin(), c.moves.end(), ecSelLeft)))
            << trace.toStdString();
    }
}

TEST_F(LinesTest, FontAndGutterSettings)
{
    EXPECT_FALSE(ed->setFontName("No Such Font Family"));
    const QString before = ed->fontName();
    EXPECT_FALSE(before.isEmpty());
    // The family is found regardless of case, and fontName then gives its proper spelling, not the
    // one passed in.
    ASSERT_TRUE(ed->setFontName(before.toUpper()));
    EXPECT_EQ(ed->fontName(), before);
    ed->setFontSize(14);
    ed->setFontStyle(fsBold | fsUnderline);
    EXPECT_EQ(ed->fontSize(), 14);
    EXPECT_EQ(ed->fontStyle(), fsBold | fsUnderline);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0UL), 14);
    EXPECT_GE(std::abs(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, 0UL)), 700);  // QScintilla stores -weight
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, 0UL), 1);
    ed->setFontColor(QColor(255, 0, 0));
    ed->setBackgroundColor(QColor(0, 0, 255));
    // Scintilla keeps colours as 0xBBGGRR, so red reads as 0x0000FF and blue as 0xFF0000.
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x0000FF);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0UL), 0xFF0000);

    ed->setLineNumbersInGutter(true);
    EXPECT_GT(ed->marginWidth(0), 0);
    EXPECT_GT(ed->marginWidth(1), 0);
    ed->setGutterVisible(false);
    EXPECT_EQ(ed->marginWidth(0), 0);
    EXPECT_EQ(ed->marginWidth(1), 0);
}

// The line-number gutter is as wide as the number of the last line needs, with a little room
// (at most one digit) and no more: from line 1,000,000 on a narrower one would cut the first
// digit off, and a wider one takes room from the text. Line counts grow and shrink by edits and
// grow by loading.
TEST_F(LinesTest, GutterFitsTheLastLineNumber)
{
    ed->setLineNumbersInGutter(true);
    auto textWidth = [this](const char* text) {
        return int(ed->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                     (unsigned long)QsciScintillaBase::STYLE_LINENUMBER, text));
    };
    // Scintilla pads the right-aligned number with 3 pixels on the right.
    auto expectFits = [&](const char* digits) {
        const int needed = 3 + textWidth(digits);
        EXPECT_GE(ed->marginWidth(0), needed) << digits;
        EXPECT_LE(ed->marginWidth(0), needed + textWidth("0")) << digits;
    };
    expectFits("0");  // an empty text has one line

    const struct {
        int lineBreaks;
        const char* digits;  // as many as the last line's number
    } cases[] = {{1, "0"}, {8, "0"}, {9, "00"}, {99, "000"}, {1'000'000, "0000000"}, {2, "0"}};
    for (const auto& c : cases) {
        ed->setText(QString(c.lineBreaks, QLatin1Char('\n')));
        QCoreApplication::processEvents();
        expectFits(c.digits);
    }
    const int oneDigit = ed->marginWidth(0);
    ed->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    for (int i = 0; i < 7; ++i)
        ed->CommandProcessor(ecLineBreak);
    QCoreApplication::processEvents();
    expectFits("00");  // line 10 typed
    EXPECT_GT(ed->marginWidth(0), oneDigit);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1'000'000, '\n'));
    }
    ASSERT_TRUE(ed->loadFile(path).ok);  // no event loop needed after a load
    expectFits("0000000");
    ed->setFontSize(30);  // the gutter is measured in the new font
    expectFits("0000000");
    ed->zoomIn(4);  // and zoomed with the text
    expectFits("0000000");
    ed->zoomTo(-5);
    expectFits("0000000");
}

} // namespace
