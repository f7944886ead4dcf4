// SPDX-License-Identifier: GPL-3.0-or-later
// Editor window files: opening, saving, Save As, the save hooks and the close question.
#include "editorwin_fixture.h"

#include <QFileInfo>
#include <QPointer>
#include <optional>
#include <sys/stat.h>

namespace {

// The caption of a window without a file. SaveAsRenamesWindowAndRunsItsHook expects it as the old
// name in the console line as well.
const QString Untitled = QStringLiteral("(nepojmenovaný)");

// The window is constructed directly because the console line about the opened file is checked
// here. Tests that go through Open and then read NewConsole find no such line.
TEST_F(EditorWinTest, OpensFileIntoTitledWindow)
{
    QString path = Write("one.lsp", "(a)\n(b)\n");
    auto *ed = new TEditorForm(main, path);
    EXPECT_FALSE(ed->LoadFailed());
    EXPECT_EQ(NewConsole(), QStringList{"Otevřen soubor '" + path + "'"});
    EXPECT_EQ(ed->Caption(), "one.lsp");
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "one.lsp");
    EXPECT_EQ(ed->FileName(), path);
    EXPECT_EQ(ed->StatusPanelText(0), "");  // empty until the first command
    EXPECT_EQ(ed->StatusPanelText(1), "Vkládání");
    EXPECT_EQ(ed->StatusPanelText(2), path);
    // The break that ends the last line starts no third line: "(a)\n(b)\n" counts as 2, and the
    // empty document of UntitledWindow counts as 0.
    EXPECT_EQ(ed->LineCount(), 2);
    EXPECT_EQ(ed->GetLine(1), "(b)");
    EXPECT_FALSE(ed->Modified());
    ASSERT_NE(ed->Properties(), nullptr);
    EXPECT_TRUE(LISP_PropListValid(ed->Properties()));
    EXPECT_EQ(main->ActiveEditor(), ed);
    EXPECT_TRUE(dialogs.requests.empty());
}

// A file that will be coloured, by its highlighter's extension, a language's name or its first line,
// is read straight into a document that keeps styles, so that setting the language copies nothing;
// any other into one without them.
TEST_F(EditorWinTest, FilesThatWillBeColouredAreReadWithStyles)
{
    // The C and Python files go by extension, Makefile by its whole name and "run" by its #! line.
    // "data" has no extension either, but its first line names no interpreter, so it stays plain.
    const struct {
        const char *name, *text;
        bool styled;
    } cases[] = {
        {"a.c", "int x;\n", true},
        {"b.py", "x = 1\n", true},
        {"Makefile", "all:\n", true},
        {"run", "#!/usr/bin/env python3\nprint(1)\n", true},
        {"notes.txt", "plain\n", false},
        {"data", "no first line of a language\n", false},
    };
    for (const auto& c : cases) {
        auto* ed = Open(Write(c.name, c.text));
        // The document options are a bit mask in which the set bit means "no styles", hence the
        // negation before comparing with styled.
        const long options = ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS);
        EXPECT_EQ(!(options & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE), c.styled) << c.name;
    }
}

TEST_F(EditorWinTest, UntitledWindow)
{
    auto *ed = new TEditorForm(main);
    EXPECT_EQ(ed->Caption(), Untitled);
    EXPECT_TRUE(ed->FileName().isEmpty());
    EXPECT_EQ(ed->StatusPanelText(2), "");
    EXPECT_EQ(ed->LineCount(), 0);
    ASSERT_NE(ed->Properties(), nullptr);
    // An untitled window has a property list too, holding a single nil. The null pointer is what a
    // failed load leaves, as FileThatCannotBeOpened checks.
    EXPECT_EQ(LISP_ToString(ed->Properties()), "(nil)");
    EXPECT_EQ(ed->Highlighter(), THighlighterKind::None);
    EXPECT_TRUE(NewConsole().isEmpty());
}

// A path that cannot be opened is reported once in the console and once in an error box, and
// no window is left.
TEST_F(EditorWinTest, FileThatCannotBeOpened)
{
    QDir(dir.path()).mkdir("folder");
    // Mode 0600 lets the owner read the pipe, so the refusal has to come from the kind of file,
    // not from its permissions.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);  // would block a read
    const QString cases[] = {Path("missing.txt"), Path("folder"), Path("nodir/x.txt"), Path("pipe")};
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        // Requests pile up over the cases, and each case expects exactly one, at index 0.
        dialogs.requests.clear();
        // The failed window is destroyed later, not in its constructor. It can still be queried up
        // to Settle, and the QPointer then turns null instead of dangling.
        QPointer<TEditorForm> ed = new TEditorForm(main, path);
        const QString message = "Nepodařilo se otevřít soubor '" + path + "'!";
        EXPECT_TRUE(ed->LoadFailed());
        EXPECT_EQ(ed->Properties(), nullptr);
        EXPECT_EQ(NewConsole(), QStringList{message});
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].text, message);
        EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Error);
        EXPECT_EQ(dialogs.requests[0].buttons, DlgButtons::Ok);
        EXPECT_EQ(main->ActiveEditor(), nullptr);
        Settle();
        EXPECT_TRUE(ed.isNull());
        EXPECT_EQ(SubWindowCount(), 0);
    }
}

// Lines count from 0 in PutLine, which replaces the text of the line and keeps its break. The two
// console lines about the hook come before the line about the save.
TEST_F(EditorWinTest, SaveWritesFileAndReportsUnboundHook)
{
    QString path = Write("a.txt", "one\ntwo\n");
    auto *ed = Open(path);
    ed->PutLine(0, "ONE");
    ASSERT_TRUE(ed->Modified());
    EXPECT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "ONE\ntwo\n");
    EXPECT_FALSE(ed->Modified());
    // The unbound hook is reported, and the save still counts.
    EXPECT_EQ(NewConsole(), (QStringList{"Symbol not found!", "editor-on-save-file",
                                         "Uložen soubor '" + path + "'"}));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(EditorWinTest, SaveRunsBoundHook)
{
    ASSERT_TRUE(Eval("(setq saves 0)"));
    // The hook is a quoted form, not a function. Without the quote, setq would evaluate the form
    // at once and store its result. The counter is set to 0 first because plus needs a number to
    // start from.
    ASSERT_TRUE(Eval("(setq editor-on-save-file (quote (setq saves (plus saves 1))))"));
    auto *ed = Open(Write("a.txt", "x\n"));
    ed->SetModified(true);
    ASSERT_TRUE(ed->Save());
    // The first Save cleared the modified flag, yet this one writes and runs the hook again, so
    // saves goes from 0 through 1 to 2.
    ASSERT_TRUE(ed->Save());
    EXPECT_EQ(NumberOf("saves"), 2);
    EXPECT_EQ(NewConsole().size(), 2);  // just the two "Uložen soubor" lines
}

// Cancelling the name dialog is no failure to report: Save returns false, with no error box and no
// console line, and the window keeps its caption and its modified flag.
TEST_F(EditorWinTest, SaveOfUntitledAsksForName)
{
    auto *ed = new TEditorForm(main);
    ed->ReplaceSelection("text");
    dialogs.saveAnswers.push_back(QString());  // Cancel
    EXPECT_FALSE(ed->Save());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogService::Request::Save);
    // The filter is a run of "description|masks" pairs joined by bars. Just its first and last
    // entries are fixed here, so languages between them can change without touching the test.
    EXPECT_TRUE(dialogs.requests[0].file.filter.startsWith("C/C++ (*.c; *.cpp; *.h; *.hpp)|"));
    EXPECT_TRUE(dialogs.requests[0].file.filter.endsWith("|Všechny soubory (*.*)|*.*"));
    EXPECT_EQ(ed->Caption(), Untitled);
    EXPECT_TRUE(ed->Modified());
    EXPECT_TRUE(NewConsole().isEmpty());
}

// Save on an untitled window turns into Save As and runs editor-on-save-file-as. The exact console
// list also shows that the unbound editor-on-save-file is not evaluated on this path, as it would
// add its "Symbol not found!" lines.
TEST_F(EditorWinTest, SaveAsRenamesWindowAndRunsItsHook)
{
    ASSERT_TRUE(Eval("(setq editor-on-save-file-as (quote (setq renamed 7)))"));
    auto *ed = new TEditorForm(main);
    ed->ReplaceSelection("text");
    const QString path = Path("b.txt");
    dialogs.saveAnswers.push_back(path);
    EXPECT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "text");
    EXPECT_EQ(ed->Caption(), "b.txt");
    EXPECT_EQ(ed->SubWindow()->windowTitle(), "b.txt");
    EXPECT_EQ(ed->FileName(), path);
    EXPECT_EQ(ed->StatusPanelText(2), path);
    EXPECT_FALSE(ed->Modified());
    EXPECT_EQ(NumberOf("renamed"), 7);
    EXPECT_EQ(NewConsole(), QStringList{"'" + Untitled + "' uložen do souboru '" + path + "'"});

    // A later Save goes to the new name without asking.
    ed->ReplaceSelection("!");
    EXPECT_TRUE(ed->Save());
    // The one request is still the name dialog of the first save. The caret stayed behind the
    // typed text, so "!" is appended to "text".
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(Read(path), "text!");
}

// SaveTo does not create the missing folder. The name, caption and modified flag may change only
// after a successful write; otherwise the window would claim a file that does not exist. The
// console gets the message and the reason as two lines, the box as one text.
TEST_F(EditorWinTest, SaveToFailureKeepsNameAndModifiedFlag)
{
    QString path = Write("a.txt", "a\n");
    auto *ed = Open(path);
    ed->PutLine(0, "b");
    const QString target = Path("nodir/c.txt");
    EXPECT_FALSE(ed->SaveTo(target));
    const QString message = "Nepodařilo se uložit do souboru '" + target + "'!";
    const QString reason = "Složka souboru neexistuje.";
    EXPECT_EQ(NewConsole(), (QStringList{message, reason}));
    ASSERT_EQ(dialogs.Messages(), QStringList{message + "\n" + reason});
    EXPECT_EQ(dialogs.requests.back().icon, DlgIcon::Error);
    EXPECT_EQ(ed->FileName(), path);
    EXPECT_EQ(ed->Caption(), "a.txt");
    EXPECT_TRUE(ed->Modified());
}

// Save names the file by the window's caption, "a.txt", where SaveTo gives the full target path.
// Removing the folder under the open file makes the write fail.
TEST_F(EditorWinTest, SaveFailureNamesTheCaption)
{
    QDir(dir.path()).mkdir("sub");
    QString path = Write("sub/a.txt", "a\n");
    auto *ed = Open(path);
    ed->PutLine(0, "b");
    ASSERT_TRUE(QDir(Path("sub")).removeRecursively());
    EXPECT_FALSE(ed->Save());
    const QString message = "Nepodařilo se uložit soubor 'a.txt'!";
    const QString reason = "Složka souboru neexistuje.";
    EXPECT_EQ(NewConsole(), (QStringList{message, reason}));
    EXPECT_EQ(dialogs.Messages(), QStringList{message + "\n" + reason});
    EXPECT_TRUE(ed->Modified());
}

// The file changed or vanished on disk after it was opened: the window's text is what is saved.
TEST_F(EditorWinTest, SavesOverFileChangedOrRemovedOnDisk)
{
    QString path = Write("a.txt", "mine\n");
    auto *ed = Open(path);
    ed->SetModified(true);
    // This text is longer than the window's, so an overwrite that failed to truncate the file
    // would leave a tail after "mine\n".
    Write("a.txt", "theirs, longer than mine\n");
    EXPECT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "mine\n");
    ASSERT_TRUE(QFile::remove(path));
    // The flag is already clear after the first Save, but an unmodified window still writes, which
    // brings the removed file back.
    EXPECT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "mine\n");
}

TEST_F(EditorWinTest, BinaryFileSavesBackUnchanged)
{
    // The space after \xfe ends the escape; without it the "e" of "end" would be read as another
    // hex digit.
    static const char raw[] = "a\0b\r\n\0\0\xff\xfe end\n";
    // The size is passed because the data holds NULs: a QByteArray built from the pointer alone
    // would stop after "a". Subtracting 1 drops the literal's own terminator, which leaves 14
    // bytes.
    const QByteArray bytes(raw, sizeof raw - 1);
    QString path = Write("bin.dat", bytes);
    auto *ed = Open(path);
    ASSERT_FALSE(ed->LoadFailed());
    ed->SetModified(true);
    ASSERT_TRUE(ed->SaveTo(Path("copy.dat")));
    EXPECT_EQ(Read(Path("copy.dat")), bytes);
    ASSERT_TRUE(ed->Save());
    EXPECT_EQ(Read(Path("copy.dat")), bytes);
}

// One way of closing a window on a file holding "old\n". The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores. onDisk is the whole file after
// the attempt.
struct CloseCase {
    const char *name;
    bool modified;
    std::optional<DlgAnswer> answer;  // none: no question expected
    bool closes;
    const char *onDisk;
};

// EditorWinTest already derives from the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class EditorWinClose : public EditorWinTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EditorWinClose, ClosingAsksWhenModified)
{
    const CloseCase &c = GetParam();
    QString path = Write("a.txt", "old\n");
    QPointer<TEditorForm> ed = Open(path);
    if (c.modified)
        ed->PutLine(0, "new");
    // The answer has to be queued before close(), which asks the question while it runs.
    if (c.answer)
        dialogs.answers.push_back(*c.answer);
    ed->SubWindow()->close();
    Settle();
    if (c.answer) {
        // An ASSERT, because the lines below index the first request and must not run on an empty
        // list.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].text, "Soubor 'a.txt' byl změněn, chcete ho uložit?");
        EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question);
        EXPECT_EQ(dialogs.requests[0].buttons, DlgButtons::YesNoCancel);
    } else {
        EXPECT_TRUE(dialogs.requests.empty());
    }
    EXPECT_EQ(ed.isNull(), c.closes);
    EXPECT_EQ(SubWindowCount(), c.closes ? 0 : 1);
    // The window is dereferenced just where it should have survived. After Cancel it still shows
    // "new" while the file holds "old\n".
    if (!c.closes) {
        EXPECT_EQ(ed->GetLine(0), "new");
    }
    EXPECT_EQ(Read(path), c.onDisk);
}

const CloseCase closeCases[] = {
    {"Unmodified", false, std::nullopt, true, "old\n"},
    {"Yes", true, DlgAnswer::Yes, true, "new\n"},
    {"No", true, DlgAnswer::No, true, "old\n"},
    {"Cancel", true, DlgAnswer::Cancel, false, "old\n"},
};

// Names the instances after their case, as in ClosingAsksWhenModified/Cancel, instead of by index.
INSTANTIATE_TEST_SUITE_P(EditorWin, EditorWinClose, ::testing::ValuesIn(closeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Yes, but the text could not be saved (save dialog cancelled, or the write failed): the window
// stays open with its text.
TEST_F(EditorWinTest, CloseYesWithoutSaveKeepsWindow)
{
    QPointer<TEditorForm> untitled = new TEditorForm(main);
    untitled->ReplaceSelection("draft");
    dialogs.answers.push_back(DlgAnswer::Yes);
    // Yes on an untitled window leads on to the name dialog, so two answers are consumed in turn:
    // the question's, then the empty name that cancels. That makes the two requests counted below.
    dialogs.saveAnswers.push_back(QString());
    untitled->SubWindow()->close();
    Settle();
    ASSERT_FALSE(untitled.isNull());
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].text, "Soubor '(nepojmenovaný)' byl změněn, chcete ho uložit?");

    QDir(dir.path()).mkdir("sub");
    QPointer<TEditorForm> titled = Open(Write("sub/a.txt", "a\n"));
    titled->PutLine(0, "b");
    ASSERT_TRUE(QDir(Path("sub")).removeRecursively());
    dialogs.answers.push_back(DlgAnswer::Yes);
    // CloseQuery returning false is what refuses the close. The requests of the untitled window
    // are still in the list, so the error box is looked up as the last message.
    EXPECT_FALSE(titled->CloseQuery());
    EXPECT_EQ(dialogs.Messages().last(), "Nepodařilo se uložit soubor 'a.txt'!\nSložka souboru neexistuje.");
    EXPECT_EQ(titled->GetLine(0), "b");
}

}  // namespace
