// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander.cpp — command processing and key dispatch: keys through the key table to commands.
#include "toolkit/editcommander.h"

#include "toolkit/editcomponentlistener.h"
#include "toolkit/editdocument.h"
#include "toolkit/editundo.h"
#include "toolkit/editview.h"
#include "toolkit/keytable.h"

#include <Qsci/qscicommandset.h>
#include <QKeyEvent>
#include <QPointer>

// Takes every default key binding away from the editor and puts the ten marker slots in their
// unset state before the completion source is added. The document, undo and view are kept as
// passed in and used by the commands below.
EditCommander::EditCommander(QsciScintilla &editor, EditDocument &document, EditUndo &undo, const EditView &view)
    : ScintillaPart(editor), m_document(document), m_undo(undo), m_view(view)
{
    // Keys reach Scintilla only as our commands.
    m_ed.standardCommands()->clearKeys();
    // A QScintilla command can hold two keys, a main and an alternate one; a binding left in
    // either would bypass CommandProcessor, with its undo group and listener calls.
    m_ed.standardCommands()->clearAlternateKeys();
    for (int i = 0; i < 10; ++i) {
        // Scintilla's marker handles are not negative, so -1 can stand for a slot without a
        // marker.
        m_markerHandles[i] = -1;
        m_markerColumns[i] = 1;
    }
    addOwnCompletionSource();
}

// ---------------------------------------------------------------------------------------
// Command processing

void EditCommander::CommandProcessor(EditCommand command, char32_t character, const EditCommandData &data)
{
    EditDocument::flushPendingLines();
    QPointer<QsciScintilla> alive(&m_ed);  // the listener may close the window holding us
    EditCommandData d = data;
    // A command, its hook's edits and its replacement are one undo step (typed characters that
    // nothing else changed with join each other, see EditUndo::addTyped); undo and redo are no step.
    const bool grouped = command != ecUndo && command != ecRedo;
    // Settled from the command as it arrived and not computed again, so beginGroup and endGroup
    // stay paired even if the command is a different one after the hook. Any command but ecChar
    // also ends the current run of typing, so later characters start a new step.
    if (grouped) {
        if (command != ecChar)
            m_undo.breakTyping();
        m_undo.beginGroup();
    }
    // Commands from ecUserFirst up skip this first call and reach the listener only through
    // commandProcessed. The hook gets d, the local copy, so the caller's data stays untouched.
    if (command < ecUserFirst && m_listener) {
        m_listener->commandProcessing(command, character, d);
        // With the editor gone, members such as m_undo may be gone too, so nothing of this object
        // is touched again, not even to close the group.
        if (!alive)
            return;
    }
    if (command != ecNone)
        ExecuteCommand(command, character, d);
    // Also reached when the command is ecNone and nothing was executed.
    if (alive && m_listener)
        m_listener->commandProcessed(command, character, d);
    if (alive && grouped)
        m_undo.endGroup();
}

// Carries out one command without grouping or listener calls, which are CommandProcessor's work.
// Movement and marker commands are picked out by number range first; the rest go through the
// switch.
void EditCommander::ExecuteCommand(EditCommand c, char32_t character, const EditCommandData &data)
{
    EditDocument::flushPendingLines();
    if ((c >= ecLeft && c <= ecGotoXY) || (c >= ecSelLeft && c <= ecSelGotoXY)) {
        move(c, data);
        return;
    }
    // The difference is the slot, 0 to 9: ecGotoMarker0 + 3 gives 3. This needs the ten marker
    // commands to keep consecutive numbers, in both ranges.
    if (c >= ecGotoMarker0 && c <= ecGotoMarker9) {
        gotoMarker(c - ecGotoMarker0);
        return;
    }
    if (c >= ecSetMarker0 && c <= ecSetMarker9) {
        setMarker(c - ecSetMarker0, data.point);
        return;
    }
    switch (c) {
    case ecSelectAll:  // caret at the end
        send(Sci::SCI_SETSEL, 0UL, send(Sci::SCI_GETLENGTH));
        break;
    case ecCopy:
        // Display breaks are CR LF pairs in the document that are not part of the text; a plain
        // SCI_COPY would put them on the clipboard.
        if (m_document.hasDisplayBreaks())
            copyWithoutBreaks(false);
        else
            send(Sci::SCI_COPY);
        break;
    case ecScrollUp: send(Sci::SCI_LINESCROLLUP); break;
    case ecScrollDown: send(Sci::SCI_LINESCROLLDOWN); break;
    // SCI_LINESCROLL takes columns first and lines second, so this moves the view one column and
    // no lines.
    case ecScrollLeft: send(Sci::SCI_LINESCROLL, -1L, 0L); break;
    case ecScrollRight: send(Sci::SCI_LINESCROLL, 1UL, 0L); break;
    case ecInsertMode: setInsertMode(true); break;
    case ecOverwriteMode: setInsertMode(false); break;
    case ecToggleMode: setInsertMode(!insertMode()); break;
    case ecNormalSelect:
    case ecColumnSelect:
    case ecLineSelect: setSelectionMode(c); break;
    case ecMatchBracket: matchBracket(); break;
    case ecContextHelp:
        if (m_listener)
            m_listener->contextHelp();
        break;
    case ecDeleteLastChar: send(Sci::SCI_DELETEBACK); break;
    case ecDeleteChar: send(Sci::SCI_CLEAR); break;
    case ecDeleteWord: send(Sci::SCI_DELWORDRIGHT); break;
    case ecDeleteLastWord: send(Sci::SCI_DELWORDLEFT); break;
    case ecDeleteBOL: send(Sci::SCI_DELLINELEFT); break;
    case ecDeleteEOL: send(Sci::SCI_DELLINERIGHT); break;
    case ecDeleteLine: send(Sci::SCI_LINEDELETE); break;
    case ecClearAll: send(Sci::SCI_CLEARALL); break;
    case ecLineBreak: lineBreak(); break;
    case ecInsertLine: {
        const long pos = send(Sci::SCI_GETCURRENTPOS);
        // Inserting at the caret leaves the caret before the new line end, so the rest of the line
        // moves down and the caret stays.
        send(Sci::SCI_INSERTTEXT, (unsigned long)pos, m_document.eol().toUtf8().constData());
        break;
    }
    case ecChar: typeChar(character); break;
    case ecImeStr:
    case ecString: insertText(data.text); break;
    case ecUndo: m_undo.undoRedo(false); break;
    case ecRedo: m_undo.undoRedo(true); break;
    case ecCut:
        if (m_document.hasDisplayBreaks())
            copyWithoutBreaks(true);
        else
            send(Sci::SCI_CUT);
        break;
    case ecPaste: send(Sci::SCI_PASTE); break;
    case ecBlockIndent: blockIndent(+1); break;
    case ecBlockUnindent: blockIndent(-1); break;
    case ecTab:
        if (send(Sci::SCI_AUTOCACTIVE))
            send(Sci::SCI_TAB);  // completes the offered word
        else
            tab();
        break;
    case ecShiftTab: shiftTab(); break;
    case ecUpperCase:
    case ecLowerCase:
    case ecToggleCase:
    case ecTitleCase: changeCase(c); break;
    case ecLineEndsLF: m_document.convertLineEnds(LineEnd::LF); break;
    case ecLineEndsCRLF: m_document.convertLineEnds(LineEnd::CRLF); break;
    case ecLineEndsCR: m_document.convertLineEnds(LineEnd::CR); break;
    case ecTrimTrailingSpaces: m_document.trimTrailingSpaces(); break;
    case ecFinalNewline: m_document.addFinalNewline(); break;
    case ecAutoCompletion: complete(); break;
    case ecToggleComment: toggleComment(); break;
    default: break;  // ecNone, user commands and unassigned numbers do nothing here
    }
}

// ---------------------------------------------------------------------------------------
// Keys

// Keys of the table (Ctrl+A, Ctrl+F1 ...) and typing belong to the editor, not to window
// shortcuts; other keys stay free for the menus.
bool EditCommander::takesShortcut(const QKeyEvent *event)
{
    // Asks the same two questions as keyPressed, so a key claimed here finds a command or
    // characters there.
    return commandForKeyEvent(event) != ecNone || !typedCharacters(event).empty();
}

// Tries the key table first, then typed characters, then Escape for an open list or call tip; a
// bound key therefore never types its character.
void EditCommander::keyPressed(QKeyEvent *e)
{
    QPointer<QsciScintilla> alive(&m_ed);
    if (m_listener) {
        m_listener->keyDown(e);
        if (!alive)
            return;
    }
    const EditCommand c = commandForKeyEvent(e);
    if (c != ecNone) {
        EditCommandData data;
        if (ecTakesPoint(c))
            data.point = QPoint(caretX(), caretY());
        CommandProcessor(c, 0, data);
        e->accept();
        return;
    }
    const std::u32string chars = typedCharacters(e);
    if (!chars.empty()) {
        // One key event can yield several characters. Each is a full ecChar command with its own
        // listener calls, so the editor may vanish between two of them.
        for (char32_t ch : chars) {
            CommandProcessor(ecChar, ch, {});
            if (!alive)
                return;
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && (send(Sci::SCI_AUTOCACTIVE) || send(Sci::SCI_CALLTIPACTIVE))) {
        send(Sci::SCI_CANCEL);
        e->accept();
        return;
    }
    // Qt offers an ignored key event to the parent widget.
    e->ignore();
}

// The committed text runs as one command, so it is one undo step however long it is, unlike the
// character by character path in keyPressed.
void EditCommander::textCommitted(const QString &text)
{
    EditCommandData data;
    data.text = text;
    CommandProcessor(ecImeStr, 0, data);
}
