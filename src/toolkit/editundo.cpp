// editundo.cpp - undo steps: one per script run, hook call and command, typed text grouped by runs.
#include "toolkit/editcomponent.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace {
std::vector<EditComponent *> components;  // every document, for the groups of script runs
int scriptGroups = 0;                     // script runs under way (nested: hooks inside scripts)

// A pause in typing this long starts a new undo step.
constexpr qint64 typingPauseMs = 1000;
}  // namespace

void registerEditGroups(EditComponent *component) { components.push_back(component); }

void forgetEditGroups(EditComponent *component)
{
    components.erase(std::remove(components.begin(), components.end(), component), components.end());
}

void EditComponent::beginEditGroup() { ++m_editGroups; }

void EditComponent::endEditGroup()
{
    if (m_editGroups > 0)
        --m_editGroups;
    if (m_editGroups == 0 && scriptGroups == 0)
        closeEditGroup();
}

void EditComponent::beginScriptEdits() { ++scriptGroups; }

bool EditComponent::inScriptRun() { return scriptGroups > 0; }

void EditComponent::endScriptEdits()
{
    flushPendingLines();  // the run's last lines belong to its undo step
    if (scriptGroups > 0 && --scriptGroups == 0)
        for (EditComponent *c : components)
            if (c->m_editGroups == 0)
                c->closeEditGroup();
}

// The undo action of a group starts with its first change, so that a group that changes nothing
// neither adds a step nor breaks the typing step before it. Undo and redo replay changes: they
// open nothing.
void EditComponent::openEditGroup(int type)
{
    if (m_undoActionOpen || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) ||
        (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)) || (m_editGroups == 0 && scriptGroups == 0))
        return;
    // A file being loaded is no undo step: the load empties the history (and its open actions).
    if (!SendScintilla(SCI_GETUNDOCOLLECTION))
        return;
    SendScintilla(SCI_BEGINUNDOACTION);
    m_undoActionOpen = true;
    m_typingPos = -1;
}

void EditComponent::closeEditGroup()
{
    if (!m_undoActionOpen)
        return;
    m_undoActionOpen = false;
    SendScintilla(SCI_ENDUNDOACTION);
}

void EditComponent::undoRedo(bool redo)
{
    // What the open group changed so far is the step undone; later changes start a new one.
    closeEditGroup();
    m_typingPos = -1;
    SendScintilla(redo ? SCI_REDO : SCI_UNDO);
}

// A typed character joins the undo step of the characters typed just before it, on the same line
// and right after them; a line break, a caret move or a pause ends the step. The document itself
// joins contiguous insertions made outside an undo action; an empty undo action marks the end of
// a step.
void EditComponent::typeText(const QString &text)
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (selAvail() || m_undoActionOpen) {
        replaceSelection(text);
        m_typingPos = -1;
        return;
    }
    if (pos != m_typingPos || now - m_typedAt > typingPauseMs) {
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_ENDUNDOACTION);
    }
    // The character's own command group stays out of it, or it would be a step by itself.
    const int groups = m_editGroups;
    m_editGroups = 0;
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_ADDTEXT, (unsigned long)bytes.size(), bytes.constData());
    m_editGroups = groups;
    SendScintilla(SCI_SCROLLCARET);
    m_typingPos = SendScintilla(SCI_GETCURRENTPOS);
    m_typedAt = now;
}
