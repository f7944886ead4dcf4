// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander_comment.cpp — commenting and uncommenting the selected lines in the syntax of
// the text's language.
#include "toolkit/editcommander.h"

#include "toolkit/editdocument.h"
#include "toolkit/editview.h"

#include <algorithm>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The selection through the edits: a mark put where the selection starts goes into it, a mark
// put where the caret stands without a selection goes before the caret.
struct CommentSelection {
    long anchor, caret;
    void inserted(long at, long length)
    {
        const bool empty = anchor == caret;
        const long start = std::min(anchor, caret);
        auto shift = [&](long& pos) {
            if (pos > at || (pos == at && (empty || pos != start)))
                pos += length;
        };
        shift(anchor);
        shift(caret);
    }
    void deleted(long at, long length)
    {
        auto shift = [&](long& pos) { pos = pos <= at ? pos : pos <= at + length ? at : pos - length; };
        shift(anchor);
        shift(caret);
    }
};

// Line comments where the language has them, else one block comment around the lines; a
// language with neither leaves the text as it is. The command processor makes it one undo step.
void EditCommander::toggleComment()
{
    const CommentSyntax& syntax = m_view.commentSyntax();
    if (syntax.line.isEmpty() && (syntax.blockStart.isEmpty() || syntax.blockEnd.isEmpty()))
        return;
    const long selStart = send(Sci::SCI_GETSELECTIONSTART), selEnd = send(Sci::SCI_GETSELECTIONEND);
    const long first = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)selStart);
    long last = send(Sci::SCI_LINEFROMPOSITION, (unsigned long)selEnd);
    if (last > first && selEnd == send(Sci::SCI_POSITIONFROMLINE, (unsigned long)last))
        --last;  // a selection ending at a line's start does not take that line
    CommentSelection selection{send(Sci::SCI_GETANCHOR), send(Sci::SCI_GETCURRENTPOS)};
    m_selection = &selection;
    send(Sci::SCI_BEGINUNDOACTION);
    if (!syntax.line.isEmpty())
        toggleLineComments(first, last, syntax.line);
    else
        toggleBlockComment(first, last, syntax.blockStart, syntax.blockEnd);
    send(Sci::SCI_ENDUNDOACTION);
    m_selection = nullptr;
    send(Sci::SCI_SETSEL, (unsigned long)selection.anchor, selection.caret);
}

// Uncomments when every line with text starts with the mark (after its indent), taking one
// space after it too; otherwise puts the mark and a space at the smallest indent of those lines.
// Blank lines stay as they are, unless all lines are blank. A line shown in several pieces is
// commented at its start only.
void EditCommander::toggleLineComments(long first, long last, const QByteArray& mark)
{
    const QByteArray bare = mark.trimmed();  // "REM " is found as "REM" too
    struct Line {
        long start, text, end;  // its start, its first non-blank, its end
    };
    std::vector<Line> lines;
    bool allCommented = true;
    long indent = -1;  // the smallest indent of the lines with text, in columns
    for (long l = first; l <= last; ++l) {
        if (m_document.charsBefore(l) > 0)
            continue;
        const long start = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)l);
        const long end = m_document.lineEndPos(int(l));
        long text = start;
        while (text < end && isBlank(char(send(Sci::SCI_GETCHARAT, (unsigned long)text))))
            ++text;
        lines.push_back({start, text, end});
        if (text == end)
            continue;
        const long column = send(Sci::SCI_GETCOLUMN, (unsigned long)text);
        indent = indent < 0 ? column : std::min(indent, column);
        const long n = std::min<long>(bare.size(), end - text);
        const auto* p = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)text, n));
        if (n < bare.size() || QByteArrayView(p, n) != bare)
            allCommented = false;
    }
    if (indent < 0)
        allCommented = false;
    const QByteArray insert = mark.endsWith(' ') ? mark : mark + ' ';
    // From the last line up, so that the places of the lines above stay where they were.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (allCommented) {
            if (it->text == it->end)
                continue;
            long length = bare.size();
            if (it->text + length < it->end &&
                char(send(Sci::SCI_GETCHARAT, (unsigned long)(it->text + length))) == ' ')
                ++length;
            commentDelete(it->text, length);
        } else if (indent < 0 || it->text < it->end) {
            const long at =
                indent < 0 ? it->start
                           : send(Sci::SCI_FINDCOLUMN,
                                  (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)it->start), indent);
            commentInsert(at, insert.constData());
        }
    }
}

void EditCommander::commentInsert(long at, const char* text)
{
    send(Sci::SCI_INSERTTEXT, (unsigned long)at, text);
    m_selection->inserted(at, long(qstrlen(text)));
}

void EditCommander::commentDelete(long at, long length)
{
    send(Sci::SCI_DELETERANGE, (unsigned long)at, length);
    m_selection->deleted(at, length);
}

// Takes away the block comment that encloses the lines' text (its marks at the text's first and
// last non-blank characters), or puts one around it.
void EditCommander::toggleBlockComment(long first, long last, const QByteArray& open, const QByteArray& close)
{
    long from = send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first);
    long to = m_document.lineEndPos(int(last));
    while (from < to && isBlank(char(send(Sci::SCI_GETCHARAT, (unsigned long)from))))
        ++from;
    while (to > from && isBlank(char(send(Sci::SCI_GETCHARAT, (unsigned long)(to - 1)))))
        --to;
    const auto* p = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
    const QByteArrayView text(p, to - from);
    if (text.size() >= open.size() + close.size() && text.startsWith(open) && text.endsWith(close)) {
        long closeAt = to - close.size(), closeLength = close.size();
        if (closeAt > from + open.size() && char(send(Sci::SCI_GETCHARAT, (unsigned long)(closeAt - 1))) == ' ')
            --closeAt, ++closeLength;
        commentDelete(closeAt, closeLength);
        long openLength = open.size();
        if (from + openLength < closeAt && char(send(Sci::SCI_GETCHARAT, (unsigned long)(from + openLength))) == ' ')
            ++openLength;
        commentDelete(from, openLength);
        return;
    }
    commentInsert(to, QByteArray(' ' + close).constData());
    commentInsert(from, QByteArray(open + ' ').constData());
}
