// SPDX-License-Identifier: GPL-3.0-or-later
// interactive.cpp - complete input and history entries of the interactive loops.
#include "lisp/interactive.h"

// Scans typed Lisp text one character at a time, first to tell whether input is finished, then to
// fold it into a history entry. The two functions share no state, so their handling of strings,
// backslash escapes and '#' comments has to be kept in step.
bool LISP_InputComplete(const char* text)
{
    int depth = 0;
    bool inString = false, quoteOpen = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (inString) {
            if (c == '\\' && p[1])
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '#') {
            while (p[1] && p[1] != '\n')
                ++p;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // Blanks and comments never get here, so a quote followed only by them still waits.
        quoteOpen = c == '\'';
        if (c == '"')
            inString = true;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
    // A surplus ')' as in "(a))" leaves depth at -1 and counts as complete.
    return !inString && !quoteOpen && depth <= 0;
}

std::string LISP_HistoryEntry(const std::string& text)
{
    std::string entry;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString && c == '\\' && i + 1 < text.size()) {
            entry += c;
            c = text[++i];
        } else if (c == '"') {
            inString = !inString;
        } else if (!inString && c == '#') {
            // Stops before the newline, which the next round turns into a separating space:
            // "a#x\nb" gives "a b".
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
            continue;
        }
        entry += c == '\n' && !inString ? ' ' : c;
    }
    while (!entry.empty() && entry.back() == ' ')
        entry.pop_back();
    return entry;
}
