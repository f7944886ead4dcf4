// SPDX-License-Identifier: GPL-3.0-or-later
// editdocument.cpp — the document's lines and text, where a column of a line lies, its file.
#include "toolkit/editdocument.h"

#include "toolkit/documentswap.h"
#include "toolkit/longlines.h"

#include <algorithm>

EditDocument::EditDocument(QsciScintilla &editor) : ScintillaPart(editor)
{
    useEmptyDocument(m_ed, false, 0);  // plain text until a highlighter is set
    m_ed.setUtf8(true);
    send(Sci::SCI_SETEOLMODE, (unsigned long)Sci::SC_EOL_LF);
}

EditDocument::~EditDocument() { dropPendingLines(); }

// ---------------------------------------------------------------------------------------
// Lines

QString EditDocument::eol() const
{
    switch (send(Sci::SCI_GETEOLMODE)) {
    case Sci::SC_EOL_CRLF: return QStringLiteral("\r\n");
    case Sci::SC_EOL_CR: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

long EditDocument::lineEndPos(int line) const
{
    return send(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
}

int EditDocument::lineCount() const
{
    const long len = send(Sci::SCI_GETLENGTH);
    if (len == 0)
        return 0;
    int n = int(send(Sci::SCI_GETLINECOUNT));
    const char last = char(send(Sci::SCI_GETCHARAT, (unsigned long)(len - 1)));
    if (m_displayBreaks) {
        // A display break at the very end ends no line.
        n -= int(brokenLines().size());
        return last == '\n' && (len < 2 || char(send(Sci::SCI_GETCHARAT, (unsigned long)(len - 2))) != '\r') ? n - 1 : n;
    }
    if (last == '\n' || last == '\r')
        --n;
    return n;
}

QByteArray EditDocument::lineUtf8(int index) const
{
    QByteArray buffer;
    return lineView(index, buffer).toByteArray();
}

QByteArrayView EditDocument::lineView(int index, QByteArray &buffer) const
{
    QByteArrayView waiting;
    if (pendingLine(index, waiting))
        return waiting;
    // Scintilla's empty line after a final line break reads as "", as a line outside the text does.
    if (index < 0 || index >= (m_displayBreaks ? lineCount() : send(Sci::SCI_GETLINECOUNT)))
        return QByteArrayView();
    const long first = firstDocLine(index), last = lastDocLine(first);
    const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first);
    const long end = lineEndPos(int(last));
    const auto *p = reinterpret_cast<const char *>(
        send(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    if (first == last)
        return QByteArrayView(p, end - start);
    buffer = withoutDisplayBreaks(QByteArrayView(p, end - start));
    return buffer;
}

void EditDocument::setLineUtf8(int index, const QByteArray &bytes)
{
    flushPendingLines();
    if (index < 0)
        return;
    const int n = lineCount();
    if (index < n) {
        const long first = firstDocLine(index);
        const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first);
        replaceRange(start, lineEndPos(int(lastDocLine(first))), forDocument(bytes));
        return;
    }
    // One append: the missing empty lines and the new one.
    const QString tail = eol().repeated(index - n) + QString::fromUtf8(bytes);
    appendLines(tail);
}

// The whole text at once: only the part between the first and the last byte that differs goes
// to Scintilla, so the change is one edit however many matches a replacement changed.
void EditDocument::replaceText(const QByteArray &bytes)
{
    const QByteArray old = documentBytes();
    if (old == bytes)
        return;
    if (m_displayBreaks) {
        replaceRange(0, send(Sci::SCI_GETLENGTH), forDocument(bytes));
        return;
    }
    const qsizetype shorter = std::min(old.size(), bytes.size());
    qsizetype b = 0, s = 0;
    while (b < shorter && old[b] == bytes[b])
        ++b;
    while (s < shorter - b && old[old.size() - 1 - s] == bytes[bytes.size() - 1 - s])
        ++s;
    // Cut on whole characters of both texts, and never between CR and LF.
    const auto splits = [](const QByteArray &t, qsizetype at) {
        return at > 0 && at < t.size() && ((uchar(t[at]) & 0xC0) == 0x80 || (t[at] == '\n' && t[at - 1] == '\r'));
    };
    while (b > 0 && (splits(old, b) || splits(bytes, b)))
        --b;
    while (s > 0 && (splits(old, old.size() - s) || splits(bytes, bytes.size() - s)))
        --s;
    replaceRange(b, old.size() - s, bytes.mid(b, bytes.size() - s - b), false);
}

// Replaces the bytes from start to end by bytes, as one replacement of the whole range would:
// the text, the caret and the selection end up the same. Only the part that differs is handed
// to Scintilla when no caret or anchor stands inside the range, so a script that rewrites every
// line to change a word leaves that word in the undo history instead of two copies of the line.
// Equal bytes are still replaced (a change to undo, the document modified) unless whenEqual is false.
void EditDocument::replaceRange(long start, long end, const QByteArray &bytes, bool whenEqual)
{
    const long oldLen = end - start;
    const qsizetype newLen = bytes.size();
    const long caret = send(Sci::SCI_GETCURRENTPOS), anchor = send(Sci::SCI_GETANCHOR);
    const auto inside = [&](long p) { return p > start && p <= end; };
    long from = start, to = end;
    qsizetype b = 0, e = newLen;
    if (!inside(caret) && !inside(anchor) && send(Sci::SCI_GETSELECTIONS) == 1) {
        const auto *old = reinterpret_cast<const char *>(
            send(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, oldLen));
        if (QByteArrayView(old, oldLen) != QByteArrayView(bytes)) {
            const qsizetype shorter = std::min<qsizetype>(oldLen, newLen);
            while (b < shorter && old[b] == bytes[b])
                ++b;
            qsizetype s = 0;  // common suffix, not overlapping the prefix
            while (s < shorter - b && old[oldLen - 1 - s] == bytes[newLen - 1 - s])
                ++s;
            // Cut on whole characters only.
            while (b > 0 && b < newLen && (uchar(bytes[b]) & 0xC0) == 0x80)
                --b;
            while (s > 0 && (uchar(bytes[newLen - s]) & 0xC0) == 0x80)
                --s;
            from = start + b;
            to = end - s;
            e = newLen - s;
        } else if (!whenEqual) {
            return;
        }
    }
    send(Sci::SCI_SETTARGETSTART, (unsigned long)from);
    send(Sci::SCI_SETTARGETEND, to);
    send(Sci::SCI_REPLACETARGET, (unsigned long)(e - b), bytes.constData() + b);
}

void EditDocument::appendLines(const QString &lines)
{
    QString s;
    const long len = send(Sci::SCI_GETLENGTH);
    if (len > 0) {
        const char last = char(send(Sci::SCI_GETCHARAT, (unsigned long)(len - 1)));
        if (last != '\n' && last != '\r')
            s = eol();  // end the unfinished last line first
    }
    s += lines + eol();
    const QByteArray bytes = forDocument(s.toUtf8());
    send(Sci::SCI_APPENDTEXT, (unsigned long)bytes.size(), bytes.constData());
}

// ---------------------------------------------------------------------------------------
// Columns and lines to positions

long EditDocument::positionOf(int x, int y) const
{
    const int lines = int(send(Sci::SCI_GETLINECOUNT)) - int(m_displayBreaks ? brokenLines().size() : 0);
    const int line = int(std::clamp<long long>((long long)y - 1, 0, lines - 1));  // y may be INT_MIN
    const long first = firstDocLine(line), last = lastDocLine(first);
    long rest = std::max(0L, long(x) - 1);  // x - 1 overflows for INT_MIN
    for (long d = first;; ++d) {
        // A line shown in pieces: the column is counted on through them.
        const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)d);
        const long end = lineEndPos(int(d));
        if (rest == 0)
            return start;
        const long chars = send(Sci::SCI_COUNTCHARACTERS, (unsigned long)start, end);
        if (rest < chars)
            return send(Sci::SCI_POSITIONRELATIVE, (unsigned long)start, rest);
        if (d == last)
            return end;
        rest -= chars;
    }
}

// ---------------------------------------------------------------------------------------
// Modified flag and files

void EditDocument::setModified(bool modified)
{
    m_forcedModified = modified;
    if (!modified)
        send(Sci::SCI_SETSAVEPOINT);
}

void EditDocument::setFormat(const TextFormat &format)
{
    m_format = format;
    const int mode = format.lineEnd == LineEnd::CRLF ? Sci::SC_EOL_CRLF
                     : format.lineEnd == LineEnd::CR ? Sci::SC_EOL_CR
                                                     : Sci::SC_EOL_LF;
    send(Sci::SCI_SETEOLMODE, (unsigned long)mode);
}

TextFileResult EditDocument::load(const QString& path, bool styleBytes, std::optional<TextEncoding> encoding)
{
    TextFormat format = m_format;
    const bool hadBreaks = m_displayBreaks;
    m_displayBreaks = false;  // the load makes its own
    DisplayBreaker breaker(m_ed);
    const TextFileResult r = loadTextFile(m_ed, path, format, &breaker, styleBytes, encoding);
    if (!r.ok) {
        m_displayBreaks = hadBreaks;
        m_breaksDirty = true;
        return r;
    }
    setFormat(format);
    m_encodingUnsure = r.unsure;
    useDisplayBreaks(breaker.brokenLines());
    m_forcedModified = false;
    return r;
}

bool EditDocument::convertLineEnds(LineEnd end)
{
    if (m_displayBreaks && end != LineEnd::LF)
        return false;
    TextFormat format = m_format;
    format.lineEnd = end;
    setFormat(format);
    if (m_displayBreaks)  // LF line ends only, and each CR LF a display break to keep
        return true;
    flushPendingLines();
    const long mode = send(Sci::SCI_GETEOLMODE);
    // Scintilla's conversion is one undo action, and changes nothing where nothing differs.
    send(Sci::SCI_CONVERTEOLS, (unsigned long)mode);
    return true;
}

bool EditDocument::trimTrailingSpaces()
{
    flushPendingLines();
    const long length = send(Sci::SCI_GETLENGTH);
    const char *text = reinterpret_cast<const char *>(send(Sci::SCI_GETCHARACTERPOINTER));
    if (!text || length == 0)
        return false;
    // Found in one pass over the text, taken out from the end so the earlier places stay put.
    std::vector<std::pair<long, long>> runs;
    const char *const stop = text + length;
    for (const char *p = text; p < stop;) {
        const char *eol = p;
        while (eol < stop && *eol != '\n' && *eol != '\r')
            ++eol;
        const bool crlf = eol + 1 < stop && eol[0] == '\r' && eol[1] == '\n';
        if (!(m_displayBreaks && crlf)) {
            const char *blank = eol;
            while (blank > p && (blank[-1] == ' ' || blank[-1] == '\t'))
                --blank;
            if (blank < eol)
                runs.emplace_back(long(blank - text), long(eol - blank));
        }
        p = eol + (crlf ? 2 : 1);
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        send(Sci::SCI_DELETERANGE, (unsigned long)it->first, it->second);
    return !runs.empty();
}

bool EditDocument::addFinalNewline()
{
    flushPendingLines();
    const long length = send(Sci::SCI_GETLENGTH);
    if (length == 0)
        return false;
    const int last = int(send(Sci::SCI_GETCHARAT, (unsigned long)(length - 1)));
    if (last == '\n' || last == '\r')
        return false;
    const QByteArray end = eol().toUtf8();
    send(Sci::SCI_APPENDTEXT, (unsigned long)end.size(), end.constData());
    return true;
}

LineEnd EditDocument::firstLineEnd() const
{
    if (send(Sci::SCI_GETLINECOUNT) < 2 || m_displayBreaks)
        return m_format.lineEnd;
    const long at = send(Sci::SCI_GETLINEENDPOSITION, 0UL);
    const int c = int(send(Sci::SCI_GETCHARAT, (unsigned long)at));
    const int next = int(send(Sci::SCI_GETCHARAT, (unsigned long)(at + 1)));
    return c == '\r' ? (next == '\n' ? LineEnd::CRLF : LineEnd::CR) : LineEnd::LF;
}

bool EditDocument::hasStyleBytes() const { return ::hasStyleBytes(m_ed); }

void EditDocument::setStyleBytes(bool styleBytes)
{
    if (hasStyleBytes() == styleBytes)
        return;
    flushPendingLines();
    // No state of the history being the saved one, every state is modified.
    if (moveToNewDocument(m_ed, styleBytes) == MoveResult::MovedUnsaved)
        m_forcedModified = true;
}

TextFileResult EditDocument::save(const QString &path, bool asUtf8)
{
    TextFormat format = m_format;
    if (asUtf8 && format.encoding != TextEncoding::Utf8)
        format = TextFormat{TextEncoding::Utf8, format.lineEnd, false};
    const TextFileResult r = m_displayBreaks ? saveTextFile(documentBytes(), path, format)
                                             : saveTextFile(m_ed, path, format);
    if (r.ok) {
        m_format = format;
        setModified(false);
    }
    return r;
}
