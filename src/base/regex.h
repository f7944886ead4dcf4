// SPDX-License-Identifier: GPL-3.0-or-later
// regex.h - regular expressions on UTF-8 bytes: one flavour (PCRE2 with its JIT) for Find,
// Replace All, find in files and the string functions of scripts.
//
// A Regex is compiled once and may be shared between threads; each thread searches through a
// RegexSearch of its own, which holds the match data and the JIT stack. Subjects are byte ranges
// searched in place (a document's own bytes, a mapped file), never copied. Text that is not valid
// UTF-8 is searched too: a match never starts or ends inside a broken sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace base {

struct RegexFlags {
    bool regex = true;      // false: the pattern is plain text, every character standing for itself
    bool caseless = false;  // Unicode case folding (Czech letters included)
    bool word = false;      // only whole words: no word character just before or after the match
};

class Regex {
public:
    Regex() = default;
    ~Regex();
    Regex(Regex&& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Compiles the pattern. False when it does not compile: errorMessage() then says why (PCRE2's
    // own English text) and errorOffset() where in the pattern, in bytes.
    bool compile(std::string_view pattern, const RegexFlags& flags = {});
    bool valid() const { return code != nullptr; }
    const std::string& errorMessage() const { return error; }
    size_t errorOffset() const { return errorAt; }
    // Capturing groups in the pattern (0 for plain text).
    int groupCount() const;
    // The highest group a replacement refers to (RegexSearch::expand's rules), so that a caller can
    // refuse one that names a group the pattern does not have; 0 for plain text.
    int highestGroup(std::string_view replacement) const;
    const RegexFlags& flags() const { return compiledFlags; }

private:
    friend class RegexSearch;
    pcre2_real_code_8* code = nullptr;
    RegexFlags compiledFlags;
    std::string error;
    size_t errorAt = 0;
};

enum class RegexStatus {
    Found,
    NotFound,
    Limit,  // the pattern backtracked past the match limit: no answer, report it
    Error,  // any other failure of the matcher (out of memory)
};

class RegexSearch {
public:
    // The regex must be valid and outlive the search.
    explicit RegexSearch(const Regex& regex);
    ~RegexSearch();
    RegexSearch(const RegexSearch&) = delete;
    RegexSearch& operator=(const RegexSearch&) = delete;

    // The first match that starts at or after `from` in subject[0, size). Text before `from` still
    // counts for what lies around the start (\b, lookbehind). `from` past the end finds nothing.
    RegexStatus find(const char* subject, size_t size, size_t from);
    // The next match after the last one found in the same subject. After an empty match the next
    // one is looked for at the same place but must not be empty, then one character further on,
    // so that a pattern that matches nothing still moves through the text.
    RegexStatus findNext();

    // The last match found: [begin, end) in bytes.
    size_t begin() const;
    size_t end() const;
    // Group n of the last match (0 is the whole match); begin == npos when the group took no part.
    size_t groupBegin(int n) const;
    size_t groupEnd(int n) const;

    // The replacement for the last match. For a regular expression $0 to $99, ${N} and \0 to \9
    // stand for the groups (a group that took no part for nothing), $$ and \\ for $ and \, and
    // \n, \t and \r for a line feed, a tab and a carriage return; any other character stands for
    // itself. For plain text the replacement is taken as it is.
    std::string expand(std::string_view replacement) const;

    // How much backtracking a match may do before it gives up with RegexStatus::Limit; the default
    // stops a catastrophic pattern in well under a second on one line of text.
    void setMatchLimit(unsigned limit);
    // Matches must start at or before this offset of the subject (npos: anywhere), however far on
    // they run: a backward search looks at one block of text at a time without losing a match
    // that runs past the block's end, and without the search going on beyond it.
    void setStartLimit(size_t limit);

private:
    RegexStatus run(size_t from, unsigned options);

    const Regex& regex;
    pcre2_real_match_data_8* data = nullptr;
    pcre2_real_match_context_8* context = nullptr;
    pcre2_real_jit_stack_8* stack = nullptr;
    const char* subject = nullptr;
    size_t size = 0;
    bool found = false;
};

} // namespace base
