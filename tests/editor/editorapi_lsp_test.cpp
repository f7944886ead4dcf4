// SPDX-License-Identifier: GPL-3.0-or-later
// The language server in an editor window, against the fake server of tests/lsp: diagnostics in
// the text, the margin, the Problémy panel and the scripts' functions, the hook, lsp-request, and
// the messages of wrong calls.
#include "editor/editordiagnostics.h"
#include "editorapi_fixture.h"
#include "lsp/lspclient.h"

#include <QTreeWidget>

#include <thread>

namespace {

class EditorLspTest : public EditorApiTest {
protected:
    void SetUp() override
    {
        EditorApiTest::SetUp();
        TLanguageServers servers;
        servers.Servers = {{"fake", "python3", {WOX_SOURCE_DIR "/tests/lsp/fakeserver.py"}, {"python"}, true}};
        servers.TimeoutMs = 1000;
        main->Languages->setServers(servers);
    }
    // Line and column both 1-based, the column counting characters of an ASCII line (a tab is one).
    long PositionOf(TEditorForm* ed, int line, int column)
    {
        return ed->Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line - 1) + column -
               1;
    }
};

}  // namespace

TEST_F(EditorLspTest, DiagnosticsReachTextPanelScriptsAndHook)
{
    ASSERT_TRUE(Eval("(setq seen 0)"));
    ASSERT_TRUE(Eval("(setq editor-on-diagnostics '(setq seen (plus seen 1)))"));
    TEditorForm* ed = Editor("x = bad\n\tbad\n", "a.py");
    EXPECT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    // Columns as the caret's: the tab is one character.
    EXPECT_EQ(Run("(editor-get-diagnostics)"), "((1 5 error \"bad word 1\") (2 2 warning \"bad word 2\"))");

    // Underlined, with the message under the mouse, and marked in the margin.
    TEditorDiagnostics* shown = TEditorDiagnostics::Of(ed);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->MessageAt(PositionOf(ed, 1, 6)), QString::fromUtf8("chyba: bad word 1"));
    EXPECT_EQ(shown->MessageAt(PositionOf(ed, 2, 2)), QString::fromUtf8("varování: bad word 2"));
    EXPECT_EQ(shown->MessageAt(PositionOf(ed, 1, 2)), "");
    for (int line : {0, 1})
        EXPECT_NE(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line), 0) << line;

    // The panel lists both; a click puts the caret on the second.
    Settle();
    QTest::qWait(100);
    auto* list = main->findChild<QTreeWidget*>("lstProblems");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "a.py");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(2), QString::fromUtf8("varování"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), "bad word 2");
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(ed->CaretY(), 2);
    EXPECT_EQ(ed->CaretX(), 2);

    // An edit: new diagnostics for the new text, the hook once more, the old marks gone.
    EXPECT_EQ(Global("seen"), "1");
    ed->Editor()->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, PositionOf(ed, 1, 5), 3L);
    EXPECT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    EXPECT_EQ(Run("(editor-get-diagnostics)"), "((2 2 error \"bad word 1\"))");
    EXPECT_EQ(Global("seen"), "2");
    EXPECT_EQ(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 0UL), 0);
    EXPECT_EQ(shown->MessageAt(PositionOf(ed, 2, 2)), QString::fromUtf8("chyba: bad word 1"));
}

TEST_F(EditorLspTest, SavedAsAFileNoServerServesTheMarksGo)
{
    TEditorForm* ed = Editor("bad\n", "s.py");
    ASSERT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    TEditorDiagnostics* shown = TEditorDiagnostics::Of(ed);
    ASSERT_EQ(shown->MessageAt(0), QString::fromUtf8("chyba: bad word 1"));
    ASSERT_TRUE(ed->SaveTo(Write("s.txt", "")));
    EXPECT_EQ(shown->MessageAt(0), "");
    EXPECT_EQ(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 0UL), 0);
    EXPECT_EQ(Run("(editor-get-diagnostics)"), "nil");
    // Saved back under a served name, it is that file's document.
    ASSERT_TRUE(ed->SaveTo(Write("t.py", "")));
    EXPECT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    EXPECT_EQ(Run("(editor-get-diagnostics)"), "((1 1 error \"bad word 1\"))");
}

TEST_F(EditorLspTest, RequestsAnswersErrorsAndTimeouts)
{
    Editor("print(1)\n", "r.py");
    // The active document goes with the request unless the script names one.
    EXPECT_EQ(Run("(lsp-request \"fake/text\" nil)"), "\"print(1)\\n\"");
    EXPECT_EQ(Run("(lsp-request \"fake/slow\" '((\"ms\" 50)))"), "\"slow\"");
    EXPECT_EQ(Run("(lsp-request \"no/such\" nil)"), "nil");
    EXPECT_TRUE(Console().contains("Lsp-request: unknown no/such")) << Console().join('|').toStdString();
    EXPECT_EQ(Run("(lsp-request \"fake/silent\" nil)"), "nil");
    EXPECT_TRUE(Console().contains("Lsp-request: timeout"));
}

TEST_F(EditorLspTest, WaitingIsStoppable)
{
    TLanguageServers servers = main->Languages->servers();
    servers.TimeoutMs = 60000;
    main->Languages->setServers(servers);
    Editor("x\n", "w.py");
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        LISP_Interrupt();
    });
    EXPECT_EQ(Run("(lsp-request \"fake/silent\" nil)"), "<no value>");
    stopper.join();
    EXPECT_TRUE(Console().contains("Skript byl přerušen!")) << Console().join('|').toStdString();
}

TEST_F(EditorLspTest, WrongCallsAndFilesNoServerServes)
{
    Editor("text\n", "plain.txt");
    const struct {
        const char* call;
        const char* value;
        const char* message;
    } cases[] = {
        {"(editor-get-diagnostics 1)", "<no value>", "Editor-get-diagnostics nesmi mit parametry!"},
        {"(editor-wait-diagnostics)", "<no value>", "Editor-wait-diagnostics musi mit prave 1 parametr!"},
        {"(editor-wait-diagnostics \"x\")", "<no value>", "Editor-wait-diagnostics musi mit jako parametr cislo!"},
        {"(lsp-request \"m\")", "<no value>", "Lsp-request musi mit prave 2 parametry!"},
        {"(lsp-request 'm nil)", "<no value>", "Lsp-request musi mit jako prvni parametr retezec!"},
        {"(progn (setq c '(1)) (setcdr c c) (lsp-request \"m\" c))", "<no value>",
         "Lsp-request: parametry nelze zapsat (kruhovy seznam)!"},
        // No server for a text file: nothing, and nothing said.
        {"(editor-get-diagnostics)", "nil", nullptr},
        {"(editor-wait-diagnostics 100)", "nil", nullptr},
        {"(lsp-request \"textDocument/hover\" nil)", "nil", nullptr},
    };
    for (const auto& c : cases) {
        main->ConsoleClear();
        EXPECT_EQ(Run(c.call), c.value) << c.call;
        if (c.message)
            EXPECT_EQ(Console(), QStringList{c.message}) << c.call;
        else
            EXPECT_TRUE(Console().isEmpty()) << c.call << Console().join('|').toStdString();
    }
}
