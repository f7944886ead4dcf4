// Replacing a file whole through a temporary file and a rename.
#include "project/projectsavefile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TProjectSaveFile::TProjectSaveFile(const std::string& path) : FTarget(path) {
  // A symbolic link stays a link: its target is what gets replaced.
  struct stat lst;
  char resolved[PATH_MAX];
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(path.c_str(), resolved))
    FTarget = resolved;
}

TProjectSaveFile::~TProjectSaveFile() {
  if (FFd >= 0) close(FFd);
  if (!FTemp.empty()) unlink(FTemp.c_str());
}

bool TProjectSaveFile::Open() {
  struct stat st;
  bool exists = stat(FTarget.c_str(), &st) == 0;
  if (FTarget.empty() || (exists && !S_ISREG(st.st_mode))) return false;
  // Writing a read-only file in place would fail; the rename must not get round that.
  if (exists && access(FTarget.c_str(), W_OK) != 0) return false;
  std::string temp = FTarget + ".XXXXXX";
  FFd = mkstemp(temp.data());
  if (FFd < 0) return false;
  FTemp = temp;
  // mkstemp makes the file private; give it the old file's mode, or the usual one.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
    if (fchown(FFd, st.st_uid, st.st_gid) != 0) { /* keep our own owner */ }
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(FFd, mode);
  return true;
}

bool TProjectSaveFile::Commit(const std::string& text) {
  if (FFd < 0) return false;
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(FFd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  bool ok = fsync(FFd) == 0;
  ok = close(FFd) == 0 && ok;
  FFd = -1;
  if (!ok || rename(FTemp.c_str(), FTarget.c_str()) != 0) return false;
  FTemp.clear();
  return true;
}
