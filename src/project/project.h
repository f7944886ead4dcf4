// SPDX-License-Identifier: GPL-3.0-or-later
// Project model: a tree of folders and file references with notes, and the project's
// property box; the project list and the project file (.wox) it is saved as.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "project/projecterrors.h"
#include "project/valuesnapshot.h"

struct LISP_Object;
struct LISP_Interpreter;

class TProject;
class TProjectFolder;
class TProjectFile;

using TProjectNotes = std::vector<std::string>;   // lines of free text

enum TProjectItemKind : std::uint8_t { pkFile = 0, pkFolder = 1 };

// Header embedded in every folder and file; tree nodes point at it. Read Kind,
// then use AsFolder() or AsFile().
struct TProjectItem {
  TProjectItemKind Kind;
  void* Owner;
  TProjectFolder* AsFolder() const { return Kind == pkFolder ? static_cast<TProjectFolder*>(Owner) : nullptr; }
  TProjectFile* AsFile() const { return Kind == pkFile ? static_cast<TProjectFile*>(Owner) : nullptr; }
};

// Told of changes that make items go away, so a view never keeps a pointer to a
// released item. Calls come before the items are destroyed.
class TProjectListener {
public:
  virtual ~TProjectListener() = default;
  // One folder or file is about to be destroyed. A destroyed folder reports itself
  // first, then everything below it.
  virtual void ProjectItemDestroying(TProjectItem* item) {}
  // Every item of the project, the root included, is about to be destroyed
  // (Clear, SetList, Load): nothing of the old tree may be used any more. No
  // ProjectItemDestroying calls follow for these items.
  virtual void ProjectContentReleasing() {}
  // The content has been replaced (after Clear and SetList).
  virtual void ProjectContentReplaced() {}
  // The project became modified, or unmodified (loaded or saved).
  virtual void ProjectModifiedChanged() {}
};

class TProjectFile {
public:
  // Throws EInvalidName (empty name) or EFOpenError (no such file); then nothing is created.
  TProjectFile(const std::string& name, const std::string& fileName, TProjectFolder* folder);
  // Reads a file entry without its kind number: (name path notes). Null on failure,
  // reported on the interpreter's error channel.
  static TProjectFile* FromList(LISP_Object* rest, TProjectFolder* folder);
  ~TProjectFile();   // unlinks itself from its folder
  TProjectFile(const TProjectFile&) = delete;
  TProjectFile& operator=(const TProjectFile&) = delete;

  const std::string& Name() const { return FName; }
  const std::string& FileName() const { return FFileName; }
  TProjectFile* NextFile() const { return FNextFile; }
  TProjectFile* PrevFile() const { return FPrevFile; }
  TProjectFolder* Folder() const { return FFolder; }
  // True when the path named no file when the entry was read from a list (a project file or
  // project-set): the entry is kept, and the path until it is set anew.
  bool Missing() const { return FMissing; }

  void SetName(const std::string& text);       // throws EInvalidName for ""
  void SetFileName(const std::string& text);   // throws EFOpenError unless a file (not a directory) exists there
  void Unlink();                                // out of its folder's list; links cleared

  LISP_Object* WriteList() const;               // (0 name path notes), owned; null on allocation failure
  bool ReadList(LISP_Object* rest);

  TProjectNotes Notes;
  TProjectItem Item;

private:
  TProjectFile(TProjectFolder* folder);
  void Changed();
  friend class TProjectFolder;
  std::string FName, FFileName;
  bool FMissing = false;
  TProjectFile* FNextFile = nullptr;
  TProjectFile* FPrevFile = nullptr;
  TProjectFolder* FFolder = nullptr;
};

class TProjectFolder {
public:
  TProjectFolder(const std::string& name, TProject* project);
  // Reads a folder entry without its kind number: (name notes expanded item ...).
  // Null on failure, reported on the interpreter's error channel.
  static TProjectFolder* FromList(LISP_Object* rest, TProject* project);
  ~TProjectFolder();   // unlinks itself, destroys its files and folders
  TProjectFolder(const TProjectFolder&) = delete;
  TProjectFolder& operator=(const TProjectFolder&) = delete;

  const std::string& Name() const { return FName; }
  TProjectFile* FirstFile() const { return FFirstFile; }
  TProjectFolder* FirstFolder() const { return FFirstFolder; }
  TProjectFolder* NextFolder() const { return FNextFolder; }
  TProjectFolder* PrevFolder() const { return FPrevFolder; }
  TProjectFolder* Parent() const { return FParent; }
  TProject* Project() const { return FProject; }
  bool IsEmpty() const { return !FFirstFile && !FFirstFolder; }
  // True when folder is this folder or lies below it.
  bool Contains(const TProjectFolder* folder) const;

  void SetName(const std::string& text);   // "" is ignored; never throws
  // New items go to the front of their list. AddFile passes on the exceptions of
  // TProjectFile's constructor and then adds nothing.
  TProjectFile* AddFile(const std::string& name, const std::string& fileName);
  TProjectFolder* AddFolder(const std::string& name);
  // Link an item in at the front; an item still linked elsewhere is unlinked first.
  // InsertFolder throws EWoxError for this folder itself or one of its ancestors.
  void InsertFile(TProjectFile* file);
  void InsertFolder(TProjectFolder* folder);
  void Unlink();   // out of its parent's list; links cleared
  void Clear();    // destroys every file, then every child folder; name, notes, Expanded stay

  LISP_Object* WriteList() const;   // (1 name notes expanded folders... files...), owned; null on allocation failure
  bool ReadList(LISP_Object* rest);

  TProjectNotes Notes;
  TProjectItem Item;
  bool Expanded = true;

private:
  bool ReadList(LISP_Object* rest, int depth);
  static TProjectFolder* FromList(LISP_Object* rest, TProject* project, int depth);
  void LinkFolder(TProjectFolder* folder);
  friend class TProjectFile;
  friend class TProject;
  std::string FName;
  TProjectFile* FFirstFile = nullptr;
  TProject* FProject;
  TProjectFolder* FNextFolder = nullptr;
  TProjectFolder* FPrevFolder = nullptr;
  TProjectFolder* FFirstFolder = nullptr;
  TProjectFolder* FParent = nullptr;
};

class TProject {
public:
  // interp evaluates the "on-save" and "on-load" properties and may be null (no evaluation).
  explicit TProject(LISP_Interpreter* interp = nullptr);
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  TProjectFolder* Root() const { return FRoot; }
  LISP_Object* Properties() const { return FProperties; }   // borrowed: the live box
  const std::string& FileName() const { return FFileName; }

  // Empty content: a new root "root" (Root() changes) and a new empty box; FileName stays.
  void Clear();
  LISP_Object* GetProperty(const std::string& name) const;   // owned value or null

  // The project list (box root-entry), owned, its first element the live box; null on failure.
  LISP_Object* GetList() const;
  // Takes a project list: false, with the properties untouched, when the box is not
  // valid; false, with the box already taken, when the root entry has no number at
  // its head; otherwise true, with the items read, or an empty project when the
  // root entry is malformed (reported on the error channel).
  bool SetList(LISP_Object* list);
  // Writes the file through a temporary file and a rename, then evaluates the
  // "on-save" property and sets FileName. Failures go to OnMessage; FileName stays, and the
  // answer is false. The code it wrote is the user's: the file is trusted for it.
  bool Save(const std::string& path);
  // Reads the first expression of the file, SetList, then evaluates "on-load" and
  // sets FileName. False after a message; the caller clears the project then.
  // The file's code runs only when the file is trusted for it (toolkit/codetrust.h); code that
  // may not run stays in the properties, and neither "on-load" nor "on-save" runs it.
  bool Load(const std::string& path);

  // The code-carrying properties, "on-load" then "on-save", each name followed by its value as
  // the project file prints it: what trust in a project file is pinned to. "" without code.
  static std::string CodeText(LISP_Object* box);
  // The same in one line per property, as the question about it shows the code.
  static std::string CodeShown(LISP_Object* box);
  // True while a code-carrying property holds code that came from a file and was not let run.
  bool HoldsForeignCode() const;
  // True when the last SetList (or Load) met an unreadable item below the root and so
  // left an empty project.
  bool LastReadCleared() const { return FLastReadCleared; }
  void ClearFileName() { FFileName.clear(); }
  // The project file whose items could not be read when it was loaded (the project came out
  // empty), until a load succeeds whole or a save replaces that file; "" otherwise. Saving over
  // it would lose what the user could still repair by hand.
  const std::string& UnreadFile() const { return FUnreadFile; }

  // True when the project differs from the file it was last loaded from or saved to (an untitled
  // project: from an empty one). Any change of items, names, paths or properties counts; folders
  // opened or closed in the tree do not. Notes are changed in place: whoever changes them calls
  // Touch().
  bool Modified() const;
  // false: the project as it is now counts as its file's content (after a load or a save).
  void SetModified(bool on);
  void Touch() { SetModified(true); }
  // The paths of the file entries the last SetList (or Load) kept although no file was there.
  const std::vector<std::string>& MissingFiles() const { return FMissingFiles; }

  // Folders nested deeper than this below the root are refused when a list is read.
  static constexpr int MaxFolderDepth = 10000;

  // Message boxes of Save and Load ("Wox 1.0", error icon, OK). Without a handler
  // the text goes to standard error.
  std::function<void(const std::string&)> OnMessage;
  void SetInterpreter(LISP_Interpreter* interp) { FInterp = interp; }
  LISP_Interpreter* Interpreter() const { return FInterp; }

  void AddListener(TProjectListener* listener);
  void RemoveListener(TProjectListener* listener);

private:
  friend class TProjectFile;
  friend class TProjectFolder;
  void ReleaseContent();                          // tells listeners, destroys the root
  void ItemDestroying(TProjectItem* item);
  void Message(const std::string& text);
  void RunPropertyHook(const char* name);
  // Decides whether the code just read from the file open on fd may run; marks it when not.
  void CheckLoadedCode(int fd, const std::string& path);
  bool IsForeign(LISP_Object* value) const;
  void RecordWrittenCode(const std::string& target);

  TProjectFolder* FRoot = nullptr;
  LISP_Object* FProperties = nullptr;
  std::string FFileName;
  LISP_Interpreter* FInterp;
  std::vector<TProjectListener*> FListeners;
  bool FReleasing = false;                        // whole content going: no per-item calls
  bool FLastReadCleared = false;
  std::string FUnreadFile;
  bool FModified = false;
  TValueSnapshot FSavedProperties;                // the properties as the file holds them
  std::vector<std::string> FMissingFiles;
  // Code-carrying values (printed) read from a file and not let run: the user's own code is any
  // other value, whoever put it there.
  std::set<std::string> FForeignCode;
};
