// SPDX-License-Identifier: GPL-3.0-or-later
// Project model: linking and ownership of folders and files, the project object.
#include "project/project.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "lisp/lisp.h"

// ---- TProjectFile ----

TProjectFile::TProjectFile(TProjectFolder* folder) : Item{pkFile, this}, FFolder(folder) {}

TProjectFile::TProjectFile(const std::string& name, const std::string& fileName, TProjectFolder* folder)
    : TProjectFile(folder) {
  SetName(name);
  SetFileName(fileName);
}

TProjectFile::~TProjectFile() {
  if (FFolder && FFolder->FProject) FFolder->FProject->ItemDestroying(&Item);
  Unlink();
}

void TProjectFile::Changed() {
  if (FFolder && FFolder->FProject) FFolder->FProject->Touch();
}

void TProjectFile::SetName(const std::string& text) {
  if (text.empty()) throw EInvalidName();
  if (text == FName) return;
  FName = text;
  Changed();
}

void TProjectFile::SetFileName(const std::string& text) {
  struct stat st;
  if (text.empty() || stat(text.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError("Soubor neexistuje!");
  const bool same = text == FFileName && !FMissing;
  FFileName = text;
  FMissing = false;
  if (!same) Changed();
}

void TProjectFile::Unlink() {
  if (FPrevFile) FPrevFile->FNextFile = FNextFile;
  if (FNextFile) FNextFile->FPrevFile = FPrevFile;
  if (FFolder && FFolder->FFirstFile == this) FFolder->FFirstFile = FNextFile;
  FNextFile = FPrevFile = nullptr;
  FFolder = nullptr;
}

// ---- TProjectFolder ----

TProjectFolder::TProjectFolder(const std::string& name, TProject* project)
    : Item{pkFolder, this}, FProject(project) {
  SetName(name);
}

TProjectFolder::~TProjectFolder() {
  if (FProject) FProject->ItemDestroying(&Item);
  Unlink();
  Clear();
}

bool TProjectFolder::Contains(const TProjectFolder* folder) const {
  for (; folder; folder = folder->FParent)
    if (folder == this) return true;
  return false;
}

void TProjectFolder::SetName(const std::string& text) {
  if (text.empty() || text == FName) return;
  FName = text;
  if (FProject) FProject->Touch();
}

TProjectFile* TProjectFolder::AddFile(const std::string& name, const std::string& fileName) {
  auto* file = new TProjectFile(name, fileName, this);
  InsertFile(file);
  return file;
}

TProjectFolder* TProjectFolder::AddFolder(const std::string& name) {
  auto* folder = new TProjectFolder(name, FProject);
  InsertFolder(folder);
  return folder;
}

void TProjectFolder::InsertFile(TProjectFile* file) {
  if (file->FFolder || file->FPrevFile || file->FNextFile) file->Unlink();
  file->FFolder = this;
  file->FNextFile = FFirstFile;
  file->FPrevFile = nullptr;
  if (FFirstFile) FFirstFile->FPrevFile = file;
  FFirstFile = file;
  if (FProject) FProject->Touch();
}

void TProjectFolder::InsertFolder(TProjectFolder* folder) {
  // A folder inside itself would make the tree a cycle that nothing can walk or free.
  if (folder->Contains(this)) throw EWoxError("Složku nelze přesunout do ní samé ani do její podsložky!");
  LinkFolder(folder);
}

void TProjectFolder::LinkFolder(TProjectFolder* folder) {
  folder->Unlink();
  folder->FParent = this;
  folder->FNextFolder = FFirstFolder;
  folder->FPrevFolder = nullptr;
  if (FFirstFolder) FFirstFolder->FPrevFolder = folder;
  FFirstFolder = folder;
  if (FProject) FProject->Touch();
}

// The folder's own links are cleared too: a folder left unlinked and later
// destroyed must not touch its former siblings again.
void TProjectFolder::Unlink() {
  if (FPrevFolder) FPrevFolder->FNextFolder = FNextFolder;
  if (FNextFolder) FNextFolder->FPrevFolder = FPrevFolder;
  if (FParent && FParent->FFirstFolder == this) FParent->FFirstFolder = FNextFolder;
  FNextFolder = FPrevFolder = nullptr;
  FParent = nullptr;
}

void TProjectFolder::Clear() {
  while (FFirstFile) delete FFirstFile;       // each unlinks itself
  while (FFirstFolder) delete FFirstFolder;
}

// ---- TProject ----

TProject::TProject(LISP_Interpreter* interp) : FInterp(interp) {
  FRoot = new TProjectFolder("root", this);
  FProperties = LISP_NewPropList();
  SetModified(false);
}

TProject::~TProject() {
  LISP_Release(FProperties);
  ReleaseContent();
}

void TProject::ReleaseContent() {
  for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectContentReleasing();
  FReleasing = true;
  delete FRoot;
  FRoot = nullptr;
  FReleasing = false;
}

void TProject::ItemDestroying(TProjectItem* item) {
  if (FReleasing) return;
  Touch();
  for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectItemDestroying(item);
}

void TProject::Clear() {
  ReleaseContent();
  FRoot = new TProjectFolder("root", this);
  LISP_Object* box = LISP_NewPropList();
  LISP_Release(FProperties);
  FProperties = box;
  FForeignCode.clear();
  for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectContentReplaced();
  // Nothing in it to lose: an empty project asks no question.
  SetModified(false);
}

// The flag covers the changes the model sees; the properties can be changed in place by any
// script holding the box, so they are compared with a copy of them as last loaded or saved.
// Runs after every script run (a key hook's included): the comparison neither prints nor allocates.
bool TProject::Modified() const {
  return FModified || (FProperties && !FSavedProperties.Matches(FProperties));
}

void TProject::SetModified(bool on) {
  const bool was = FModified;
  FModified = on;
  if (!on) FSavedProperties.Take(FProperties);
  if (was != on)
    for (auto* l : std::vector<TProjectListener*>(FListeners)) l->ProjectModifiedChanged();
}

LISP_Object* TProject::GetProperty(const std::string& name) const {
  return LISP_PropGet(FProperties, name.c_str());
}

void TProject::AddListener(TProjectListener* listener) {
  if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TProject::RemoveListener(TProjectListener* listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TProject::Message(const std::string& text) {
  if (OnMessage) OnMessage(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}
