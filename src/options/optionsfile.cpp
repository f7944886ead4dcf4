// SPDX-License-Identifier: GPL-3.0-or-later
// optionsfile.cpp — the options written as an S-expression and read back with the reader.
#include "options/optionsfile.h"

#include "base/savefile.h"
#include "lisp/lisp.h"
#include "options/options.h"

#include <QFile>
#include <exception>

namespace {

const char Header[] =
    "# Nastavení editoru Wox, zapsané tlačítkem OK dialogu Nastavení.\n"
    "# (SEZNAM-NASTAVENÍ ZVÝRAZŇOVAT-PODLE-PŘÍPONY (KLÍČ HODNOTA ...) ...): seznam je týž jako u app-get-options.\n";

// Owns a script value for the length of a scope.
struct Owned {
  LISP_Object* value;
  ~Owned() { LISP_Release(value); }
};

// The value of a part (KEY VALUE) that holds one t or nil; false for any other shape.
bool ReadSwitch(LISP_Object* values, bool& flag) {
  if (values->type != LISP_CONS || values->link.cdr != LISP_NIL) return false;
  if (values->data.car != LISP_T && values->data.car != LISP_NIL) return false;
  flag = values->data.car == LISP_T;
  return true;
}

// The value of a part (KEY VALUE) that holds one column: a number from 0 to 1000.
bool ReadColumn(LISP_Object* values, int& column) {
  if (values->type != LISP_CONS || values->link.cdr != LISP_NIL) return false;
  const LISP_Object* value = values->data.car;
  if (value->type != LISP_NUMBER || value->data.number < 0 || value->data.number > 1000) return false;
  column = int(value->data.number);
  return true;
}

// The parts after the first two, each (KEY VALUE ...) named by a symbol. A known key of another
// shape damages the file; an unknown key is left to the version that wrote it, so that a file
// goes back and forth between versions.
bool ReadParts(LISP_Object* rest, TOptions& loaded) {
  for (; rest != LISP_NIL; rest = rest->link.cdr) {
    if (rest->type != LISP_CONS) return false;
    LISP_Object* part = rest->data.car;
    if (part->type != LISP_CONS || part->data.car->type != LISP_SYMBOL) return false;
    const QByteArray key = part->data.car->data.text;
    LISP_Object* values = part->link.cdr;
    if (key == "match-braces" && !ReadSwitch(values, loaded.MatchBraces)) return false;
    if (key == "folding" && !ReadSwitch(values, loaded.Folding)) return false;
    if (key == "show-whitespace" && !ReadSwitch(values, loaded.ShowWhitespace)) return false;
    if (key == "show-line-ends" && !ReadSwitch(values, loaded.ShowLineEnds)) return false;
    if (key == "indent-guides" && !ReadSwitch(values, loaded.IndentGuides)) return false;
    if (key == "word-wrap" && !ReadSwitch(values, loaded.WordWrap)) return false;
    if (key == "long-line-column" && !ReadColumn(values, loaded.LongLineColumn)) return false;
  }
  return true;
}

std::string WriteParts(const TOptions& options) {
  auto part = [](const char* key, bool on) { return std::string(" (") + key + (on ? " t)" : " nil)"); };
  std::string text = part("match-braces", options.MatchBraces);
  text += part("folding", options.Folding) + part("show-whitespace", options.ShowWhitespace) +
          part("show-line-ends", options.ShowLineEnds) + part("indent-guides", options.IndentGuides) +
          part("word-wrap", options.WordWrap);
  text += " (long-line-column " + std::to_string(options.LongLineColumn) + ")";
  return text;
}

}  // namespace

TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path) {
  QFile f(path);
  if (!f.exists()) return TOptionsFileResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) return TOptionsFileResult::Damaged;
  const QByteArray text = f.readAll();
  Owned read{LISP_ReadText(text.constData())};
  if (!read.value || read.value->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* list = read.value->data.car;
  LISP_Object* rest = read.value->link.cdr;
  if (rest->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* byExtension = rest->data.car;
  if (byExtension != LISP_T && byExtension != LISP_NIL) return TOptionsFileResult::Damaged;
  try {
    TOptions loaded;
    if (!loaded.SetList(list)) return TOptionsFileResult::Damaged;
    loaded.HighlightByExtension = byExtension == LISP_T;
    if (!ReadParts(rest->link.cdr, loaded)) return TOptionsFileResult::Damaged;
    options.Assign(loaded);
  } catch (const std::exception&) {  // a font that is no longer installed
    return TOptionsFileResult::Damaged;
  }
  return TOptionsFileResult::Loaded;
}

bool SaveOptionsFile(const TOptions& options, const QString& path, base::SaveError* error, int* sysError) {
  Owned list{options.GetList()};
  if (!list.value) return false;
  const std::string written = LISP_ToString(list.value);
  std::string text = Header;
  text += "(" + written + (options.HighlightByExtension ? " t" : " nil") + WriteParts(options) + ")\n";
  return base::SaveText(QFile::encodeName(path).toStdString(), text, error, sysError);
}
