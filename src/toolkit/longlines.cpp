// longlines.cpp - very long lines shown in pieces.
//
// Scintilla lays a line out whole, measuring every character through Qt, each time the line is
// shown after a change: about 0.6 s per MB, for every key typed in it. A document with lines far
// longer than a screen is therefore shown with display breaks: such a line is cut into pieces of
// about chunkBytes, each ended by CR LF. The document then holds LF line ends only (others are
// never given display breaks), so every CR LF in it is a display break; Scintilla keeps the caret
// out of the pair and deletes it whole. Undo and redo restore the breaks with the text. Lines,
// columns, the selected text, the clipboard, saving and recovery see the text without them.
// A file's lines are cut as it is read (DisplayBreaker), so its text goes into the document once.
#include "longlines.h"

#include "editcomponent.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype longLineBytes = 16384;  // lines longer than this get display breaks
constexpr qsizetype chunkBytes = 500;
constexpr qsizetype joinBytes = 4 * longLineBytes;  // see DisplayBreaker::append

bool continuationByte(char c) { return (uchar(c) & 0xC0) == 0x80; }

// Where the piece starting at s ends: after a blank near the end of the piece when there is one,
// otherwise at the start of the character chunkBytes on.
qsizetype pieceEnd(const char *p, qsizetype s)
{
    for (qsizetype k = s + chunkBytes; k > s + chunkBytes * 3 / 4; --k)
        if (p[k - 1] == ' ' || p[k - 1] == '\t')
            return k;
    qsizetype cut = s + chunkBytes;
    while (cut > s + 1 && continuationByte(p[cut]))
        --cut;
    return cut;
}

}  // namespace

QByteArray withDisplayBreaks(QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    QByteArray out;
    out.reserve(n + n / chunkBytes * 2 + 16);
    for (qsizetype i = 0; i < n;) {
        const auto *nl = static_cast<const char *>(std::memchr(p + i, '\n', size_t(n - i)));
        const qsizetype end = nl ? nl - p : n;
        qsizetype s = i;
        if (end - i > longLineBytes) {
            while (end - s > chunkBytes) {
                const qsizetype cut = pieceEnd(p, s);
                out.append(p + s, cut - s);
                out.append("\r\n", 2);
                s = cut;
            }
        }
        out.append(p + s, end - s);
        if (nl)
            out.append('\n');
        i = end + 1;
    }
    return out;
}

QByteArray withoutDisplayBreaks(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    const char *p = text.data();
    for (qsizetype i = 0, n = text.size(); i < n;) {
        const auto *cr = static_cast<const char *>(std::memchr(p + i, '\r', size_t(n - i)));
        const qsizetype end = cr ? cr - p : n;
        out.append(p + i, end - i);
        i = end + (end + 1 < n && p[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

void DisplayBreaker::restart()
{
    m_plain = m_inLong = false;
    m_line = 0;
    m_carry.clear();
    m_broken.clear();
}

void DisplayBreaker::append(const char *p, qsizetype n)
{
    if (!m_plain && std::memchr(p, '\r', size_t(n)))
        dropBreaks();
    if (m_plain)
        return write(p, n);
    while (!m_carry.empty() && n > 0) {
        // What was carried over joined with what follows it, up to the end of the line or a
        // little more than it takes to know the line is long: the work buffer stays small.
        const qsizetype most = std::min(n, joinBytes);
        const auto *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(most)));
        const qsizetype k = nl ? nl - p + 1 : most;
        m_work.assign(m_carry);
        m_work.append(p, size_t(k));
        take(m_work.data(), qsizetype(m_work.size()), false);
        p += k;
        n -= k;
    }
    if (n > 0)
        take(p, n, false);
}

void DisplayBreaker::finish()
{
    std::string rest;
    rest.swap(m_carry);
    if (m_plain)
        write(rest.data(), qsizetype(rest.size()));
    else
        take(rest.data(), qsizetype(rest.size()), true);
}

// Writes b[0, m) with display breaks in its long lines. What may not be written yet (the start
// of a line that is not known to be short, the start of a piece that is not known to be the
// last) is carried to the next part, unless this is the last.
void DisplayBreaker::take(const char *b, qsizetype m, bool last)
{
    qsizetype i = 0, plain = 0;  // b[plain, i) goes in as it is
    while (i < m) {
        const auto *nl = static_cast<const char *>(std::memchr(b + i, '\n', size_t(m - i)));
        const qsizetype end = nl ? nl - b : m;
        if (!m_inLong && end - i <= longLineBytes) {
            if (!nl && !last)
                break;
            m_line += nl ? 1 : 0;
            i = nl ? end + 1 : m;
            continue;
        }
        write(b + plain, i - plain);
        m_inLong = true;
        m_out.clear();
        qsizetype s = i;
        while (end - s > chunkBytes) {
            const qsizetype cut = pieceEnd(b, s);
            m_out.append(b + s, size_t(cut - s));
            m_out += "\r\n";
            m_broken.push_back(m_line++);
            s = cut;
        }
        if (!nl && !last) {
            write(m_out.data(), qsizetype(m_out.size()));
            m_carry.assign(b + s, size_t(m - s));
            return;
        }
        m_out.append(b + s, size_t(end - s + (nl ? 1 : 0)));
        write(m_out.data(), qsizetype(m_out.size()));
        m_line += nl ? 1 : 0;
        m_inLong = false;
        i = plain = nl ? end + 1 : m;
    }
    write(b + plain, i - plain);
    m_carry.assign(b + i, size_t(m - i));
}

void DisplayBreaker::write(const char *p, qsizetype n)
{
    if (n > 0)
        m_editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, p);
}

// A CR in the text: it goes in without breaks, and the breaks made so far are taken out.
void DisplayBreaker::dropBreaks()
{
    m_plain = true;
    if (!m_broken.empty()) {
        const long length = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const auto *p = static_cast<const char *>(m_editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        const QByteArray text = withoutDisplayBreaks(QByteArrayView(p, length));
        m_editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        write(text.constData(), text.size());
        m_broken.clear();
    }
    write(m_carry.data(), qsizetype(m_carry.size()));
    m_carry.clear();
}

// Text on its way into the document: a CR would read as a display break, so in a document that
// has them it is left out, and long lines get their breaks.
QByteArray EditComponent::forDocument(const QByteArray &bytes) const
{
    if (!m_displayBreaks)
        return bytes;
    QByteArray plain = bytes;
    plain.replace('\r', QByteArrayView());
    return plain.size() > longLineBytes ? withDisplayBreaks(plain) : plain;
}

// After a load: the breaks the load made, if any. The layout cache keeps every line shown while
// breaks are shown, so a page of pieces is not measured again on each key.
void EditComponent::useDisplayBreaks(std::vector<long> &brokenLines)
{
    m_displayBreaks = !brokenLines.empty();
    m_brokenLines.swap(brokenLines);
    m_breaksDirty = false;
    m_inserted = {0, 0};
    m_columnLine = -1;
    SendScintilla(SCI_SETLAYOUTCACHE, (unsigned long)(m_displayBreaks ? SC_CACHE_PAGE : SC_CACHE_CARET));
}

// The document's bytes as the file holds them.
QByteArray EditComponent::documentBytes() const
{
    flushPendingLines();
    const long length = SendScintilla(SCI_GETLENGTH);
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    // Both halves of the gap buffer where they lie: a range across the gap would move the text.
    QByteArray bytes;
    bytes.reserve(length);
    for (long at = 0; at < length;) {
        const long n = at < gap ? gap - at : length - at;
        bytes.append(reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)at, n)), n);
        at += n;
    }
    return m_displayBreaks ? withoutDisplayBreaks(bytes) : bytes;
}

// Keeps the list of broken lines and the column cache up to date with a change about to be made.
// Scintilla tells where text is being inserted, not what: the inserted range is looked at when
// the next change or question comes, when it is in the document.
void EditComponent::noteChange(int type, long position, const char *text, long length)
{
    if (position < m_columnStart)
        m_columnLine = -1;
    if (!m_displayBreaks)
        return;
    checkInserted();
    if (m_breaksDirty)
        return;
    if (type & SC_MOD_BEFOREINSERT) {
        if (text)
            m_breaksDirty = std::memchr(text, '\n', size_t(length)) || std::memchr(text, '\r', size_t(length));
        else
            m_inserted = {position, length};
    } else if (type & SC_MOD_BEFOREDELETE) {
        m_breaksDirty = hasLineEnd(position, length);
    }
}

bool EditComponent::hasLineEnd(long position, long length) const
{
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)position, length));
    return !p || std::memchr(p, '\n', size_t(length)) || std::memchr(p, '\r', size_t(length));
}

void EditComponent::checkInserted() const
{
    if (m_inserted.second > 0 && !m_breaksDirty)
        m_breaksDirty = hasLineEnd(m_inserted.first, m_inserted.second);
    m_inserted = {0, 0};
}

// Document lines that end in a display break, in order.
const std::vector<long> &EditComponent::brokenLines() const
{
    checkInserted();
    if (!m_breaksDirty)
        return m_brokenLines;
    m_brokenLines.clear();
    m_breaksDirty = false;
    if (!m_displayBreaks)
        return m_brokenLines;
    const long length = SendScintilla(SCI_GETLENGTH);
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    for (long at = 0; at < length;) {
        const long n = at < gap ? gap - at : length - at;
        const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)at, n));
        for (const char *c = p; (c = static_cast<const char *>(std::memchr(c, '\r', size_t(p + n - c)))); ++c)
            m_brokenLines.push_back(SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)(at + (c - p))));
        at += n;
    }
    return m_brokenLines;
}

// The document line where line `index` of the text starts.
long EditComponent::firstDocLine(int index) const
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
long EditComponent::lastDocLine(long first) const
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
int EditComponent::textLineOf(long docLine) const
{
    if (!m_displayBreaks)
        return int(docLine);
    const std::vector<long> &b = brokenLines();
    return int(docLine - (std::lower_bound(b.begin(), b.end(), docLine) - b.begin()));
}

// Characters of the text line before document line docLine, which is part of it. Remembered for
// the caret's line, so a key typed at the end of a long line does not count it again.
long EditComponent::charsBefore(long docLine) const
{
    if (!m_displayBreaks)
        return 0;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)docLine);
    checkInserted();
    if (m_columnLine == docLine && m_columnStart == start && !m_breaksDirty)
        return m_columnChars;
    long chars = 0;
    for (long d = firstDocLine(textLineOf(docLine)); d < docLine; ++d)
        chars += SendScintilla(SCI_COUNTCHARACTERS, (unsigned long)SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)d),
                               lineEndPos(int(d)));
    m_columnLine = docLine;
    m_columnStart = start;
    m_columnChars = chars;
    return chars;
}

void EditComponent::copyWithoutBreaks(bool cut)
{
    if (!selAvail())
        return;
    QApplication::clipboard()->setText(selText());
    if (cut)
        replaceSelection(QString());
}

// The gutter of a document with display breaks: the numbers of the text's lines, written as
// margin text on the first piece of each line shown, just before the view is painted. Lines out
// of sight may keep old numbers; they are renumbered when they come into view.
QObject *EditComponent::watchShownLineNumbers()
{
    class Watch : public QObject {
    public:
        explicit Watch(EditComponent &ed) : QObject(&ed), ed(ed) { ed.viewport()->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ed.numberShownLines();
            return false;
        }
        EditComponent &ed;
    };
    return new Watch(*this);
}

void EditComponent::numberShownLines()
{
    const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, (unsigned long)SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long end = std::min(SendScintilla(SCI_GETLINECOUNT), first + SendScintilla(SCI_LINESONSCREEN) + 2);
    const std::vector<long> &broken = brokenLines();
    long line = textLineOf(first);
    char shown[32];
    for (long d = first; d < end; ++d) {
        const bool piece = d > 0 && std::binary_search(broken.begin(), broken.end(), d - 1);
        if (d > first && !piece)
            ++line;
        const QByteArray number = piece ? QByteArray() : QByteArray::number(line + 1);
        // Only what differs: each change of margin text asks for another paint.
        const long n = SendScintilla(SCI_MARGINGETTEXT, (unsigned long)d, static_cast<const char *>(nullptr));
        if (n == number.size() && (n == 0 || (n < long(sizeof shown) &&
                                              (SendScintilla(SCI_MARGINGETTEXT, (unsigned long)d, shown), number == QByteArrayView(shown, n)))))
            continue;
        SendScintilla(SCI_MARGINSETTEXT, (unsigned long)d, number.constData());
        SendScintilla(SCI_MARGINSETSTYLE, (unsigned long)d, long(STYLE_LINENUMBER));
    }
}
