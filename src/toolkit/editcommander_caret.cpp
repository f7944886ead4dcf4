// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander_caret.cpp — the caret and the selection: moves, selection modes, selected text, bulk edits.
#include "toolkit/editcommander.h"

#include "toolkit/editdocument.h"
#include "toolkit/longlines.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

struct Move {
    unsigned plain, extend;
};

// Scintilla's messages for the movements ecLeft .. ecEditorBottom; 0 where we move ourselves.
const Move moves[] = {
    {Sci::SCI_CHARLEFT, Sci::SCI_CHARLEFTEXTEND},
    {Sci::SCI_CHARRIGHT, Sci::SCI_CHARRIGHTEXTEND},
    {Sci::SCI_LINEUP, Sci::SCI_LINEUPEXTEND},
    {Sci::SCI_LINEDOWN, Sci::SCI_LINEDOWNEXTEND},
    {Sci::SCI_WORDLEFT, Sci::SCI_WORDLEFTEXTEND},
    {Sci::SCI_WORDRIGHT, Sci::SCI_WORDRIGHTEXTEND},
    {Sci::SCI_HOME, Sci::SCI_HOMEEXTEND},
    {Sci::SCI_LINEEND, Sci::SCI_LINEENDEXTEND},
    {Sci::SCI_PAGEUP, Sci::SCI_PAGEUPEXTEND},
    {Sci::SCI_PAGEDOWN, Sci::SCI_PAGEDOWNEXTEND},
    {0, 0},  // page left
    {0, 0},  // page right
    {0, 0},  // page top
    {0, 0},  // page bottom
    {Sci::SCI_DOCUMENTSTART, Sci::SCI_DOCUMENTSTARTEXTEND},
    {Sci::SCI_DOCUMENTEND, Sci::SCI_DOCUMENTENDEXTEND},
};

} // namespace

int EditCommander::caretX() const
{
    EditDocument::flushPendingLines();
    const long pos = send(Sci::SCI_GETCURRENTPOS);
    const long line = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos);
    const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    return int(m_document.charsBefore(line) + send(Sci::SCI_COUNTCHARACTERS, (unsigned long)start, pos)) + 1;
}

int EditCommander::caretY() const
{
    EditDocument::flushPendingLines();
    return m_document.textLineOf(send(Sci::SCI_LINEFROMPOSITION, (unsigned long)send(Sci::SCI_GETCURRENTPOS))) + 1;
}

void EditCommander::setCaretXY(int x, int y)
{
    EditDocument::flushPendingLines();
    moveTo(m_document.positionOf(x, y), false);
}

void EditCommander::moveTo(long pos, bool extend)
{
    if (m_bulkDepth > 0) {
        // No scrolling, no layout for the caret's x, no claim of the X selection: SCI_SETSELECTION
        // sets the range without the notifications SCI_SETSEL and SCI_GOTOPOS send.
        send(Sci::SCI_SETSELECTION, (unsigned long)pos, extend ? send(Sci::SCI_GETANCHOR) : pos);
        return;
    }
    if (extend)
        send(Sci::SCI_SETCURRENTPOS, (unsigned long)pos);
    else
        send(Sci::SCI_GOTOPOS, (unsigned long)pos);
    send(Sci::SCI_SCROLLCARET);
    send(Sci::SCI_CHOOSECARETX);
}

void EditCommander::move(EditCommand c, const EditCommandData &data)
{
    const bool extend = c > ecSelection;
    const int base = extend ? c - ecSelection : c;
    // In column and line mode a selecting move works from the selection's anchor; the
    // shape of the selection is applied afterwards.
    long anchor = -1;
    if (extend && m_selectMode != ecNormalSelect)
        anchor = selectionAnchor();
    const bool plainMove = !extend || anchor >= 0;
    if (anchor >= 0 && m_selectMode == ecColumnSelect)
        startColumnMove();

    if (base >= ecLeft && base <= ecEditorBottom && moves[base - 1].plain) {
        if (plainMove && !send(Sci::SCI_AUTOCACTIVE))
            send(Sci::SCI_CANCEL);  // a leftover move-extends mode would select
        send(plainMove ? moves[base - 1].plain : moves[base - 1].extend);
    } else {
        long target = 0;
        const int x = caretX();
        switch (base) {
        case ecPageLeft:
        case ecPageRight: {
            const long cw = std::max(1L, send(Sci::SCI_TEXTWIDTH, (unsigned long)Sci::STYLE_DEFAULT, "M"));
            const int cols = std::max(1, int(m_ed.viewport()->width() / cw) - 1);
            target = m_document.positionOf(base == ecPageLeft ? std::max(1, x - cols) : x + cols, caretY());
            break;
        }
        case ecPageTop:
        case ecPageBottom: {
            long visible = send(Sci::SCI_GETFIRSTVISIBLELINE);
            if (base == ecPageBottom)
                visible += std::max(0L, send(Sci::SCI_LINESONSCREEN) - 1);
            const long line = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)visible);
            target = m_document.positionOf(x, m_document.textLineOf(line) + 1);
            break;
        }
        case ecGotoXY:
            target = m_document.positionOf(data.point.x(), data.point.y());
            break;
        }
        moveTo(target, !plainMove);
    }

    if (anchor >= 0) {
        const long caret = send(Sci::SCI_GETCURRENTPOS);
        if (m_selectMode == ecColumnSelect) {
            send(Sci::SCI_SETRECTANGULARSELECTIONANCHOR, (unsigned long)anchor);
            send(Sci::SCI_SETRECTANGULARSELECTIONCARET, (unsigned long)caret);
        } else {
            selectLines(anchor, caret);
        }
    }
}

// A plain move with a block selected would only collapse the block onto one of its edges:
// the move starts from the block's caret instead, at the caret's own column.
void EditCommander::startColumnMove()
{
    const long caret = send(send(Sci::SCI_SELECTIONISRECTANGLE) ? Sci::SCI_GETRECTANGULARSELECTIONCARET
                                                                : Sci::SCI_GETCURRENTPOS);
    send(Sci::SCI_SETEMPTYSELECTION, (unsigned long)caret);
    send(Sci::SCI_CHOOSECARETX);
}

// Where a selection grows from. A line selection made here starts at a line boundary, so
// the position it was made from is remembered while the selection stays as it was made.
long EditCommander::selectionAnchor() const
{
    if (send(Sci::SCI_SELECTIONISRECTANGLE))
        return send(Sci::SCI_GETRECTANGULARSELECTIONANCHOR);
    const long a = send(Sci::SCI_GETANCHOR), c = send(Sci::SCI_GETCURRENTPOS);
    if (m_lineAnchor >= 0 && a == m_lineSelection.first && c == m_lineSelection.second)
        return m_lineAnchor;
    return a;
}

// Line mode: the selection covers whole lines from the anchor's line to the caret's.
void EditCommander::selectLines(long anchor, long caret)
{
    const long aLine = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)anchor);
    const long cLine = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret);
    const long first = std::min(aLine, cLine), last = std::max(aLine, cLine);
    const long from = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first);
    const long to = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)(last + 1)) >= 0 && last + 1 < send(Sci::SCI_GETLINECOUNT)
                        ? send(Sci::SCI_POSITIONFROMLINE, (unsigned long)(last + 1))
                        : send(Sci::SCI_GETLENGTH);
    if (cLine >= aLine)
        send(Sci::SCI_SETSEL, (unsigned long)from, to);
    else
        send(Sci::SCI_SETSEL, (unsigned long)to, from);
    m_lineAnchor = anchor;
    m_lineSelection = {send(Sci::SCI_GETANCHOR), send(Sci::SCI_GETCURRENTPOS)};
}

void EditCommander::setSelectionMode(EditCommand mode)
{
    m_selectMode = mode;
    const long anchor = selectionAnchor();
    const long caret = send(send(Sci::SCI_SELECTIONISRECTANGLE) ? Sci::SCI_GETRECTANGULARSELECTIONCARET : Sci::SCI_GETCURRENTPOS);
    if (anchor == caret)
        return;
    // Reshape the present selection.
    if (mode == ecColumnSelect) {
        send(Sci::SCI_SETRECTANGULARSELECTIONANCHOR, (unsigned long)anchor);
        send(Sci::SCI_SETRECTANGULARSELECTIONCARET, (unsigned long)caret);
    } else if (mode == ecLineSelect) {
        selectLines(anchor, caret);
    } else {
        send(Sci::SCI_SETSEL, (unsigned long)anchor, caret);
    }
}

QString EditCommander::selText() const
{
    EditDocument::flushPendingLines();
    // QsciScintilla::selectedText() depends on selection notifications that arrive only
    // once the widget has painted; ask Scintilla itself. It counts the terminating NUL.
    const long n = send(Sci::SCI_GETSELTEXT, 0UL, static_cast<const char *>(nullptr));
    if (n <= 1)
        return QString();
    QByteArray bytes(n, '\0');
    send(Sci::SCI_GETSELTEXT, 0UL, bytes.data());
    QString text = m_document.hasDisplayBreaks()
                       ? QString::fromUtf8(withoutDisplayBreaks(QByteArrayView(bytes.constData(), n - 1)))
                       : QString::fromUtf8(bytes.constData(), n - 1);
    if (send(Sci::SCI_SELECTIONISRECTANGLE)) {
        // Scintilla ends every line of a column selection; the last needs no line break.
        const QString eol = m_document.eol();
        if (text.endsWith(eol))
            text.chop(eol.size());
    }
    return text;
}

bool EditCommander::selAvail() const
{
    EditDocument::flushPendingLines();
    return !send(Sci::SCI_GETSELECTIONEMPTY);
}

void EditCommander::replaceSelection(const QString &text)
{
    EditDocument::flushPendingLines();
    const QByteArray bytes = m_document.forDocument(text.toUtf8());
    if (m_bulkDepth > 0 && send(Sci::SCI_GETSELECTIONS) == 1 && !send(Sci::SCI_SELECTIONISRECTANGLE)) {
        // As SCI_REPLACESEL, without laying the line out for the caret and scrolling to it.
        send(Sci::SCI_TARGETFROMSELECTION);
        send(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
        const long end = send(Sci::SCI_GETTARGETEND);
        send(Sci::SCI_SETSELECTION, (unsigned long)end, end);
        return;
    }
    send(Sci::SCI_REPLACESEL, bytes.constData());
}

void EditCommander::wordBounds(long *start, long *end) const
{
    const long pos = send(Sci::SCI_GETCURRENTPOS);
    *start = send(Sci::SCI_WORDSTARTPOSITION, (unsigned long)pos, 1L);
    *end = send(Sci::SCI_WORDENDPOSITION, (unsigned long)pos, 1L);
}

QString EditCommander::wordAtCursor() const
{
    EditDocument::flushPendingLines();
    long start, end;
    wordBounds(&start, &end);
    if (end <= start)
        return QString();
    const auto *p = reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    return QString::fromUtf8(p, end - start);
}

void EditCommander::setWordAtCursor(const QString &text)
{
    EditDocument::flushPendingLines();
    long start, end;
    wordBounds(&start, &end);
    const QByteArray bytes = text.toUtf8();
    send(Sci::SCI_SETTARGETSTART, (unsigned long)start);
    send(Sci::SCI_SETTARGETEND, (unsigned long)end);
    send(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    moveTo(start + bytes.size(), false);
}

// ---------------------------------------------------------------------------------------
// Updates and bulk edits

void EditCommander::beginBulkEdit()
{
    if (m_bulkDepth++ == 0)
        m_ed.viewport()->setUpdatesEnabled(false);
}

void EditCommander::endBulkEdit()
{
    if (m_bulkDepth == 0 || --m_bulkDepth > 0)
        return;
    if (m_updateDepth == 0)  // an enclosing beginUpdate keeps painting off until its end
        m_ed.viewport()->setUpdatesEnabled(true);
    // Now the caret's place is made visible once, and a selection is claimed as usual.
    const long anchor = send(Sci::SCI_GETANCHOR), caret = send(Sci::SCI_GETCURRENTPOS);
    send(Sci::SCI_SETSEL, (unsigned long)anchor, caret);
    send(Sci::SCI_SCROLLCARET);
    send(Sci::SCI_CHOOSECARETX);
    m_ed.viewport()->update();
}

void EditCommander::beginUpdate()
{
    if (m_updateDepth++ == 0) {
        send(Sci::SCI_BEGINUNDOACTION);
        m_ed.viewport()->setUpdatesEnabled(false);
    }
}

void EditCommander::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        send(Sci::SCI_ENDUNDOACTION);
        m_ed.viewport()->setUpdatesEnabled(true);
        m_ed.viewport()->update();
    }
}
