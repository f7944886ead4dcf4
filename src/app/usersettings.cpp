// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up script and the options file in the user's folders.
#include "app/usersettings.h"

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "app/windowplace.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "options/optionsfile.h"
#include "toolkit/codetrust.h"
#include "toolkit/dialogservice.h"
#include "toolkit/savemessages.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {
FILE* OpenScript(const QString& path) {
  // A folder, pipe or device in its place would fail or block the start.
  return base::OpenRegular(QFile::encodeName(path).constData());
}

QString UserStartupScript() { return UserConfigFolder() + QStringLiteral("/autoload.lsp"); }

}  // namespace

FILE* OpenUserStartupScript() { return OpenScript(UserStartupScript()); }

FILE* OpenFolderStartupScript(TCodeOrigin& origin) {
  FILE* f = OpenScript(QStringLiteral("autoload.lsp"));
  if (!f) return nullptr;
  // Started in the configuration folder: the user's own script, which has run already.
  struct stat here, user;
  if (fstat(fileno(f), &here) == 0 && stat(QFile::encodeName(UserStartupScript()).constData(), &user) == 0 &&
      here.st_dev == user.st_dev && here.st_ino == user.st_ino) {
    std::fclose(f);
    return nullptr;
  }
  origin.kind = TCodeOrigin::Script;
  origin.name = QStringLiteral("autoload.lsp");
  if (!ReadCodeOrigin(fileno(f), origin)) {
    origin.canonical = CanonicalPath(origin.name);
    origin.owner = uid_t(-1);  // nothing known of the file: nobody vouches for it
  }
  const QByteArray content = ReadCodeContent(f);
  origin.digest = TrustDigest(content);
  origin.code = QString::fromUtf8(content);
  return f;
}

QString UserSettingsPath() { return UserConfigFolder() + QStringLiteral("/settings.lsp"); }

void LoadUserSettings(TfrmMain& main) {
  if (!main.Options) return;
  const QString path = UserSettingsPath();
  TWindowPlace place;
  if (LoadOptionsFile(*main.Options, path, &place) == TOptionsFileResult::Damaged)
    main.ConsoleAddLine(QStringLiteral("Soubor s nastavením '%1' je poškozený, platí výchozí nastavení.").arg(path));
  if (!TfrmMain::BatchMode) ApplyPlace(main, place);
}

void SaveUserSettings(TfrmMain& main) {
  if (TfrmMain::BatchMode || !main.Options) return;
  const QString path = UserSettingsPath();
  // A folder that could not be made is reported by the save, with its reason.
  MakeUserFolder(UserConfigFolder());
  base::SaveError error = base::SaveError::None;
  int sysError = 0;
  if (SaveOptionsFile(*main.Options, path, &error, &sysError)) return;
  const std::string why = SaveErrorText(error, sysError);
  main.Dialogs().Error(&main, QStringLiteral("Nastavení nelze uložit do '%1'.").arg(path) +
                                  (why.empty() ? QString() : QLatin1Char('\n') + QString::fromStdString(why)));
}

void SaveUserWindowPlace(TfrmMain& main) {
  if (TfrmMain::BatchMode) return;
  MakeUserFolder(UserConfigFolder());
  SaveWindowPlace(PlaceOf(main), UserSettingsPath());
}
