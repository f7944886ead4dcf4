// SPDX-License-Identifier: GPL-3.0-or-later
// regex.cpp - compiling patterns and searching byte ranges with PCRE2.
#include "base/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <utility>

namespace base {

namespace {

// Every ASCII character but letters and digits may be escaped in a pattern and then stands for
// itself; letters and digits must not be (\d, \1). Bytes above ASCII pass as they are.
std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (u < 0x80 && !alnum && u >= 0x20)
            out += '\\';
        out += c;
    }
    return out;
}

// The default of PCRE2 itself: enough for any sensible pattern, and a catastrophic one gives up
// within a fraction of a second.
constexpr unsigned defaultMatchLimit = 10000000;

} // namespace

Regex::~Regex()
{
    pcre2_code_free(code);
}

Regex::Regex(Regex&& other) noexcept
    : code(std::exchange(other.code, nullptr)), compiledFlags(other.compiledFlags), error(std::move(other.error)),
      errorAt(other.errorAt)
{
}

Regex& Regex::operator=(Regex&& other) noexcept
{
    if (this != &other) {
        pcre2_code_free(code);
        code = std::exchange(other.code, nullptr);
        compiledFlags = other.compiledFlags;
        error = std::move(other.error);
        errorAt = other.errorAt;
    }
    return *this;
}

bool Regex::compile(std::string_view pattern, const RegexFlags& flags)
{
    pcre2_code_free(code);
    code = nullptr;
    error.clear();
    errorAt = 0;
    compiledFlags = flags;

    // Plain text is quoted rather than compiled as PCRE2_LITERAL, which allows no PCRE2_UCP: whole
    // words and case then follow Unicode for every letter, as they do for a regular expression.
    const std::string text = flags.regex ? std::string(pattern) : quoted(pattern);
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    if (!cc) {
        error = "out of memory";
        return false;
    }
    // Line ends of every style a document may have: ^ and $ at each line, \R for any of them.
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(cc, PCRE2_BSR_ANYCRLF);
    if (flags.word)
        pcre2_set_compile_extra_options(cc, PCRE2_EXTRA_MATCH_WORD);
    // PCRE2_USE_OFFSET_LIMIT costs nothing measurable and allows RegexSearch::setStartLimit.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (flags.caseless)
        options |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &errorCode, &offset, cc);
    pcre2_compile_context_free(cc);
    if (!code) {
        PCRE2_UCHAR message[256];
        if (pcre2_get_error_message(errorCode, message, sizeof message) < 0)
            message[0] = 0;
        error = reinterpret_cast<const char*>(message);
        errorAt = flags.regex ? offset : 0;
        return false;
    }
    // Without the JIT the interpreter matches the same, only slower.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return true;
}

int Regex::groupCount() const
{
    uint32_t n = 0;
    if (code)
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &n);
    return static_cast<int>(n);
}

RegexSearch::RegexSearch(const Regex& regex) : regex(regex)
{
    data = pcre2_match_data_create_from_pattern(regex.code, nullptr);
    context = pcre2_match_context_create(nullptr);
    // The JIT's default stack of 32 kB is too small for long lines; it grows as needed up to this.
    stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    if (context) {
        pcre2_set_match_limit(context, defaultMatchLimit);
        if (stack)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
}

RegexSearch::~RegexSearch()
{
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
}

void RegexSearch::setMatchLimit(unsigned limit)
{
    if (context)
        pcre2_set_match_limit(context, limit);
}

void RegexSearch::setStartLimit(size_t limit)
{
    if (context)
        pcre2_set_offset_limit(context, limit == std::string::npos ? PCRE2_UNSET : limit);
}

RegexStatus RegexSearch::run(size_t from, unsigned options)
{
    found = false;
    if (!regex.code || !data || !context)
        return RegexStatus::Error;
    if (from > size)
        return RegexStatus::NotFound;
    const int rc = pcre2_match(regex.code, reinterpret_cast<PCRE2_SPTR>(subject), size, from, options, data, context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return RegexStatus::NotFound;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT)
        return RegexStatus::Limit;
    if (rc < 0)
        return RegexStatus::Error;
    // \K in a lookaround can end a match before its start; it is taken as empty at its start, so
    // that the search still moves on.
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    if (ov[1] < ov[0])
        ov[1] = ov[0];
    found = true;
    return RegexStatus::Found;
}

RegexStatus RegexSearch::find(const char* text, size_t length, size_t from)
{
    subject = text;
    size = length;
    return run(from, 0);
}

RegexStatus RegexSearch::findNext()
{
    if (!found)
        return RegexStatus::NotFound;
    const size_t b = begin(), e = end();
    if (b != e)
        return run(e, 0);
    if (e >= size) {
        found = false;
        return RegexStatus::NotFound;
    }
    // After an empty match: a match that is not empty at the same place comes first ...
    const RegexStatus again = run(e, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
    if (again != RegexStatus::NotFound)
        return again;
    // ... else the search goes on one character further: a CR LF pair or a UTF-8 sequence whole.
    size_t next = e + 1;
    if (subject[e] == '\r' && next < size && subject[next] == '\n')
        next++;
    else
        while (next < size && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80)
            next++;
    return run(next, 0);
}

size_t RegexSearch::begin() const
{
    return found ? pcre2_get_ovector_pointer(data)[0] : std::string::npos;
}

size_t RegexSearch::end() const
{
    return found ? pcre2_get_ovector_pointer(data)[1] : std::string::npos;
}

size_t RegexSearch::groupBegin(int n) const
{
    if (!found || n < 0 || static_cast<uint32_t>(n) >= pcre2_get_ovector_count(data))
        return std::string::npos;
    const PCRE2_SIZE at = pcre2_get_ovector_pointer(data)[2 * n];
    return at == PCRE2_UNSET ? std::string::npos : at;
}

size_t RegexSearch::groupEnd(int n) const
{
    if (groupBegin(n) == std::string::npos)
        return std::string::npos;
    return pcre2_get_ovector_pointer(data)[2 * n + 1];
}

namespace {

// Walks a replacement by the rules of RegexSearch::expand: text goes to `text`, a group reference
// to `group`. `groups` settles whether $10 names group 10 or group 1 and a "0".
template <typename Text, typename Group>
void walkReplacement(std::string_view r, int groups, Text&& text, Group&& group)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < r.size(); i++) {
        const char c = r[i];
        const char d = i + 1 < r.size() ? r[i + 1] : 0;
        if (c == '$' && d == '$') {
            text('$');
            i++;
        } else if (c == '$' && digit(d)) {
            int n = d - '0';
            size_t used = 1;
            if (i + 2 < r.size() && digit(r[i + 2]) && n * 10 + (r[i + 2] - '0') <= groups)
                n = n * 10 + (r[i + 2] - '0'), used = 2;
            group(n);
            i += used;
        } else if (c == '$' && d == '{') {
            size_t k = i + 2;
            int n = 0;
            while (k < r.size() && digit(r[k]) && n < 100000)
                n = n * 10 + (r[k++] - '0');
            if (k > i + 2 && k < r.size() && r[k] == '}') {
                group(n);
                i = k;
            } else {
                text(c);
            }
        } else if (c == '\\' && d) {
            if (digit(d))
                group(d - '0');
            else
                text(d == 'n' ? '\n' : d == 't' ? '\t' : d == 'r' ? '\r' : d);
            i++;
        } else {
            text(c);
        }
    }
}

} // namespace

int Regex::highestGroup(std::string_view replacement) const
{
    int highest = 0;
    if (compiledFlags.regex)
        walkReplacement(replacement, groupCount(), [](char) {}, [&](int n) { highest = n > highest ? n : highest; });
    return highest;
}

std::string RegexSearch::expand(std::string_view replacement) const
{
    if (!regex.compiledFlags.regex)
        return std::string(replacement);
    std::string out;
    out.reserve(replacement.size());
    walkReplacement(replacement, regex.groupCount(), [&](char c) { out += c; },
                    [&](int n) {
                        const size_t b = groupBegin(n);
                        if (b != std::string::npos)
                            out.append(subject + b, groupEnd(n) - b);
                    });
    return out;
}

} // namespace base
