// SPDX-License-Identifier: GPL-3.0-or-later
// Documents against the fake server: the text it holds follows every kind of edit in either
// position encoding, diagnostics land where the server put them, and stale ones are dropped.
#include "lspfixture.h"

namespace {

// The edits a window makes: typing, deleting across lines, replacing, undo and redo, characters
// beyond one UTF-16 unit, a whole new text.
void EditEveryWay(EditComponent* ed)
{
    auto pos = [ed](int line, int col) {
        return long(ed->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN, (unsigned long)line, col));
    };
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos(0, 5));
    ed->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 5, " čaj");
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)pos(1, 2), "😀x");
    ed->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, pos(0, 3), pos(1, 1) - pos(0, 3));
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "bad\nnew line\n");
    ed->SendScintilla(QsciScintillaBase::SCI_UNDO);
    ed->SendScintilla(QsciScintillaBase::SCI_REDO);
    ed->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, pos(2, 0), pos(2, 3));
    ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, -1, "ž😀bad");
}

class SyncTest : public LspTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(SyncTest, ServerTextFollowsEdits)
{
    useFake({"--encoding", GetParam()});
    EditComponent* ed = open("a.py", "hello world\nšecond line\nthird\n");
    ASSERT_NE(client.document(ed), nullptr);
    EXPECT_EQ(serverText(ed), QString::fromUtf8(ed->documentBytes()));
    EXPECT_EQ(client.serverOf(ed)->utf8(), QByteArray(GetParam()) == "utf-8");

    EditEveryWay(ed);
    EXPECT_EQ(serverText(ed), QString::fromUtf8(ed->documentBytes()));
    // The edits went as pieces, not as the whole text again.
    EXPECT_GT(client.document(ed)->version(), 1);

    // Each "bad" is a diagnostic, at the caret's line and column of its "b".
    ASSERT_TRUE(waitFor([&] { return client.document(ed)->diagnosticsCurrent(); }));
    LspDocument* doc = client.document(ed);
    const QString text = QString::fromUtf8(ed->documentBytes());
    ASSERT_EQ(doc->diagnostics().size(), size_t(text.count("bad")));
    ASSERT_FALSE(doc->diagnostics().empty());
    for (const LspDiagnostic& d : doc->diagnostics()) {
        const long at = doc->positionOf(d.line, d.character);
        const long end = doc->positionOf(d.endLine, d.endCharacter);
        EXPECT_EQ(end - at, 3);
        EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)at), 'b');
        const auto [line, column] = doc->caretPlace(at);
        const QStringList lines = text.split('\n');
        // The caret's column counts characters (code points), not UTF-16 units.
        EXPECT_EQ(QString(lines[line - 1]).toUcs4().mid(column - 1, 3), QString("bad").toUcs4());
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, SyncTest, ::testing::Values("utf-16", "utf-8"));

TEST_F(LspTest, ServerThatAsksForWholeTextsGetsThem)
{
    useFake({"--full-sync"});
    EditComponent* ed = open("f.py", "one\ntwo\n");
    ASSERT_TRUE(waitFor([&] { return client.serverOf(ed)->ready(); }));
    EXPECT_EQ(client.serverOf(ed)->syncKind(), 1);
    EditEveryWay(ed);
    EXPECT_EQ(serverText(ed), QString::fromUtf8(ed->documentBytes()));
    EXPECT_FALSE(client.log().contains("ended")) << client.log().toStdString();
}

TEST_F(LspTest, DiagnosticsForAnOlderTextAreDropped)
{
    for (const QStringList& options : {QStringList{}, QStringList{"--no-version"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        useFake(options);
        EditComponent* ed = open(options.isEmpty() ? "v.py" : "nv.py", "bad\n");
        ASSERT_TRUE(waitFor([&] { return client.document(ed) && client.document(ed)->diagnosticsCurrent(); }));
        int applied = 0;
        const auto c = QObject::connect(&client, &LspClient::diagnosticsChanged, [&](EditComponent* e) {
            if (e == ed)
                ++applied;
        });
        LspDocument* doc = client.document(ed);
        // One change goes out; before its answer comes, the text moves again.
        ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "bad ");
        doc->flush();
        const int sent = doc->version();
        ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
        // The answer to the first change is read with the second still unsent: it is not applied.
        client.serverOf(ed)->pump(500);
        for (int i = 0; i < 10; ++i)
            client.serverOf(ed)->pump(50);
        EXPECT_EQ(applied, 0);
        EXPECT_EQ(doc->version(), sent);
        EXPECT_EQ(doc->diagnostics().size(), 1u);  // still those of "bad\n"
        ASSERT_TRUE(waitFor([&] { return doc->diagnosticsCurrent(); }));
        EXPECT_EQ(serverText(ed), "xbad bad\n");
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(doc->diagnostics().size(), 2u);
        EXPECT_EQ(doc->diagnostics()[0].character, 1);  // "xbad bad"
        QObject::disconnect(c);
    }
}

TEST_F(LspTest, DocumentWithDisplayBreaksIsSentWhole)
{
    useFake();
    QByteArray longLine(40000, 'a');
    longLine.replace(30000, 3, "bad");
    EditComponent* ed = open("long.py", "short\n" + longLine + "\nend\n");
    ASSERT_TRUE(ed->hasDisplayBreaks());
    EXPECT_EQ(serverText(ed), QString::fromUtf8(ed->documentBytes()));
    ASSERT_TRUE(waitFor([&] { return client.document(ed)->diagnosticsCurrent(); }));
    LspDocument* doc = client.document(ed);
    ASSERT_EQ(doc->diagnostics().size(), 1u);
    const long at = doc->positionOf(doc->diagnostics()[0].line, doc->diagnostics()[0].character);
    EXPECT_EQ(doc->caretPlace(at), std::make_pair(2, 30001));
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)at), 'b');

    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
    EXPECT_EQ(serverText(ed), QString::fromUtf8(ed->documentBytes()));
}
