// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input copied to a private file.
#include "app/standardinput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const char* const Prefix = "wox-stdin-";
}

QString CopyStandardInput(QString* error) {
  QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QLatin1String(Prefix) + QStringLiteral("XXXXXX")));
  copy.setAutoRemove(false);
  if (!copy.open()) {
    *error = QStringLiteral("cannot keep standard input: %1").arg(copy.errorString());
    return {};
  }
  // A megabyte at a time: a large input never lies in memory whole.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = QStringLiteral("cannot read standard input: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      copy.remove();
      return {};
    }
    if (n == 0) break;
    if (copy.write(buffer.data(), n) != n) {
      *error = QStringLiteral("cannot keep standard input: %1").arg(copy.errorString());
      copy.remove();
      return {};
    }
  }
  if (!copy.flush()) {
    *error = QStringLiteral("cannot keep standard input: %1").arg(copy.errorString());
    copy.remove();
    return {};
  }
  return QFileInfo(copy.fileName()).absoluteFilePath();
}

bool IsStandardInputCopy(const QString& path) {
  // Wherever the sender's temporary folder is: its name, a regular file (no link) of this user's
  // that only the user may read.
  if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).fileName().startsWith(QLatin1String(Prefix))) return false;
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}
