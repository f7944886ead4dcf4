// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowfind.cpp — the line-by-line text search behind the editor window's Find.
#include "editor/editorwindowfind.h"

namespace {

// Caret columns count characters (code points), QString indexes UTF-16 units: a character
// outside the Basic Multilingual Plane takes two units but one column.

// The UTF-16 index of the 1-based column in s; past the end for a column beyond it.
int IndexOfColumn(const QString &s, int column)
{
    int i = 0, c = 1;
    for (; c < column && i < s.size(); ++c)
        i += s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
    return i + (column - c);
}

// The number of characters in s.
int Characters(QStringView s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
    return n;
}

}  // namespace

int LastPos(const QString &text, const QString &pattern, Qt::CaseSensitivity cs)
{
    if (pattern.isEmpty())
        return 0;
    return text.lastIndexOf(pattern, -1, cs) + 1;
}

std::optional<TFindMatch> FindText(const QString &text, bool down, bool matchCase, int caretX, int caretY,
                                   int lineCount, const std::function<QString(int)> &line)
{
    if (text.isEmpty() || caretY < 1)
        return std::nullopt;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int len = Characters(text);  // in characters
    const int step = down ? 1 : -1;
    // The caret may stand on the empty line after a final line break, past the last line.
    for (int y = caretY; y >= 1 && (y <= lineCount || !down); y += step) {
        const QString whole = y <= lineCount ? line(y) : QString();
        int index = -1;  // UTF-16 index of the match in whole
        if (y != caretY) {
            index = down ? int(whole.indexOf(text, 0, cs)) : LastPos(whole, text, cs) - 1;
        } else if (down) {
            // From the caret to the end of the line.
            index = int(whole.indexOf(text, IndexOfColumn(whole, qMax(1, caretX)), cs));
        } else {
            // The line up to column caretX + len - 2, so that a match begins before the caret.
            const int upTo = IndexOfColumn(whole, qMax(1, caretX + len - 1));
            index = LastPos(whole.left(upTo), text, cs) - 1;
        }
        if (index >= 0) {
            const int start = Characters(QStringView(whole).left(index)) + 1;
            return TFindMatch{y, start, start + len};
        }
    }
    return std::nullopt;
}
