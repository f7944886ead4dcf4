// SPDX-License-Identifier: GPL-3.0-or-later
// lspvalues.h — the server's JSON as script values and back.
#pragma once

#include <QJsonValue>

struct LISP_Object;

// An object is a list of (("key" value) ...), an array a list, true t, false and null nil;
// a number that is a whole number within 32 bits is a number, any other its text. A new value,
// owned by the caller; null when memory ran out.
LISP_Object* LspToLisp(const QJsonValue& value);

// The other way: nil is null, t true, the symbol false false; a non-empty list whose every
// element is a two-element list starting with a string is an object, any other list an array;
// a symbol is its name as a string.
QJsonValue LspFromLisp(LISP_Object* value);
