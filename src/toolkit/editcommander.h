// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander.h — the command and key layer of the editing component.
#pragma once

#include <functional>

#include "completion.h"
#include "editcommands.h"
#include "scintillapart.h"

#include <QString>

#include <utility>

class EditComponentListener;
class EditDocument;
class EditUndo;
class EditView;
class QKeyEvent;
struct CommentSelection;

// Runs the numbered commands (editcommands.h) that keys give through the key table (keytable.h),
// a script or a menu, and keeps the caret, the selection and its mode, the markers and bulk
// edits. The listener hears of every key and command; EditComponent's header says what each
// operation means to its callers.
class EditCommander : public ScintillaPart
{
public:
    EditCommander(QsciScintilla &editor, EditDocument &document, EditUndo &undo, const EditView &view);

    void setListener(EditComponentListener *listener) { m_listener = listener; }

    // Commands and keys (editcommander.cpp).
    void CommandProcessor(EditCommand command, char32_t character, const EditCommandData &data);
    void ExecuteCommand(EditCommand command, char32_t character, const EditCommandData &data);
    void keyPressed(QKeyEvent *event);  // accepted when the component had a use for the key
    static bool takesShortcut(const QKeyEvent *event);  // the key is the editor's, not a window shortcut
    void textCommitted(const QString &text);            // by an input method

    // Caret and selection (editcommander_caret.cpp).
    int caretX() const;
    int caretY() const;
    void setCaretXY(int x, int y);
    QString selText() const;
    void replaceSelection(const QString &text);
    bool selAvail() const;
    QString wordAtCursor() const;
    void setWordAtCursor(const QString &text);
    bool insertMode() const { return send(Sci::SCI_GETOVERTYPE) == 0; }
    void setInsertMode(bool insert) { send(Sci::SCI_SETOVERTYPE, (unsigned long)!insert); }
    void beginUpdate();
    void endUpdate();
    void beginBulkEdit();
    void endBulkEdit();
    bool inBulkEdit() const { return m_bulkDepth > 0; }

    void clearMarkers();  // editcommander_actions.cpp

    // Word completion (ecAutoCompletion, editcommander_complete.cpp): the sources of its list,
    // at first the words of the text and the highlighter's keywords.
    CompletionSources& completionSources() { return m_completion; }
    QList<QByteArray> completionWords(const QByteArray& prefix) const { return m_completion.words(prefix); }
    void setCompletionWordChars(const QByteArray& extra) { m_completionChars = extra; }
    const QByteArray& completionWordChars() const { return m_completionChars; }
    // The words offered for the word before the caret, and that list shown at once.
    QList<QByteArray> completionWordsAtCaret() const { return m_completion.words(completionPrefix()); }
    void completeWords();
    // A handler that takes ecAutoCompletion over when it answers true (a language server's list,
    // which joins these words itself); without one, or when it answers false, the words are shown.
    void setCompletionHandler(std::function<bool()> handler) { m_completionHandler = std::move(handler); }

private:
    // editcommander_caret.cpp
    void wordBounds(long *start, long *end) const;
    void move(EditCommand command, const EditCommandData &data);
    void moveTo(long pos, bool extend);
    long selectionAnchor() const;
    void selectLines(long anchor, long caret);
    void setSelectionMode(EditCommand mode);
    void startColumnMove();
    // editcommander_actions.cpp
    void lineBreak();
    void typeChar(char32_t character);
    void typeText(const QString &text);
    void insertText(const QString &text);
    int indentWidth() const;
    void tab();
    int smartTabColumn(int line, int column) const;
    void shiftTab();
    void blockIndent(int direction);
    void changeCase(EditCommand command);
    void matchBracket();
    void setMarker(int marker, QPoint point);
    void gotoMarker(int marker);
    void copyWithoutBreaks(bool cut);
    // editcommander_comment.cpp
    void toggleComment();
    void toggleLineComments(long first, long last, const QByteArray& mark);
    void toggleBlockComment(long first, long last, const QByteArray& open, const QByteArray& close);
    void commentInsert(long at, const char* text);  // and the selection moved along
    void commentDelete(long at, long length);
    // editcommander_complete.cpp
    QByteArray completionPrefix() const;
    void addOwnCompletionSource();
    void complete();

    EditDocument &m_document;
    EditUndo &m_undo;
    const EditView &m_view;
    EditComponentListener *m_listener = nullptr;
    int m_updateDepth = 0;
    int m_bulkDepth = 0;
    EditCommand m_selectMode = ecNormalSelect;
    long m_lineAnchor = -1;  // see selectionAnchor()
    std::pair<long, long> m_lineSelection;
    int m_markerHandles[10];  // where each marker is set, -1 when not
    int m_markerColumns[10];
    CommentSelection* m_selection = nullptr;
    CompletionSources m_completion;
    std::function<bool()> m_completionHandler;
    QByteArray m_completionChars;  // the selection a comment toggle keeps, while it runs
};
