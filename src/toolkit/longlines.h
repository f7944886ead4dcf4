// SPDX-License-Identifier: GPL-3.0-or-later
// Display breaks for very long lines (see longlines.cpp), put in while a file is read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <string>
#include <vector>

class QsciScintillaBase;

// Lines longer than this get display breaks.
constexpr qsizetype longLineBytes = 16384;

// The text with display breaks in its long lines, and without them again.
QByteArray withDisplayBreaks(QByteArrayView text);
QByteArray withoutDisplayBreaks(QByteArrayView text);

// Appends text being read to a document, cutting its long lines into pieces on the way, so the
// text is written once. Parts are taken in order, each of whole characters. A text with a CR
// anywhere gets no breaks: when one turns up after breaks were made, they are taken out again.
class DisplayBreaker
{
public:
    explicit DisplayBreaker(QsciScintillaBase &editor) : m_editor(editor) {}
    void restart();  // the document was emptied: the text starts again
    void append(const char *p, qsizetype n);
    void finish();  // the whole text has been given
    bool hasBreaks() const { return m_broken.size() > 0; }
    // Document lines that end in a display break, in order (after finish()).
    std::vector<long> &brokenLines() { return m_broken; }

private:
    void take(const char *b, qsizetype m, bool last);
    void write(const char *p, qsizetype n);
    void dropBreaks();

    QsciScintillaBase &m_editor;
    bool m_plain = false;   // a CR was seen: the rest goes in as it is
    bool m_inLong = false;  // the line being read is long and its pieces have begun
    long m_line = 0;        // document line of the long line's piece being written
    std::string m_carry;    // the end of a line that may still turn out long, or a piece's start
    std::string m_work;
    std::string m_out;
    std::vector<long> m_broken;
};
