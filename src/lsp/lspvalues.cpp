// SPDX-License-Identifier: GPL-3.0-or-later
// lspvalues.cpp — JSON values to script values and back.
#include "lspvalues.h"

#include "lisp/lisp.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Measures the text after conversion to UTF-8, because LISP_MakeStringN takes a count of bytes:
// "é" is one QChar but two bytes.
LISP_Object* String(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\0', "");  // a script string ends at a NUL
    return LISP_MakeStringN(bytes.constData(), size_t(bytes.size()));
}

// Builds a list from the end, taking over each element.
LISP_Object* Prepend(LISP_Object* element, LISP_Object* list)
{
    // A null on either side means that memory ran out earlier. The surviving half is released
    // here, so callers can nest calls and check only the final result.
    if (!element || !list) {
        LISP_Release(element);
        LISP_Release(list);
        return nullptr;
    }
    return LISP_ConsTake(element, list);
}

// The shape alone decides: (("a" 1)) counts as an object even if it began as the array [["a",1]].
// The empty list does not count.
bool IsObject(LISP_Object* list)
{
    if (list == LISP_NIL || list->type != LISP_CONS)
        return false;
    for (LISP_Object* p = list; p != LISP_NIL; p = p->link.cdr) {
        // A dotted end makes the whole list an array.
        if (p->type != LISP_CONS)
            return false;
        LISP_Object* entry = p->data.car;
        // The length test must come first, since it ensures that the entry has a car to read.
        if (LISP_ListLength(entry) != 2 || entry->data.car->type != LISP_STRING)
            return false;
    }
    return true;
}

}  // namespace

LISP_Object* LspToLisp(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? LISP_T : LISP_NIL;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // The range is checked before the cast, because converting a double outside int32_t is
        // undefined.
        if (std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
            return LISP_MakeNumber(int32_t(d));
        // 3000000000 becomes "3000000000"; 0.1 becomes "0.10000000000000001", as 17 digits are
        // enough to read the same double back.
        const QString text = std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15 ? QString::number(qint64(d))
                                                                                       : QString::number(d, 'g', 17);
        return String(text);
    }
    case QJsonValue::String: return String(value.toString());
    case QJsonValue::Array: {
        const QJsonArray a = value.toArray();
        LISP_Object* list = LISP_NIL;
        // Runs backwards because Prepend adds at the front. LISP_NIL is a real object, so only a
        // failed allocation ends the loop early.
        for (qsizetype i = a.size() - 1; i >= 0 && list; --i)
            list = Prepend(LspToLisp(a.at(i)), list);
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject o = value.toObject();
        LISP_Object* list = LISP_NIL;
        const QStringList keys = o.keys();
        for (qsizetype i = keys.size() - 1; i >= 0 && list; --i) {
            // The value goes in first, then the key before it, giving ("key" value).
            LISP_Object* entry = Prepend(LspToLisp(o.value(keys[i])), LISP_NIL);
            list = Prepend(Prepend(String(keys[i]), entry), list);
        }
        return list;
    }
    default: return LISP_NIL;
    }
}

QJsonValue LspFromLisp(LISP_Object* value)
{
    // False, null and an empty array all arrive here as nil and go back as null; a script that
    // means false passes the symbol.
    if (!value || value == LISP_NIL)
        return QJsonValue::Null;
    if (value == LISP_T)
        return true;
    switch (value->type) {
    case LISP_NUMBER: return value->data.number;
    case LISP_STRING: return QString::fromUtf8(value->data.text);
    case LISP_SYMBOL:
        if (qstrcmp(value->data.text, "false") == 0)
            return false;
        return QString::fromUtf8(value->data.text);
    case LISP_CONS: {
        if (IsObject(value)) {
            QJsonObject o;
            for (LISP_Object* p = value; p != LISP_NIL; p = p->link.cdr) {
                LISP_Object* entry = p->data.car;
                // With a repeated key the last entry wins: (("a" 1) ("a" 2)) gives {"a":2}.
                o.insert(QString::fromUtf8(entry->data.car->data.text), LspFromLisp(entry->link.cdr->data.car));
            }
            return o;
        }
        QJsonArray a;
        LISP_Object* p = value;
        // Stops at the first link that is not a cons, so (1 2 . 3) leaves p at 3, which is
        // appended below to give [1,2,3].
        for (; p->type == LISP_CONS; p = p->link.cdr)
            a.append(LspFromLisp(p->data.car));
        if (p != LISP_NIL)
            a.append(LspFromLisp(p));  // a dotted end is one more element
        return a;
    }
    case LISP_SPECIAL: return QString::fromUtf8(value->link.name);
    default: return QJsonValue::Null;  // a function has no JSON form
    }
}
