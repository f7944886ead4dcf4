// SPDX-License-Identifier: GPL-3.0-or-later
// editcommander_complete.cpp — word completion: the word before the caret completed from the
// list of the completion sources.
#include "toolkit/editcommander.h"

#include "toolkit/editview.h"

#include <Qsci/qscilexer.h>

void EditCommander::addOwnCompletionSource()
{
    m_completion.add([this](const QByteArray& prefix, std::set<QByteArray>& words) {
        addWordsOfText(m_ed, prefix, words, m_completionChars);
        if (const QsciLexer* lexer = m_view.highlighter())
            for (int set = 1; set <= 9; ++set)
                addWordsOfList(lexer->keywords(set), prefix, words);
    });
}

// The word characters (and bytes of non-ASCII characters) right before the caret.
QByteArray EditCommander::completionPrefix() const
{
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    const long lineStart =
        send(Sci::SCI_POSITIONFROMLINE, (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
    const long n = send(Sci::SCI_GETWORDCHARS, 0UL, static_cast<const char*>(nullptr));
    QByteArray chars(int(n), '\0');
    send(Sci::SCI_GETWORDCHARS, 0UL, chars.data());
    chars += m_completionChars;
    long start = caret;
    while (start > lineStart) {
        const char c = char(send(Sci::SCI_GETCHARAT, (unsigned long)(start - 1)));
        if (static_cast<unsigned char>(c) < 0x80 && !chars.contains(c))
            break;
        --start;
    }
    if (start >= caret)
        return {};
    const auto* p = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, caret - start));
    return QByteArray(p, int(caret - start));
}

// Nothing is offered without a word begun or when no source knows a longer one; a single word
// is offered too, so that the user sees what comes.
void EditCommander::complete()
{
    if (m_completionHandler && m_completionHandler())
        return;
    completeWords();
}

void EditCommander::completeWords()
{
    const QByteArray prefix = completionPrefix();
    if (prefix.isEmpty())
        return;
    const QList<QByteArray> words = m_completion.words(prefix);
    if (words.isEmpty())
        return;
    send(Sci::SCI_AUTOCSETIGNORECASE, 0UL);
    send(Sci::SCI_AUTOCSETCHOOSESINGLE, 0UL);
    send(Sci::SCI_AUTOCSETSEPARATOR, (unsigned long)'\n');
    send(Sci::SCI_AUTOCSHOW, (unsigned long)prefix.size(), words.join('\n').constData());
}
