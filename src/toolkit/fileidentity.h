// File identity: whether two path names lead to the same file on disk.
#pragma once

#include <QString>
#include <sys/types.h>

// What a path name leads to. Two names are the same file when both exist and share device and
// inode (hard links, symbolic links, ".", ".." and relative names all meet there); a name that
// leads to nothing (a deleted file, a loop of symbolic links) is compared by its path, made
// absolute and cleaned, with the symbolic links of its folder resolved.
struct TFileIdentity {
  bool hasInode = false;
  dev_t dev = 0;
  ino_t ino = 0;
  QString path;  // filled only when there is no inode to compare

  static TFileIdentity Of(const QString& name);
  bool SameFile(const TFileIdentity& other) const;
};

// The cleaned absolute form of a name, its folder's symbolic links resolved where they can be.
QString NormalPath(const QString& name);

// True when both names lead to the same file.
bool SameFile(const QString& a, const QString& b);
