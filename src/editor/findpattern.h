// SPDX-License-Identifier: GPL-3.0-or-later
// findpattern.h — what Find, Replace and their script functions search for: the options of a
// search and its pattern, compiled once.
#pragma once

#include "base/regex.h"

#include <QString>

struct TFindOptions {
    bool matchCase = false;
    bool word = false;      // whole words only
    bool regex = false;     // a regular expression (PCRE2), else plain text
    bool backward = false;  // towards the start of the text
    bool wrap = false;      // at the end (or start) go on from the other end, without asking
};

enum class TFindStatus {
    Found,
    NotFound,
    Limit,  // the pattern backtracked past the match limit: the search gave up
};

// The compiled pattern of a search. Compile and CheckReplacement fail with a message for the user
// (Czech, Error()): a regular expression that does not compile, with PCRE2's reason and where in
// the pattern; a replacement naming a group the pattern does not have.
class TFindPattern {
public:
    bool Compile(const QString& text, const TFindOptions& options);
    bool CheckReplacement(const QString& replacement);
    const QString& Error() const { return error_; }
    // Why the pattern does not compile and where, for a script's message: PCRE2's reason and the
    // position in characters.
    const QString& Reason() const { return reason_; }
    const base::Regex& Regex() const { return regex_; }
    bool PlainText() const { return !regex_.flags().regex; }

private:
    base::Regex regex_;
    QString error_;
    QString reason_;
};

// What the user is told when a search gives up.
extern const char kFindLimitMessage[];
