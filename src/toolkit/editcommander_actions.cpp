// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander_actions.cpp — the editing commands: typing, tabs and indents, case, brackets, markers.
#include "toolkit/editcommander.h"

#include "toolkit/editdocument.h"
#include "toolkit/editundo.h"
#include "toolkit/editview.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void EditCommander::lineBreak()
{
    // Scintilla reports the new line as a typed character, on which QScintilla indents it
    // when auto indent is on (following the highlighter's block rules when it has them).
    // With a completion list open, the line break takes the offered word instead.
    send(Sci::SCI_NEWLINE);
}

void EditCommander::typeChar(char32_t ch)
{
    if (ch == 0)
        return;
    const QString text = QString::fromUcs4(&ch, 1);
    if (!insertMode() && !selAvail()) {
        // Overwrite: the typed character takes the place of the next one on the line.
        const long pos = send(Sci::SCI_GETCURRENTPOS);
        const long line = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos);
        if (pos < m_document.lineEndPos(int(line))) {
            const long next = send(Sci::SCI_POSITIONAFTER, (unsigned long)pos);
            send(Sci::SCI_BEGINUNDOACTION);
            send(Sci::SCI_SETSEL, (unsigned long)pos, next);
            replaceSelection(text);
            send(Sci::SCI_ENDUNDOACTION);
            return;
        }
    }
    typeText(text);
}

// A typed character joins the undo step of the characters typed just before it (EditUndo::addTyped);
// over a selection, or within a step a group already began, it is a plain replacement.
void EditCommander::typeText(const QString &text)
{
    if (selAvail() || m_undo.stepOpen()) {
        replaceSelection(text);
        m_undo.breakTyping();
        return;
    }
    m_undo.addTyped(text.toUtf8());
}

void EditCommander::insertText(const QString &text)
{
    if (!text.isEmpty())
        replaceSelection(text);
}

int EditCommander::indentWidth() const
{
    const int w = int(send(Sci::SCI_GETINDENT));
    return w > 0 ? w : std::max(1, m_ed.tabWidth());
}

void EditCommander::tab()
{
    const long anchor = send(Sci::SCI_GETANCHOR), pos = send(Sci::SCI_GETCURRENTPOS);
    if (send(Sci::SCI_LINEFROMPOSITION, (unsigned long)anchor) != send(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos)) {
        blockIndent(+1);
        return;
    }
    const long start = std::min(anchor, pos);
    const int column = int(send(Sci::SCI_GETCOLUMN, (unsigned long)start));  // display column, 0-based
    const int tw = std::max(1, m_ed.tabWidth());
    int target = (column / tw + 1) * tw;
    if (m_view.smartTabs()) {
        const int smart = smartTabColumn(int(send(Sci::SCI_LINEFROMPOSITION, (unsigned long)start)), column);
        if (smart > column)
            target = smart;
    }
    QString fill;
    if (m_view.tabsToSpaces()) {
        fill = QString(target - column, QLatin1Char(' '));
    } else {
        // Tabs as far as tab stops reach, spaces for the rest.
        int c = column;
        while ((c / tw + 1) * tw <= target) {
            fill += QLatin1Char('\t');
            c = (c / tw + 1) * tw;
        }
        fill += QString(target - c, QLatin1Char(' '));
    }
    replaceSelection(fill);
}

// The display column where the next word starts on the nearest non-empty line above, past
// `column`; -1 when there is none.
int EditCommander::smartTabColumn(int line, int column) const
{
    for (int l = line - 1; l >= 0; --l) {
        const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)l);
        const long end = m_document.lineEndPos(l);
        if (end == start)
            continue;
        bool sawBlank = false;
        for (long p = start; p < end; p = send(Sci::SCI_POSITIONAFTER, (unsigned long)p)) {
            const int col = int(send(Sci::SCI_GETCOLUMN, (unsigned long)p));
            const char c = char(send(Sci::SCI_GETCHARAT, (unsigned long)p));
            if (col < column)
                continue;
            if (isBlank(c))
                sawBlank = true;
            else if (sawBlank && col > column)
                return col;
        }
        return -1;
    }
    return -1;
}

void EditCommander::shiftTab()
{
    const long anchor = send(Sci::SCI_GETANCHOR), pos = send(Sci::SCI_GETCURRENTPOS);
    if (anchor != pos) {
        blockIndent(-1);
        return;
    }
    // Remove the blanks before the caret back to the previous tab stop.
    const int column = int(send(Sci::SCI_GETCOLUMN, (unsigned long)pos));
    if (column == 0)
        return;
    const int tw = std::max(1, m_ed.tabWidth());
    const int target = (column - 1) / tw * tw;
    const long lineStart = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos));
    long from = pos;
    while (from > lineStart && isBlank(char(send(Sci::SCI_GETCHARAT, (unsigned long)(from - 1))))
           && send(Sci::SCI_GETCOLUMN, (unsigned long)from) > target)
        --from;
    if (from < pos) {
        send(Sci::SCI_SETSEL, (unsigned long)from, pos);
        send(Sci::SCI_REPLACESEL, "");
    }
}

void EditCommander::blockIndent(int direction)
{
    const long selStart = send(Sci::SCI_GETSELECTIONSTART), selEnd = send(Sci::SCI_GETSELECTIONEND);
    const long first = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)selStart);
    long last = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)selEnd);
    if (last > first && selEnd == send(Sci::SCI_POSITIONFROMLINE, (unsigned long)last))
        --last;  // a selection ending at a line's start does not take that line
    const int w = indentWidth();
    send(Sci::SCI_SETUSETABS, (unsigned long)!m_view.tabsToSpaces());
    send(Sci::SCI_BEGINUNDOACTION);
    for (long l = first; l <= last; ++l) {
        if (direction > 0 && m_document.lineEndPos(int(l)) == send(Sci::SCI_POSITIONFROMLINE, (unsigned long)l))
            continue;  // empty lines stay empty
        const int indent = int(send(Sci::SCI_GETLINEINDENTATION, (unsigned long)l));
        const int now = direction > 0 ? indent + w : std::max(0, (indent - 1) / w * w);
        if (now != indent)
            send(Sci::SCI_SETLINEINDENTATION, (unsigned long)l, long(now));
    }
    send(Sci::SCI_ENDUNDOACTION);
}

void EditCommander::changeCase(EditCommand c)
{
    long anchor = send(Sci::SCI_GETANCHOR), caret = send(Sci::SCI_GETCURRENTPOS);
    long start = std::min(anchor, caret), end = std::max(anchor, caret);
    if (start == end) {
        wordBounds(&start, &end);
        anchor = start;
        caret = end;
    }
    if (start == end)
        return;
    const auto *p = reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    const QString text = QString::fromUtf8(p, end - start);
    QString out;
    switch (c) {
    case ecUpperCase: out = text.toUpper(); break;
    case ecLowerCase: out = text.toLower(); break;
    case ecToggleCase:
        for (QChar ch : text)
            out += ch.isUpper() ? ch.toLower() : ch.isLower() ? ch.toUpper() : ch;
        break;
    default: {  // title case: a capital at the start of every word
        bool startOfWord = true;
        for (QChar ch : text) {
            out += startOfWord ? ch.toUpper() : ch.toLower();
            startOfWord = !ch.isLetterOrNumber();
        }
    }
    }
    if (out == text)
        return;
    const QByteArray bytes = out.toUtf8();
    send(Sci::SCI_SETTARGETSTART, (unsigned long)start);
    send(Sci::SCI_SETTARGETEND, (unsigned long)end);
    send(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    const long newEnd = start + bytes.size();
    if (anchor <= caret)
        send(Sci::SCI_SETSEL, (unsigned long)start, newEnd);
    else
        send(Sci::SCI_SETSEL, (unsigned long)newEnd, start);
}

void EditCommander::matchBracket()
{
    const long pos = send(Sci::SCI_GETCURRENTPOS);
    long match = send(Sci::SCI_BRACEMATCH, (unsigned long)pos, 0L);
    if (match < 0 && pos > 0)
        match = send(Sci::SCI_BRACEMATCH, (unsigned long)(pos - 1), 0L);
    if (match >= 0)
        moveTo(match, false);
}

void EditCommander::setMarker(int marker, QPoint point)
{
    if (m_markerHandles[marker] >= 0)
        send(Sci::SCI_MARKERDELETEHANDLE, (unsigned long)m_markerHandles[marker]);
    const long pos = m_document.positionOf(point.x(), point.y());
    const long line = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos);
    const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    m_markerHandles[marker] = int(send(Sci::SCI_MARKERADD, (unsigned long)line, long(m_view.markerId(marker))));
    m_markerColumns[marker] = int(send(Sci::SCI_COUNTCHARACTERS, (unsigned long)start, pos)) + 1;
}

void EditCommander::gotoMarker(int marker)
{
    if (m_markerHandles[marker] < 0)
        return;
    const long line = send(Sci::SCI_MARKERLINEFROMHANDLE, (unsigned long)m_markerHandles[marker]);
    if (line < 0)
        return;
    moveTo(m_document.positionOf(m_markerColumns[marker], int(line) + 1), false);
}

void EditCommander::clearMarkers()
{
    for (int i = 0; i < 10; ++i) {
        send(Sci::SCI_MARKERDELETEALL, (unsigned long)m_view.markerId(i));
        m_markerHandles[i] = -1;
    }
}

// Copy and cut in a document with display breaks: the clipboard gets the text without them.
void EditCommander::copyWithoutBreaks(bool cut)
{
    if (!selAvail())
        return;
    QApplication::clipboard()->setText(selText());
    if (cut)
        replaceSelection(QString());
}
