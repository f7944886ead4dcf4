// SPDX-License-Identifier: GPL-3.0-or-later
// completion.cpp — the words of a text and of a keyword list, and the union of the sources.
#include "toolkit/completion.h"

#include <Qsci/qsciscintilla.h>

#include <array>

using Sci = QsciScintillaBase;

QList<QByteArray> CompletionSources::words(const QByteArray& prefix) const
{
    std::set<QByteArray> words;
    for (const Source& source : m_sources)
        source(prefix, words);
    // A source may add the prefix itself, as addWordsOfList does when a keyword equals it.
    words.erase(prefix);
    return QList<QByteArray>(words.begin(), words.end());
}

void addWordsOfText(const QsciScintilla& ed, const QByteArray& prefix, std::set<QByteArray>& words,
                    const QByteArray& extraWordChars)
{
    // Every word starts with an empty prefix, so the whole text would be offered.
    if (prefix.isEmpty())
        return;
    std::array<bool, 256> word{};
    // Called without a buffer, the message returns only the number of characters; the second call
    // fills the array sized by it.
    const long n = ed.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<const char*>(nullptr));
    QByteArray chars(int(n), '\0');
    ed.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, chars.data());
    chars += extraWordChars;
    for (char c : chars)
        word[static_cast<unsigned char>(c)] = true;
    // Bytes of multi-byte UTF-8 characters, so that a word such as "Novák" is not cut at the "á".
    for (int c = 0x80; c < 0x100; ++c)
        word[c] = true;
    const long length = ed.SendScintilla(Sci::SCI_GETLENGTH);
    // Points into the editor's own text, so nothing may change the document while the loop reads
    // it.
    const auto* text = reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    if (!text)
        return;
    for (long i = 0; i < length;) {
        if (!word[static_cast<unsigned char>(text[i])]) {
            ++i;
            continue;
        }
        long end = i;
        while (end < length && word[static_cast<unsigned char>(text[end])])
            ++end;
        // Strictly longer: for "pri" the word "print" is taken, "pri" itself is not.
        if (end - i > prefix.size() && QByteArrayView(text + i, prefix.size()) == prefix)
            words.insert(QByteArray(text + i, int(end - i)));
        i = end;
    }
}

void addWordsOfList(const char* list, const QByteArray& prefix, std::set<QByteArray>& words)
{
    if (!list || prefix.isEmpty())
        return;
    // simplified() turns tabs and line feeds into single blanks, which makes one split enough.
    for (const QByteArray& w : QByteArray(list).simplified().split(' '))
        if (w.startsWith(prefix))
            words.insert(w);
}
