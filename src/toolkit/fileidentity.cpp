// File identity: device and inode where the file exists, a normalised path where it does not.
#include "toolkit/fileidentity.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// realpath(3): QFileInfo::canonicalFilePath gives a loop of links back unresolved.
QString RealPath(const QString& name) {
  char* resolved = ::realpath(QFile::encodeName(name).constData(), nullptr);
  if (!resolved) return QString();
  const QString path = QFile::decodeName(resolved);
  std::free(resolved);
  return path;
}
}  // namespace

QString NormalPath(const QString& name) {
  if (name.isEmpty()) return QString();
  const QString real = RealPath(name);
  if (!real.isEmpty()) return real;
  // The file is not there (or its links loop): resolve what exists of the folder, keep the name.
  const QFileInfo info(name);
  const QString folder = RealPath(info.absolutePath());
  return QDir::cleanPath(folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName());
}

TFileIdentity TFileIdentity::Of(const QString& name) {
  TFileIdentity id;
  struct stat st;
  if (!name.isEmpty() && ::stat(QFile::encodeName(name).constData(), &st) == 0) {
    id.hasInode = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    id.path = name.isEmpty() ? QString() : NormalPath(name);
  }
  return id;
}

bool TFileIdentity::SameFile(const TFileIdentity& other) const {
  if (hasInode && other.hasInode) return dev == other.dev && ino == other.ino;
  if (hasInode || other.hasInode) return false;  // one exists, the other does not
  return !path.isEmpty() && path == other.path;
}

bool SameFile(const QString& a, const QString& b) { return TFileIdentity::Of(a).SameFile(TFileIdentity::Of(b)); }
