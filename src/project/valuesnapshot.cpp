// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of a LISP value, kept to compare the value with later.
#include "project/valuesnapshot.h"

#include <cstring>

#include "lisp/lisp.h"

namespace {

// Values larger than this are compared by their text (a structure sharing its parts many times
// over walks far longer than its size).
constexpr size_t kMaxCells = size_t(1) << 20;

}  // namespace

TValueSnapshot::~TValueSnapshot() { LISP_Release(value_); }

void TValueSnapshot::Take(LISP_Object* value) {
  LISP_Release(value_);
  value_ = LISP_AddRef(value);
  stores_ = LISP_StoreCount();
  cells_.clear();
  texts_.clear();
  text_.clear();
  null_ = !value;
  printed_ = false;
  if (!value) return;
  if (!Walk(value, &cells_, &texts_, nullptr)) {
    cells_.clear();
    printed_ = true;
    texts_.clear();
    text_ = LISP_ToString(value);
  }
}

bool TValueSnapshot::Matches(LISP_Object* value) const {
  if (!value || null_) return !value && null_;
  if (value == value_ && stores_ == LISP_StoreCount()) return true;
  const bool same = printed_ ? LISP_ToString(value) == text_ : Walk(value, nullptr, nullptr, &cells_);
  if (same && value == value_) stores_ = LISP_StoreCount();
  return same;
}

// Walks the value depth first, either recording its cells in `out` (their texts in `texts`) or
// comparing them with `expected`. False when a pair of a cycle or too many cells are met, or at
// the first cell that differs from `expected`.
bool TValueSnapshot::Walk(LISP_Object* value, std::vector<Cell>* out, std::string* texts,
                          const std::vector<Cell>* expected) const {
  size_t n = 0;
  stack_.clear();
  stack_.push_back(value);
  while (!stack_.empty()) {
    LISP_Object* x = stack_.back();
    stack_.pop_back();
    if (n == kMaxCells || (expected && n == expected->size())) return false;
    if (x->type == LISP_CONS && (x->flags & LISP_FLAG_CYCLIC)) return false;
    Cell cell{uint8_t(x->type), 0};
    const char* text = nullptr;
    switch (x->type) {
      case LISP_CONS:
        stack_.push_back(x->link.cdr);
        stack_.push_back(x->data.car);
        break;
      case LISP_NUMBER: cell.atom = x->data.number; break;
      case LISP_SPECIAL: cell.atom = x->data.code; break;
      case LISP_BUILTIN:  // the same function with another context is another built-in
        cell.atom = int64_t(reinterpret_cast<intptr_t>(x->data.ptr));
        cell.length = reinterpret_cast<uintptr_t>(x->link.context);
        break;
      case LISP_STRING:
      case LISP_SYMBOL:
        text = x->data.text;
        cell.length = std::strlen(text);
        break;
    }
    if (out) {
      if (text) {
        cell.atom = int64_t(texts->size());
        texts->append(text, cell.length);
      }
      out->push_back(cell);
    } else {
      const Cell& e = (*expected)[n];
      if (e.type != cell.type || e.length != cell.length) return false;
      if (text ? std::memcmp(texts_.data() + e.atom, text, cell.length) != 0 : e.atom != cell.atom) return false;
    }
    ++n;
  }
  return !expected || n == expected->size();
}
