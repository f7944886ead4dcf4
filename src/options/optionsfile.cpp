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

// The settings after the first two, each (key value ...): the save-time switches and the
// indentation by language, ("language" tabs width). False when a known key is malformed;
// unknown keys are left to the version that wrote them.
bool ReadFileOptions(LISP_Object* rest, TFileOptions& files) {
  for (; rest != LISP_NIL; rest = rest->link.cdr) {
    if (rest->type != LISP_CONS) return false;
    LISP_Object* entry = rest->data.car;
    if (entry->type != LISP_CONS || entry->data.car->type != LISP_SYMBOL) return false;
    const QByteArray key = entry->data.car->data.text;
    LISP_Object* values = entry->link.cdr;
    auto single = [&](bool& flag) {
      if (values->type != LISP_CONS || values->link.cdr != LISP_NIL) return false;
      flag = values->data.car != LISP_NIL;
      return true;
    };
    if (key == "trim-trailing-spaces") {
      if (!single(files.TrimTrailingSpaces)) return false;
    } else if (key == "final-newline") {
      if (!single(files.AddFinalNewline)) return false;
    } else if (key == "indent") {
      for (; values != LISP_NIL; values = values->link.cdr) {
        if (values->type != LISP_CONS) return false;
        LISP_Object* l = values->data.car;  // ("language" tabs width)
        if (l->type != LISP_CONS || l->data.car->type != LISP_STRING) return false;
        LISP_Object* tabs = l->link.cdr;
        if (tabs->type != LISP_CONS) return false;
        LISP_Object* width = tabs->link.cdr;
        if (width->type != LISP_CONS || width->data.car->type != LISP_NUMBER || width->link.cdr != LISP_NIL ||
            width->data.car->data.number <= 0 || width->data.car->data.number > 16)
          return false;
        files.LanguageIndent[QString::fromUtf8(l->data.car->data.text)] = {tabs->data.car != LISP_NIL,
                                                                           int(width->data.car->data.number)};
      }
    }
  }
  return true;
}

std::string WriteFileOptions(const TFileOptions& files) {
  std::string text = std::string(" (trim-trailing-spaces ") + (files.TrimTrailingSpaces ? "t" : "nil") + ")";
  text += std::string(" (final-newline ") + (files.AddFinalNewline ? "t" : "nil") + ")";
  text += " (indent";
  for (const auto& [language, indent] : files.LanguageIndent) {
    Owned name{LISP_MakeString(language.toUtf8().constData())};
    text += " (" + LISP_ToString(name.value) + (indent.Tabs ? " t " : " nil ") + std::to_string(indent.Width) + ")";
  }
  return text + ")";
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
    if (!ReadFileOptions(rest->link.cdr, loaded.Files)) return TOptionsFileResult::Damaged;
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
  text += "(" + written + (options.HighlightByExtension ? " t" : " nil") + WriteFileOptions(options.Files) + ")\n";
  return base::SaveText(QFile::encodeName(path).toStdString(), text, error, sysError);
}
