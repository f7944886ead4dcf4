// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct_search.cpp - searching, replacing, splitting and joining strings: plain text from a
// position, and regular expressions in the editor's own flavour (base/regex.h). Positions are
// byte indexes, as in the other string functions.
#include "lisp/eval.h"
#include "lisp/lispfunct.h"

#include "base/regex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const noMemory = "Nepodarilo se alokovat pamet pro retezec!";

// The arguments of a function of a fixed count: the count checked on the unevaluated list, all of
// them evaluated left to right, then their types, each failure one message and no value.
struct Args {
    LISP_Object* v[3] = {};
    int n = 0;
    bool ok = false;

    Args(LISP_Interpreter* interp, LISP_Object* args, int count, const char* countMessage, const char* types,
         const char* typeMessage)
    {
        if (!LISP_CheckArgCount(args, count)) {
            LISP_Error(countMessage);
            return;
        }
        for (LISP_Object* p = args; n < count; p = LISP_Cdr(p)) {
            // An argument evaluated may have cut the list short: LISP_Car then says so.
            LISP_Object* e = LISP_Car(p);
            // These functions only read their arguments and keep none of them: a string literal
            // is read where it stands rather than copied as its evaluation would.
            v[n] = !e ? nullptr : e->type == LISP_STRING ? lisp::addRef(e) : lisp::evalArg(interp, e);
            if (!v[n])
                return;
            n++;
        }
        for (int i = 0; i < count; i++) {
            LISP_Type want = types[i] == 'n' ? LISP_NUMBER : types[i] == 's' ? LISP_STRING : LISP_CONS;
            bool list = types[i] == 'l' && (v[i] == LISP_NIL || v[i]->type == LISP_CONS);
            if (!list && v[i]->type != want) {
                LISP_Error(typeMessage);
                return;
            }
        }
        ok = true;
    }
    ~Args() { LISP_ReleaseArgs(v, n); }
    const char* text(int i) const { return v[i]->data.text; }
    size_t length(int i) const { return LISP_StringLength(v[i]); }
    int32_t number(int i) const { return v[i]->data.number; }
};

// A start position as the other string functions take one: unsigned, so that a negative start
// lies past any text.
inline bool startWithin(int32_t from, size_t length, size_t* start)
{
    *start = uint32_t(from);
    return *start <= length;
}

// Compiled patterns, the last few used: a script that searches in a loop compiles its pattern once.
struct Compiled {
    std::string pattern;
    base::Regex re;
    std::unique_ptr<base::RegexSearch> search;
};

std::vector<std::unique_ptr<Compiled>>& compiledPatterns()
{
    static std::vector<std::unique_ptr<Compiled>> cache;
    return cache;
}

// The pattern compiled, or nullptr after the message.
Compiled* compilePattern(const char* pattern, size_t length)
{
    auto& cache = compiledPatterns();
    for (size_t i = 0; i < cache.size(); i++) {
        Compiled* c = cache[i].get();
        if (c->pattern.size() == length && memcmp(c->pattern.data(), pattern, length) == 0) {
            std::rotate(cache.begin(), cache.begin() + long(i), cache.begin() + long(i) + 1);  // most recent first
            return c;
        }
    }
    auto c = std::make_unique<Compiled>();
    c->pattern.assign(pattern, length);
    if (!c->re.compile(c->pattern)) {
        LISP_ErrorNamed("Chybny regularni vyraz!", c->re.errorMessage().c_str());
        return nullptr;
    }
    c->search = std::make_unique<base::RegexSearch>(c->re);
    constexpr size_t kept = 8;
    if (cache.size() == kept)
        cache.pop_back();
    cache.insert(cache.begin(), std::move(c));
    return cache.front().get();
}

// False, after the message, when the matcher gave no answer.
bool answered(base::RegexStatus status)
{
    if (status == base::RegexStatus::Limit) {
        LISP_Error("Regularni vyraz je pro tento text prilis slozity!");
        return false;
    }
    if (status == base::RegexStatus::Error) {
        LISP_OutOfMemory();
        return false;
    }
    return true;
}

// A list built front to back.
struct ListBuilder {
    LISP_Object* head = LISP_NIL;
    LISP_Object* last = nullptr;

    ~ListBuilder() { LISP_Release(head); }
    bool add(LISP_Object* value)  // takes over the reference; false when memory ran out
    {
        LISP_Object* pair = LISP_ConsTake(value, LISP_NIL);
        if (!pair)
            return false;
        if (last)
            last->link.cdr = pair;  // a fresh pair nobody else sees yet
        else
            head = pair;
        last = pair;
        return true;
    }
    LISP_Object* take()
    {
        LISP_Object* l = head;
        head = LISP_NIL;
        return l;
    }
};

LISP_Object* makeString(const char* bytes, size_t n) { return LISP_MakeStringN(bytes, n, noMemory); }

// The matches of a pattern, one after the other: a regular expression's walk (empty matches
// moving on), or plain text's non-overlapping occurrences.
class Matches {
public:
    Matches(const char* text, size_t length, Compiled* regex, std::string_view plain)
        : text(text), length(length), regex(regex), plain(plain)
    {}
    // The next match into begin/end: true, false at the end, or false with *failed after the message.
    bool next(bool* failed)
    {
        *failed = false;
        if (regex) {
            base::RegexStatus st = started ? regex->search->findNext() : regex->search->find(text, length, 0);
            started = true;
            if (st == base::RegexStatus::NotFound)
                return false;
            if (!answered(st) || LISP_CheckInterrupt()) {
                *failed = true;
                return false;
            }
            begin = regex->search->begin();
            end = regex->search->end();
            return true;
        }
        const void* at = end <= length ? memmem(text + end, length - end, plain.data(), plain.size()) : nullptr;
        if (!at)
            return false;
        if (LISP_CheckInterrupt()) {
            *failed = true;
            return false;
        }
        begin = size_t(static_cast<const char*>(at) - text);
        end = begin + plain.size();
        return true;
    }
    size_t begin = 0, end = 0;

private:
    const char* text;
    size_t length;
    Compiled* regex;
    std::string_view plain;  // not empty
    bool started = false;
};

// Every match of the pattern in text, replaced by the replacement (expanded per match when it is
// a regular expression).
LISP_Object* replaceAll(Args& a, bool regex)
{
    Compiled* c = regex ? compilePattern(a.text(1), a.length(1)) : nullptr;
    if (regex && !c)
        return nullptr;
    std::string_view replacement(a.text(2), a.length(2));
    if (c && c->re.highestGroup(replacement) > c->re.groupCount()) {
        LISP_Error("Nahrada odkazuje na skupinu, kterou vzor nema!");
        return nullptr;
    }
    const char* text = a.text(0);
    const size_t length = a.length(0);
    Matches m(text, length, c, std::string_view(a.text(1), a.length(1)));
    try {
        std::string out;
        size_t copied = 0;
        bool any = false, failed;
        while (m.next(&failed)) {
            if (!any)
                out.reserve(length + length / 8);
            any = true;
            out.append(text + copied, m.begin - copied);
            if (c)
                out += c->search->expand(replacement);
            else
                out.append(replacement);
            copied = m.end;
            if (out.size() > lisp::maxStringBytes) {
                LISP_OutOfMemory(noMemory);
                return nullptr;
            }
        }
        if (failed)
            return nullptr;
        if (!any)
            return makeString(text, length);
        out.append(text + copied, length - copied);
        return makeString(out.data(), out.size());
    } catch (const std::bad_alloc&) {
        LISP_OutOfMemory(noMemory);
        return nullptr;
    }
}

// The pieces of text between the matches of the pattern.
LISP_Object* splitAt(Args& a, bool regex)
{
    Compiled* c = regex ? compilePattern(a.text(1), a.length(1)) : nullptr;
    if (regex && !c)
        return nullptr;
    const char* text = a.text(0);
    const size_t length = a.length(0);
    Matches m(text, length, c, std::string_view(a.text(1), a.length(1)));
    ListBuilder list;
    size_t from = 0;
    bool failed;
    while (m.next(&failed)) {
        if (!list.add(makeString(text + from, m.begin - from)))
            return nullptr;
        from = m.end;
    }
    if (failed || !list.add(makeString(text + from, length - from)))
        return nullptr;
    return list.take();
}

}  // namespace

LISP_Object* LISP_FnStrPosFrom(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 3, "Str-pos-from musi mit prave 3 parametry!", "ssn",
           "Str-pos-from musi mit parametry: text, text, cislo!");
    if (!a.ok)
        return nullptr;
    size_t start;
    if (a.length(1) == 0 || !startWithin(a.number(2), a.length(0), &start))
        return LISP_NIL;
    const void* found = memmem(a.text(0) + start, a.length(0) - start, a.text(1), a.length(1));
    return found ? LISP_MakeNumber(int32_t(static_cast<const char*>(found) - a.text(0))) : LISP_NIL;
}

namespace {

// The pattern of argument 1 searched for in the text of argument 0 from the byte of argument 2:
// the compiled pattern holding its match, or null with *answer what the function gives (nil when
// the start is outside the text or nothing matched; no value after a message).
Compiled* matchFrom(const Args& a, LISP_Object** answer)
{
    *answer = nullptr;
    Compiled* c = compilePattern(a.text(1), a.length(1));
    if (!c)
        return nullptr;
    size_t start;
    if (!startWithin(a.number(2), a.length(0), &start)) {
        *answer = LISP_NIL;
        return nullptr;
    }
    const base::RegexStatus st = c->search->find(a.text(0), a.length(0), start);
    if (!answered(st))
        return nullptr;
    if (st == base::RegexStatus::NotFound) {
        *answer = LISP_NIL;
        return nullptr;
    }
    return c;
}

}  // namespace

LISP_Object* LISP_FnStrRegexSearch(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 3, "Str-regex-search musi mit prave 3 parametry!", "ssn",
           "Str-regex-search musi mit parametry: text, text, cislo!");
    LISP_Object* answer = nullptr;
    Compiled* c = a.ok ? matchFrom(a, &answer) : nullptr;
    if (!c)
        return answer;
    base::RegexSearch& s = *c->search;
    return LISP_ConsTake(LISP_MakeNumber(int32_t(s.begin())),
                         LISP_ConsTake(LISP_MakeNumber(int32_t(s.end())), LISP_NIL));
}

LISP_Object* LISP_FnStrRegexMatch(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 3, "Str-regex-match musi mit prave 3 parametry!", "ssn",
           "Str-regex-match musi mit parametry: text, text, cislo!");
    LISP_Object* answer = nullptr;
    Compiled* c = a.ok ? matchFrom(a, &answer) : nullptr;
    if (!c)
        return answer;
    base::RegexSearch& s = *c->search;
    ListBuilder list;
    for (int g = 0; g <= c->re.groupCount(); g++) {
        size_t b = s.groupBegin(g);
        LISP_Object* piece = b == std::string::npos ? LISP_NIL : makeString(a.text(0) + b, s.groupEnd(g) - b);
        if (!list.add(piece))
            return nullptr;
    }
    return list.take();
}

LISP_Object* LISP_FnStrReplace(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 3, "Str-replace musi mit prave 3 parametry!", "sss",
           "Str-replace musi mit jako parametry retezce!");
    if (!a.ok)
        return nullptr;
    if (a.length(1) == 0)
        return makeString(a.text(0), a.length(0));  // nothing to look for: the text as it is
    return replaceAll(a, false);
}

LISP_Object* LISP_FnStrRegexReplace(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 3, "Str-regex-replace musi mit prave 3 parametry!", "sss",
           "Str-regex-replace musi mit jako parametry retezce!");
    if (!a.ok)
        return nullptr;
    return replaceAll(a, true);
}

LISP_Object* LISP_FnStrSplit(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 2, "Str-split musi mit prave 2 parametry!", "ss",
           "Str-split musi mit jako parametry retezce!");
    if (!a.ok)
        return nullptr;
    if (a.length(1) == 0) {
        LISP_Error("Oddelovac nesmi byt prazdny!");
        return nullptr;
    }
    return splitAt(a, false);
}

LISP_Object* LISP_FnStrRegexSplit(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    Args a(interp, args, 2, "Str-regex-split musi mit prave 2 parametry!", "ss",
           "Str-regex-split musi mit jako parametry retezce!");
    if (!a.ok)
        return nullptr;
    return splitAt(a, true);
}

LISP_Object* LISP_FnStrJoin(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    static const char* const typeMessage = "Str-join musi mit parametry: seznam retezcu, text!";
    Args a(interp, args, 2, "Str-join musi mit prave 2 parametry!", "ls", typeMessage);
    if (!a.ok)
        return nullptr;
    LISP_Object* list = a.v[0];
    int n = LISP_ListLength(list);
    if (n < 0) {
        LISP_Error(typeMessage);
        return nullptr;
    }
    size_t total = 0;
    for (LISP_Object* p = list; p != LISP_NIL; p = p->link.cdr) {
        LISP_Object* e = p->data.car;
        if (e->type != LISP_STRING) {
            LISP_Error(typeMessage);
            return nullptr;
        }
        total += LISP_StringLength(e) + (p == list ? 0 : a.length(1));
        if (total > lisp::maxStringBytes) {
            LISP_OutOfMemory(noMemory);
            return nullptr;
        }
    }
    char* text = lisp::allocText(total);
    if (!text) {
        LISP_OutOfMemory(noMemory);
        return nullptr;
    }
    char* at = text;
    for (LISP_Object* p = list; p != LISP_NIL; p = p->link.cdr) {
        if (p != list) {
            memcpy(at, a.text(1), a.length(1));
            at += a.length(1);
        }
        memcpy(at, p->data.car->data.text, LISP_StringLength(p->data.car));
        at += LISP_StringLength(p->data.car);
    }
    *at = 0;
    LISP_Object* s = lisp::newRecord(LISP_STRING);
    if (!s) {
        lisp::freeText(text);
        return nullptr;
    }
    s->data.text = text;
    s->link.length = total;
    return s;
}
