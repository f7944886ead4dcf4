// SPDX-License-Identifier: GPL-3.0-or-later
// reader.cpp - S-expression text to LISP records, one expression per call.
#include "lisp/internal.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

using namespace lisp;

// The parser needs one character of push-back at a time, which is as much as ungetc guarantees.
void LISP_ReaderFile::pushBack(int c) { ungetc(c, file); }
int LISP_ReaderFile::get() { return getc(file); }

// A string literal's cap only stops a runaway read (a missing closing quote in a huge file).
size_t lisp::maxStringLiteral = size_t(256) << 20;

namespace {

// A symbol of 1023 characters is accepted; the next character makes it an error.
const size_t maxSymbol = 1023;

// Bits of a mask, as a character can be in several classes: a digit may continue a symbol but not
// start one.
enum : unsigned char { WS = 1, SYM = 2, DIGIT = 4, SYMSTART = 8 };

struct CharClasses {
    unsigned char c[256] = {};
    CharClasses()
    {
        for (int w : {' ', '\t', '\n', '\r'})
            c[w] = WS;
        for (int i = 'a'; i <= 'z'; i++)
            c[i] = c[i - 'a' + 'A'] = SYM | SYMSTART;
        for (int i = '0'; i <= '9'; i++)
            c[i] = SYM | DIGIT;
        for (char s : {'=', '+', '*', '/', '%'})
            c[(unsigned char)s] = SYM | SYMSTART;
        // Minus may stand inside a symbol but not begin one, because expression takes a leading
        // minus for a number: a-1 is a symbol, -a an error.
        c[int('-')] = SYM;
    }
};
const CharClasses classes;

// The test for c >= 0 keeps the end of input (-1) from indexing the table; it belongs to no class.
inline bool is(int c, unsigned char cls) { return c >= 0 && (classes.c[c] & cls); }

// The reading algorithm over a concrete character source; R may be the abstract LISP_Reader.
template <class R>
struct Parser {
    R& in;

    // A character with comments: '#' up to the line end reads as that line feed (or end of input).
    int next()
    {
        int c = in.get();
        if (c == '#')
            do
                c = in.get();
            while (c != '\n' && c != -1);
        return c;
    }

    // The character returned has been consumed; a caller that wants it read again must push it
    // back.
    int skipWhite()
    {
        int c;
        do
            c = next();
        while (is(c, WS));
        return c;
    }

    LISP_Object* expression()
    {
        int c = skipWhite();
        if (c == -1) {
            LISP_Error("Unexpected end of file");
            return nullptr;
        }
        // Every level of nesting passes through here, so this one check bounds the recursion of
        // lists and quotes alike.
        if (stackExhausted()) {
            LISP_Error("S-vyraz je prilis hluboko vnoreny!");
            return nullptr;
        }
        if (c == '(')
            return list();
        if (c == '-' || is(c, DIGIT)) {
            in.pushBack(c);
            return number();
        }
        if (c == '"') {
            in.pushBack(c);
            return string();
        }
        if (c == '\'') {
            LISP_Object* x = expression();
            if (!x)
                return nullptr;
            // 'x becomes (quote x). LISP_ConsTake releases its arguments when it fails, so x needs
            // no cleanup here.
            return LISP_ConsTake(&LISP_SpecialRecords[LISP_SP_QUOTE], LISP_ConsTake(x, LISP_NIL));
        }
        if (is(c, SYMSTART)) {
            in.pushBack(c);
            return symbol();
        }
        // Anything else, such as a stray ')' or '.', fails without a message.
        return nullptr;
    }

    LISP_Object* list()
    {
        int c = skipWhite();
        if (c == ')')
            return LISP_NIL;
        // head owns the cells read so far, so each failure below releases it; last only points
        // into that list.
        LISP_Object* head = nullptr;
        LISP_Object* last = nullptr;
        bool first = true;
        for (;;) {
            if (c == ')')
                return head;
            if (c == -1) {
                LISP_Error("Unexpected end of file");
                LISP_Release(head);
                return nullptr;
            }
            if (LISP_CheckInterrupt()) {  // a stop ends the reading of a long file too
                LISP_Release(head);
                return nullptr;
            }
            in.pushBack(c);
            LISP_Object* x = expression();
            LISP_Object* cell = x ? LISP_ConsTake(x, LISP_NIL) : nullptr;
            if (!cell) {
                LISP_Release(head);
                return nullptr;
            }
            if (last)
                last->link.cdr = cell;
            else
                head = cell;
            last = cell;
            c = skipWhite();
            // A dot is accepted only after the first element: (a . b) is a pair, while in (a b .
            // c) the dot reaches expression and fails.
            if (first && c == '.') {
                LISP_Object* tail = expression();
                if (!tail || skipWhite() != ')') {
                    LISP_Release(tail);
                    LISP_Release(head);
                    return nullptr;
                }
                last->link.cdr = tail;  // replaces nil, which needs no release
                return head;
            }
            first = false;
        }
    }

    LISP_Object* number()
    {
        int c = skipWhite();
        bool negative = c == '-';
        if (negative)
            c = next();
        // Unsigned, so that overflow wraps modulo 2^32 instead of being undefined: 4294967297
        // reads as 1, and -2147483648 comes out exact.
        uint32_t value = 0;
        bool digits = false;
        // A number must be closed by white space, ')' or '.'; any other character, or the end of
        // input, is an error. The closing character is pushed back for the caller.
        while (!is(c, WS) && c != ')' && c != '.') {
            if (!is(c, DIGIT)) {
                LISP_Error("Not a number!");
                return nullptr;
            }
            value = value * 10 + uint32_t(c - '0');
            digits = true;
            c = next();
        }
        if (!digits) {
            LISP_Error("Not a number!");
            return nullptr;
        }
        in.pushBack(c);
        return LISP_MakeNumber(int32_t(negative ? 0u - value : value));
    }

    __attribute__((noinline)) LISP_Object* string()
    {
        if (skipWhite() != '"') {
            LISP_Error("Retezec nezacina uvozovkami!");
            return nullptr;
        }
        if constexpr (std::is_same_v<R, LISP_ReaderChar>) {
            // Text in memory: a literal without escapes is copied straight from the text.
            if (in.pushed < 0) {
                const char* start = in.pos;
                const char* p = start;
                while (*p && *p != '"' && *p != '\\')
                    p++;
                // An escape, a missing quote or a literal over the cap falls through to the loop
                // below. in.pos has not moved yet, so nothing is lost.
                if (*p == '"' && size_t(p - start) <= maxStringLiteral) {
                    in.pos = p + 1;
                    return LISP_MakeStringN(start, size_t(p - start));
                }
            }
        }
        std::string buf;
        for (;;) {
            // Reads with in.get, not next, so '#' in a string is an ordinary character.
            int c = in.get();
            if (c == '"')
                break;
            if (c == '\\') {
                // The escaped character skips the quote test above, so \" does not end the string.
                // Characters without a case stand for themselves. The end-of-input test follows,
                // to catch a backslash at the very end too.
                c = in.get();
                switch (c) {
                case 'n': case 'N': c = '\n'; break;
                case 'r': case 'R': c = '\r'; break;
                case 't': case 'T': c = '\t'; break;
                default: break;
                }
            }
            if (c == -1) {
                LISP_Error("Unexpected end of file!");
                return nullptr;
            }
            // Tested before adding, so a literal of exactly maxStringLiteral bytes passes, as on
            // the direct path.
            if (buf.size() == maxStringLiteral) {
                LISP_Error("Retezec je prilis dlouhy!");
                return nullptr;
            }
            try {
                buf.push_back(char(c));
            } catch (const std::bad_alloc&) {
                LISP_OutOfMemory();
                return nullptr;
            }
        }
        return LISP_MakeStringN(buf.data(), buf.size());
    }

    // Kept out of line because expression recurses: inlined, this buffer could add about 1 KB of
    // stack to every nesting level.
    __attribute__((noinline)) LISP_Object* symbol()
    {
        char buf[maxSymbol + 1];
        size_t n = 0;
        int c = next();
        while (is(c, SYM)) {
            if (n == maxSymbol) {
                LISP_Error("Symbol je prilis dlouhy!");
                return nullptr;
            }
            buf[n++] = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            c = next();
        }
        // The dot counts as an end, so (a.b) reads like (a . b). Other characters and the end of
        // input fail without a message.
        if (!is(c, WS) && c != ')' && c != '.')
            return nullptr;
        in.pushBack(c);
        // The text is passed with its length, without a closing NUL. Names of specials yield their
        // static record instead of a new symbol.
        return makeSymbolLower(buf, n);
    }
};

// The scope must outlive the whole parse, since expression checks the stack at each level.
template <class R>
LISP_Object* readWith(R& reader)
{
    StackScope scope;
    Parser<R> p{reader};
    return p.expression();
}

}  // namespace

LISP_Object* LISP_Read(LISP_Reader* reader)
{
    if (!reader)
        return nullptr;
    return readWith(*reader);
}

namespace {
// The file source of LISP_ReadFile: the one pushed-back character is kept here and returned to
// the stream only at the end, so that reading costs one unlocked getc per character.
struct FileSource {
    FILE* file;
    int pushed = -1;
    // getc_unlocked requires the stream's lock, so it is held for the life of the object.
    explicit FileSource(FILE* f) : file(f) { flockfile(f); }
    ~FileSource()
    {
        // Gives the unread character back while the stream is still locked, so the next read of
        // the file starts with it.
        if (pushed >= 0)
            ungetc(pushed, file);
        funlockfile(file);
    }
    int get()
    {
        if (pushed >= 0) {
            int c = pushed;
            pushed = -1;
            return c;
        }
        return getc_unlocked(file);
    }
    // There is one slot, so a second push-back without a get between would overwrite the first.
    // The parser always reads in between.
    void pushBack(int c) { pushed = c; }
};
}  // namespace

LISP_Object* LISP_ReadFile(FILE* file)
{
    if (!file)
        return nullptr;
    FileSource reader(file);
    return readWith(reader);
}

// The reader is local, so only the first expression is read and the rest of the text is ignored.
LISP_Object* LISP_ReadText(const char* text)
{
    if (!text)
        return nullptr;
    LISP_ReaderChar reader(text);
    return readWith(reader);
}
