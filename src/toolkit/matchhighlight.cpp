// SPDX-License-Identifier: GPL-3.0-or-later
// matchhighlight.cpp — every match of the current search marked in the lines on screen.
#include "toolkit/matchhighlight.h"

#include "toolkit/editcomponent.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// A container indicator of our own: QScintilla's own use none above 7 here.
constexpr int matchIndicator = 20;

// Bytes after the last line shown that a match starting there may still run into.
constexpr long tailBytes = 4096;
constexpr long contextBytes = 256;  // before the first line, for \b and lookbehind

}  // namespace

MatchHighlight::MatchHighlight(EditComponent& component) : QObject(&component), m_component(component)
{
    m_component.SendScintilla(Sci::SCI_INDICSETSTYLE, (unsigned long)matchIndicator, long(Sci::INDIC_FULLBOX));
    m_component.SendScintilla(Sci::SCI_INDICSETFORE, (unsigned long)matchIndicator, long(0x00C8FF));  // BGR: amber
    m_component.SendScintilla(Sci::SCI_INDICSETALPHA, (unsigned long)matchIndicator, 90L);
    m_component.SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, (unsigned long)matchIndicator, 160L);
    m_component.SendScintilla(Sci::SCI_INDICSETUNDER, (unsigned long)matchIndicator, 1L);
    connect(&m_component, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (m_regex && (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL)))
            schedule();
    });
    connect(&m_component, &EditComponent::textEdited, this, [this] {
        if (m_regex) {
            m_edited = true;  // the same lines may hold other text now
            schedule();
        }
    });
    m_component.installEventFilter(this);
}

MatchHighlight::~MatchHighlight() = default;

void MatchHighlight::setPattern(const QByteArray& pattern, const base::RegexFlags& flags)
{
    auto regex = std::make_unique<base::Regex>();
    if (pattern.isEmpty() || !regex->compile(std::string_view(pattern.constData(), size_t(pattern.size())), flags)) {
        clear();
        return;
    }
    m_search.reset();
    m_regex = std::move(regex);
    m_search = std::make_unique<base::RegexSearch>(*m_regex);
    // A pattern that backtracks wildly gives up early here: marking is no search the user waits for.
    m_search->setMatchLimit(100000);
    m_firstLine = -1;
    m_edited = true;
    schedule();
}

void MatchHighlight::clear()
{
    m_search.reset();
    m_regex.reset();
    m_component.SendScintilla(Sci::SCI_SETINDICATORCURRENT, (unsigned long)matchIndicator);
    m_component.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, m_component.SendScintilla(Sci::SCI_GETLENGTH));
    m_firstLine = m_lastLine = -1;
}

bool MatchHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (m_regex && event->type() == QEvent::Resize)
        schedule();
    return QObject::eventFilter(watched, event);
}

void MatchHighlight::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

void MatchHighlight::refresh()
{
    if (!m_regex)
        return;
    EditComponent::flushPendingLines();
    auto send = [this](unsigned msg, unsigned long w = 0, long l = 0) { return m_component.SendScintilla(msg, w, l); };
    const long top = send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)top);
    const long last = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(top + send(Sci::SCI_LINESONSCREEN) + 1));
    const bool moved = first != m_firstLine || last != m_lastLine;
    if (!moved && !m_edited)
        return;
    m_edited = false;
    m_firstLine = first;
    m_lastLine = last;
    const long length = send(Sci::SCI_GETLENGTH);
    const long from = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first);
    const long to = send(Sci::SCI_GETLINEENDPOSITION, (unsigned long)last);
    // The lines shown, a little before them and what a match may run into after them; only there,
    // so the gap moves only when it lies on screen.
    const long base = std::max(0L, from - contextBytes);
    const long end = std::min(length, to + tailBytes);
    const char* bytes = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)base, end - base));
    std::vector<std::pair<long, long>> found;
    m_search->setStartLimit(size_t(to - base));
    for (base::RegexStatus st = m_search->find(bytes, size_t(end - base), size_t(from - base));
         st == base::RegexStatus::Found; st = m_search->findNext()) {
        const long b = base + long(m_search->begin()), e = base + long(m_search->end());
        if (e > b)
            found.emplace_back(b, e);
    }
    m_search->setStartLimit(std::string::npos);
    // Marks move with the text as it is edited, so after most keys they are already right: then
    // nothing is changed, and nothing painted again. After an edit only the range shown is marked
    // anew; once other lines are shown, the marks are cleared everywhere first (as many as there
    // are, not the length of the text).
    if (!moved && found == markedIn(from, end))
        return;
    send(Sci::SCI_SETINDICATORCURRENT, (unsigned long)matchIndicator);
    if (moved)
        send(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
    else
        send(Sci::SCI_INDICATORCLEARRANGE, (unsigned long)from, end - from);
    for (const auto& [b, e] : found)
        send(Sci::SCI_INDICATORFILLRANGE, (unsigned long)b, e - b);
}

std::vector<std::pair<long, long>> MatchHighlight::markedIn(long from, long to) const
{
    std::vector<std::pair<long, long>> out;
    for (long at = from; at < to;) {
        const long end = m_component.SendScintilla(Sci::SCI_INDICATOREND, (unsigned long)matchIndicator, at);
        if (m_component.SendScintilla(Sci::SCI_INDICATORVALUEAT, (unsigned long)matchIndicator, at))
            out.emplace_back(at, std::min(end, to));
        if (end <= at)
            break;
        at = end;
    }
    return out;
}

std::vector<std::pair<long, long>> MatchHighlight::marked() const
{
    return markedIn(0, m_component.SendScintilla(Sci::SCI_GETLENGTH));
}
