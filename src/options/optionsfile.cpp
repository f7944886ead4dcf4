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
    "# (SEZNAM-NASTAVENÍ ZVÝRAZŇOVAT-PODLE-PŘÍPONY ZVÝRAZNIT-ZÁVORKY): seznam je týž jako u app-get-options.\n";

// Owns a script value for the length of a scope.
struct Owned {
  LISP_Object* value;
  ~Owned() { LISP_Release(value); }
};

}  // namespace

TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path) {
  QFile f(path);
  if (!f.exists()) return TOptionsFileResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) return TOptionsFileResult::Damaged;
  const QByteArray text = f.readAll();
  Owned read{LISP_ReadText(text.constData())};
  if (!read.value || read.value->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* list = read.value->data.car;
  // The switches after the list; files written before brace matching have only the first.
  LISP_Object* switches[2] = {LISP_T, LISP_T};
  LISP_Object* rest = read.value->link.cdr;
  for (int i = 0; i < 2 && rest->type == LISP_CONS; ++i, rest = rest->link.cdr) switches[i] = rest->data.car;
  if (rest != LISP_NIL || read.value->link.cdr == LISP_NIL) return TOptionsFileResult::Damaged;
  for (LISP_Object* s : switches)
    if (s != LISP_T && s != LISP_NIL) return TOptionsFileResult::Damaged;
  try {
    TOptions loaded;
    if (!loaded.SetList(list)) return TOptionsFileResult::Damaged;
    loaded.HighlightByExtension = switches[0] == LISP_T;
    loaded.MatchBraces = switches[1] == LISP_T;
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
  text += "(" + written + (options.HighlightByExtension ? " t" : " nil") + (options.MatchBraces ? " t)\n" : " nil)\n");
  return base::SaveText(QFile::encodeName(path).toStdString(), text, error, sysError);
}
