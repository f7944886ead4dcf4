// SPDX-License-Identifier: GPL-3.0-or-later
// .editorconfig applied to the windows of its files, a damaged one, indentation by language, and
// the clean-up a save makes before the write: one undo step, the file's bytes.
#include "editorwin_fixture.h"

#include "options/options.h"

namespace {

const QByteArray Config = "root = true\n"
                          "[*.c]\nindent_style = tab\ntab_width = 8\nmax_line_length = 72\n"
                          "[*.py]\nindent_style = space\nindent_size = 2\ntab_width = 8\n"
                          "[*.txt]\nend_of_line = crlf\ntrim_trailing_whitespace = true\n"
                          "insert_final_newline = true\n"
                          "[*.lat]\ncharset = latin1\n"
                          "[*.u8]\ncharset = utf-8-bom\n";

TEST_F(EditorWinTest, EditorConfigIsAppliedWhenAFileIsOpened)
{
    Write(".editorconfig", Config);
    const struct {
        const char* name;
        QByteArray bytes;
        bool tabs;
        int tabWidth, indent, maxLine;
        const char *encoding, *firstLine;
    } cases[] = {
        {"a.c", "x\n", true, 8, 0, 72, "UTF-8", "x"},
        {"a.py", "x\n", false, 8, 2, 0, "UTF-8", "x"},
        {"a.lat", "\xE8t\xE9\n", false, 4, 0, 0, "ISO-8859-1", "èté"},  // detected: Windows-1250 "čté"
        {"a.u8", "x\n", false, 4, 0, 0, "UTF-8 s BOM", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* ed = Open(Write(c.name, c.bytes));
        EXPECT_EQ(!ed->Editor()->tabsToSpaces(), c.tabs);
        EXPECT_EQ(ed->Editor()->tabWidth(), c.tabWidth);
        EXPECT_EQ(ed->Editor()->indentationWidth(), c.indent);
        EXPECT_EQ(ed->MaxLineLength(), c.maxLine);
        EXPECT_EQ(ed->Editor()->longLineColumn(), c.maxLine);  // the marker of this window
        EXPECT_EQ(ed->StatusPanelText(3), QString::fromUtf8(c.encoding));
        EXPECT_EQ(ed->GetLine(0), QString::fromUtf8(c.firstLine));
    }
    // The file's .editorconfig wins over the language's indentation.
    main->Options->Files.LanguageIndent[QStringLiteral("c++")] = {false, 3};
    TEditorForm* c = Open(Write("b.c", "x\n"));
    c->SetHighlighter(THighlighterKind::C);
    EXPECT_FALSE(c->Editor()->tabsToSpaces());
    EXPECT_EQ(c->Editor()->tabWidth(), 8);
}

TEST_F(EditorWinTest, SaveTrimsAddsTheFinalLineEndAndConvertsInOneUndoStep)
{
    Write(".editorconfig", Config);
    const QByteArray before = "one  \ntwo\t\n\nthree ";
    const QString path = Write("a.txt", before);
    TEditorForm* ed = Open(path);
    EXPECT_EQ(ed->StatusPanelText(4), "LF");  // what the text holds, until the save converts it
    ASSERT_TRUE(ed->Save());
    EXPECT_EQ(ed->StatusPanelText(4), "CR LF");
    EXPECT_EQ(Read(path), "one\r\ntwo\r\n\r\nthree\r\n");
    EXPECT_FALSE(ed->Modified());
    ed->CmdUndo();
    EXPECT_EQ(ed->Editor()->documentBytes(), before);
    EXPECT_FALSE(ed->CanUndo());

    // A new window takes the settings of the name it is first saved under.
    auto* untitled = new TEditorForm(main);
    untitled->PutLine(0, QStringLiteral("x  "));
    ASSERT_TRUE(untitled->SaveTo(Path("new.txt")));
    EXPECT_EQ(Read(Path("new.txt")), "x\r\n");
}

// Without .editorconfig the options' switches decide; off, the bytes go out as they are.
TEST_F(EditorWinTest, SaveSwitchesOfTheOptions)
{
    const struct {
        bool trim, finalNewline;
        QByteArray written;
    } cases[] = {
        {false, false, "a \nb\t"},
        {true, false, "a\nb"},
        {false, true, "a \nb\t\n"},
        {true, true, "a\nb\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        main->Options->Files.TrimTrailingSpaces = c.trim;
        main->Options->Files.AddFinalNewline = c.finalNewline;
        const QString path = Write(QStringLiteral("s%1.txt").arg(n++), "a \nb\t");
        TEditorForm* ed = Open(path);
        ASSERT_TRUE(ed->Save());
        EXPECT_EQ(Read(path), c.written);
        EXPECT_EQ(ed->CanUndo(), c.trim || c.finalNewline);
    }
}

// Each damaged file is reported once and none of its settings is used.
TEST_F(EditorWinTest, DamagedEditorConfigIsReportedOnceAndIgnored)
{
    QDir(dir.path()).mkdir("bad");
    Write("bad/.editorconfig", "root = true\n[*]\nindent_style = tab\n[*.c\n");
    Open(Write("bad/a.c", "x\n"));
    TEditorForm* second = Open(Write("bad/b.c", "x\n"));
    EXPECT_TRUE(second->Editor()->tabsToSpaces());
    EXPECT_EQ(Console().filter(QStringLiteral("bad/.editorconfig' nelze přečíst")).size(), 1)
        << Console().join("|").toStdString();
}

TEST_F(EditorWinTest, IndentationFollowsTheLanguage)
{
    main->Options->Files.LanguageIndent[QStringLiteral("lisp")] = {true, 3};
    TEditorForm* ed = Open(Write("a.lsp", "(x)\n"));
    ed->SetHighlighter(THighlighterKind::LISP);
    EXPECT_FALSE(ed->Editor()->tabsToSpaces());
    EXPECT_EQ(ed->Editor()->tabWidth(), 3);
    ed->SetHighlighter(THighlighterKind::Pascal);  // no entry: the general settings
    EXPECT_EQ(ed->Editor()->tabsToSpaces(), main->Options->TabsToSpaces);
    EXPECT_EQ(ed->Editor()->tabWidth(), main->Options->TabWidth);
}

}  // namespace
