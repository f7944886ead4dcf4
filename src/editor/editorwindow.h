// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindow.h — the editor window: one document in a child window of the main window.
#pragma once

#include "base/editorconfig.h"
#include "editor/findpattern.h"
#include "toolkit/editcommands.h"
#include "toolkit/editcomponentlistener.h"

#include <QString>
#include <QWidget>

struct LISP_Object;
namespace base {
struct TextFormat;
}
class EditComponent;
class Workbench;
struct THighlighterTargets;
class QAction;
class QActionGroup;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QsciLexer;
class QsciLexerCPP;
class QsciLexerHTML;
class QsciLexerPascal;
class LispLexer;
struct Language;

// How a window takes the file it is made for.
enum class TOpenMode {
    Existing,      // the file must be there and readable
    NewIfMissing,  // when nothing is at the path yet: a new, empty document that saves there
    TextOnly,      // the file's text in an untitled, modified window (a copy of standard input)
};

// The highlighters a window can colour its text with (the popup menu's radio group).
enum class THighlighterKind { None, C, Pascal, HTML, LISP };

class TEditorForm : public QWidget, private EditComponentListener {
    Q_OBJECT
public:
    // An untitled window, "(nepojmenovaný)". The constructor puts the window into the host's
    // document area itself (Workbench::AddEditorWindow): callers must not add it again.
    explicit TEditorForm(Workbench *host);
    // A window for the file at path, put into the document area like the untitled one. When
    // the file cannot be read (missing, unreadable, not a regular file) the window reports it
    // (console line and error box), is never shown, and deletes itself once the current event
    // has been handled; LoadFailed() tells the caller so, and Properties() is then null. `mode`
    // lets a file that is not there yet open as a new document, or takes the text without its name.
    TEditorForm(Workbench *host, const QString &path, TOpenMode mode = TOpenMode::Existing);
    ~TEditorForm() override;

    Workbench *Host() const { return host_; }
    EditComponent *Editor() const { return smeEditor; }  // the editing component
    QMdiSubWindow *SubWindow() const;                    // the child window holding this widget

    // The document's file: full path, empty for an untitled window. Changed only by SaveTo.
    const QString &FileName() const { return fileName_; }
    // The name scripts see: "(nepojmenovaný)" or the file-name part of FileName().
    QString Caption() const;
    // The window's caption: Caption(), with untitled windows numbered from the second one on
    // ("(nepojmenovaný 2)"), so that several can be told apart.
    QString Title() const { return windowTitle(); }
    int UntitledNumber() const { return untitledNumber_; }  // 0 once the window has a file
    bool LoadFailed() const { return loadFailed_; }

    // Files. LoadFile writes the console line "Otevřen soubor" on success and fails silently
    // (a missing file, not a regular file, unreadable); the others report to the console and,
    // on failure, in an error box.
    bool LoadFile(const QString &path);
    bool Save();                     // SaveAs when untitled; then the hook editor-on-save-file
    bool SaveAs();                   // the save dialog, then SaveTo
    bool SaveTo(const QString &path);  // then the hook editor-on-save-file-as
    // Whether the last Save or SaveAs returned false because the save dialog was cancelled.
    bool SaveDialogCancelled() const { return saveCancelled_; }
    // Crash recovery: takes a text kept from an earlier run as this window's modified document,
    // to be saved to path (empty: untitled) in the given format.
    void RestoreText(const QString &path, const base::TextFormat &format, const QByteArray &text);
    // The close question: true when the window may close: unmodified, No, or Yes and saved.
    bool CloseQuery();
    // The text of that question, naming the window by its Title().
    QString CloseQuestion() const;

    // Find (editorwindowsearch.cpp). Each selects the match it finds through the command
    // processor (a caret move, then a selecting one, so the command hook sees both): going
    // forward the caret ends after the match, going back at its start. None wraps around.
    // The next match from the caret: forward the first that starts at or after it (an empty
    // match just there passes, so that the search moves on), back the last that starts before it.
    TFindStatus FindFromCaret(const TFindPattern& pattern, bool backward);
    // The same for plain text; false when there is no match.
    bool Find(const QString& text, bool down, bool matchCase);
    // The same from the selection's edge in the direction searched, where the caret may not be:
    // the user's Find next, which after a match found forward finds the one before it back.
    TFindStatus FindPastSelection(const TFindPattern& pattern, bool backward);
    // The same from the start of the text (forward) or its end (back), wherever the caret is.
    TFindStatus FindFromEnd(const TFindPattern& pattern, bool backward);
    // Whether the text holds a match anywhere; the caret stays.
    TFindStatus HasMatch(const TFindPattern& pattern) const;
    // Replaces every match in the text, first to last, as one undo step; count says how many.
    // Each match is selected as Find selects it, so the command hook sees it; a hook that changes
    // the text or the selection ends the run, as a stop does. Nothing is changed when the search
    // gives up. The replacement's groups must exist (TFindPattern::CheckReplacement).
    TFindStatus ReplaceAll(const TFindPattern& pattern, const QString& replacement, long& count);
    // When the selection is exactly a match, replaces it by the replacement with the match's
    // groups and answers true.
    bool ReplaceSelectedMatch(const TFindPattern& pattern, const QString& replacement);
    // Marks every match of the search in the lines shown (text empty: none), as the text changes
    // and scrolls (toolkit/matchhighlight.h).
    void ShowMatches(const QString& text, const TFindOptions& options);
    // Go to line: the caret to the column of the line (both 1-based, clamped to the text) through
    // the command processor, as MoveCaret does.
    void GotoLine(int line, int column);

    // Text access used by the scripting functions.
    int LineCount() const;                       // lines of the text file
    QString GetLine(int index) const;            // 0-based; empty outside the text
    void PutLine(int index, const QString &text);  // replaces, or appends up to index
    void AddLine(const QString &text);
    QString GetSelectedText() const;
    void ReplaceSelection(const QString &text);  // inserts at the caret when nothing is selected
    QString WordAtCursor() const;
    void SetWordAtCursor(const QString &text);
    int CaretX() const;                          // 1-based column
    int CaretY() const;                          // 1-based line
    void MoveCaret(int x, int y);                // command 17 through the command processor
    bool Modified() const;
    void SetModified(bool on);
    bool CanUndo() const;
    bool CanRedo() const;

    // The popup menu's edit commands, also used by the main window's Edit menu and tool bar.
    // Each goes through the command processor, so the command hook sees it.
    void CmdUndo();
    void CmdRedo();
    void CmdCut();
    void CmdCopy();
    void CmdPaste();
    void CmdToggleComment();  // ecToggleComment
    void CmdFoldAll();        // every fold of the text closed
    void CmdUnfoldAll();

    // Highlighting: the same as choosing the item in the popup menu.
    void SetHighlighter(THighlighterKind kind);
    // One of the four own highlighters, or None for another language.
    THighlighterKind Highlighter() const { return highlighter_; }
    // The language the text is highlighted as (languages.h), "none" at first; the same as
    // choosing it in the Jazyk menu. False, and the language kept, for a name no language has.
    const Language& CurrentLanguage() const { return *language_; }
    bool SetLanguage(const QString& name);
    void SetLanguage(const Language& language);

    // The status bar: panel 0 line:column, panel 1 insert/overwrite, panel 2 the file's path,
    // panel 3 the encoding ("Windows-1250?" when it is a guess), panel 4 the line ends.
    QString StatusPanelText(int panel) const;
    void UpdateCaretPanel();

    // Encoding and line ends (editorwindowencoding.cpp).
    base::TextEncoding Encoding() const;
    // The encoding the next save writes; a UTF-16 file gets its mark, as it is known by it.
    void SetEncoding(base::TextEncoding encoding, bool bom);
    base::LineEnd LineEndStyle() const;
    // Converts every line end through the command processor (one undo step the command hook
    // sees); false when the document cannot take them (reported) or a hook cancelled it.
    bool ConvertLineEnds(base::LineEnd end);
    // Reads the file again in the encoding, after asking whether to drop the changes; false when
    // untitled, declined, or the file is no text of that encoding (reported; the text stays).
    bool ReopenInEncoding(base::TextEncoding encoding);
    // The menu's dialogs: a list of encodings, then ReopenInEncoding or SetEncoding and Save.
    void CmdReopenInEncoding();
    void CmdSaveInEncoding();
    void UpdateFormatPanels();

    // .editorconfig and the save's clean-up (editorwindowtidy.cpp).
    // The language the indentation options are kept under: the highlighter's script name.
    QString LanguageName() const;
    // Tabs or spaces and their width: the options' for the language, then .editorconfig's.
    void ApplyIndentation();
    // What .editorconfig says of the window's file (read when it is opened or first saved).
    const base::EditorConfig &EditorConfig() const { return editorConfig_; }
    // The long-line marker's column from max_line_length; 0 for none.
    int MaxLineLength() const { return editorConfig_.maxLineLength.value_or(0); }

    // Script values, each holding one reference of its own. Properties() is the property-list
    // box (borrowed; null when the file could not be opened). The hooks are null when empty;
    // setting one takes a reference to the new value (nil empties it) and releases the old one.
    LISP_Object *Properties() const { return properties_; }
    LISP_Object *CommandHook() const { return commandHook_; }
    LISP_Object *KeyboardHook() const { return keyboardHook_; }
    void SetCommandHook(LISP_Object *hook);
    void SetKeyboardHook(LISP_Object *hook);

    // The component and the highlighters the options are applied to, as the options see them.
    THighlighterTargets HighlighterTargets() const;
    QsciLexerCPP *synC = nullptr;
    QsciLexerPascal *synPascal = nullptr;
    QsciLexerHTML *synHTML = nullptr;
    LispLexer *synLISP = nullptr;  // the Zavolisp highlighter, parentheses purple
    QMenu *pmnEditor = nullptr;
    QStatusBar *stbEditor = nullptr;
    EditComponent *smeEditor = nullptr;

signals:
    // The window became the active child (true) or stopped being it (false).
    void activeChanged(bool active);
    // After every command while the window is active: whether there is something to undo.
    void undoAvailable(bool canUndo);
    // The document became modified (true) or unmodified: edited, saved, undone to the saved text.
    void modifiedChanged(bool modified);
    // The document was written to path, which is the window's file name from now on.
    void fileSaved(const QString &path);

public slots:
    void CmdCSyn();
    void CmdHTMLSyn();
    void CmdPascalSyn();
    void CmdLispSyn();
    void CmdNoSyn();
    void CmdProperities();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void BuildPopupMenu();
    void Attach();  // into the host's document area
    void SetFileName(const QString &path);
    void Report(const QString &message);  // console line and error box
    void CallSaveHook(const char *name);
    // Writes the document to path (editorwindowsave.cpp): true when saved; false when the
    // user declined the encoding question (reason empty) or writing failed (reason says why).
    bool WriteDocument(const QString &path, QString &reason);
    void ReportSaveFailure(const QString &message, const QString &reason);
    void SetActive(bool active);
    // Reads .editorconfig for path; a damaged one is reported once on the console.
    void ReadEditorConfig(const QString &path);
    bool LoadWithEditorConfig(const QString &path, bool forHighlighter);
    void AdoptEditorConfig(const QString &path);
    // Before the write: trailing spaces off, a final line end, the line ends .editorconfig wants;
    // one undo step, through the command processor.
    void TidyForSave();
    void RunCommand(EditCommand command);  // through the command processor
    // Searches from offset at of the text (editorwindowsearch.cpp); passEmpty: see FindFromCaret.
    TFindStatus FindFrom(const TFindPattern& pattern, bool backward, size_t at, bool passEmpty);

    // Every command and key of the component passes through these: commandProcessing calls the
    // command hook, keyDown the keyboard hook, commandProcessed updates the status bar.
    void commandProcessing(EditCommand &command, char32_t &character, EditCommandData &data) override;
    void commandProcessed(EditCommand command, char32_t character, const EditCommandData &data) override;
    void keyDown(QKeyEvent *event) override;
    void contextHelp() override;

    Workbench *host_;
    QString fileName_;
    int untitledNumber_ = 0;  // 1, 2, ... while untitled; 0 once the window has a file
    LISP_Object *properties_ = nullptr;
    LISP_Object *keyboardHook_ = nullptr;
    LISP_Object *commandHook_ = nullptr;
    THighlighterKind highlighter_ = THighlighterKind::None;
    QLabel *panels_[5] = {};
    const Language* language_ = nullptr;
    QsciLexer* languageLexer_ = nullptr;  // the lexer of a language without one of the four
    QActionGroup *synGroup_ = nullptr;
    QAction *synActions_[5] = {};
    bool active_ = false;
    bool loadFailed_ = false;
    bool saveCancelled_ = false;
    base::EditorConfig editorConfig_;
    int shownFormat_ = -1;  // what the encoding panels show, as UpdateFormatPanels keys it
};
