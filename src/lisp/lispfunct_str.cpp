// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct_str.cpp - string and number functions. Strings are UTF-8 byte strings:
// lengths, positions and substrings count bytes.
#include "lisp/internal.h"
#include "lisp/lispfunct.h"

#include <utf8proc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Runs `build` (which makes the text of a new string) and makes the string; when memory runs out
// on the way, the evaluation ends with `noMemoryMessage`.
template <class Build>
static LISP_Object* newString(Build build, const char* noMemoryMessage)
{
    try {
        std::string text = build();
        return LISP_MakeStringN(text.data(), text.size(), noMemoryMessage);
    } catch (const std::bad_alloc&) {
        LISP_OutOfMemory(noMemoryMessage);
        return nullptr;
    }
}

LISP_Object* LISP_FnNumberToStr(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 1)) {
        LISP_Error("Number-to-str musi mit prave 1 argument!");
        return nullptr;
    }
    LISP_Object* value = LISP_Eval(interp, LISP_Car(args));
    if (!value)
        return nullptr;
    if (value->type != LISP_NUMBER) {
        LISP_Error("Number-to-string musi mit jako parametr cislo!");
        LISP_Release(value);
        return nullptr;
    }
    char digits[16];
    snprintf(digits, sizeof digits, "%d", (int)value->data.number);
    LISP_Release(value);
    return LISP_MakeString(digits);
}

// The two strings joined. A first string that only this call holds (a substring just made, say)
// becomes the result, extended in place, so a text built piece by piece is not copied each time.
static LISP_Object* concatenate(LISP_Object* first, LISP_Object* second, bool extendFirst)
{
    static const char* const noMemory = "Nepodarilo se alokovat pamet pro retezec!";
    const size_t n0 = LISP_StringLength(first), n1 = LISP_StringLength(second);
    if (n1 > lisp::maxStringBytes - n0) {
        LISP_OutOfMemory(noMemory);
        return nullptr;
    }
    if (extendFirst) {
        if (!lisp::reserveText(first, n0 + n1)) {
            LISP_OutOfMemory(noMemory);
            return nullptr;
        }
        memcpy(first->data.text + n0, second->data.text, n1 + 1);
        first->link.length = n0 + n1;
        return first;
    }
    // A new string of just the room it needs: only extending it later doubles the room.
    char* text = lisp::allocText(n0 + n1);
    if (!text) {
        LISP_OutOfMemory(noMemory);
        return nullptr;
    }
    memcpy(text, first->data.text, n0);
    memcpy(text + n0, second->data.text, n1 + 1);
    LISP_Object* joined = lisp::newRecord(LISP_STRING);
    if (!joined) {
        lisp::freeText(text);
        return nullptr;
    }
    joined->data.text = text;
    joined->link.length = n0 + n1;
    return joined;
}

LISP_Object* LISP_FnStrCat(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    lisp::Atom* assigned = lisp::callAssigns;
    if (!LISP_CheckArgCount(args, 2)) {
        LISP_Error("Str-cat musi mit prave 2 parametry!");
        return nullptr;
    }
    LISP_Object* v[2];
    if (!LISP_EvalArgs(interp, args, v, 2))
        return nullptr;
    LISP_Object* result = nullptr;
    if (v[0]->type != LISP_STRING || v[1]->type != LISP_STRING) {
        LISP_Error("Str-cat musi mit jako parametry retezce!");
    } else {
        // The first string may be extended in place when nothing else can see it change: this
        // call holds it alone, or besides this call only the variable that (setq s (str-cat s x))
        // is about to store the result in, replacing that very string.
        bool extend = v[0]->flags == 0 && v[0] != v[1] && v[0]->count == 1;
        if (!extend && assigned && v[0]->flags == 0 && v[0] != v[1] && v[0]->count == 2) {
            LISP_Binding* b = lisp::findBinding(interp, assigned);
            extend = b && b->value == v[0];
        }
        result = concatenate(v[0], v[1], extend);
        if (result == v[0])
            v[0] = nullptr;  // taken over as the result
    }
    LISP_ReleaseArgs(v, 2);
    return result;
}

LISP_Object* LISP_FnStrLength(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* text = LISP_StringArg(interp, args, "str-length");
    if (!text)
        return nullptr;
    size_t length = LISP_StringLength(text);
    LISP_Release(text);
    return LISP_MakeNumber((int32_t)length);
}

std::string LISP_MapCase(const char* text, bool upper)
{
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text);
    const utf8proc_ssize_t n = (utf8proc_ssize_t)strlen(text);
    std::string out;
    out.reserve(n);
    for (utf8proc_ssize_t i = 0; i < n;) {
        utf8proc_int32_t cp;
        utf8proc_ssize_t k = utf8proc_iterate(p + i, n - i, &cp);
        if (k <= 0 || cp < 0) {
            out.push_back((char)p[i++]);  // not UTF-8: keep the byte as it is
            continue;
        }
        cp = upper ? utf8proc_toupper(cp) : utf8proc_tolower(cp);
        utf8proc_uint8_t buf[4];
        out.append(reinterpret_cast<const char*>(buf), utf8proc_encode_char(cp, buf));
        i += k;
    }
    return out;
}

static LISP_Object* mapCase(LISP_Interpreter* interp, LISP_Object* args, const char* displayName, bool upper)
{
    LISP_Object* text = LISP_StringArg(interp, args, displayName);
    if (!text)
        return nullptr;
    LISP_Object* result = newString([&] { return LISP_MapCase(text->data.text, upper); },
                                    "Nelze alokovat pamet pro retezec!");
    LISP_Release(text);
    return result;
}

LISP_Object* LISP_FnStrLower(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    return mapCase(interp, args, "str-lower", false);
}

LISP_Object* LISP_FnStrUpper(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    return mapCase(interp, args, "str-upper", true);
}

LISP_Object* LISP_FnStrPos(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 2)) {
        LISP_Error("Str-pos musi mit prave 2 parametry!");
        return nullptr;
    }
    LISP_Object* v[2];
    if (!LISP_EvalArgs(interp, args, v, 2))
        return nullptr;
    LISP_Object* result = nullptr;
    if (v[0]->type != LISP_STRING || v[1]->type != LISP_STRING) {
        LISP_Error("Str-pos musi mit jako parametry retezce!");
    } else {
        const char* text = v[0]->data.text;
        const char* pattern = v[1]->data.text;
        const char* found = *text && *pattern ? strstr(text, pattern) : nullptr;
        result = found ? LISP_MakeNumber((int32_t)(found - text)) : LISP_NIL;
    }
    LISP_ReleaseArgs(v, 2);
    return result;
}

LISP_Object* LISP_FnStrSubstring(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 3)) {
        LISP_Error("Str-substring musi mit prave 3 parametry!");
        return nullptr;
    }
    LISP_Object* v[3];
    if (!LISP_EvalArgs(interp, args, v, 3))
        return nullptr;
    LISP_Object* result = nullptr;
    if (v[0]->type != LISP_STRING || v[1]->type != LISP_NUMBER || v[2]->type != LISP_NUMBER) {
        LISP_Error("Str-substring musi mit parametry: text, cislo, cislo!");
    } else {
        // Unsigned on purpose: a negative start lies past any text, a negative count means "to the end".
        const char* text = v[0]->data.text;
        size_t length = LISP_StringLength(v[0]);
        uint32_t start = (uint32_t)v[1]->data.number;
        uint32_t count = (uint32_t)v[2]->data.number;
        if (start >= length)
            result = LISP_MakeString("");
        else
            result = LISP_MakeStringN(text + start, std::min<size_t>(count, length - start));
    }
    LISP_ReleaseArgs(v, 3);
    return result;
}

// The value of a decimal number at the start of text, as the C library's atol reads it (leading
// white space, an optional sign, digits up to the first other character), kept within 32 bits.
static int32_t parseLong(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        value = value * 10 + (*s - '0');
        if (value > (long long)INT32_MAX + 1)
            value = (long long)INT32_MAX + 1;  // saturate like a 32-bit strtol
    }
    if (negative)
        return (int32_t)-value;
    return value > INT32_MAX ? INT32_MAX : (int32_t)value;
}

LISP_Object* LISP_FnStrToNumber(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* text = LISP_StringArg(interp, args, "str-to-number");
    if (!text)
        return nullptr;
    // Only the text "0" reads as zero; any other text that comes out as 0 is not a number.
    bool zero = strcmp(text->data.text, "0") == 0;
    int32_t value = parseLong(text->data.text);
    LISP_Release(text);
    if (zero)
        return LISP_MakeNumber(0);
    return value ? LISP_MakeNumber(value) : LISP_NIL;
}
