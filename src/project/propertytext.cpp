// SPDX-License-Identifier: GPL-3.0-or-later
// Typed property values: read as one expression, or kept as the text typed.
#include "project/propertytext.h"

#include "lisp/lisp.h"

namespace {

bool Blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Nothing but blanks and '#' comments from here to the end.
bool OnlyBlanksLeft(LISP_ReaderChar& in) {
  for (int c = in.get(); c != -1; c = in.get()) {
    if (c == '#')
      while (c != '\n' && c != -1) c = in.get();
    else if (!Blank(c))
      return false;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && Blank((unsigned char)text[begin])) ++begin;
  while (end > begin && Blank((unsigned char)text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The reader reports why a text does not read; here that only means the text is kept as typed.
class QuietErrors {
 public:
  QuietErrors() : saved(LISP_ErrorSink) { LISP_ErrorSink = nullptr; }
  ~QuietErrors() { LISP_ErrorSink = saved; }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  LISP_Sink saved;
};

}  // namespace

TPropertyText PropertyValueFromText(const std::string& text) {
  // A line break after the text ends an atom typed last: the reader wants a delimiter after it.
  const std::string input = text + "\n";
  {
    QuietErrors quiet;
    LISP_ReaderChar in(input.c_str());
    if (LISP_Object* value = LISP_Read(&in)) {
      if (OnlyBlanksLeft(in)) return {value, true};
      LISP_Release(value);
    }
  }
  const std::string typed = Trimmed(text);
  return {LISP_MakeStringN(typed.data(), typed.size()), false};
}
