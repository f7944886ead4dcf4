// SPDX-License-Identifier: GPL-3.0-or-later
// docsearch.h — regular-expression searches of an editing component's text, on its own bytes.
#pragma once

#include "base/regex.h"

#include <QByteArray>
#include <QPoint>

#include <cstddef>
#include <functional>
#include <vector>

class EditComponent;

enum class DocSearchStatus { Found, NotFound, Limit, Error };

// Offsets into the text (the bytes a file would hold), not document positions.
struct DocMatch {
    DocSearchStatus status = DocSearchStatus::NotFound;
    size_t begin = 0, end = 0;
    bool found() const { return status == DocSearchStatus::Found; }
};

// The text of a component as a search reads it. Without display breaks that is the document's
// own buffer, asked for from where a search starts, so that Scintilla's gap moves only when it
// lies in the range searched and nothing is copied. A document with display breaks (very long
// lines, longlines.cpp) holds bytes that are no text; it is searched in a copy of its text
// without them, and offsets are mapped through the list of breaks. Valid until the next change.
class DocText {
public:
    explicit DocText(const EditComponent& component);
    size_t size() const { return m_size; }
    // The text from offset `from` on, contiguous up to size().
    const char* from(size_t offset) const;
    // The start of the line holding offset (after the LF, CR or CR LF before it).
    size_t lineStart(size_t offset) const;
    // Between offsets and document positions.
    long position(size_t offset) const;
    size_t offset(long position) const;
    // Column and line of an offset, both 1-based, as the caret and ecGotoXY count them.
    QPoint point(size_t offset) const;

private:
    const EditComponent& m_component;
    size_t m_size = 0;
    QByteArray m_copy;                 // the text without display breaks, when there are any
    std::vector<size_t> m_textBreaks;  // offsets in the text where a display break stands
};

// Column and line of a document position, both 1-based, as the caret and ecGotoXY count them.
QPoint PointOfPosition(const EditComponent& component, long position);

// The first match that starts at or after `at`. With passEmptyAt an empty match just at `at`
// does not count (a Find next that would not move), as RegexSearch::findNext moves on.
DocMatch SearchForward(const DocText& text, base::RegexSearch& search, size_t at, bool passEmptyAt);
// The match that starts last before `before` (see the rule in docsearch.cpp).
// plainText: the pattern is plain text, whose occurrences may overlap ("aa" in "aaa").
DocMatch SearchBackward(const DocText& text, base::RegexSearch& search, size_t before, bool plainText);
// Every match from `at` on, in order, the way Replace All takes them; each stops the walk when it
// answers false. The search holds the match for expand() while each runs. NotFound when the walk
// ran to its end or was stopped, Limit or Error when the matcher gave up (the walk stops there).
DocSearchStatus SearchEach(const DocText& text, base::RegexSearch& search, size_t at,
                           const std::function<bool(size_t begin, size_t end)>& each);
