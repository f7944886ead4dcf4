// SPDX-License-Identifier: GPL-3.0-or-later
// display_test.cpp — what the text area shows besides the text: folds of a QScintilla lexer and of
// the Zavolisp highlighter, fold all and unfold all, and the view switches.
#include "editfixture.h"

#include "toolkit/lisplexer.h"

#include <Qsci/qscilexerpython.h>

namespace {

using Sci = QsciScintillaBase;

class DisplayTest : public EditorTest {
protected:
    void show(QsciLexer* lexer, const char* text)
    {
        ed->setFolding(true);
        ed->setHighlighter(lexer);
        ed->setText(QString::fromUtf8(text));
        ed->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    }
    // Per line: the depth of its fold level, and "+" for a fold header.
    std::string levels()
    {
        std::string out;
        for (long l = 0; l < ed->SendScintilla(Sci::SCI_GETLINECOUNT); ++l) {
            const long level = ed->SendScintilla(Sci::SCI_GETFOLDLEVEL, (unsigned long)l);
            out += std::to_string((level & Sci::SC_FOLDLEVELNUMBERMASK) - Sci::SC_FOLDLEVELBASE);
            if (level & Sci::SC_FOLDLEVELHEADERFLAG)
                out += '+';
            out += ' ';
        }
        return out;
    }
    bool visible(long line) { return ed->SendScintilla(Sci::SCI_GETLINEVISIBLE, (unsigned long)line) != 0; }
};

}  // namespace

// The Zavolisp highlighter folds by parentheses; those in strings and comments do not count.
TEST_F(DisplayTest, LispFoldsByParentheses)
{
    const struct {
        const char *text, *levels;
    } cases[] = {
        {"(define 'f\n  '(lambda (x)\n     (times x x)))\n(f 2)\n", "0+ 1+ 2 0 0 "},
        {"(a \"(\"\n b)\n", "0+ 1 0 "},
        {"(a # (((\n b)\n", "0+ 1 0 "},
        {"))\n(x\n", "0 0+ 1 "},  // too many closing ones count as none
        {"(a\n\n b)", "0+ 1 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LispLexer lexer(ed.get());
        show(&lexer, c.text);
        EXPECT_EQ(levels(), c.levels);
        ed->setHighlighter(nullptr);
    }
}

// Restyling from a line in the middle takes the depth of the lines above it.
TEST_F(DisplayTest, LispFoldsAfterAnEditBelowTheStart)
{
    LispLexer lexer(ed.get());
    show(&lexer, "(a\n (b\n  c))\n");
    ed->SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)ed->text().indexOf('c'), "(d\n   ");
    ed->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(ed->text(), "(a\n (b\n  (d\n   c))\n");
    EXPECT_EQ(levels(), "0+ 1+ 2+ 3 1 ");  // (a is still open
}

TEST_F(DisplayTest, FoldAllAndUnfoldAll)
{
    QsciLexerPython python;
    show(&python, "def f():\n    return 1\n\ndef g():\n    return 2\n");
    ed->foldAll(true);
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));
    EXPECT_TRUE(visible(3));
    EXPECT_FALSE(visible(4));
    ed->foldAll(false);
    for (long l = 0; l < 5; ++l)
        EXPECT_TRUE(visible(l)) << l;
    // Without folding, fold all does nothing, and switching it off opens every fold.
    ed->foldAll(true);
    ed->setFolding(false);
    EXPECT_TRUE(visible(1));
    ed->foldAll(true);
    EXPECT_TRUE(visible(1));
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2UL), 0);
}

TEST_F(DisplayTest, SwitchesReadBackAsSet)
{
    for (bool on : {true, false}) {
        ed->setWhitespaceVisible(on);
        ed->setLineEndsVisible(on);
        ed->setIndentGuides(on);
        ed->setWordWrap(on);
        ed->setFolding(on);
        EXPECT_EQ(ed->whitespaceVisible(), on);
        EXPECT_EQ(ed->lineEndsVisible(), on);
        EXPECT_EQ(ed->indentGuides(), on);
        EXPECT_EQ(ed->wordWrap(), on);
        EXPECT_EQ(ed->folding(), on);
        EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2UL) > 0, on);
    }
    ed->setLongLineColumn(72);
    EXPECT_EQ(ed->longLineColumn(), 72);
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETEDGEMODE), Sci::EDGE_LINE);
    ed->setLongLineColumn(0);
    EXPECT_EQ(ed->longLineColumn(), 0);
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETEDGEMODE), Sci::EDGE_NONE);
}
