// SPDX-License-Identifier: GPL-3.0-or-later
// pendinglines.cpp - lines a script sets one after another, applied to the document together.
//
// A script that rewrites a file line by line would otherwise make Scintilla delete and insert
// text, keep undo records and tell the view about every line. The lines wait here instead, as
// one run of consecutive lines, and go to Scintilla as at most three replacements: the first
// and the last line that change on their own, as setting them alone would, and everything
// between as one. The text, caret, selection and modified flag come out the same, and so do
// undo and redo, which put the caret where the first and the last change of their step were.
#include "toolkit/editdocument.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace {

// One run of waiting lines; one document at a time has one.
struct PendingLines {
    EditDocument *owner = nullptr;  // a document drops its run when it goes
    int first = 0;                // index of the run's first line
    QByteArray text;              // the run's new text, the lines' own line ends between them
    std::vector<qsizetype> ends;  // where each line ends in text
    long start = 0, end = 0;      // the run's place in the document, which has not changed yet
    // What cannot change while lines wait (whatever could, applies them first).
    int lineCount = 0;
    long caret = 0, anchor = 0;
    int firstChange = -1, lastChange = -1;  // lines whose setting changes the document

    int count() const { return int(ends.size()); }
    // Where line k of the run starts in text: after the line end of the line before.
    qsizetype startOf(int k) const
    {
        if (k == 0)
            return 0;
        const qsizetype e = ends[size_t(k - 1)];
        return e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
    }
    void clear()
    {
        owner = nullptr;
        text = QByteArray();
        ends = {};
        firstChange = lastChange = -1;
    }
};

// A long run is likely to go on to the end of the document: room for that is reserved at once
// (memory not written to costs nothing), so the run's text is not copied again and again as
// it grows, each copy into memory the system has to clear first.
constexpr qsizetype longRun = 64 * 1024;

PendingLines pending;

// Asks the system to back the memory with large pages: a long run fills megabytes of fresh memory,
// and the system clears each page before first use, at a cost per page.
void preferLargePages(char *data, qsizetype size)
{
    constexpr quintptr large = 2 << 20;
    const quintptr from = (quintptr(data) + large - 1) & ~(large - 1), to = (quintptr(data) + quintptr(size)) & ~(large - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}
unsigned long waited = 0;

// Applies waiting lines before any event is delivered: a run's poll for Esc lets timers, the
// file watcher and paints in, and whatever they do must meet the document as the script left it.
class FlushBeforeEvents : public QObject {
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (pending.owner)
            EditDocument::flushPendingLines();
        return false;
    }
};
bool flushesBeforeEvents = false;

} // namespace

// Takes the line into the run when it can wait: it continues the run (or starts one), holds no
// line break, and neither the caret nor the anchor stands in the run after its first line's start
// (setting such a line moves them, which replacing many lines at once would do differently).
bool EditDocument::waitLine(int index, QByteArrayView bytes)
{
    if (m_displayBreaks || std::memchr(bytes.data(), '\n', size_t(bytes.size())) ||
        std::memchr(bytes.data(), '\r', size_t(bytes.size())))
        return false;
    if (pending.owner && pending.owner != this)
        flushPendingLines();
    const bool extend = pending.owner == this;
    if (extend) {
        if (index != pending.first + pending.count() || index >= pending.lineCount)
            return false;
    } else if (index < 0 || index >= lineCount() || send(Sci::SCI_GETSELECTIONS) != 1) {
        return false;
    }
    const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)index);
    const long end = lineEndPos(index);
    const long from = extend ? pending.end : start;  // (run start, from] was checked before
    const long caret = extend ? pending.caret : send(Sci::SCI_GETCURRENTPOS);
    const long anchor = extend ? pending.anchor : send(Sci::SCI_GETANCHOR);
    if ((caret > from && caret <= end) || (anchor > from && anchor <= end))
        return false;
    try {
        if (!extend) {
            pending.clear();
            pending.first = index;
            pending.start = start;
            pending.lineCount = lineCount();
            pending.caret = caret;
            pending.anchor = anchor;
        }
        const qsizetype eol = extend ? start - pending.end : 0;
        const qsizetype needed = pending.text.size() + eol + bytes.size();
        if (needed > pending.text.capacity() && needed > longRun) {
            const qsizetype rest = send(Sci::SCI_GETLENGTH) - pending.start;
            pending.text.reserve(std::max(needed * 2, rest + rest / 8 + longRun));
            pending.ends.reserve(size_t(pending.lineCount - pending.first));
            preferLargePages(pending.text.data() + pending.text.size(), pending.text.capacity() - pending.text.size());
        }
        // The line end between the run and this line, as the document has it.
        if (eol > 0)
            pending.text.append(reinterpret_cast<const char *>(
                                    send(Sci::SCI_GETRANGEPOINTER, (unsigned long)pending.end, eol)),
                                eol);
        pending.text.append(bytes);
        pending.ends.push_back(pending.text.size());
    } catch (const std::bad_alloc &) {
        flushPendingLines();
        return false;
    }
    pending.end = end;
    ++waited;
    // Setting a line replaces it even with the same text; only an empty line set empty is no change.
    if (end > start || !bytes.isEmpty()) {
        if (pending.firstChange < 0)
            pending.firstChange = index;
        pending.lastChange = index;
    }
    if (!pending.owner) {
        pending.owner = this;
        if (!flushesBeforeEvents && QCoreApplication::instance()) {
            static FlushBeforeEvents filter;
            QCoreApplication::instance()->installEventFilter(&filter);
            flushesBeforeEvents = true;
        }
    }
    return true;
}

unsigned long EditDocument::linesWaited() { return waited; }

bool EditDocument::pendingLine(int index, QByteArrayView &bytes) const
{
    if (pending.owner != this || index < pending.first || index >= pending.first + pending.count())
        return false;
    const int k = index - pending.first;
    const qsizetype from = pending.startOf(k);
    bytes = QByteArrayView(pending.text.constData() + from, pending.ends[size_t(k)] - from);
    return true;
}

void EditDocument::dropPendingLines()
{
    if (pending.owner == this)
        pending.clear();
}

void EditDocument::flushPendingLines()
{
    if (!pending.owner)
        return;
    PendingLines run = std::move(pending);
    pending.clear();
    EditDocument *c = run.owner;
    if (run.firstChange < 0)
        return;
    // Lines a to b of the run, as one replacement; the line numbers have not moved.
    const auto replaceLines = [&](int a, int b, bool whenEqual) {
        const qsizetype from = run.startOf(a - run.first), to = run.ends[size_t(b - run.first)];
        const long start = c->send(Sci::SCI_POSITIONFROMLINE, (unsigned long)a);
        c->replaceRange(start, c->lineEndPos(b),
                        QByteArray::fromRawData(run.text.constData() + from, to - from), whenEqual);
    };
    const int first = run.firstChange, last = run.lastChange;
    replaceLines(first, first, true);
    if (last == first)
        return;
    // Between the two, lines set to their own text are no change of the text.
    if (last - first > 1)
        replaceLines(first + 1, last - 1, false);
    replaceLines(last, last, true);
}
