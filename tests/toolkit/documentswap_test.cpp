// SPDX-License-Identifier: GPL-3.0-or-later
// documentswap_test.cpp — a text without a highlighter keeps no style bytes; setting one and
// taking it away again moves the text between documents with nothing of it lost.
#include "editfixture.h"

#include <Qsci/qscilexercpp.h>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Tells whether the document now in the editor stores style bytes. The option belongs to the
// document, not the view, so the answer can change when the editor swaps documents.
bool styleBytes(EditComponent& ed)
{
    return !(ed.SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE);
}

// One state of the undo history as the user sees it.
struct State {
    QByteArray text;
    // Kept beside the text so that a save point that moved or got lost shows up even where the
    // texts agree.
    bool modified;
    bool operator==(const State&) const = default;
};

// Every state the history reaches, from its start to its end, and which one is the present.
struct History {
    std::vector<State> states;
    // Index into states of the present one, which equals the number of steps that can still be
    // undone.
    size_t at = 0;
    bool operator==(const History&) const = default;
};

// Undoes to the start while counting, redoes to the end recording each state, then undoes back to
// where it began. Text and undo position end as they were, but the selection does not, so callers
// set it again. With three steps of which one is undone, undone is 2, four states are recorded and
// the last loop runs once.
History history(EditComponent& ed)
{
    const auto state = [&ed] { return State{ed.documentBytes(), ed.documentModified()}; };
    History h;
    size_t undone = 0;
    for (; ed.SendScintilla(Sci::SCI_CANUNDO); ++undone)
        ed.SendScintilla(Sci::SCI_UNDO);
    // The start is recorded before any redo, so states is never empty and size() - 1 below cannot
    // wrap around.
    h.states.push_back(state());
    while (ed.SendScintilla(Sci::SCI_CANREDO)) {
        ed.SendScintilla(Sci::SCI_REDO);
        h.states.push_back(state());
    }
    h.at = undone;
    for (size_t k = h.states.size() - 1; k > undone; --k)
        ed.SendScintilla(Sci::SCI_UNDO);
    return h;
}

// Inserts text at a byte position as an undo step of its own. Without the explicit group,
// Scintilla may join neighbouring insertions into one step.
void step(EditComponent& ed, long position, const char* text)
{
    ed.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    ed.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)position, text);
    ed.SendScintilla(Sci::SCI_ENDUNDOACTION);
}

// The bytes of file are written to disk and loaded, then edit builds the undo history before any
// highlighter is set.
struct SwapCase {
    const char* name;
    QByteArray file;
    std::function<void(EditComponent&)> edit;
};

// Must stay above swapCases, whose initialiser reads it: within one source file such objects are
// initialised in order of definition.
const QByteArray longLine = QByteArray(40000, 'y') + "\n";

const SwapCase swapCases[] = {
    {"loaded and untouched", "int a;\n\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n", [](EditComponent&) {}},
    {"saved in the middle, two steps undone", "one\ntwo\n",
     [](EditComponent& ed) {
         step(ed, 0, "A");
         step(ed, 4, "\xC4\x8D");
         // The text is "Aone\xC4\x8D\ntwo\n" here, so this removes "one". The state saved next has
         // three steps behind it and, after the two undos, two ahead.
         ed.SendScintilla(Sci::SCI_DELETERANGE, 1UL, 3L);
         ed.setDocumentModified(false);
         step(ed, 0, "B\n");
         step(ed, 2, "C");
         ed.SendScintilla(Sci::SCI_UNDO);
         ed.SendScintilla(Sci::SCI_UNDO);
     }},
    {"the saved state gone from the history", "x\n",
     [](EditComponent& ed) {
         step(ed, 0, "1");
         ed.setDocumentModified(false);
         ed.SendScintilla(Sci::SCI_UNDO);
         // A new step after an undo drops the redo branch, and the saved "1x" with it, so no state
         // in the history is the saved one.
         step(ed, 0, "2");
     }},
    {"one step of several changes, each on the text of the one before", "abcdef\n",
     [](EditComponent& ed) {
         ed.SendScintilla(Sci::SCI_BEGINUNDOACTION);
         ed.SendScintilla(Sci::SCI_INSERTTEXT, 2UL, "XYZ");
         ed.SendScintilla(Sci::SCI_DELETERANGE, 3UL, 3L);  // "YZc" of the insertion and after it
         ed.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "\xC5\x99");
         ed.SendScintilla(Sci::SCI_ENDUNDOACTION);
         step(ed, 1, "-");
     }},
    {"a long line shown in pieces, edited", longLine + "short\n",
     [](EditComponent& ed) {
         step(ed, 5, "inside the long line");
         step(ed, ed.SendScintilla(Sci::SCI_GETLENGTH), "end\n");
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class DocumentSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(DocumentSwap, HighlighterOnAndOffKeepsTextUndoModifiedCaretAndMarkers)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().file);
    f.close();

    EditComponent ed;
    ASSERT_TRUE(ed.loadFile(path).ok);
    EXPECT_FALSE(styleBytes(ed));
    GetParam().edit(ed);
    ed.SendScintilla(Sci::SCI_MARKERADD, 1UL, 3L);
    const History before = history(ed);  // moves the caret
    // Anchor 1 and caret 3 differ, so a swap that mixed them up or collapsed the selection would
    // show.
    ed.SendScintilla(Sci::SCI_SETSEL, 1UL, 3L);
    const QByteArray text = ed.documentBytes();
    const bool modified = ed.documentModified();

    QsciLexerCPP cpp;
    // Ending with nullptr also detaches cpp, which is destroyed before ed because it is declared
    // later.
    for (QsciLexer* lexer : {static_cast<QsciLexer*>(&cpp), static_cast<QsciLexer*>(nullptr)}) {
        SCOPED_TRACE(lexer ? "highlighter set" : "highlighter taken away");
        ed.setHighlighter(lexer);
        EXPECT_EQ(styleBytes(ed), lexer != nullptr);
        EXPECT_EQ(ed.documentBytes(), text);
        EXPECT_EQ(ed.documentModified(), modified);
        EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETANCHOR), 1);
        EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETCURRENTPOS), 3);
        EXPECT_EQ(ed.SendScintilla(Sci::SCI_MARKERGET, 1UL), 1 << 3);
        EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETCODEPAGE), Sci::SC_CP_UTF8);
        EXPECT_TRUE(history(ed) == before);
        // The walk through the history moved the caret, so the next round needs the selection
        // again.
        ed.SendScintilla(Sci::SCI_SETSEL, 1UL, 3L);
    }
    // The same highlighter again costs nothing: the document stays.
    const long doc = ed.SendScintilla(Sci::SCI_GETDOCPOINTER);
    ed.setHighlighter(nullptr);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETDOCPOINTER), doc);
}

// GoogleTest accepts only letters, digits and underscores here, so "loaded and untouched" becomes
// "loaded_and_untouched". Case names must stay distinct after that replacement.
INSTANTIATE_TEST_SUITE_P(View, DocumentSwap, ::testing::ValuesIn(swapCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
});

TEST(DocumentKind, LoadsStyledOnlyForAHighlighter)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.c"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("int main(void) { return 0; }\n");
    f.close();

    EditComponent ed;
    EXPECT_FALSE(styleBytes(ed));  // a new text
    // With true the text gets style bytes at load, before any highlighter is set, which lets
    // setHighlighter below keep the same document.
    ASSERT_TRUE(ed.loadFile(path, true).ok);
    EXPECT_TRUE(styleBytes(ed));
    QsciLexerCPP cpp;
    const long doc = ed.SendScintilla(Sci::SCI_GETDOCPOINTER);
    ed.setHighlighter(&cpp);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_GETDOCPOINTER), doc);  // no second copy
    ASSERT_TRUE(ed.loadFile(path).ok);                         // reloaded under its highlighter
    EXPECT_TRUE(styleBytes(ed));
    ed.setHighlighter(nullptr);
    ASSERT_TRUE(ed.loadFile(path).ok);
    EXPECT_FALSE(styleBytes(ed));
    EXPECT_EQ(ed.text(), QStringLiteral("int main(void) { return 0; }\n"));
}

}  // namespace
