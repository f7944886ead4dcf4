// SPDX-License-Identifier: GPL-3.0-or-later
// jumpstyling_test.cpp — lines shown far beyond the styled part of a text are coloured when they
// are painted, as the lexer colours them when it styles the whole text in order, also when the
// lines shown start inside a comment, and again after an edit among them.
#include "editfixture.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <QDeadlineTimer>

#include <functional>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

struct Case {
    const char *name;
    std::function<QsciLexer *()> lexer;
    const char *filler;  // a plain line, repeated to hold the end far from the start
    const char *opener;  // starts what the first lines shown are inside of (for C also left out)...
    const char *inside;  // ...repeated, longer than the window...
    const char *tail;    // ...then what the screen shows after it
    const char *edit;    // typed at the start of the third line from the end
};

const Case cases[] = {
    {"C", [] { return new QsciLexerCPP; }, "int f(int a) { return a * 2; } // plain\n",
     "#if 0\nint left_out;\n/* a comment over many lines\n", "   with \"quotes\", 'x' and // slashes\n",
     "*/ int after = 1;\n#endif\n"
     "#define LONG(a) \\\n    do { (a); } \\\n    while (0)\n"
     "const char *s = \"continued \\\nstring\"; char c = '\\'';\n"
     "auto r = R\"x(raw /* not a comment\n text )\" still )x\"; int n = 1'000'000;\n"
     "// a line comment \\\ncontinued\n"
     "#if 0\nint hidden;\n#endif\n"
     "int last(void) { return 0x1F; }\n/* open\n at */ int x;\n",
     "/* "},
    {"Pascal", [] { return new QsciLexerPascal; }, "procedure P; begin x := 1; end; // plain\n",
     "{ a comment over many lines\n", "  with 'quotes' and (* parens *)\n",
     "} var i: integer;\n"
     "(* another\n   one *) {$DEFINE X}\n"
     "asm\n  mov ax, bx\nend;\n"
     "begin writeln('text'); i := $FF; // line\nend.\n",
     "(* "},
    {"HTML", [] { return new QsciLexerHTML; }, "<p class=\"plain\">Plain &amp; simple</p>\n",
     "<!-- a comment over many lines\n", "  with <tags> and \"quotes\"\n",
     "--> <p class=\"a\n b\">text</p>\n"
     "<script>\nvar x = \"y\"; /* js\n comment */\n</script>\n"
     "<![CDATA[ raw\n data ]]>\n"
     "<div id='d'>end</div>\n",
     "<!-- "},
};

std::vector<int> stylesFrom(EditComponent &ed, long from)
{
    std::vector<int> styles;
    const long n = ed.SendScintilla(Sci::SCI_GETLENGTH);
    for (long p = from; p < n; ++p)
        styles.push_back(int(ed.SendScintilla(Sci::SCI_GETSTYLEAT, (unsigned long)p)));
    return styles;
}

long firstShown(EditComponent &ed)
{
    return ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
}

// Styles the whole text in order, as idle time finally does, and gives the styles from `from`.
std::vector<int> finalStylesFrom(EditComponent &ed, long from)
{
    ed.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    return stylesFrom(ed, from);
}

// Shows the end of text in a window of its own with the highlighter on, painted once.
void showTheEnd(EditComponent &ed, const QByteArray &text, QsciLexer *lexer)
{
    ed.resize(500, 400);
    ed.setText(QString::fromUtf8(text));
    ed.setHighlighter(lexer);
    ed.show();
    ed.SendScintilla(Sci::SCI_DOCUMENTEND);
    ed.grab();
}

// Empty when the styles agree, else where they first differ and the text there.
std::string difference(EditComponent &ed, long from, const std::vector<int> &got, const std::vector<int> &want)
{
    if (got == want)
        return {};
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    const QByteArray text = ed.text().toUtf8().mid(from + long(i), 30);
    return "at +" + std::to_string(i) + " (\"" + text.toStdString() + "\"): style " +
           (i < got.size() ? std::to_string(got[i]) : "none") + ", wanted " + (i < want.size() ? std::to_string(want[i]) : "none");
}

TEST(JumpStyling, LinesShownFarAheadGetTheColoursOfStylingInOrder)
{
    ensureApplication();
    // The comment over more lines than a paint styles, too.
    for (const Case &c : cases)
    for (const char *lineEnd : {"\n", "\r\n"})
    for (int insideLines : {60, 30000}) {
        SCOPED_TRACE(std::string(c.name) + (lineEnd[0] == '\r' ? ", CR LF" : "") + ", " + std::to_string(insideLines));
        QByteArray text;
        while (text.size() < (600 << 10))
            text += c.filler;
        text += c.opener;
        for (int i = 0; i < insideLines; ++i)
            text += c.inside;
        text += c.tail;
        text.replace("\n", lineEnd);

        std::unique_ptr<QsciLexer> lexer(c.lexer());
        EditComponent ed;
        showTheEnd(ed, text, lexer.get());

        const long from = firstShown(ed);
        ASSERT_GT(from, text.size() - text.size() / 8) << "the window shows the end";
        EXPECT_LT(ed.SendScintilla(Sci::SCI_GETENDSTYLED), from) << "not styled in order up to the end";
        const std::vector<int> shown = stylesFrom(ed, from);
        const std::vector<int> want = finalStylesFrom(ed, from);
        EXPECT_NE(want.front(), 0) << "the first line shown is inside the comment";
        if (c.name == std::string("C")) {
            EXPECT_EQ(want.front(), 1 | 0x40) << "a comment in code left out";
        }
        EXPECT_EQ(difference(ed, from, shown, want), "");

        // An edit among the lines shown that turns the rest into a comment.
        ed.SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0xff);  // unstyled again but for what is painted
        const long line = ed.SendScintilla(Sci::SCI_GETLINECOUNT) - 3;
        ed.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line), c.edit);
        ed.grab();
        EXPECT_LT(ed.SendScintilla(Sci::SCI_GETENDSTYLED), from);
        const std::vector<int> edited = stylesFrom(ed, from);
        EXPECT_EQ(difference(ed, from, edited, finalStylesFrom(ed, from)), "");
    }
}

// Idle time styles the text to its end; false if it stops before.
bool idleStylesToEnd(EditComponent &ed)
{
    const QDeadlineTimer limit(30000);
    while (ed.SendScintilla(Sci::SCI_GETENDSTYLED) < ed.SendScintilla(Sci::SCI_GETLENGTH) && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ed.SendScintilla(Sci::SCI_GETENDSTYLED) >= ed.SendScintilla(Sci::SCI_GETLENGTH);
}

// Typing among lines coloured ahead: their paint styles nothing in order (that is idle time's
// work, and before every paint it made each key cost milliseconds far down a large text), the
// colours stay those of styling in order, and idle time still styles the text to its end, also
// after an edit far above the lines shown once it had done so.
TEST(JumpStyling, PaintsOfLinesColouredAheadLeaveStylingInOrderToIdleTime)
{
    ensureApplication();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text;
        while (text.size() < (600 << 10))
            text += c.filler;
        text += c.tail;

        std::unique_ptr<QsciLexer> lexer(c.lexer());
        EditComponent ed;
        showTheEnd(ed, text, lexer.get());
        const long from = firstShown(ed), styled = ed.SendScintilla(Sci::SCI_GETENDSTYLED);
        ASSERT_LT(styled, from - (256 << 10)) << "the lines shown are far beyond the styled part";

        const long line = ed.SendScintilla(Sci::SCI_GETLINECOUNT) - 3;
        for (const char *typed : {"x", c.edit, "y"}) {
            ed.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line), typed);
            ed.grab();
            EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETENDSTYLED), styled) << "after typing " << typed;
        }
        const std::vector<int> shown = stylesFrom(ed, from);
        ASSERT_TRUE(idleStylesToEnd(ed));
        EXPECT_EQ(difference(ed, from, shown, stylesFrom(ed, from)), "");

        // Idle styling has finished; an edit near the start needs it again.
        ed.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, c.filler);
        ed.grab();
        EXPECT_TRUE(idleStylesToEnd(ed));
    }
}

} // namespace
