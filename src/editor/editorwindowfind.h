// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowfind.h — the line-by-line text search behind the editor window's Find.
#pragma once

#include <QString>
#include <functional>
#include <optional>

struct TFindMatch {
    int line;   // 1-based
    int start;  // 1-based column of the first character
    int end;    // column just after the last character
};

// The 1-based position of the last occurrence of pattern in text (occurrences may overlap),
// 0 when there is none or the pattern is empty.
int LastPos(const QString &text, const QString &pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Searches from the caret (caretX, caretY, both 1-based) line by line towards the end of the
// text (down) or its start, without wrapping; lineCount is the number of lines of the text and
// line(y) gives line y (1-based). On the caret's line a match must start at or after the caret
// when searching down, and before it when searching up.
std::optional<TFindMatch> FindText(const QString &text, bool down, bool matchCase, int caretX, int caretY,
                                   int lineCount, const std::function<QString(int)> &line);
