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
    "# (SEZNAM-NASTAVENÍ ZVÝRAZŇOVAT-PODLE-PŘÍPONY JAZYKOVÉ-SERVERY): seznam je týž jako u app-get-options,\n"
    "# jazykové servery (LIMIT-BAJTŮ ČASOVÝ-LIMIT-MS (JMÉNO PŘÍKAZ (ARGUMENT ...) (JAZYK ...) ZAPNUTO) ...).\n";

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
  LISP_Object* rest = read.value->link.cdr;
  if (rest->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* servers = rest->link.cdr;  // absent in files of earlier versions
  if (servers != LISP_NIL && (servers->type != LISP_CONS || servers->link.cdr != LISP_NIL))
    return TOptionsFileResult::Damaged;
  LISP_Object* byExtension = rest->data.car;
  if (byExtension != LISP_T && byExtension != LISP_NIL) return TOptionsFileResult::Damaged;
  try {
    TOptions loaded;
    if (!loaded.SetList(list)) return TOptionsFileResult::Damaged;
    loaded.HighlightByExtension = byExtension == LISP_T;
    if (servers != LISP_NIL && !loaded.LanguageServers.SetList(servers->data.car)) return TOptionsFileResult::Damaged;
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
  text += "(" + written + (options.HighlightByExtension ? " t" : " nil");
  // The servers only when they are not the defaults, so that a file keeps up with new defaults.
  if (!(options.LanguageServers == TLanguageServers())) {
    Owned servers{options.LanguageServers.GetList()};
    if (!servers.value) return false;
    text += " " + LISP_ToString(servers.value);
  }
  text += ")\n";
  return base::SaveText(QFile::encodeName(path).toStdString(), text, error, sysError);
}
