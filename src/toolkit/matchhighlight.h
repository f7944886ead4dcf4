// SPDX-License-Identifier: GPL-3.0-or-later
// matchhighlight.h — every match of the current search marked in the lines on screen.
#pragma once

#include "base/regex.h"

#include <QObject>

#include <memory>
#include <utility>
#include <vector>

class EditComponent;

// Marks the matches of one pattern with an indicator, in the lines shown and only there: they are
// looked for again when the text changes, scrolls or the window is resized, in the document's own
// bytes, so the cost of a key does not grow with the document. A document with display breaks
// (longlines.cpp) is searched as it is held: a match across a break is not marked there.
class MatchHighlight : public QObject {
    Q_OBJECT
public:
    explicit MatchHighlight(EditComponent& component);
    ~MatchHighlight() override;

    // The pattern to mark (UTF-8); one that does not compile, or an empty one, marks nothing.
    void setPattern(const QByteArray& pattern, const base::RegexFlags& flags);
    void clear();
    bool active() const { return m_regex != nullptr; }
    // The marked matches as document positions [begin, end), for tests.
    std::vector<std::pair<long, long>> marked() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void refresh();
    std::vector<std::pair<long, long>> markedIn(long from, long to) const;

    EditComponent& m_component;
    std::unique_ptr<base::Regex> m_regex;
    std::unique_ptr<base::RegexSearch> m_search;
    bool m_scheduled = false;
    bool m_edited = false;  // the text changed since the lines shown were marked
    long m_firstLine = -1, m_lastLine = -1;
};
