// SPDX-License-Identifier: GPL-3.0-or-later
// What a property value typed as text stores: the value it reads as, or the text itself.
#pragma once

#include <string>

struct LISP_Object;

struct TPropertyText {
  LISP_Object* value = nullptr;  // owned; null only when memory ran out
  bool read = false;             // the text read as an expression (else value is the text as a string)
};

// A text that holds exactly one expression, with nothing after it but blanks and comments, stores
// the value it reads as; any other text (a name with a space, "Jan Novák", several expressions, an
// unclosed list, nothing at all) stores the text itself, without its surrounding blanks, as a
// string. Reading it reports nothing on the error channel: a text that does not read is no error.
TPropertyText PropertyValueFromText(const std::string& text);
