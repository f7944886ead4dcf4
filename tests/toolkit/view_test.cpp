// SPDX-License-Identifier: GPL-3.0-or-later
// view_test.cpp — what the editor's view does on its own: a plain text left idle asks for no
// styling.
#include "editfixture.h"

#include <Qsci/qscilexercpp.h>
#include <QTest>

#include <cctype>
#include <functional>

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

}  // namespace
