// SPDX-License-Identifier: GPL-3.0-or-later
// docsearch.cpp — regular-expression searches of an editing component's text, on its own bytes.
#include "toolkit/docsearch.h"

#include "toolkit/editcomponent.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Bytes before a search's start that the subject still holds, for \b and lookbehind; a pattern
// that looks further back than this sees the start of the subject instead.
constexpr size_t contextBytes = 1024;

// A backward search looks at blocks of about this much text, going back from its start.
constexpr size_t blockBytes = 64 * 1024;

DocSearchStatus statusOf(base::RegexStatus s)
{
    switch (s) {
    case base::RegexStatus::Found: return DocSearchStatus::Found;
    case base::RegexStatus::NotFound: return DocSearchStatus::NotFound;
    case base::RegexStatus::Limit: return DocSearchStatus::Limit;
    case base::RegexStatus::Error: break;
    }
    return DocSearchStatus::Error;
}

// The subject a search from `at` runs on: the text from a little before `at` to its end.
struct Subject {
    const char* bytes;
    size_t size;
    size_t base;  // the text offset of bytes[0]
};

Subject subjectFrom(const DocText& text, size_t at)
{
    const size_t base = at > contextBytes ? at - contextBytes : 0;
    return {text.from(base), text.size() - base, base};
}

}  // namespace

DocText::DocText(const EditComponent& component) : m_component(component)
{
    EditComponent::flushPendingLines();
    if (!component.hasDisplayBreaks()) {
        m_size = size_t(component.SendScintilla(Sci::SCI_GETLENGTH));
        return;
    }
    m_copy = component.documentBytes();
    m_size = size_t(m_copy.size());
    // Every break is a CR LF pair at the end of a broken document line; in the text it stands
    // where the pair would be, 2 bytes earlier for each break before it.
    const EditDocument& doc = component.document();
    const std::vector<long>& broken = doc.brokenLines();
    m_textBreaks.reserve(broken.size());
    for (size_t k = 0; k < broken.size(); ++k)
        m_textBreaks.push_back(size_t(doc.lineEndPos(int(broken[k]))) - 2 * k);
}

const char* DocText::from(size_t offset) const
{
    offset = std::min(offset, m_size);
    if (!m_copy.isNull())
        return m_copy.constData() + offset;
    return reinterpret_cast<const char*>(
        m_component.SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)offset, long(m_size - offset)));
}

size_t DocText::lineStart(size_t offset) const
{
    offset = std::min(offset, m_size);
    if (m_copy.isNull())
        return size_t(m_component.SendScintilla(
            Sci::SCI_POSITIONFROMLINE,
            (unsigned long)m_component.SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)offset)));
    // A text with display breaks has LF line ends only.
    const char* p = m_copy.constData();
    while (offset > 0 && p[offset - 1] != '\n')
        --offset;
    return offset;
}

long DocText::position(size_t offset) const
{
    // A break at the offset itself lies after it: the position stays before the CR.
    const size_t before =
        size_t(std::lower_bound(m_textBreaks.begin(), m_textBreaks.end(), offset) - m_textBreaks.begin());
    return long(offset + 2 * before);
}

size_t DocText::offset(long position) const
{
    size_t lo = 0, hi = m_textBreaks.size();  // breaks whose CR lies before position
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (long(m_textBreaks[mid] + 2 * mid) < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > 0 && long(m_textBreaks[lo - 1] + 2 * (lo - 1)) + 2 > position)
        return m_textBreaks[lo - 1];  // inside the pair
    return size_t(position) - 2 * lo;
}

QPoint DocText::point(size_t offset) const { return PointOfPosition(m_component, position(offset)); }

QPoint PointOfPosition(const EditComponent& component, long pos)
{
    const long docLine = component.SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)pos);
    const long start = component.SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)docLine);
    const EditDocument& doc = component.document();
    const long x =
        doc.charsBefore(docLine) + component.SendScintilla(Sci::SCI_COUNTCHARACTERS, (unsigned long)start, pos);
    return QPoint(int(x + 1), doc.textLineOf(docLine) + 1);
}

DocMatch SearchForward(const DocText& text, base::RegexSearch& search, size_t at, bool passEmptyAt)
{
    if (at > text.size())
        return {};
    const Subject s = subjectFrom(text, at);
    search.setStartLimit(std::string::npos);
    base::RegexStatus st = search.find(s.bytes, s.size, at - s.base);
    if (st == base::RegexStatus::Found && passEmptyAt && search.begin() == search.end() &&
        search.begin() == at - s.base)
        st = search.findNext();
    if (st != base::RegexStatus::Found)
        return {statusOf(st)};
    return {DocSearchStatus::Found, s.base + search.begin(), s.base + search.end()};
}

// PCRE2 searches forward only. Going back, the text before `before` is taken in blocks of whole
// lines, the nearest block first; in each, the matches are walked forward from the block's first
// line as a forward search would find them, and the last one that starts before the block's end
// (the first block's end is `before`) is the answer. A match belongs to the block it starts in:
// the subject runs on to the end of the text and only where matches start is bounded, so a match
// that crosses a block's edge, or the caret, is found whole and never lost. A block with no match
// sends the search one block further back. After each match a regular expression's walk goes on
// from its end, as Find next would; plain text goes on one character after its start, so that
// the last of overlapping occurrences ("aa" in "aaa") is found.
DocMatch SearchBackward(const DocText& text, base::RegexSearch& search, size_t before, bool plainText)
{
    size_t end = std::min(before, text.size() + 1);  // a match must start before this
    while (end > 0) {
        const size_t start = text.lineStart(end > blockBytes ? end - blockBytes : 0);
        const Subject s = subjectFrom(text, start);
        search.setStartLimit(end - 1 - s.base);
        DocMatch last;
        base::RegexStatus st = search.find(s.bytes, s.size, start - s.base);
        while (st == base::RegexStatus::Found) {
            last = {DocSearchStatus::Found, s.base + search.begin(), s.base + search.end()};
            if (!plainText) {
                st = search.findNext();
                continue;
            }
            size_t next = search.begin() + 1;
            while (next < s.size && (static_cast<unsigned char>(s.bytes[next]) & 0xC0) == 0x80)
                ++next;
            st = search.find(s.bytes, s.size, next);
        }
        search.setStartLimit(std::string::npos);
        if (st != base::RegexStatus::NotFound)
            return {statusOf(st)};
        if (last.found())
            return last;
        end = start;
    }
    return {};
}

DocSearchStatus SearchEach(const DocText& text, base::RegexSearch& search, size_t at,
                           const std::function<bool(size_t begin, size_t end)>& each)
{
    if (at > text.size())
        return DocSearchStatus::NotFound;
    const Subject s = subjectFrom(text, at);
    search.setStartLimit(std::string::npos);
    base::RegexStatus st = search.find(s.bytes, s.size, at - s.base);
    for (; st == base::RegexStatus::Found; st = search.findNext())
        if (!each(s.base + search.begin(), s.base + search.end()))
            break;
    return st == base::RegexStatus::Found ? DocSearchStatus::NotFound : statusOf(st);
}
