// editorwindowfind.cpp — the line-by-line text search behind the editor window's Find.
#include "editor/editorwindowfind.h"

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
    const int len = int(text.size());
    const int step = down ? 1 : -1;
    // The caret may stand on the empty line after a final line break, past the last line.
    for (int y = caretY; y >= 1 && (y <= lineCount || !down); y += step) {
        const QString whole = y <= lineCount ? line(y) : QString();
        int pos = 0;  // 1-based column of the match, 0 for none
        if (y != caretY) {
            pos = down ? int(whole.indexOf(text, 0, cs)) + 1 : LastPos(whole, text, cs);
        } else if (down) {
            // From the caret to the end of the line.
            pos = int(whole.indexOf(text, qMax(0, caretX - 1), cs)) + 1;
        } else {
            // The line up to column caretX + len - 2, so that a match begins before the caret.
            pos = LastPos(whole.left(qMax(0, caretX + len - 2)), text, cs);
        }
        if (pos > 0)
            return TFindMatch{y, pos, pos + len};
    }
    return std::nullopt;
}
