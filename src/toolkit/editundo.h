// SPDX-License-Identifier: GPL-3.0-or-later
// editundo.h — undo steps of a document: one per script run, hook call and command, typing by runs.
#pragma once

#include "scintillapart.h"

#include <QtGlobal>

class EditUndo : public ScintillaPart
{
public:
    explicit EditUndo(QsciScintilla &editor);
    ~EditUndo();

    // While an edit group is open (a script run, a hook, a command), everything it changes in a
    // document is one undo step; a document it does not change gets no step. Groups nest.
    void beginGroup() { ++m_groups; }
    void endGroup();
    // Every document at once, around a script run.
    static void beginScriptEdits() { ++scriptGroups; }
    static void endScriptEdits();
    static bool inScriptRun() { return scriptGroups > 0; }

    // A change of the document is about to be made (Scintilla's modification type): the undo
    // action of an open group starts with the group's first change.
    void noteChange(int modificationType);
    // Ends the undo step of the open group made so far; later changes start a new one.
    void closeStep();
    void undoRedo(bool redo);

    // Typing: a typed character joins the step of the characters typed just before it.
    bool stepOpen() const { return m_actionOpen; }
    void breakTyping() { m_typingPos = -1; }
    void addTyped(const QByteArray &bytes);  // at the caret, which has no selection

private:
    static int scriptGroups;  // script runs under way (nested: hooks inside scripts)

    int m_groups = 0;           // edit groups of this document now open
    bool m_actionOpen = false;  // the undo action of an open group was started
    long m_typingPos = -1;      // where the last typed character ended, -1 after anything else
    qint64 m_typedAt = 0;       // when it was typed (ms since the epoch)
};
