// The user's configuration and state folders.
#include "app/userfolders.h"

#include <QDir>

namespace {
// A relative path in an XDG variable is invalid and ignored, as the base directory rules say.
QString Base(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}
}  // namespace

QString UserConfigFolder() { return Base("XDG_CONFIG_HOME", ".config") + QStringLiteral("/wox"); }
QString UserDataFolder() { return Base("XDG_DATA_HOME", ".local/share") + QStringLiteral("/wox"); }
bool MakeUserFolder(const QString& folder) { return QDir().mkpath(folder); }
