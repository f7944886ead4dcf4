// SPDX-License-Identifier: GPL-3.0-or-later
// Editor window encodings and line ends as the window shows them: the status bar's panels (a
// guess marked as one), the File menu's items and their dialogs, and saving in an encoding that
// cannot hold the text.
#include "editorwin_fixture.h"

#include "options/options.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* FileItem(TfrmMain* main, const QString& text)
{
    emit main->mnuFile->aboutToShow();  // the menu's rules enable its items
    for (QAction* a : main->mnuFile->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            for (QAction* sub : a->menu()->actions())
                if (sub->text() == text)
                    return sub;
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

TEST_F(EditorWinTest, StatusBarShowsEncodingLineEndsAndAGuess)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char *encoding, *lineEnd;
    } cases[] = {
        {"utf8.txt", "kůň\r\n", "UTF-8", "CR LF"},
        {"bom.txt", "\xEF\xBB\xBFk\r", "UTF-8 s BOM", "CR"},
        {"cp1250.txt", "\x9Elu\x9Dou\xE8k\xFD\n", "Windows-1250", "LF"},
        {"iso.txt", "\xBElu\xBBou\xE8k\xFD\n", "ISO-8859-2", "LF"},
        {"unsure.txt", "\xE8\xED\x73lo\n", "Windows-1250?", "LF"},  // "číslo": alike in both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* ed = Open(Write(c.name, c.bytes));
        EXPECT_EQ(ed->StatusPanelText(3), QString::fromUtf8(c.encoding));
        EXPECT_EQ(ed->StatusPanelText(4), QString::fromUtf8(c.lineEnd));
    }
    // A choice is no guess any more.
    TEditorForm* ed = main->ActiveEditor();
    dialogs.itemAnswers.push_back(4);  // UTF-8, UTF-16LE, UTF-16BE, Windows-1250, ISO-8859-2, ...
    FileItem(main, QStringLiteral("Znovu otevřít v kódování…"))->trigger();
    EXPECT_EQ(ed->StatusPanelText(3), "ISO-8859-2");
    EXPECT_EQ(ed->GetLine(0), "číslo");
}

// Reopening drops changes only when the user agrees, and a file that is no text of the
// encoding leaves the document as it was.
TEST_F(EditorWinTest, ReopenInEncodingAsksAndKeepsTheTextOnFailure)
{
    TEditorForm* ed = Open(Write("a.txt", "\xB9\xBB\xBE\n"));
    ed->PutLine(0, QStringLiteral("changed"));
    dialogs.answers.push_back(DlgAnswer::No);
    EXPECT_FALSE(ed->ReopenInEncoding(base::TextEncoding::Windows1250));
    EXPECT_EQ(ed->GetLine(0), "changed");
    dialogs.answers.push_back(DlgAnswer::Yes);
    EXPECT_TRUE(ed->ReopenInEncoding(base::TextEncoding::Windows1250));
    EXPECT_EQ(ed->GetLine(0), "ą»ľ");
    EXPECT_FALSE(ed->Modified());
    EXPECT_FALSE(ed->ReopenInEncoding(base::TextEncoding::Utf8));
    EXPECT_EQ(ed->GetLine(0), "ą»ľ");
    EXPECT_EQ(ed->StatusPanelText(3), "Windows-1250");
    EXPECT_TRUE(dialogs.Messages().last().contains("nelze otevřít v kódování UTF-8"));
}

// Saving in an encoding that cannot hold the text asks; No writes nothing and keeps the
// encoding the document had; Yes writes UTF-8.
TEST_F(EditorWinTest, SaveInEncodingThatCannotHoldTheText)
{
    const QString path = Write("euro.txt", "cena 10 \xE2\x82\xAC\n");
    TEditorForm* ed = Open(path);
    QAction* save = FileItem(main, QStringLiteral("Uložit v kódování…"));
    ASSERT_TRUE(save);
    dialogs.itemAnswers.push_back(5);  // UTF-8, UTF-8 s BOM, UTF-16LE, UTF-16BE, Windows-1250, ISO-8859-2
    dialogs.answers.push_back(DlgAnswer::No);
    save->trigger();
    EXPECT_EQ(dialogs.requests.at(dialogs.requests.size() - 2).labels.at(5), "ISO-8859-2");
    EXPECT_TRUE(dialogs.Messages().last().contains("ISO-8859-2 neumí uložit"));
    EXPECT_EQ(Read(path), "cena 10 \xE2\x82\xAC\n");
    EXPECT_EQ(ed->StatusPanelText(3), "UTF-8");

    // Windows-1250 has the euro sign.
    dialogs.itemAnswers.push_back(4);
    save->trigger();
    EXPECT_EQ(Read(path), "cena 10 \x80\n");
    EXPECT_EQ(ed->StatusPanelText(3), "Windows-1250");

    dialogs.itemAnswers.push_back(2);
    save->trigger();
    EXPECT_EQ(Read(path), QByteArray("\xFF\xFE"
                                     "c\0e\0n\0a\0 \0"
                                     "1\0"
                                     "0\0 \0\xAC\x20\n\0",
                                     22));
}

// The menu converts the line ends in one undo step; undoing it shows the old style again.
TEST_F(EditorWinTest, LineEndsMenuConvertsInOneUndoStep)
{
    const QString path = Write("lines.txt", "a\nb\nc\n");
    TEditorForm* ed = Open(path);
    QAction* crlf = FileItem(main, QStringLiteral("CR LF (Windows)"));
    ASSERT_TRUE(crlf);
    crlf->trigger();
    EXPECT_EQ(ed->StatusPanelText(4), "CR LF");
    EXPECT_TRUE(FileItem(main, QStringLiteral("CR LF (Windows)"))->isChecked());
    ed->Save();
    EXPECT_EQ(Read(path), "a\r\nb\r\nc\r\n");
    ed->CmdUndo();
    EXPECT_EQ(ed->StatusPanelText(4), "LF");
    EXPECT_EQ(ed->Editor()->documentBytes(), "a\nb\nc\n");
    EXPECT_FALSE(ed->CanUndo());
}

// A line shown in pieces keeps its pieces: LF is what the text holds already, the others are
// refused with a message.
TEST_F(EditorWinTest, LongLinesShownInPiecesKeepLfLineEnds)
{
    const QByteArray text = QByteArray(100000, 'x') + "\ny\n";
    const QString path = Write("long.txt", text);
    TEditorForm* ed = Open(path);
    ASSERT_TRUE(ed->Editor()->hasDisplayBreaks());
    EXPECT_TRUE(ed->ConvertLineEnds(LineEnd::LF));
    EXPECT_EQ(ed->Editor()->documentBytes(), text);
    EXPECT_FALSE(ed->ConvertLineEnds(LineEnd::CRLF));
    EXPECT_TRUE(dialogs.Messages().last().contains("lze převést jen na LF"));
    EXPECT_EQ(ed->StatusPanelText(4), "LF");
    ed->Save();
    EXPECT_EQ(Read(path), text);

    // Trimming takes the blanks at the end of the line, none where a piece ends.
    QByteArray spaced;
    for (int i = 0; i < 30000; ++i)
        spaced += "ab ";
    const QString other = Write("spaced.txt", spaced + "  \n");
    main->Options->Files.TrimTrailingSpaces = true;
    TEditorForm* trimmed = Open(other);
    ASSERT_TRUE(trimmed->Editor()->hasDisplayBreaks());
    ASSERT_TRUE(trimmed->Save());
    EXPECT_EQ(Read(other), spaced.chopped(1) + "\n");
}

}  // namespace
