// SPDX-License-Identifier: GPL-3.0-or-later
// optionsfile.cpp — the options and the main window's place written as an S-expression and read back
// with the reader.
#include "options/optionsfile.h"

#include "base/savefile.h"
#include "lisp/lisp.h"
#include "options/options.h"

#include <QFile>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char Header[] =
    "# Nastavení editoru Wox, zapsané tlačítkem OK dialogu Nastavení, a poloha hlavního okna při ukončení.\n"
    "# (SEZNAM-NASTAVENÍ ZVÝRAZŇOVAT-PODLE-PŘÍPONY (okno X Y ŠÍŘKA VÝŠKA MAXIMALIZOVANÉ)): seznam je týž jako\n"
    "# u app-get-options, nil dokud nastavení nikdo neuložil.\n";

// Owns a script value for the length of a scope.
struct Owned {
  LISP_Object* value = nullptr;
  ~Owned() { LISP_Release(value); }
};

// The file as it stands: the value read (owned), its first two elements and the window's place.
struct FileParts {
  Owned read;
  LISP_Object* list = nullptr;
  LISP_Object* byExtension = nullptr;
  TWindowPlace place;
};

bool IsPart(LISP_Object* part, const char* name) {
  return part->type == LISP_CONS && part->data.car->type == LISP_SYMBOL &&
         std::strcmp(part->data.car->data.text, name) == 0;
}

// (okno X Y WIDTH HEIGHT MAXIMISED) after its name; another shape gives no place.
TWindowPlace PlaceOf(LISP_Object* part) {
  int numbers[4];
  LISP_Object* p = part->link.cdr;
  for (int& n : numbers) {
    if (p->type != LISP_CONS || p->data.car->type != LISP_NUMBER) return {};
    n = p->data.car->data.number;
    p = p->link.cdr;
  }
  if (p->type != LISP_CONS || (p->data.car != LISP_T && p->data.car != LISP_NIL) || p->link.cdr != LISP_NIL) return {};
  return {numbers[0], numbers[1], numbers[2], numbers[3], p->data.car == LISP_T};
}

// Reads the file's shape: Missing when there is no file, Damaged when it does not read as one.
// Quietly, the reader's messages unsaid, when the file is read again only to keep what it holds:
// the start has told the user about a damaged file already.
TOptionsFileResult ReadParts(const QString& path, FileParts& parts, bool quietly = false) {
  QFile f(path);
  if (!f.exists()) return TOptionsFileResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) return TOptionsFileResult::Damaged;
  const QByteArray text = f.readAll();
  const LISP_Sink errors = LISP_ErrorSink;
  if (quietly) LISP_ErrorSink = nullptr;
  parts.read.value = LISP_ReadText(text.constData());
  LISP_ErrorSink = errors;
  LISP_Object* read = parts.read.value;
  if (!read || read->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* rest = read->link.cdr;
  if (rest->type != LISP_CONS) return TOptionsFileResult::Damaged;
  parts.list = read->data.car;
  parts.byExtension = rest->data.car;
  if (parts.byExtension != LISP_T && parts.byExtension != LISP_NIL) return TOptionsFileResult::Damaged;
  for (LISP_Object* p = rest->link.cdr; p->type == LISP_CONS; p = p->link.cdr)
    if (IsPart(p->data.car, "okno")) parts.place = PlaceOf(p->data.car);
  return TOptionsFileResult::Loaded;
}

// The whole file: the options' two elements as text, then the window's place when there is one.
std::string FileText(const std::string& options, const TWindowPlace& place) {
  std::string text = Header;
  text += "(" + options;
  if (place.Valid())
    text += " (okno " + std::to_string(place.x) + " " + std::to_string(place.y) + " " + std::to_string(place.width) +
            " " + std::to_string(place.height) + (place.maximized ? " t)" : " nil)");
  return text + ")\n";
}

}  // namespace

TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path, TWindowPlace* place) {
  FileParts parts;
  const TOptionsFileResult shape = ReadParts(path, parts);
  if (shape != TOptionsFileResult::Loaded) return shape;
  if (place) *place = parts.place;
  if (parts.list == LISP_NIL) return TOptionsFileResult::Missing;  // only the window's place so far
  try {
    TOptions loaded;
    if (!loaded.SetList(parts.list)) return TOptionsFileResult::Damaged;
    loaded.HighlightByExtension = parts.byExtension == LISP_T;
    options.Assign(loaded);
  } catch (const std::exception&) {  // a font that is no longer installed
    return TOptionsFileResult::Damaged;
  }
  return TOptionsFileResult::Loaded;
}

bool SaveOptionsFile(const TOptions& options, const QString& path, base::SaveError* error, int* sysError) {
  Owned list{options.GetList()};
  if (!list.value) return false;
  FileParts old;
  ReadParts(path, old, true);  // a damaged file keeps no place
  const std::string written = LISP_ToString(list.value) + (options.HighlightByExtension ? " t" : " nil");
  return base::SaveText(QFile::encodeName(path).toStdString(), FileText(written, old.place), error, sysError);
}

bool SaveWindowPlace(const TWindowPlace& place, const QString& path, base::SaveError* error, int* sysError) {
  FileParts old;
  std::string options = "nil nil";
  switch (ReadParts(path, old, true)) {
    case TOptionsFileResult::Damaged:
      return false;
    case TOptionsFileResult::Loaded:
      options = LISP_ToString(old.list) + " " + LISP_ToString(old.byExtension);
      break;
    case TOptionsFileResult::Missing:
      break;
  }
  return base::SaveText(QFile::encodeName(path).toStdString(), FileText(options, place), error, sysError);
}
