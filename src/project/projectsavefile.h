// Replacing a file whole: the new text goes to a temporary file beside it, which
// is renamed over the old file only after every byte was written and synced.
#pragma once

#include <string>

// (QSaveFile is not used: in Qt 6.4 a short write, e.g. on a full disk or past
// the file size limit, is not reported and commit() still replaces the file.)
class TProjectSaveFile {
public:
  explicit TProjectSaveFile(const std::string& path);
  ~TProjectSaveFile();   // removes the temporary file unless committed
  TProjectSaveFile(const TProjectSaveFile&) = delete;
  TProjectSaveFile& operator=(const TProjectSaveFile&) = delete;

  // Creates the temporary file; false when the folder cannot take it.
  bool Open();
  // Writes text, syncs and renames over the target; false on any failure, and
  // then the target is untouched.
  bool Commit(const std::string& text);

private:
  std::string FTarget, FTemp;
  int FFd = -1;
};
