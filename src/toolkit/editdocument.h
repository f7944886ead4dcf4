// SPDX-License-Identifier: GPL-3.0-or-later
// editdocument.h — the document side of the editing component: lines, text, format, files.
#pragma once

#include "scintillapart.h"
#include "textfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

// The text of one component as lines and bytes, the encoding and line ends of its file, the
// display breaks of very long lines (editdocument_breaks.cpp) and the lines a script set that
// wait to go in (pendinglines.cpp). Lines are 0-based here; EditComponent's header says what
// each operation means to its callers.
class EditDocument : public ScintillaPart
{
public:
    explicit EditDocument(QsciScintilla &editor);
    ~EditDocument();

    int lineCount() const;
    QByteArray lineUtf8(int index) const;
    QByteArrayView lineView(int index, QByteArray &buffer) const;
    void setLineUtf8(int index, const QByteArray &bytes);
    // Appends lines, each ended by the document's line break, after ending an unfinished last line.
    void appendLines(const QString &lines);

    // Takes the line into the run of waiting lines when it can wait (false: set it directly).
    bool waitLine(int index, QByteArrayView bytes);
    static void flushPendingLines();
    static unsigned long linesWaited();

    // Where things are. A text line may be shown as several document lines (display breaks).
    QString eol() const;                  // the document's line break
    long lineEndPos(int docLine) const;
    long positionOf(int x, int y) const;  // column x of text line y, both 1-based, clamped to the text
    int textLineOf(long docLine) const;   // the text line a document line is part of
    long charsBefore(long docLine) const; // characters of its text line before it
    // Replaces the bytes from start to end, handing Scintilla only the part that differs.
    void replaceRange(long start, long end, const QByteArray &bytes, bool whenEqual = true);
    // Replaces the whole text (as a file holds it) by bytes: one change, from the first byte that
    // differs to the last.
    void replaceText(const QByteArray &bytes);

    bool hasDisplayBreaks() const { return m_displayBreaks; }
    // Document lines that end in a display break, in order.
    const std::vector<long> &brokenLines() const;
    // Text on its way into the document, fitted to its display breaks.
    QByteArray forDocument(const QByteArray &bytes) const;
    // The text as a file holds it.
    QByteArray documentBytes() const;
    // A change is about to be made (from Scintilla's modification notice).
    void noteChange(int type, long position, const char *text, long length);

    // The modified flag: Scintilla's save point, or set by hand.
    bool modified() const { return m_forcedModified || send(Sci::SCI_GETMODIFY) != 0; }
    void setModified(bool modified);

    // Files. load replaces the text, empties undo and clears the modified flag; save clears it
    // on success. Both remember the encoding and line ends.
    TextFormat format() const { return m_format; }
    void setFormat(const TextFormat &format);
    // The text goes into a document with style bytes when styleBytes is set (for a highlighter);
    // with an encoding, the file is read in that one.
    TextFileResult load(const QString& path, bool styleBytes, std::optional<TextEncoding> encoding = std::nullopt);

    // Whether the text keeps a style byte for each of its bytes: only a highlighter needs them.
    bool hasStyleBytes() const;
    // Moves the text into a document of the kind, keeping its undo history, the modified state,
    // the caret, the scroll position and the markers.
    void setStyleBytes(bool styleBytes);
    // Whether the encoding is a guess nothing confirmed; set by a load, cleared by a choice.
    bool encodingUnsure() const { return m_encodingUnsure; }
    void setEncodingUnsure(bool unsure) { m_encodingUnsure = unsure; }
    // Every line end becomes `end`, and so do the ones typed from now on. False when the document
    // shows very long lines in pieces, which needs LF line ends (editdocument_breaks.cpp).
    bool convertLineEnds(LineEnd end);
    // The style of the document's first line end; the format's when it has none.
    LineEnd firstLineEnd() const;
    // Takes the spaces and tabs off the ends of lines (a display break is no line end); true
    // when there were any.
    bool trimTrailingSpaces();
    // Ends a last line that has no line end with one; true when it had none.
    bool addFinalNewline();
    TextFileResult save(const QString &path, bool asUtf8);

private:
    bool pendingLine(int index, QByteArrayView &bytes) const;
    void dropPendingLines();
    void useDisplayBreaks(std::vector<long> &brokenLines);
    bool hasLineEnd(long position, long length) const;
    void checkInserted() const;
    long firstDocLine(int index) const;
    long lastDocLine(long first) const;

    bool m_forcedModified = false;
    TextFormat m_format;
    bool m_encodingUnsure = false;
    bool m_displayBreaks = false;  // see editdocument_breaks.cpp
    mutable bool m_breaksDirty = true;
    mutable std::vector<long> m_brokenLines;
    mutable std::pair<long, long> m_inserted;  // position and length of an insertion not yet checked
    mutable long m_columnLine = -1;            // charsBefore() of this document line ...
    mutable long m_columnStart = 0;            // ... starting here
    mutable long m_columnChars = 0;
};
