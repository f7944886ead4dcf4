// SPDX-License-Identifier: GPL-3.0-or-later
// contextscan.h — finding lines where a highlighter's lexer starts afresh, without lexing.
#pragma once

#include <string>

// What a lexer carries from one line to the next, reduced to what decides whether a line starts
// in plain code (or plain text): inside a comment, a string, a preprocessor line, a tag...
struct ScanState {
    int mode = 0;        // 0: plain code or text
    int back = 0;        // the mode a comment or string inside a preprocessor line returns to
    bool blank = true;   // nothing but blanks so far on this line
    unsigned long long word = 0;  // the last characters of the word being read, packed
    int wordLength = 0;
    std::string close;   // what ends the current mode where it varies (raw strings)
    int matched = 0;     // how much of what ends the current mode has been seen
    char tail[4] = {};   // the last bytes before the text handed in next
    int depth = 0;       // preprocessor conditionals open
    long outside = -1;   // the last plain line start outside any conditional, or -1
};

// Reads n bytes of text starting at document position `at`, carrying the state along; returns
// the position of the last line start in them (after a line feed) where the lexer is in plain
// code or text, or -1, and keeps the last such one outside preprocessor conditionals in the
// state (a lexer started inside one would not know whether its code is left out).
using ContextScanner = long (*)(ScanState &, const char *text, long n, long at);

// The scanner for a QScintilla lexer's name ("cpp", "pascal", "hypertext"), or null.
ContextScanner contextScannerFor(const char *lexerName);
