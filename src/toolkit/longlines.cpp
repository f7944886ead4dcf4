// SPDX-License-Identifier: GPL-3.0-or-later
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
// What the document keeps of its breaks is in editdocument_breaks.cpp.
#include "longlines.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cstring>

namespace {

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
        if (!m_inLong) {
            // Short lines are passed over a window at a time, not a line at a time: every line
            // that ends within the next longLineBytes + 1 bytes is short.
            const qsizetype window = std::min(m - i, longLineBytes + 1);
            if (const auto* nl = static_cast<const char*>(memrchr(b + i, '\n', size_t(window)))) {
                i = nl - b + 1;
                continue;
            }
            if (window <= longLineBytes) {  // what is left may still be the start of a long line
                if (last)
                    i = m;
                break;
            }
        }
        const auto* nl = static_cast<const char*>(std::memchr(b + i, '\n', size_t(m - i)));
        const qsizetype end = nl ? nl - b : m;
        write(b + plain, i - plain);
        if (!m_inLong)  // everything before the line is in the document: it is the last line there
            m_line = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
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
