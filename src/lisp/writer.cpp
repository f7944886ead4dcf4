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

inline bool text(LISP_Writer* w, const char* s) { return w->putText(s, strlen(s)); }

bool writeNumber(LISP_Writer* w, int32_t value)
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
    return w->putText(p, size_t(buf + sizeof buf - p));
}

bool writeString(LISP_Writer* w, const char* s)
{
    if (!w->put('"'))
        return false;
    const char* run = s;
    for (;; s++) {
        const char* escape;
        switch (*s) {
        case 0: escape = nullptr; break;
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        default: continue;
        }
        if (s > run && !w->putText(run, size_t(s - run)))
            return false;
        if (!escape)
            break;
        if (!w->putText(escape, 2))
            return false;
        run = s + 1;
    }
    return w->put('"');
}

bool writeAtom(LISP_Object* o, LISP_Writer* w)
{
    switch (o->type) {
    case LISP_SYMBOL: return text(w, o->data.text);
    case LISP_NUMBER: return writeNumber(w, o->data.number);
    case LISP_STRING: return writeString(w, o->data.text);
    case LISP_SPECIAL: return text(w, o->link.name);
    case LISP_BUILTIN: return text(w, "{function call}");
    default: return false;
    }
}

// Pairs whose printing is under way carry LISP_FLAG_PATH, so a structure that leads back to one
// of them prints a mark instead of repeating forever. Each list start is one such pair.
bool writeCompact(LISP_Object* o, LISP_Writer* w);

bool writeProper(LISP_Object* p, LISP_Writer* w)
{
    if (!w->put('('))
        return false;
    p->flags |= LISP_FLAG_PATH;
    bool ok = true;
    for (LISP_Object* q = p; ok && q != LISP_NIL; q = q->link.cdr) {
        if (q != p)
            ok = w->put(' ');
        ok = ok && writeCompact(q->data.car, w);
    }
    p->flags &= ~LISP_FLAG_PATH;
    return ok && w->put(')');
}

// A chain that is not a proper list prints as nested dotted pairs; every suffix of such a
// chain is improper too, so the chain is walked once instead of measured at each pair.
bool writeDotted(LISP_Object* p, LISP_Writer* w)
{
    int pairs = 0;
    bool ok = true;
    LISP_Object* q = p;
    while (ok && q->type == LISP_CONS && !(q->flags & LISP_FLAG_PATH)) {
        q->flags |= LISP_FLAG_PATH;
        pairs++;
        ok = w->put('(') && writeCompact(q->data.car, w) && w->put('.');
        q = q->link.cdr;
    }
    if (ok)
        ok = q->type == LISP_CONS ? text(w, cycleMark) : writeAtom(q, w);
    LISP_Object* r = p;
    for (int i = 0; i < pairs; i++, r = r->link.cdr)
        r->flags &= ~LISP_FLAG_PATH;
    for (int i = 0; ok && i < pairs; i++)
        ok = w->put(')');
    return ok;
}

bool writeCompact(LISP_Object* o, LISP_Writer* w)
{
    if (o->type != LISP_CONS)
        return writeAtom(o, w);
    if ((o->flags & LISP_FLAG_PATH))
        return text(w, cycleMark);
    if (stackExhausted()) {
        LISP_Error("Struktura je prilis hluboko vnorena!");
        return false;
    }
    return LISP_ListLength(o) >= 0 ? writeProper(o, w) : writeDotted(o, w);
}

bool indent(LISP_Writer* w, int depth)
{
    for (int i = 0; i < depth; i++)
        if (!w->put(' '))
            return false;
    return true;
}

bool writePretty(LISP_Object* o, LISP_Writer* w, int depth)
{
    if (!indent(w, depth))
        return false;
    if (o->type != LISP_CONS || (o->flags & LISP_FLAG_PATH) || LISP_ListLength(o) < 0)
        return writeCompact(o, w) && w->put('\n');
    if (stackExhausted()) {
        LISP_Error("Struktura je prilis hluboko vnorena!");
        return false;
    }
    if (!w->putText("(\n", 2))
        return false;
    o->flags |= LISP_FLAG_PATH;
    bool ok = true;
    for (LISP_Object* q = o; ok && q != LISP_NIL; q = q->link.cdr)
        ok = writePretty(q->data.car, w, depth + 1);
    o->flags &= ~LISP_FLAG_PATH;
    return ok && indent(w, depth) && w->putText(")\n", 2);
}

}  // namespace

bool LISP_Write(LISP_Object* obj, LISP_Writer* writer)
{
    if (!obj || !writer)
        return false;
    StackScope scope;
    return writeCompact(obj, writer);
}

bool LISP_WritePretty(LISP_Object* obj, LISP_Writer* writer)
{
    if (!obj || !writer)
        return false;
    StackScope scope;
    return writePretty(obj, writer, 0);
}

std::string LISP_ToString(LISP_Object* obj)
{
    std::string s;
    LISP_WriterAS w(&s);
    LISP_Write(obj, &w);
    return s;
}
