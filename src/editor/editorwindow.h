// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindow.h — the editor window: one document in a child window of the main window.
#pragma once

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
class QsciLexerCPP;
class QsciLexerHTML;
class QsciLexerPascal;
class LispLexer;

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
    // has been handled; LoadFailed() tells the caller so, and Properties() is then null.
    TEditorForm(Workbench *host, const QString &path);
    ~TEditorForm() override;

    Workbench *Host() const { return host_; }
    EditComponent *Editor() const { return smeEditor; }  // the editing component
    QMdiSubWindow *SubWindow() const;                    // the child window holding this widget

    // The document's file: full path, empty for an untitled window. Changed only by SaveTo.
    const QString &FileName() const { return fileName_; }
    // The caption: "(nepojmenovaný)" or the file-name part of FileName().
    QString Caption() const { return windowTitle(); }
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

    // Highlighting: the same as choosing the item in the popup menu.
    void SetHighlighter(THighlighterKind kind);
    THighlighterKind Highlighter() const { return highlighter_; }

    // The status bar: panel 0 line:column, panel 1 insert/overwrite, panel 2 the file's path.
    QString StatusPanelText(int panel) const;
    void UpdateCaretPanel();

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
    LISP_Object *properties_ = nullptr;
    LISP_Object *keyboardHook_ = nullptr;
    LISP_Object *commandHook_ = nullptr;
    THighlighterKind highlighter_ = THighlighterKind::None;
    QLabel *panels_[3] = {};
    QActionGroup *synGroup_ = nullptr;
    QAction *synActions_[5] = {};
    bool active_ = false;
    bool loadFailed_ = false;
    bool saveCancelled_ = false;
};
