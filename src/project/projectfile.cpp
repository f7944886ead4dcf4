// SPDX-License-Identifier: GPL-3.0-or-later
// The project list (property box and root folder entry) and the project file it is saved as.
#include "project/project.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "base/savefile.h"
#include "lisp/lisp.h"
#include "lisp/savemessages.h"
#include "toolkit/savemessages.h"

namespace {

// (item . rest), taking over both references; null when either is missing.
LISP_Object* Push(LISP_Object* item, LISP_Object* rest) {
  if (!item || !rest) {
    LISP_Release(item);
    LISP_Release(rest);
    return nullptr;
  }
  return LISP_ConsTake(item, rest);
}

LISP_Object* NewString(const std::string& text) { return LISP_MakeString(text.c_str()); }

bool IsString(LISP_Object* obj) { return obj && obj->type == LISP_STRING; }

// Both names lead to one existing file, or are the same name.
bool SameFileOnDisk(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a == b) return true;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// ---- writing entries ----

LISP_Object* TProjectFile::WriteList() const {
  LISP_Object* list = Push(LISP_ListFromStrings(&Notes), LISP_NIL);
  list = Push(NewString(FFileName), list);
  list = Push(NewString(FName), list);
  return Push(LISP_MakeNumber(pkFile), list);
}

// Entries are put in front one by one, so both lists are walked from their last
// element back; the written order is then FirstFolder.. and FirstFile...
LISP_Object* TProjectFolder::WriteList() const {
  LISP_Object* list = LISP_NIL;
  const TProjectFile* lastFile = FFirstFile;
  while (lastFile && lastFile->FNextFile) lastFile = lastFile->FNextFile;
  for (const TProjectFile* f = lastFile; f && list; f = f->FPrevFile) list = Push(f->WriteList(), list);
  const TProjectFolder* lastFolder = FFirstFolder;
  while (lastFolder && lastFolder->FNextFolder) lastFolder = lastFolder->FNextFolder;
  for (const TProjectFolder* f = lastFolder; f && list; f = f->FPrevFolder) list = Push(f->WriteList(), list);
  list = Push(Expanded ? LISP_T : LISP_NIL, list);
  list = Push(LISP_ListFromStrings(&Notes), list);
  list = Push(NewString(FName), list);
  return Push(LISP_MakeNumber(pkFolder), list);
}

LISP_Object* TProject::GetList() const {
  LISP_Object* list = Push(FRoot->WriteList(), LISP_NIL);
  return Push(LISP_AddRef(FProperties), list);
}

// ---- reading entries ----

TProjectFile* TProjectFile::FromList(LISP_Object* rest, TProjectFolder* folder) {
  auto* file = new TProjectFile(folder);
  if (file->ReadList(rest)) return file;
  delete file;
  return nullptr;
}

bool TProjectFile::ReadList(LISP_Object* rest) {
  LISP_Object* name = LISP_Car(rest);
  if (!name) return false;
  if (!IsString(name)) {
    LISP_Error("Chybna struktura seznamu s informacemi o souboru! Na druhem miste musi byt retezec!");
    return false;
  }
  try {
    SetName(name->data.text);
  } catch (const EInvalidName&) {
    LISP_Error("Chybny nazev souboru v projetku!");
    return false;
  }

  rest = LISP_Cdr(rest);
  LISP_Object* path = LISP_Car(rest);
  if (!path) return false;
  if (!IsString(path)) {
    LISP_Error("Chybna struktura seznamu s informacemi o souboru! Na tretim miste musi byt retezec!");
    return false;
  }
  try {
    SetFileName(path->data.text);
  } catch (const EFOpenError&) {
    // Reported, but kept: one deleted file must not cost the project all the others.
    LISP_Error("Chybny nazev souboru. Soubor neexistuje!");
    LISP_Error(path->data.text);   // which one, among thousands
    FFileName = path->data.text;
    FMissing = true;
    if (FFolder && FFolder->FProject) FFolder->FProject->FMissingFiles.push_back(FFileName);
  }

  rest = LISP_Cdr(rest);
  LISP_Object* notes = LISP_Car(rest);
  if (!notes || !LISP_ListToStrings(notes, &Notes)) return false;
  return LISP_Cdr(rest) == LISP_NIL;
}

TProjectFolder* TProjectFolder::FromList(LISP_Object* rest, TProject* project) {
  return FromList(rest, project, 0);
}

TProjectFolder* TProjectFolder::FromList(LISP_Object* rest, TProject* project, int depth) {
  auto* folder = new TProjectFolder("", project);
  if (folder->ReadList(rest, depth)) return folder;
  delete folder;
  return nullptr;
}

bool TProjectFolder::ReadList(LISP_Object* rest) { return ReadList(rest, 0); }

// depth counts the folders above this one, so that a list nested without end (a
// script can build one with setcar) is refused before the stack runs out.
bool TProjectFolder::ReadList(LISP_Object* rest, int depth) {
  Clear();
  if (!rest || LISP_ListLength(rest) < 0) return false;
  if (depth > TProject::MaxFolderDepth) {
    LISP_Error("Slozky projektu jsou vnorene prilis hluboko!");
    return false;
  }

  LISP_Object* name = LISP_Car(rest);
  if (!name) return false;
  if (!IsString(name)) {
    LISP_Error("Chybna struktura seznamu s informacemi o slozce! Na druhem miste musi byt retezec!");
    return false;
  }
  SetName(name->data.text);   // never throws: an empty name keeps the old one

  rest = LISP_Cdr(rest);
  LISP_Object* notes = LISP_Car(rest);
  if (!notes || !LISP_ListToStrings(notes, &Notes)) return false;

  rest = LISP_Cdr(rest);
  LISP_Object* expanded = LISP_Car(rest);
  if (!expanded) return false;
  Expanded = expanded != LISP_NIL;

  for (rest = LISP_Cdr(rest); rest != LISP_NIL; rest = LISP_Cdr(rest)) {
    LISP_Object* entry = LISP_Car(rest);
    LISP_Object* kind = LISP_Car(entry);
    if (!kind || kind->type != LISP_NUMBER) {
      LISP_Error("Chybna struktura senzamu s informacemi o slozce! Na miste informaci o typu polozky neni cislo!");
      return false;
    }
    if (kind->data.number == pkFile) {
      TProjectFile* file = TProjectFile::FromList(LISP_Cdr(entry), this);
      if (!file) return false;
      InsertFile(file);
    } else if (kind->data.number == pkFolder) {
      TProjectFolder* folder = FromList(LISP_Cdr(entry), FProject, depth + 1);
      if (!folder) return false;
      LinkFolder(folder);
    } else {
      LISP_Error("Chybna informace o typu polozky!");
      return false;
    }
  }
  return true;
}

bool TProject::SetList(LISP_Object* list) {
  FLastReadCleared = false;
  FMissingFiles.clear();
  LISP_Object* box = LISP_Car(list);
  if (!box || !LISP_PropListValid(box)) return false;
  LISP_AddRef(box);
  LISP_Release(FProperties);
  FProperties = box;

  LISP_Object* root = LISP_Car(LISP_Cdr(list));
  if (!root) return false;
  LISP_Object* kind = LISP_Car(root);
  if (!kind || kind->type != LISP_NUMBER) return false;

  // The root object stays; everything below it goes before the new items are read.
  for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectContentReleasing();
  FReleasing = true;
  FRoot->Clear();
  FReleasing = false;
  if (FRoot->ReadList(LISP_Cdr(root)))
    for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectContentReplaced();
  else {
    Clear();
    FLastReadCleared = true;
    FMissingFiles.clear();
  }
  Touch();   // the project now differs from its file (Load takes it back)
  return true;
}

// ---- project file ----

void TProject::RunPropertyHook(const char* name) {
  LISP_Object* value = GetProperty(name);
  if (!value) return;
  // Code of an untrusted file: the console was told when the file was loaded.
  if (FInterp && !IsForeign(value)) LISP_Release(LISP_Eval(FInterp, value));
  LISP_Release(value);
}

// The text goes through the common save path: a failed save leaves the previous file as it was.
bool TProject::Save(const std::string& path) {
  LISP_Object* list = GetList();
  if (!list) {
    Message("Nepodařilo se vytvořit Lispovy seznam s informacemi o projektu!");
    return false;
  }
  // A property that leads back into itself would be written as a file no load can read.
  if (LISP_HasCycle(list)) {
    LISP_Release(list);
    Message("Nepodařilo se zapsat informace o projektu!\n"
            "Vlastnosti projektu obsahují cyklický seznam, který nelze zapsat.");
    return false;
  }
  // Compared before the write: the new file is another inode.
  const bool overUnread = !FUnreadFile.empty() && SameFileOnDisk(FUnreadFile, path);
  base::SaveFile file(path);
  if (!file.open()) {
    LISP_Release(list);
    Message("Nepodařilo se uložit projekt do souboru '" + path + "'!\n" +
            SaveErrorText(file.error(), file.sysError()));
    return false;
  }
  std::string text;
  LISP_WriterAS writer(&text);
  bool written = LISP_WritePretty(list, &writer);
  LISP_Release(list);
  if (!written || !file.write(text) || !file.commit()) {
    std::string why = SaveErrorText(file.error(), file.sysError());
    Message("Nepodařilo se zapsat informace o projektu!" + (why.empty() ? "" : "\n" + why));
    return false;
  }
  if (file.warning() != base::SaveWarning::None)
    LISP_Error(LISP_SaveWarningText(file.warning(), file.warningError()).c_str());
  // What the file holds now; the hook's own changes count as changes.
  SetModified(false);
  // The file is complete and in place before the hook runs, so the hook may read it.
  // The file now holds this project: a file that could not be read is no longer there to keep.
  if (overUnread) FUnreadFile.clear();
  RecordWrittenCode(file.target());
  RunPropertyHook("on-save");
  FFileName = path;
  return true;
}

bool TProject::Load(const std::string& path) {
  struct stat st;
  FILE* file = nullptr;
  // Only a regular file: a directory reads as nothing, and a pipe could block for ever.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) file = std::fopen(path.c_str(), "r");
  if (!file) {
    Message("nepodařilo se otevřít soubor '" + path + "'!");
    return false;
  }
  // Kept open until the code is judged: trust concerns the very file that was read.
  const int fd = dup(fileno(file));
  file = LISP_Utf8File(file);
  LISP_Object* list = LISP_ReadFile(file);
  std::fclose(file);
  if (!list) {
    if (fd >= 0) close(fd);
    Message("Nepodařilo se načíst informace o projektu!");
    return false;
  }
  bool ok = SetList(list);
  LISP_Release(list);
  if (!ok) {
    if (fd >= 0) close(fd);
    Message("Chybná struktura informací o projektu!");
    return false;
  }
  SetModified(false);
  FUnreadFile = FLastReadCleared ? path : std::string();
  CheckLoadedCode(fd, path);
  if (fd >= 0) close(fd);
  RunPropertyHook("on-load");
  FFileName = path;
  return true;
}
