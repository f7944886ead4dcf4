// SPDX-License-Identifier: GPL-3.0-or-later
// writer.cpp - LISP records to S-expression text, compact or indented, through a character sink.
#include "lisp/internal.h"

#include <cstring>
#include <stdexcept>

using namespace lisp;

// ---------------------------------------------------------------- sinks

bool LISP_Writer::putText(const char* text, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (!put(text[i]))
            return false;
    return true;
}

LISP_WriterFile::LISP_WriterFile(FILE* file) : file(file)
{
    if (!file)
        throw std::invalid_argument("LISP_WriterFile: no file");
}

bool LISP_WriterFile::put(char c) { return putc((unsigned char)c, file) == (unsigned char)c; }

bool LISP_WriterFile::putText(const char* text, size_t n) { return fwrite(text, 1, n, file) == n; }

LISP_WriterChar::LISP_WriterChar(char* buffer, int capacity) : next(buffer), remaining(capacity)
{
    if (!buffer)
        throw std::invalid_argument("LISP_WriterChar: no buffer");
}

bool LISP_WriterChar::put(char c)
{
    if (remaining <= 0)
        return false;
    *next++ = c;
    remaining--;
    return true;
}

LISP_WriterAS::LISP_WriterAS(std::string* target) : target(target)
{
    if (!target)
        throw std::invalid_argument("LISP_WriterAS: no string");
}

bool LISP_WriterAS::put(char c)
{
    target->push_back(c);
    return true;
}

bool LISP_WriterAS::putText(const char* text, size_t n)
{
    target->append(text, n);
    return true;
}

// ---------------------------------------------------------------- printing

namespace {

// What a structure that refers back into itself prints where the repetition starts.
const char cycleMark[] = "...";

// Collects characters and hands them to the sink in blocks; a sink that refuses a character
// stops the output there, exactly as when every character was put on its own.
struct Out {
    LISP_Writer* w;
    bool ok = true;
    size_t n = 0;
    char buf[512];

    explicit Out(LISP_Writer* w) : w(w) {}
    bool flush()
    {
        // A stop requested while a long list is printed ends the printing as a failed write.
        if (ok && LISP_CheckInterruptNow())
            ok = false;
        if (ok && n)
            ok = w->putText(buf, n);
        n = 0;
        return ok;
    }
    bool put(char c)
    {
        if (n == sizeof buf && !flush())
            return false;
        buf[n++] = c;
        return true;
    }
    bool put(const char* s, size_t len)
    {
        if (len > sizeof buf - n) {
            if (!flush())
                return false;
            if (len > sizeof buf)
                return ok = w->putText(s, len);
        }
        memcpy(buf + n, s, len);
        n += len;
        return true;
    }
    bool put(const char* s) { return put(s, strlen(s)); }
};

bool writeNumber(Out& o, int32_t value)
{
    char buf[12];
    char* p = buf + sizeof buf;
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return o.put(p, size_t(buf + sizeof buf - p));
}

// Bytes a string prints with a backslash: NUL marks the end of the text.
struct EscapeTable {
    char of[256] = {};
    EscapeTable()
    {
        of[0] = 1;
        of[int('\t')] = 't';
        of[int('\n')] = 'n';
        of[int('\r')] = 'r';
        of[int('"')] = '"';
        of[int('\\')] = '\\';
    }
};
const EscapeTable escapes;

bool writeString(Out& o, const char* s)
{
    if (!o.put('"'))
        return false;
    for (;;) {
        const char* run = s;
        while (!escapes.of[(unsigned char)*s])
            s++;
        if (s > run && !o.put(run, size_t(s - run)))
            return false;
        if (!*s)
            break;
        char pair[2] = {'\\', escapes.of[(unsigned char)*s++]};
        if (!o.put(pair, 2))
            return false;
    }
    return o.put('"');
}

bool writeAtom(LISP_Object* x, Out& o)
{
    switch (x->type) {
    case LISP_SYMBOL: return o.put(x->data.text, atomOf(x->data.text)->length);
    case LISP_NUMBER: return writeNumber(o, x->data.number);
    case LISP_STRING: return writeString(o, x->data.text);
    case LISP_SPECIAL: return o.put(x->link.name);
    case LISP_BUILTIN: return o.put("{function call}");
    default: return false;
    }
}

// Pairs whose printing is under way carry LISP_FLAG_PATH, so a structure that leads back to one
// of them prints a mark instead of repeating forever. Each list start is one such pair.
bool writeCompact(LISP_Object* x, Out& o);

bool writeProper(LISP_Object* p, Out& o)
{
    if (!o.put('('))
        return false;
    p->flags |= LISP_FLAG_PATH;
    bool ok = true;
    for (LISP_Object* q = p; ok && q != LISP_NIL; q = q->link.cdr) {
        if (q != p)
            ok = o.put(' ');
        ok = ok && writeCompact(q->data.car, o);
    }
    p->flags &= ~LISP_FLAG_PATH;
    return ok && o.put(')');
}

// A chain that is not a proper list prints as nested dotted pairs; every suffix of such a
// chain is improper too, so the chain is walked once instead of measured at each pair.
bool writeDotted(LISP_Object* p, Out& o)
{
    int pairs = 0;
    bool ok = true;
    LISP_Object* q = p;
    while (ok && q->type == LISP_CONS && !(q->flags & LISP_FLAG_PATH)) {
        q->flags |= LISP_FLAG_PATH;
        pairs++;
        ok = o.put('(') && writeCompact(q->data.car, o) && o.put('.');
        q = q->link.cdr;
    }
    if (ok)
        ok = q->type == LISP_CONS ? o.put(cycleMark) : writeAtom(q, o);
    LISP_Object* r = p;
    for (int i = 0; i < pairs; i++, r = r->link.cdr)
        r->flags &= ~LISP_FLAG_PATH;
    for (int i = 0; ok && i < pairs; i++)
        ok = o.put(')');
    return ok;
}

bool tooDeep()
{
    if (!stackExhausted())
        return false;
    LISP_Error("Struktura je prilis hluboko vnorena!");
    return true;
}

bool writeCompact(LISP_Object* x, Out& o)
{
    if (x->type != LISP_CONS)
        return writeAtom(x, o);
    if ((x->flags & LISP_FLAG_PATH))
        return o.put(cycleMark);
    if (tooDeep())
        return false;
    return listLength(x) >= 0 ? writeProper(x, o) : writeDotted(x, o);
}

bool indent(Out& o, int depth)
{
    for (int i = 0; i < depth; i++)
        if (!o.put(' '))
            return false;
    return true;
}

bool writePretty(LISP_Object* x, Out& o, int depth)
{
    if (!indent(o, depth))
        return false;
    if (x->type != LISP_CONS || (x->flags & LISP_FLAG_PATH) || listLength(x) < 0)
        return writeCompact(x, o) && o.put('\n');
    if (tooDeep() || !o.put("(\n", 2))
        return false;
    x->flags |= LISP_FLAG_PATH;
    bool ok = true;
    for (LISP_Object* q = x; ok && q != LISP_NIL; q = q->link.cdr)
        ok = writePretty(q->data.car, o, depth + 1);
    x->flags &= ~LISP_FLAG_PATH;
    return ok && indent(o, depth) && o.put(")\n", 2);
}

}  // namespace

bool LISP_Write(LISP_Object* obj, LISP_Writer* writer)
{
    if (!obj || !writer)
        return false;
    StackScope scope;
    Out out(writer);
    bool ok = writeCompact(obj, out);
    return out.flush() && ok;
}

bool LISP_WritePretty(LISP_Object* obj, LISP_Writer* writer)
{
    if (!obj || !writer)
        return false;
    StackScope scope;
    Out out(writer);
    bool ok = writePretty(obj, out, 0);
    return out.flush() && ok;
}

std::string LISP_ToString(LISP_Object* obj)
{
    std::string s;
    LISP_WriterAS w(&s);
    LISP_Write(obj, &w);
    return s;
}
