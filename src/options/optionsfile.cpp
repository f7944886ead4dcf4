// SPDX-License-Identifier: GPL-3.0-or-later
// optionsfile.cpp — the options and the main window's place written as an S-expression and read back
// with the reader.
#include "options/optionsfile.h"

#include "base/savefile.h"
#include "lisp/lisp.h"
#include "options/options.h"

#include <QFile>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

const char Header[] =
    "# Nastavení editoru Wox, zapsané tlačítkem OK dialogu Nastavení, a poloha hlavního okna při ukončení.\n"
    "# (SEZNAM-NASTAVENÍ ZVÝRAZŇOVAT-PODLE-PŘÍPONY (KLÍČ HODNOTA ...) ...): seznam je týž jako u app-get-options,\n"
    "# nil dokud nastavení nikdo neuložil; (okno X Y ŠÍŘKA VÝŠKA MAXIMALIZOVANÉ) je poloha hlavního okna,\n"
    "# (language-servers (LIMIT-BAJTŮ ČASOVÝ-LIMIT-MS (JMÉNO PŘÍKAZ (ARGUMENT ...) (JAZYK ...) ZAPNUTO) ...)) jazykové servery.\n";

const char PlaceKey[] = "okno";

// Owns a script value for the length of a scope.
struct Owned {
  LISP_Object* value = nullptr;
  ~Owned() { LISP_Release(value); }
};

// A part as written: its key and its whole text.
using Part = std::pair<std::string, std::string>;

// The file as it stands: the value read (owned), its first two elements and the parts after them.
struct FileParts {
  Owned read;
  LISP_Object* list = nullptr;
  LISP_Object* byExtension = nullptr;
  LISP_Object* parts = nullptr;
};

// The value of a part (KEY VALUE) that holds one t or nil; false for any other shape.
bool ReadSwitch(LISP_Object* values, bool& flag) {
  if (values->type != LISP_CONS || values->link.cdr != LISP_NIL) return false;
  if (values->data.car != LISP_T && values->data.car != LISP_NIL) return false;
  flag = values->data.car == LISP_T;
  return true;
}

// (indent ("language" TABS WIDTH) ...): the indentation by language.
bool ReadIndents(LISP_Object* values, TFileOptions& files) {
  for (; values != LISP_NIL; values = values->link.cdr) {
    if (values->type != LISP_CONS) return false;
    LISP_Object* l = values->data.car;
    if (l->type != LISP_CONS || l->data.car->type != LISP_STRING) return false;
    LISP_Object* tabs = l->link.cdr;
    if (tabs->type != LISP_CONS || (tabs->data.car != LISP_T && tabs->data.car != LISP_NIL)) return false;
    LISP_Object* width = tabs->link.cdr;
    if (width->type != LISP_CONS || width->data.car->type != LISP_NUMBER || width->link.cdr != LISP_NIL ||
        width->data.car->data.number <= 0 || width->data.car->data.number > 16)
      return false;
    files.LanguageIndent[QString::fromUtf8(l->data.car->data.text)] = {tabs->data.car == LISP_T,
                                                                       int(width->data.car->data.number)};
  }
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

// The options' own parts. A known key of another shape damages the file.
bool ReadOptionParts(LISP_Object* parts, TOptions& loaded) {
  for (LISP_Object* p = parts; p != LISP_NIL; p = p->link.cdr) {
    const std::string key = p->data.car->data.car->data.text;
    LISP_Object* values = p->data.car->link.cdr;
    if (key == "match-braces" && !ReadSwitch(values, loaded.MatchBraces)) return false;
    if (key == "language-servers" &&
        (values->type != LISP_CONS || values->link.cdr != LISP_NIL || !loaded.LanguageServers.SetList(values->data.car)))
      return false;
    if (key == "trim-trailing-spaces" && !ReadSwitch(values, loaded.Files.TrimTrailingSpaces)) return false;
    if (key == "final-newline" && !ReadSwitch(values, loaded.Files.AddFinalNewline)) return false;
    if (key == "indent" && !ReadIndents(values, loaded.Files)) return false;
    if (key == "restore-session" && !ReadSwitch(values, loaded.RestoreSession)) return false;
    if (key == "tabbed-windows" && !ReadSwitch(values, loaded.TabbedWindows)) return false;
    if (key == "folding" && !ReadSwitch(values, loaded.Folding)) return false;
    if (key == "show-whitespace" && !ReadSwitch(values, loaded.ShowWhitespace)) return false;
    if (key == "show-line-ends" && !ReadSwitch(values, loaded.ShowLineEnds)) return false;
    if (key == "indent-guides" && !ReadSwitch(values, loaded.IndentGuides)) return false;
    if (key == "word-wrap" && !ReadSwitch(values, loaded.WordWrap)) return false;
    if (key == "long-line-column" && !ReadColumn(values, loaded.LongLineColumn)) return false;
  }
  return true;
}

// Every part the options own, an empty text for one left out: the servers are written only when
// they are not the defaults, so that a file keeps up with new defaults.
std::vector<Part> OptionParts(const TOptions& options) {
  auto part = [](const char* key, bool flag) { return Part{key, std::string("(") + key + (flag ? " t)" : " nil)")}; };
  const TFileOptions& files = options.Files;
  std::string indent = "(indent";
  for (const auto& [language, own] : files.LanguageIndent) {
    Owned name{LISP_MakeString(language.toUtf8().constData())};
    indent += " (" + LISP_ToString(name.value) + (own.Tabs ? " t " : " nil ") + std::to_string(own.Width) + ")";
  }
  std::vector<Part> parts = {part("match-braces", options.MatchBraces),
                             part("restore-session", options.RestoreSession),
                             part("tabbed-windows", options.TabbedWindows),
                             part("folding", options.Folding),
                             part("show-whitespace", options.ShowWhitespace),
                             part("show-line-ends", options.ShowLineEnds),
                             part("indent-guides", options.IndentGuides),
                             part("word-wrap", options.WordWrap),
                             {"long-line-column", "(long-line-column " + std::to_string(options.LongLineColumn) + ")"},
                             part("trim-trailing-spaces", files.TrimTrailingSpaces),
                             part("final-newline", files.AddFinalNewline),
                             {"indent", indent + ")"},
                             {"language-servers", ""}};
  if (!(options.LanguageServers == TLanguageServers())) {
    Owned servers{options.LanguageServers.GetList()};
    if (servers.value) parts.back().second = "(language-servers " + LISP_ToString(servers.value) + ")";
  }
  return parts;
}

// (okno X Y WIDTH HEIGHT MAXIMISED) after its name; another shape gives no place.
TWindowPlace PlaceOf(LISP_Object* values) {
  int numbers[4];
  LISP_Object* p = values;
  for (int& n : numbers) {
    if (p->type != LISP_CONS || p->data.car->type != LISP_NUMBER) return {};
    n = p->data.car->data.number;
    p = p->link.cdr;
  }
  if (p->type != LISP_CONS || (p->data.car != LISP_T && p->data.car != LISP_NIL) || p->link.cdr != LISP_NIL) return {};
  return {numbers[0], numbers[1], numbers[2], numbers[3], p->data.car == LISP_T};
}

Part PlacePart(const TWindowPlace& place) {
  return {PlaceKey, std::string("(") + PlaceKey + " " + std::to_string(place.x) + " " + std::to_string(place.y) + " " +
                        std::to_string(place.width) + " " + std::to_string(place.height) +
                        (place.maximized ? " t)" : " nil)")};
}

// Reads the file's shape: Missing when there is no file, Damaged when it does not read as one.
// Quietly, the reader's messages unsaid, when the file is read again only to keep what it holds:
// the start has told the user about a damaged file already.
TOptionsFileResult ReadFile(const QString& path, FileParts& file, bool quietly = false) {
  QFile f(path);
  if (!f.exists()) return TOptionsFileResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) return TOptionsFileResult::Damaged;
  const QByteArray text = f.readAll();
  const LISP_Sink errors = LISP_ErrorSink;
  if (quietly) LISP_ErrorSink = nullptr;
  file.read.value = LISP_ReadText(text.constData());
  LISP_ErrorSink = errors;
  LISP_Object* read = file.read.value;
  if (!read || read->type != LISP_CONS) return TOptionsFileResult::Damaged;
  LISP_Object* rest = read->link.cdr;
  if (rest->type != LISP_CONS) return TOptionsFileResult::Damaged;
  file.list = read->data.car;
  file.byExtension = rest->data.car;
  if (file.byExtension != LISP_T && file.byExtension != LISP_NIL) return TOptionsFileResult::Damaged;
  for (LISP_Object* p = rest->link.cdr; p != LISP_NIL; p = p->link.cdr) {
    if (p->type != LISP_CONS) return TOptionsFileResult::Damaged;
    LISP_Object* part = p->data.car;
    if (part->type != LISP_CONS || part->data.car->type != LISP_SYMBOL) return TOptionsFileResult::Damaged;
  }
  file.parts = rest->link.cdr;  // only once every part is named
  return TOptionsFileResult::Loaded;
}

// The file's parts as written, less those of the given keys.
std::vector<Part> KeptParts(const FileParts& file, const std::vector<Part>& replaced) {
  std::vector<Part> kept;
  if (!file.parts) return kept;
  for (LISP_Object* p = file.parts; p != LISP_NIL; p = p->link.cdr) {
    const std::string key = p->data.car->data.car->data.text;
    bool isReplaced = false;
    for (const Part& r : replaced) isReplaced = isReplaced || r.first == key;
    if (!isReplaced) kept.push_back({key, LISP_ToString(p->data.car)});
  }
  return kept;
}

bool WriteFile(const QString& path, const std::string& head, const std::vector<Part>& parts, base::SaveError* error,
               int* sysError) {
  std::string text = Header;
  text += "(" + head;
  for (const Part& part : parts)
    if (!part.second.empty()) text += " " + part.second;
  text += ")\n";
  return base::SaveText(QFile::encodeName(path).toStdString(), text, error, sysError);
}

}  // namespace

TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path, TWindowPlace* place) {
  FileParts file;
  const TOptionsFileResult shape = ReadFile(path, file);
  if (shape != TOptionsFileResult::Loaded) return shape;
  if (place)
    for (LISP_Object* p = file.parts; p != LISP_NIL; p = p->link.cdr)
      if (std::string(p->data.car->data.car->data.text) == PlaceKey) *place = PlaceOf(p->data.car->link.cdr);
  if (file.list == LISP_NIL) return TOptionsFileResult::Missing;  // only the window's place so far
  try {
    TOptions loaded;
    if (!loaded.SetList(file.list)) return TOptionsFileResult::Damaged;
    loaded.HighlightByExtension = file.byExtension == LISP_T;
    if (!ReadOptionParts(file.parts, loaded)) return TOptionsFileResult::Damaged;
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
  ReadFile(path, old, true);  // a damaged file keeps nothing
  const std::vector<Part> own = OptionParts(options);
  std::vector<Part> parts = own;
  for (Part& kept : KeptParts(old, own)) parts.push_back(std::move(kept));
  const std::string head = LISP_ToString(list.value) + (options.HighlightByExtension ? " t" : " nil");
  return WriteFile(path, head, parts, error, sysError);
}

bool SaveWindowPlace(const TWindowPlace& place, const QString& path, base::SaveError* error, int* sysError) {
  FileParts old;
  std::string head = "nil nil";
  switch (ReadFile(path, old, true)) {
    case TOptionsFileResult::Damaged:
      return false;
    case TOptionsFileResult::Loaded:
      head = LISP_ToString(old.list) + " " + LISP_ToString(old.byExtension);
      break;
    case TOptionsFileResult::Missing:
      break;
  }
  const std::vector<Part> own = {PlacePart(place)};
  std::vector<Part> parts = KeptParts(old, own);
  if (place.Valid()) parts.push_back(own.front());
  return WriteFile(path, head, parts, error, sysError);
}
