// SPDX-License-Identifier: GPL-3.0-or-later
// Very long lines shown in pieces: lines, caret, edits, selections and files see the text whole.
#include "editfixture.h"
#include "toolkit/longlines.h"

#include <QClipboard>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class LongLinesTest : public EditorTest
{
protected:
    // A line of 40,000 bytes: words with blanks and two-byte letters.
    static QByteArray longLine(int seed = 0)
    {
        QByteArray line;
        for (int i = seed; line.size() < 40000; ++i)
            line += (i % 7 == 0 ? "p\xc5\x99\xc3\xadklad" : "word") + QByteArray::number(i) + ' ';
        return line;
    }

    void load(const QByteArray &bytes)
    {
        QFile f(dir.filePath("in.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(ed->loadFile(f.fileName()).ok);
    }

    // The bytes the document saves.
    QByteArray saved()
    {
        const QString copy = dir.filePath("copy.txt");
        if (!ed->saveFile(copy).ok)
            return "<not saved>";
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    long docLines() const { return ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT); }
    long lineEnd(long d) const { return ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)d); }

    QTemporaryDir dir;
    const QByteArray line = longLine();
    const QByteArray text = "short\n" + line + "\nlast\n";
};

TEST_F(LongLinesTest, ShownInPiecesReadAndSavedWhole)
{
    load(text);
    ASSERT_TRUE(ed->hasDisplayBreaks());
    EXPECT_GT(docLines(), 40000 / 1000);
    for (long d = 0; d < docLines(); ++d)
        EXPECT_LE(ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, (unsigned long)d), 1000) << d;
    EXPECT_EQ(ed->lineCount(), 3);
    EXPECT_EQ(ed->lineUtf8(1), line);
    EXPECT_EQ(ed->line(2), "last");
    EXPECT_EQ(ed->documentBytes(), text);
    EXPECT_EQ(saved(), text);
}

TEST_F(LongLinesTest, CaretColumnsCountThroughThePieces)
{
    load(text);
    const QString whole = QString::fromUtf8(line);
    for (int x : {1, 2, 499, 500, 501, 7777, int(whole.size()), int(whole.size()) + 1}) {
        ed->setCaretXY(x, 2);
        EXPECT_EQ(ed->caretX(), x);
        EXPECT_EQ(ed->caretY(), 2);
        // A character typed there lands at that column of the line.
        ed->ExecuteCommand(ecChar, U'#');
        EXPECT_EQ(ed->line(1), QString(whole).insert(x - 1, '#')) << x;
        EXPECT_EQ(ed->caretX(), x + 1);
        ed->ExecuteCommand(ecDeleteLastChar);
    }
    EXPECT_EQ(ed->documentBytes(), text);
    ed->setCaretXY(3, 3);
    EXPECT_EQ(ed->caretX(), 3);
    EXPECT_EQ(ed->caretY(), 3);
}

TEST_F(LongLinesTest, EditsAndUndoKeepTheText)
{
    load(text);
    // A break deleted joins two pieces: the text stays the same.
    ed->setCaretXY(1, 2);
    ed->SendScintilla(QsciScintillaBase::SCI_LINEDOWN);
    ed->ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(ed->documentBytes(), text);
    EXPECT_EQ(ed->lineCount(), 3);
    // A line break typed in a piece splits the line there.
    ed->setCaretXY(1, 2);
    ed->SendScintilla(QsciScintillaBase::SCI_LINEDOWN);
    ed->SendScintilla(QsciScintillaBase::SCI_LINEDOWN);
    const int x = ed->caretX();
    ed->ExecuteCommand(ecLineBreak);
    ed->ExecuteCommand(ecChar, U'Z');  // a second change before anything asks
    EXPECT_EQ(ed->lineCount(), 4);
    EXPECT_TRUE(ed->lineUtf8(2).startsWith('Z'));
    EXPECT_EQ(ed->lineUtf8(1) + ed->lineUtf8(2).mid(1), line);
    EXPECT_EQ(ed->lineUtf8(1).size(), QString::fromUtf8(line).left(x - 1).toUtf8().size());
    // Lines set from scripts: short, then long again.
    ed->setLine(2, "abc");
    EXPECT_EQ(ed->line(2), "abc");
    const QByteArray other = longLine(3);
    ed->setLineUtf8(1, other);
    EXPECT_EQ(ed->lineUtf8(1), other);
    EXPECT_EQ(ed->lineCount(), 4);
    ed->addLine(QString::fromUtf8(line));
    EXPECT_EQ(ed->lineUtf8(4), line);
    EXPECT_EQ(ed->documentBytes(), "short\n" + other + "\nabc\nlast\n" + line + "\n");
    for (int i = 0; i < 5; ++i)
        ed->SendScintilla(QsciScintillaBase::SCI_UNDO);
    EXPECT_EQ(ed->documentBytes(), text);
    EXPECT_EQ(ed->lineCount(), 3);
    EXPECT_EQ(ed->lineUtf8(1), line);
}

TEST_F(LongLinesTest, SelectionAndClipboardHaveNoBreaks)
{
    load(text);
    ed->ExecuteCommand(ecSelectAll);
    EXPECT_EQ(ed->selText().toUtf8(), text);
    ed->ExecuteCommand(ecCut);
    EXPECT_EQ(QApplication::clipboard()->text().toUtf8(), text);
    EXPECT_EQ(ed->lineCount(), 0);
    ed->ExecuteCommand(ecPaste);
    EXPECT_EQ(ed->documentBytes(), text);
    // A CR would read as a display break: text put into such a document goes in without it.
    ed->setCaretXY(1, 1);
    ed->replaceSelection("a\r\nb");
    EXPECT_EQ(ed->line(0), "a");
    EXPECT_EQ(ed->line(1), "bshort");
}

TEST_F(LongLinesTest, OnlyLongLinesOfLfTextsAreBroken)
{
    const std::pair<QByteArray, bool> cases[] = {
        {text, true},
        {"short\nlines\n", false},
        {"x\r\n" + line + "\r\n", false},     // CR LF line ends
        {"x\n" + line + "\rmore\n", false},  // a CR inside the text
    };
    for (const auto &[bytes, broken] : cases) {
        load(bytes);
        EXPECT_EQ(ed->hasDisplayBreaks(), broken) << bytes.left(20).constData();
        EXPECT_EQ(ed->documentBytes(), bytes);
    }
    // Read as UTF-8 up to a byte that is not, past the first part the reading takes (4 MB), then
    // again as Windows-1250: the breaks made on the first try are not kept twice, and the file is
    // saved back as it was.
    const QByteArray ascii = QByteArray("word ").repeated(8000);
    const QByteArray cp1250 = ascii + '\n' + QByteArray("short\n").repeated(800000) + "\x9a\n";
    load(cp1250);
    EXPECT_TRUE(ed->hasDisplayBreaks());
    EXPECT_EQ(ed->lineCount(), 800002);
    EXPECT_EQ(ed->lineUtf8(0), ascii);
    EXPECT_EQ(ed->line(800001), QString::fromUtf8("\xc5\xa1"));
    EXPECT_EQ(saved(), cp1250);
}

// Breaks are made as the text is read: where the parts it comes in begin and end changes
// nothing, lines up to the limit stay whole, and a CR after breaks were made takes them out.
TEST_F(LongLinesTest, BreaksMadeWhileReadingDoNotDependOnTheParts)
{
    const QByteArray limit(16384, 'a'), over = QByteArray(16384, 'b') + "\xc5\x99";
    const QByteArray all =
        longLine(3) + "\nshort\n" + line + '\n' + limit + '\n' + over + '\n' + longLine(5) + "\n\nlast";
    const QByteArray expected = withDisplayBreaks(all);
    ASSERT_GT(expected.size(), all.size());
    auto read = [&](const QByteArray &bytes, qsizetype part) {
        ed->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        DisplayBreaker breaker(*ed);
        for (qsizetype at = 0; at < bytes.size(); at += part)
            breaker.append(bytes.constData() + at, std::min(part, bytes.size() - at));
        breaker.finish();
        return std::pair(ed->documentBytes(), breaker.brokenLines());
    };
    for (qsizetype part : {1, 7, 500, 4096, 16385, 70000, 1 << 20}) {
        const auto [doc, broken] = read(all, part);
        ASSERT_EQ(doc, expected) << part;
        std::vector<long> crLines;
        for (long d = 0; d < docLines(); ++d)
            if (ed->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)(lineEnd(d))) == '\r')
                crLines.push_back(d);
        EXPECT_EQ(broken, crLines) << part;
        EXPECT_EQ(withoutDisplayBreaks(doc), all);
    }
    const QByteArray withCr = all + "\rend\n";
    for (qsizetype part : {1000, 1 << 20}) {
        const auto [doc, broken] = read(withCr, part);
        EXPECT_EQ(doc, withCr) << part;
        EXPECT_TRUE(broken.empty());
    }
}

// A caret placed before the window is first painted stays in sight when the painted pieces
// turn out wider than the window and the horizontal scroll bar takes room from the text.
TEST_F(LongLinesTest, CaretPlacedBeforeTheFirstPaintStaysInSight)
{
    QByteArray shortLines;
    for (int i = 0; i < 60; ++i)
        shortLines += "line " + QByteArray::number(i) + '\n';
    const int chars = int(QString::fromUtf8(line).size());
    // Where the caret goes: the end of the long line, and the start of the piece shown last.
    for (const bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd ? "end of the line" : "last piece shown");
        ed = std::make_unique<EditComponent>();
        ed->resize(400, 300);
        load(line + '\n' + shortLines);
        ASSERT_TRUE(ed->hasDisplayBreaks());
        ed->show();  // laid out, not painted yet
        int x = chars + 1;
        if (!atEnd) {
            const long last = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) - 1;
            ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)last));
            x = ed->caretX();
            ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        }
        ed->setCaretXY(x, 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ed->horizontalScrollBar()->isVisible(); }, 5000));
        QApplication::processEvents();
        const long caretLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                 ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        const long first = ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        EXPECT_GE(caretLine, first);
        EXPECT_LT(caretLine, first + ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        EXPECT_EQ(ed->caretX(), x);
    }
}

}  // namespace

// The gutter numbers the text's lines, not the pieces: the first piece of a line has its number,
// the others none; lines added above renumber what is shown. Without breaks the gutter is
// Scintilla's own number margin again.
TEST_F(LongLinesTest, GutterNumbersTheLinesNotThePieces)
{
    ed->setLineNumbersInGutter(true);
    load(text);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    auto marginText = [&](long d) {
        ed->viewport()->repaint();
        char buffer[32] = {};
        const long n = ed->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, (unsigned long)d, buffer);
        return QByteArray(buffer, int(std::min(n, 31L)));
    };
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0UL), long(QsciScintillaBase::SC_MARGIN_RTEXT));
    EXPECT_EQ(marginText(0), "1");
    EXPECT_EQ(marginText(1), "2");
    EXPECT_EQ(marginText(2), "");
    EXPECT_EQ(marginText(3), "");
    // The last line, scrolled into view.
    const long last = docLines() - 2;
    ed->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, (unsigned long)(last - 3));
    EXPECT_EQ(marginText(last), "3");
    EXPECT_EQ(marginText(last - 1), "");
    // Two lines added at the top move every number by two.
    ed->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "a\nb\n");
    EXPECT_EQ(marginText(0), "1");
    EXPECT_EQ(marginText(2), "3");
    EXPECT_EQ(marginText(3), "4");
    EXPECT_EQ(marginText(4), "");
    load("short\nlines\n");
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0UL), long(QsciScintillaBase::SC_MARGIN_NUMBER));
}
