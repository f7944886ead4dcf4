// SPDX-License-Identifier: GPL-3.0-or-later
// The user's configuration and state folders.
#include "app/userfolders.h"

#include "app/mainwindow.h"
#include "base/privatefolder.h"
#include "toolkit/dialogservice.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <cstring>

namespace {
// A relative path in an XDG variable is invalid and ignored, as the base directory rules say.
QString Base(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

QString Reason(base::FolderError error, int sys) {
  const QString why = QString::fromLocal8Bit(std::strerror(sys));
  switch (error) {
  case base::FolderError::None: break;
  case base::FolderError::NotFolder: return QStringLiteral("na jejím místě je odkaz nebo soubor");
  case base::FolderError::NotOwned: return QStringLiteral("patří jinému uživateli");
  case base::FolderError::Open:
    return QStringLiteral("mají do ní přístup i jiní uživatelé a nelze to změnit (%1)").arg(why);
  case base::FolderError::Io: return QStringLiteral("nelze ji vytvořit ani otevřít (%1)").arg(why);
  }
  return {};
}

// The folders from the data folder down to `folder` when it lies inside, outermost first, else
// the folder alone.
QStringList Chain(const QString& folder) {
  const QString path = QDir::cleanPath(folder), data = QDir::cleanPath(UserDataFolder());
  QStringList chain{path};
  if (path != data && !path.startsWith(data + QLatin1Char('/'))) return chain;
  for (QString at = path; at != data;) {
    at = at.left(at.lastIndexOf(QLatin1Char('/')));
    chain.prepend(at);
  }
  return chain;
}

// Told once a run per folder: a refused folder stays refused, and every pause in typing would
// say so again.
void Tell(const QString& folder, const QString& text) {
  static QSet<QString> told;
  if (told.contains(folder)) return;
  told.insert(folder);
  TfrmMain::Notify(text);
}

struct Problem {
  QString folder, text;  // the folder that cannot be used, and why
};

Problem Check(const QString& folder) {
  for (const QString& at : Chain(folder)) {
    int sys = 0;
    const base::FolderError error = base::MakePrivateFolder(QFile::encodeName(at).toStdString(), &sys);
    if (error != base::FolderError::None)
      return {at,
              QStringLiteral("Složku '%1' nelze použít: %2. Nic se do ní nezapíše.").arg(at, Reason(error, sys))};
  }
  return {};
}
}  // namespace

QString UserConfigFolder() { return Base("XDG_CONFIG_HOME", ".config") + QStringLiteral("/wox"); }
QString UserDataFolder() { return Base("XDG_DATA_HOME", ".local/share") + QStringLiteral("/wox"); }
bool MakeUserFolder(const QString& folder) { return QDir().mkpath(folder); }

bool MakePrivateUserFolder(const QString& folder) {
  const Problem problem = Check(folder);
  if (problem.text.isEmpty()) return true;
  Tell(problem.folder, problem.text);
  return false;
}
