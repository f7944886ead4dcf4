// SPDX-License-Identifier: GPL-3.0-or-later
// editdocument_breaks.cpp — what the document keeps of its display breaks (longlines.cpp).
//
// A document with display breaks holds LF line ends only, so every CR in it ends a piece of a
// long line. Lines, columns and files see the text without the pieces: the document keeps the
// list of document lines that end in a break, brought up to date lazily as changes come, and
// the column count of the caret's line.
#include "toolkit/editdocument.h"

#include "toolkit/longlines.h"

#include <algorithm>
#include <cstring>

// Text on its way into the document: a CR would read as a display break, so in a document that
// has them it is left out, and long lines get their breaks.
QByteArray EditDocument::forDocument(const QByteArray &bytes) const
{
    if (!m_displayBreaks)
        return bytes;
    QByteArray plain = bytes;
    plain.replace('\r', QByteArrayView());
    return plain.size() > longLineBytes ? withDisplayBreaks(plain) : plain;
}

// After a load: the breaks the load made, if any. The layout cache keeps every line shown while
// breaks are shown, so a page of pieces is not measured again on each key.
void EditDocument::useDisplayBreaks(std::vector<long> &brokenLines)
{
    m_displayBreaks = !brokenLines.empty();
    m_brokenLines.swap(brokenLines);
    m_breaksDirty = false;
    m_inserted = {0, 0};
    m_columnLine = -1;
    send(Sci::SCI_SETLAYOUTCACHE, (unsigned long)(m_displayBreaks ? Sci::SC_CACHE_PAGE : Sci::SC_CACHE_CARET));
}

// The document's bytes as the file holds them.
QByteArray EditDocument::documentBytes() const
{
    flushPendingLines();
    const long length = send(Sci::SCI_GETLENGTH);
    const long gap = send(Sci::SCI_GETGAPPOSITION);
    // Both halves of the gap buffer where they lie: a range across the gap would move the text.
    QByteArray bytes;
    bytes.reserve(length);
    for (long at = 0; at < length;) {
        const long n = at < gap ? gap - at : length - at;
        bytes.append(reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)at, n)), n);
        at += n;
    }
    return m_displayBreaks ? withoutDisplayBreaks(bytes) : bytes;
}

// Keeps the list of broken lines and the column cache up to date with a change about to be made.
// Scintilla tells where text is being inserted, not what: the inserted range is looked at when
// the next change or question comes, when it is in the document.
void EditDocument::noteChange(int type, long position, const char *text, long length)
{
    if (position < m_columnStart)
        m_columnLine = -1;
    if (!m_displayBreaks)
        return;
    checkInserted();
    if (m_breaksDirty)
        return;
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        if (text)
            m_breaksDirty = std::memchr(text, '\n', size_t(length)) || std::memchr(text, '\r', size_t(length));
        else
            m_inserted = {position, length};
    } else if (type & Sci::SC_MOD_BEFOREDELETE) {
        m_breaksDirty = hasLineEnd(position, length);
    }
}

bool EditDocument::hasLineEnd(long position, long length) const
{
    const auto *p = reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)position, length));
    return !p || std::memchr(p, '\n', size_t(length)) || std::memchr(p, '\r', size_t(length));
}

void EditDocument::checkInserted() const
{
    if (m_inserted.second > 0 && !m_breaksDirty)
        m_breaksDirty = hasLineEnd(m_inserted.first, m_inserted.second);
    m_inserted = {0, 0};
}

// Document lines that end in a display break, in order.
const std::vector<long> &EditDocument::brokenLines() const
{
    checkInserted();
    if (!m_breaksDirty)
        return m_brokenLines;
    m_brokenLines.clear();
    m_breaksDirty = false;
    if (!m_displayBreaks)
        return m_brokenLines;
    const long length = send(Sci::SCI_GETLENGTH);
    const long gap = send(Sci::SCI_GETGAPPOSITION);
    for (long at = 0; at < length;) {
        const long n = at < gap ? gap - at : length - at;
        const auto *p = reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)at, n));
        for (const char *c = p; (c = static_cast<const char *>(std::memchr(c, '\r', size_t(p + n - c)))); ++c)
            m_brokenLines.push_back(send(Sci::SCI_LINEFROMPOSITION, (unsigned long)(at + (c - p))));
        at += n;
    }
    return m_brokenLines;
}

// The document line where line `index` of the text starts.
long EditDocument::firstDocLine(int index) const
{
    if (!m_displayBreaks)
        return index;
    // The k-th broken line belongs to text line brokenLines()[k] - k, which never decreases.
    const std::vector<long> &b = brokenLines();
    long k = 0;
    for (long step = long(b.size()); step > 0; step /= 2)
        while (k + step <= long(b.size()) && b[k + step - 1] - (k + step - 1) < index)
            k += step;
    return index + k;
}

// The last document line of the text line that starts at document line first.
long EditDocument::lastDocLine(long first) const
{
    if (!m_displayBreaks)
        return first;
    const std::vector<long> &b = brokenLines();
    auto it = std::lower_bound(b.begin(), b.end(), first);
    long last = first;
    while (it != b.end() && *it == last) {
        ++it;
        ++last;
    }
    return last;
}

// The text line that document line docLine is part of.
int EditDocument::textLineOf(long docLine) const
{
    if (!m_displayBreaks)
        return int(docLine);
    const std::vector<long> &b = brokenLines();
    return int(docLine - (std::lower_bound(b.begin(), b.end(), docLine) - b.begin()));
}

// Characters of the text line before document line docLine, which is part of it. Remembered for
// the caret's line, so a key typed at the end of a long line does not count it again.
long EditDocument::charsBefore(long docLine) const
{
    if (!m_displayBreaks)
        return 0;
    const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)docLine);
    checkInserted();
    if (m_columnLine == docLine && m_columnStart == start && !m_breaksDirty)
        return m_columnChars;
    long chars = 0;
    for (long d = firstDocLine(textLineOf(docLine)); d < docLine; ++d)
        chars += send(Sci::SCI_COUNTCHARACTERS, (unsigned long)send(Sci::SCI_POSITIONFROMLINE, (unsigned long)d),
                      lineEndPos(int(d)));
    m_columnLine = docLine;
    m_columnStart = start;
    m_columnChars = chars;
    return chars;
}
