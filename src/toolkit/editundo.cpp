// SPDX-License-Identifier: GPL-3.0-or-later
// editundo.cpp - undo steps: one per script run, hook call and command, typed text grouped by runs.
#include "toolkit/editundo.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace {
std::vector<EditUndo *> documents;  // every document, for the groups of script runs

// A pause in typing this long starts a new undo step.
constexpr qint64 typingPauseMs = 1000;
}  // namespace

int EditUndo::scriptGroups = 0;

EditUndo::EditUndo(QsciScintilla &editor) : ScintillaPart(editor) { documents.push_back(this); }

EditUndo::~EditUndo()
{
    documents.erase(std::remove(documents.begin(), documents.end(), this), documents.end());
}

void EditUndo::endGroup()
{
    if (m_groups > 0)
        --m_groups;
    if (m_groups == 0 && scriptGroups == 0)
        closeStep();
}

void EditUndo::endScriptEdits()
{
    if (scriptGroups > 0 && --scriptGroups == 0)
        for (EditUndo *d : documents)
            if (d->m_groups == 0)
                d->closeStep();
}

// The undo action of a group starts with its first change, so that a group that changes nothing
// neither adds a step nor breaks the typing step before it. Undo and redo replay changes: they
// open nothing.
void EditUndo::noteChange(int type)
{
    if (m_actionOpen || !(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) ||
        (type & (Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO)) || (m_groups == 0 && scriptGroups == 0))
        return;
    // A file being loaded is no undo step: the load empties the history (and its open actions).
    if (!send(Sci::SCI_GETUNDOCOLLECTION))
        return;
    send(Sci::SCI_BEGINUNDOACTION);
    m_actionOpen = true;
    m_typingPos = -1;
}

void EditUndo::closeStep()
{
    if (!m_actionOpen)
        return;
    m_actionOpen = false;
    send(Sci::SCI_ENDUNDOACTION);
}

void EditUndo::undoRedo(bool redo)
{
    // What the open group changed so far is the step undone; later changes start a new one.
    closeStep();
    m_typingPos = -1;
    send(redo ? Sci::SCI_REDO : Sci::SCI_UNDO);
}

// A typed character joins the undo step of the characters typed just before it, on the same line
// and right after them; a line break, a caret move or a pause ends the step. The document itself
// joins contiguous insertions made outside an undo action; an empty undo action marks the end of
// a step. (A selection, or a group's step already open, takes the text as any replacement.)
void EditUndo::addTyped(const QByteArray &bytes)
{
    const long pos = send(Sci::SCI_GETCURRENTPOS);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (pos != m_typingPos || now - m_typedAt > typingPauseMs) {
        send(Sci::SCI_BEGINUNDOACTION);
        send(Sci::SCI_ENDUNDOACTION);
    }
    // The character's own command group stays out of it, or it would be a step by itself.
    const int groups = m_groups;
    m_groups = 0;
    send(Sci::SCI_ADDTEXT, (unsigned long)bytes.size(), bytes.constData());
    m_groups = groups;
    send(Sci::SCI_SCROLLCARET);
    m_typingPos = send(Sci::SCI_GETCURRENTPOS);
    m_typedAt = now;
}
