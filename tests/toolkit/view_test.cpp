// SPDX-License-Identifier: GPL-3.0-or-later
// view_test.cpp — what the editor's view does on its own: a plain text left idle asks for no
// styling; the brace at the caret and its match are highlighted, an unmatched one marked.
#include "editfixture.h"

#include <Qsci/qscilexercpp.h>
#include <QImage>
#include <QTest>

#include <cctype>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

struct IdleCase {
    const char* name;
    std::function<void(EditComponent&)> prepare;
};

const IdleCase idleCases[] = {
    {"one letter typed into a new text", [](EditComponent& ed) { QTest::keyClick(&ed, Qt::Key_A); }},
    {"a text set", [](EditComponent& ed) { ed.setText("first line\nsecond line\n\nfourth\n"); }},
    {"a highlighter taken away",
     [](EditComponent& ed) {
         static QsciLexerCPP cpp;
         ed.setText("int main() { return 0; } /* comment */\n");
         ed.setHighlighter(&cpp);
         QTest::qWait(50);
         ed.setHighlighter(nullptr);
         QTest::keyClick(&ed, Qt::Key_B);
     }},
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdlePlainText : public ::testing::TestWithParam<IdleCase> {};

// Styling that never ends keeps Scintilla's idle timer firing without pause, a core at 100 %.
TEST_P(IdlePlainText, AsksForNoStylingOnceIdle)
{
    ensureApplication();
    EditComponent ed;
    ed.resize(400, 300);
    ed.show();
    ed.setFocus();
    GetParam().prepare(ed);
    QTest::qWait(100);  // the text is painted and styled

    int requests = 0;
    QObject::connect(&ed, &QsciScintillaBase::SCN_STYLENEEDED, [&requests](int) { ++requests; });
    QTest::qWait(1000);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETENDSTYLED), ed.SendScintilla(Sci::SCI_GETLENGTH));
}

INSTANTIATE_TEST_SUITE_P(View, IdlePlainText, ::testing::ValuesIn(idleCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
});

// The background drawn behind the character at a byte position, near its cell's top left corner.
QColor backgroundAt(EditComponent& ed, long pos)
{
    const QImage shot = ed.viewport()->grab().toImage();
    const int x = int(ed.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(ed.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
    return shot.pixelColor(x + 1, y + 1);
}

const QColor matched(0xb4, 0xdc, 0xff), unmatched(0xe0, 0x30, 0x30);

TEST(ViewBraces, TheBraceAtTheCaretAndItsMatchAreHighlighted)
{
    const struct {
        const char* text;
        long caret;
        std::vector<std::pair<long, QColor>> backgrounds;  // by position
    } cases[] = {
        {"(ab)", 0, {{0, matched}, {3, matched}, {1, Qt::white}}},
        {"x [y] z", 5, {{2, matched}, {4, matched}}},  // just after the closing one
        {"f(a[1)", 4, {{3, unmatched}, {1, Qt::white}, {5, Qt::white}}},
        {"ab", 1, {{0, Qt::white}}},
    };
    ensureApplication();
    EditComponent ed;
    ed.resize(400, 300);
    ed.show();
    ed.setMatchBraces(true);
    ed.setFontSize(14);  // clears the styles of plain text: the brace colours stay
    for (const auto& c : cases) {
        ed.setText(c.text);
        ed.SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)c.caret);
        QTest::qWait(20);
        for (const auto& [pos, color] : c.backgrounds)
            EXPECT_EQ(backgroundAt(ed, pos).name(), color.name()) << c.text << " at " << pos;
    }
    ed.setMatchBraces(false);
    ed.setText("(ab)");
    ed.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    QTest::qWait(20);
    EXPECT_EQ(backgroundAt(ed, 0).name(), QColor(Qt::white).name());
    EXPECT_EQ(backgroundAt(ed, 3).name(), QColor(Qt::white).name());
}

}  // namespace
