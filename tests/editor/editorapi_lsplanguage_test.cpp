// SPDX-License-Identifier: GPL-3.0-or-later
// The window's questions to real servers (clangd, pylsp): rename across an open and a closed file,
// formatting, hover, definition and back, references, symbols; and against the fake server of
// tests/lsp: the completion list, stale answers dropped, a rename that leaves a file changed meanwhile.
#include "editor/editorlanguage.h"
#include "editorapi_fixture.h"
#include "lsp/lspclient.h"

#include <QStandardPaths>
#include "toolkit/resultlist.h"

#include <QTreeWidget>
#include <QToolTip>

namespace {

class EditorLanguageTest : public EditorApiTest {
protected:
    void SetUp() override
    {
        EditorApiTest::SetUp();
        if (QStandardPaths::findExecutable("clangd").isEmpty())
            GTEST_SKIP() << "clangd is not installed (scripts/install-deps test)";
        TLanguageServers servers;
        servers.Servers = {{"clangd", "clangd", {}, {"c"}, true}};
        servers.TimeoutMs = 20000;
        main->Languages->setServers(servers);
        Write("compile_commands.json", "[{\"directory\": \"" + dir.path().toUtf8() +
                                           "\", \"file\": \"main.c\", \"arguments\": [\"cc\", \"-c\", \"main.c\"]}]\n");
        Write("point.h", "struct point {\n    int x, y;\n};\n");
    }
    // Handles events until done() or 20 s have passed.
    bool Until(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 20000)
            QTest::qWait(20);
        return done();
    }
    QByteArray Disk(const char* name)
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(EditorLanguageTest, RenameChangesOpenWindowAndClosedFile)
{
    TEditorForm* ed = Editor("#include \"point.h\"\n\nint get(struct point p) { return p.x; }\n", "main.c");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    ed->MoveCaret(36, 3);  // on the x of p.x
    dialogs.stringAnswers.push_back(QStringLiteral("px"));
    dialogs.answers.push_back(DlgAnswer::Yes);
    TEditorLanguage::Of(ed)->Rename();
    ASSERT_TRUE(Until([&] { return Text(ed).contains("p.px"); })) << Text(ed).toStdString();
    // The list of changes named both files before anything was changed.
    const QString question = dialogs.Messages().join('\n');
    EXPECT_TRUE(question.contains(Path("point.h") + ":2: px")) << question.toStdString();
    EXPECT_TRUE(question.contains(Path("main.c") + ":3: px")) << question.toStdString();
    ASSERT_TRUE(Until([&] { return Disk("point.h") == "struct point {\n    int px, y;\n};\n"; }))
        << Disk("point.h").toStdString();
    // The closed file was saved and its window closed again; the open one is one undo step.
    EXPECT_EQ(main->FindEditor(Path("point.h")), nullptr);
    EXPECT_EQ(main->ActiveEditor(), ed);
    EXPECT_TRUE(ed->Modified());
    ed->CmdUndo();
    EXPECT_EQ(Text(ed), "#include \"point.h\"\n\nint get(struct point p) { return p.x; }\n");
}

TEST_F(EditorLanguageTest, FormattingIsOneUndoStep)
{
    const QByteArray ugly = "int  f( int a ){return a+1;}\n";
    TEditorForm* ed = Editor(ugly, "main.c");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    TEditorLanguage::Of(ed)->Format();
    ASSERT_TRUE(Until([&] { return Text(ed) != QString::fromUtf8(ugly); }));
    EXPECT_EQ(Text(ed), "int f(int a) { return a + 1; }\n");
    ed->CmdUndo();
    EXPECT_EQ(Text(ed), QString::fromUtf8(ugly));

    // With a selection only its lines are formatted.
    ed->Editor()->setText("int  a=1;\nint  b=2;\n");
    const QString before = Text(ed);
    ed->Editor()->setSelection(1, 0, 1, 9);
    TEditorLanguage::Of(ed)->Format();
    ASSERT_TRUE(Until([&] { return Text(ed) != before; }));
    EXPECT_EQ(Text(ed), "int  a=1;\nint b = 2;\n");
}

TEST_F(EditorLanguageTest, HoverDefinitionAndBack)
{
    TEditorForm* ed = Editor("#include \"point.h\"\n\n/* Twice a number. */\nint twice(int a) { return 2 * a; }\n"
                             "int g(struct point p) { return twice(p.y); }\n",
                             "main.c");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    ed->MoveCaret(33, 5);  // on twice in g
    TEditorLanguage::Of(ed)->ShowHover();
    ASSERT_TRUE(Until([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains("Twice a number.")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("int twice(int a)")) << QToolTip::text().toStdString();
    // The mouse resting on the call asks the same.
    QToolTip::hideText();
    ASSERT_TRUE(Until([] { return !QToolTip::isVisible(); }));
    const long onTwice = ed->Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 4UL) + 33;
    emit ed->Editor()->SCN_DWELLSTART(int(onTwice), 10, 10);
    ASSERT_TRUE(Until([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains("Twice a number.")) << QToolTip::text().toStdString();

    // To the struct in the header and back to the place left.
    ed->MoveCaret(15, 5);  // on point
    TEditorLanguage::Of(ed)->GotoDefinition();
    ASSERT_TRUE(Until([&] { return main->ActiveEditor() != ed; }));
    TEditorForm* header = main->ActiveEditor();
    EXPECT_EQ(header->FileName(), Path("point.h"));
    EXPECT_EQ(header->CaretY(), 1);
    EXPECT_EQ(header->CaretX(), 8);
    ASSERT_TRUE(TEditorLanguage::Back(main));
    EXPECT_EQ(main->ActiveEditor(), ed);
    EXPECT_EQ(ed->CaretY(), 5);
    EXPECT_EQ(ed->CaretX(), 15);
    EXPECT_FALSE(TEditorLanguage::Back(main));
}

TEST(LspSnippetText, PlaceholdersBecomeTheirTexts)
{
    const struct {
        const char* snippet;
        const char* text;
    } cases[] = {
        {"beta(${1:x})$0", "beta(x)"},
        {"f(${1:a}, ${2:b})", "f(a, b)"},
        {"if (${1:cond}) {\n\t$0\n}", "if (cond) {\n\t\n}"},
        {"${1:outer ${2:inner}}", "outer inner"},
        {"${1|one,two|}", "one"},
        {"cost \\$5 {}", "cost $5 {}"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LspSnippetText(QString::fromUtf8(c.snippet)).toStdString(), c.text) << c.snippet;
}

namespace {

// The fake server of tests/lsp: completions after 0.3 s (one item a snippet), renames after 0.5 s.
class EditorFakeServerTest : public EditorApiTest {
protected:
    void SetUp() override
    {
        EditorApiTest::SetUp();
        TLanguageServers servers;
        servers.Servers = {{"fake", "python3", {WOX_SOURCE_DIR "/tests/lsp/fakeserver.py"}, {"python"}, true}};
        servers.TimeoutMs = 5000;
        main->Languages->setServers(servers);
    }
    bool ListShown(TEditorForm* ed) { return ed->Editor()->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; }
};

}  // namespace

TEST_F(EditorFakeServerTest, ListShownAndChosenOrDroppedWhenTheCaretMoved)
{
    TEditorForm* ed = Editor("x = be\n", "c.py");
    ASSERT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    EXPECT_EQ(Run("(editor-get-completions)"), "(\"alpha\" \"beta(x)\")");

    // Asked at the end of "be", then the caret goes elsewhere before the answer: no list.
    ed->MoveCaret(7, 1);
    TEditorLanguage::Of(ed)->Complete();
    ed->MoveCaret(1, 1);
    QTest::qWait(800);
    EXPECT_FALSE(ListShown(ed));

    // Left in place, the list comes; choosing the snippet puts its plain text over the word.
    ed->MoveCaret(7, 1);
    TEditorLanguage::Of(ed)->Complete();
    QElapsedTimer t;
    t.start();
    while (!ListShown(ed) && t.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_TRUE(ListShown(ed));
    // The keys reach the list through the editor's own key handling: down to the second, Enter.
    QTest::keyClick(ed->Editor(), Qt::Key_Down);
    QTest::keyClick(ed->Editor(), Qt::Key_Return);
    EXPECT_EQ(Text(ed), "x = beta(x)\n");
    ed->CmdUndo();
    EXPECT_EQ(Text(ed), "x = be\n");

    // The server's trigger character, typed, asks by itself; another character does not.
    QTest::keyClick(ed->Editor(), Qt::Key_Escape);
    ed->MoveCaret(7, 1);
    QTest::keyClicks(ed->Editor(), ",");
    QTest::qWait(800);
    EXPECT_FALSE(ListShown(ed));
    QTest::keyClicks(ed->Editor(), ".");
    t.restart();
    while (!ListShown(ed) && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(ListShown(ed));
}

TEST_F(EditorLanguageTest, OutlineListsSymbolsAndJumps)
{
    TEditorForm* ed = Editor(
        "struct pair {\n    int a;\n};\n\nint first(void) { return 1; }\nint second(void) { return 2; }\n", "main.c");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    dialogs.itemAnswers.push_back(3);
    TEditorLanguage::Of(ed)->Outline();
    ASSERT_TRUE(Until([&] { return ed->CaretY() != 1; }));
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests.back().labels, QStringList({"pair  (1)", "  a  (2)", "first  (5)", "second  (6)"}));
    EXPECT_EQ(ed->CaretY(), 6);
    EXPECT_EQ(ed->CaretX(), 5);
}

TEST_F(EditorLanguageTest, ReferencesFillThePanelAndAClickJumps)
{
    TEditorForm* ed = Editor("#include \"point.h\"\n\nint get(struct point p) { return p.y + p.y; }\n", "main.c");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    ed->MoveCaret(36, 3);  // on the first y
    auto* action = main->findChild<QAction*>("mnuCodeReferences");
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The panel is made when the first references come. clangd answers from an index it may
    // still be building on a busy machine, so the question is asked again, as a user would.
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(Until([&] {
        auto* p = main->findChild<ResultPanel*>("pnlReferences");
        if (p && p->model()->count() == 3)
            return true;
        if (asked.elapsed() > 3000) {
            action->trigger();
            asked.restart();
        }
        return false;
    }));
    auto* panel = main->findChild<ResultPanel*>("pnlReferences");
    ResultListModel* list = panel->model();
    const struct {
        QString file;
        int line, column;
    } want[] = {{Path("main.c"), 3, 36}, {Path("main.c"), 3, 42}, {Path("point.h"), 2, 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->entry(i).file, want[i].file) << i;
        EXPECT_EQ(list->entry(i).line, want[i].line) << i;
        EXPECT_EQ(list->entry(i).column, want[i].column) << i;
        EXPECT_EQ(list->entry(i).length, 1) << i;  // the name y marked
    }
    EXPECT_EQ(list->entry(2).text, "    int x, y;");  // the whole line, the mark at its column
    EXPECT_TRUE(panel->isVisible());
    // Activating the header's line opens it on the field.
    emit panel->activated(list->entry(2));
    TEditorForm* header = main->ActiveEditor();
    ASSERT_NE(header, ed);
    EXPECT_EQ(header->FileName(), Path("point.h"));
    EXPECT_EQ(header->CaretY(), 2);
    EXPECT_EQ(header->CaretX(), 12);
}

namespace {

class EditorPylspTest : public EditorLanguageTest {
protected:
    void SetUp() override
    {
        EditorApiTest::SetUp();
        if (QStandardPaths::findExecutable("pylsp").isEmpty())
            GTEST_SKIP() << "pylsp is not installed (scripts/install-deps test)";
        TLanguageServers servers;
        servers.Servers = {{"pylsp", "pylsp", {}, {"python"}, true}};
        servers.TimeoutMs = 20000;
        main->Languages->setServers(servers);
    }
};

}  // namespace

TEST_F(EditorPylspTest, RenameChangesOpenWindowAndClosedFile)
{
    Write("shapes.py", "def area(width, height):\n    return width * height\n");
    TEditorForm* ed = Editor("from shapes import area\n\nprint(area(2, 3))\n", "app.py");
    ASSERT_EQ(Run("(editor-wait-diagnostics 20000)"), "t");
    ed->MoveCaret(8, 3);  // on area in the call
    dialogs.stringAnswers.push_back(QStringLiteral("surface"));
    dialogs.answers.push_back(DlgAnswer::Yes);
    TEditorLanguage::Of(ed)->Rename();
    ASSERT_TRUE(Until([&] { return Text(ed).contains("print(surface"); })) << Text(ed).toStdString();
    EXPECT_EQ(Text(ed), "from shapes import surface\n\nprint(surface(2, 3))\n");
    ASSERT_TRUE(Until([&] { return Disk("shapes.py").startsWith("def surface("); })) << Disk("shapes.py").toStdString();
    ed->CmdUndo();
    EXPECT_EQ(Text(ed), "from shapes import area\n\nprint(area(2, 3))\n");
}

TEST_F(EditorFakeServerTest, RenameLeavesAClosedFileChangedMeanwhileFormattingNotOffered)
{
    Write("other.py", "other\n");
    TEditorForm* ed = Editor("mine\n", "r.py");
    ASSERT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    // What the server does not offer is said, not asked.
    TEditorLanguage::Of(ed)->Format();
    EXPECT_TRUE(Console().contains(QString::fromUtf8("Jazykový server neumí formátovat.")))
        << Console().join('|').toStdString();
    dialogs.stringAnswers.push_back(QStringLiteral("new"));
    dialogs.answers.push_back(DlgAnswer::Yes);
    TEditorLanguage::Of(ed)->Rename();
    // Another program writes the file while the server works on the answer.
    QTest::qWait(150);
    Write("other.py", "changed\n");
    QElapsedTimer t;
    t.start();
    while (Text(ed) == "mine\n" && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(Text(ed), "new mine\n");
    QFile other(Path("other.py"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "changed\n");
    EXPECT_EQ(main->FindEditor(Path("other.py")), nullptr);
    const QString said = dialogs.Messages().join('|');
    EXPECT_TRUE(said.contains(QString::fromUtf8("Tyto soubory nebyly změněny:\n") + Path("other.py")))
        << said.toStdString();
}

// The server's list and word completion's words are one list: the server's first, then the words of
// the documents; Ctrl+Space (the key table's command) asks the server where one serves the file.
TEST_F(EditorFakeServerTest, ServerAndWordCompletionAreOneList)
{
    TEditorForm* ed = Editor("benefit\nx = be\n", "d.py");
    ASSERT_EQ(Run("(editor-wait-diagnostics 5000)"), "t");
    ed->MoveCaret(7, 2);
    EXPECT_EQ(Run("(editor-get-completions)"), "(\"alpha\" \"beta(x)\" \"benefit\")");

    QTest::keyClick(ed->Editor(), Qt::Key_Space, Qt::ControlModifier);
    QElapsedTimer t;
    t.start();
    while (!ListShown(ed) && t.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_TRUE(ListShown(ed));
    QTest::keyClick(ed->Editor(), Qt::Key_Return);  // the server's first item
    EXPECT_EQ(Text(ed), "benefit\nx = alpha\n");
}

TEST_F(EditorApiTest, CompletionsWithoutAServerAreTheWordsOfTheDocuments)
{
    TEditorForm* ed = Editor("alphabet alpine beta\nal", "n.txt");
    ed->MoveCaret(3, 2);
    EXPECT_EQ(Run("(editor-get-completions)"), "(\"alphabet\" \"alpine\")");
    EXPECT_EQ(Run("(editor-get-completions 1)"), "<no value>");
}
