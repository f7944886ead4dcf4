// SPDX-License-Identifier: GPL-3.0-or-later
// completion_test.cpp — word completion: the words of the text and the highlighter's keywords,
// another source joining them, and Ctrl+Space offering the list.
#include "editfixture.h"

#include <Qsci/qscilexerpython.h>
#include <QTest>

namespace {

using Sci = QsciScintillaBase;

QList<QByteArray> list(std::initializer_list<const char*> words)
{
    QList<QByteArray> out;
    for (const char* w : words)
        out << QByteArray(w);
    return out;
}

}  // namespace

TEST_F(EditorTest, CompletionOffersTheTextsWordsSortedWithoutThePrefix)
{
    set("alpine alpha_2 alphabet beta al alpha alpha\nžluťoučký žlutý ž|");
    EXPECT_EQ(ed->completionWords("al"), list({"alpha", "alpha_2", "alphabet", "alpine"}));
    EXPECT_EQ(ed->completionWords("alpha"), list({"alpha_2", "alphabet"}));
    EXPECT_EQ(ed->completionWords("ž"), list({"žlutý", "žluťoučký"}));  // by bytes
    EXPECT_EQ(ed->completionWords("x"), list({}));
    EXPECT_EQ(ed->completionWords(""), list({}));
}

TEST_F(EditorTest, CompletionTakesTheKeywordsAndJoinedSources)
{
    QsciLexerPython python;
    ed->setHighlighter(&python);
    set("whim |");
    EXPECT_EQ(ed->completionWords("whi"), list({"while", "whim"}));
    ed->completionSources().add([](const QByteArray& prefix, std::set<QByteArray>& words) {
        if (QByteArray("whittle").startsWith(prefix))
            words.insert("whittle");
        words.insert("whim");  // known to two sources: once in the list
    });
    EXPECT_EQ(ed->completionWords("whi"), list({"while", "whim", "whittle"}));
    ed->setHighlighter(nullptr);
}

// Ctrl+Space shows the list for the word before the caret; Enter takes the word chosen.
TEST_F(EditorTest, CtrlSpaceOffersTheListAndEnterTakesTheWord)
{
    set("counter = 1\ncou|");
    QTest::keyClick(ed.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_NE(ed->SendScintilla(Sci::SCI_AUTOCACTIVE), 0);
    QTest::keyClick(ed.get(), Qt::Key_Return);
    EXPECT_EQ(get(), "counter = 1\ncounter|");
    // Nothing to offer: no list, and nothing typed.
    set("counter = 1\n|");
    QTest::keyClick(ed.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_AUTOCACTIVE), 0);
    EXPECT_EQ(get(), "counter = 1\n|");
}
