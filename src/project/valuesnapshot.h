// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the shape of a LISP value, to tell cheaply whether the value has changed in place
// since the copy was taken (a script holding the value can change it with setcar and setcdr).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LISP_Object;

class TValueSnapshot {
public:
  TValueSnapshot() = default;
  TValueSnapshot(const TValueSnapshot&) = delete;
  TValueSnapshot& operator=(const TValueSnapshot&) = delete;
  ~TValueSnapshot();

  // Remembers the value as it is now (null: no value).
  void Take(LISP_Object* value);
  // True when the value has the same pairs and atoms as when the snapshot was taken. The same
  // value with no store into any pair since then matches at once; otherwise the value is walked,
  // without printing or allocating, up to the first difference.
  bool Matches(LISP_Object* value) const;

private:
  // One record of the value in the order a depth-first walk meets it: pairs, then their car and
  // cdr. Texts of strings and symbols are kept in texts_.
  struct Cell {
    uint8_t type;
    int64_t atom;        // number, special code or built-in; offset into texts_ for texts
    size_t length = 0;   // length of a text; a built-in's context
  };
  bool Walk(LISP_Object* value, std::vector<Cell>* out, std::string* texts, const std::vector<Cell>* expected) const;

  bool null_ = true;
  LISP_Object* value_ = nullptr;   // a reference kept, so that no other value takes its address
  mutable uint64_t stores_ = 0;    // LISP_StoreCount when the value last matched
  std::vector<Cell> cells_;
  std::string texts_;
  // A value with a cycle in it is compared by its printed text, which marks where the cycle closes.
  bool printed_ = false;
  std::string text_;
  mutable std::vector<LISP_Object*> stack_;
};
