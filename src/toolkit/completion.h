// SPDX-License-Identifier: GPL-3.0-or-later
// completion.h — where the words that word completion offers come from.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <set>
#include <vector>

class QsciScintilla;

// The sources of the completion list: each adds the words it knows that start with the prefix
// (UTF-8, letter case kept). The list is their union, sorted by bytes as Scintilla's list wants,
// without the prefix itself. Another source (a language server's) joins by add().
class CompletionSources {
public:
    using Source = std::function<void(const QByteArray& prefix, std::set<QByteArray>& words)>;
    void add(Source source) { m_sources.push_back(std::move(source)); }
    QList<QByteArray> words(const QByteArray& prefix) const;

private:
    std::vector<Source> m_sources;
};

// The words of an editor's text that start with prefix; a word is a run of the editor's word
// characters, of extraWordChars (the '-' of Zavolisp names) and of the bytes of non-ASCII characters.
void addWordsOfText(const QsciScintilla& editor, const QByteArray& prefix, std::set<QByteArray>& words,
                    const QByteArray& extraWordChars = {});
// The words of a list separated by blanks (a lexer's keywords) that start with prefix.
void addWordsOfList(const char* list, const QByteArray& prefix, std::set<QByteArray>& words);
