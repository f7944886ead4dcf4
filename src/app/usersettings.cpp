// The start-up script and the options file in the user's folders.
#include "app/usersettings.h"

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "lisp/savefile.h"
#include "options/optionsfile.h"
#include "toolkit/dialogservice.h"

#include <QFileInfo>

namespace {
FILE* OpenScript(const QString& path) {
  // A folder, pipe or device in its place would fail or block the start.
  return LISP_OpenRegular(QFile::encodeName(path).constData());
}
}  // namespace

FILE* OpenStartupScript() {
  if (FILE* f = OpenScript(QStringLiteral("autoload.lsp"))) return f;
  return OpenScript(UserConfigFolder() + QStringLiteral("/autoload.lsp"));
}

QString UserSettingsPath() { return UserConfigFolder() + QStringLiteral("/settings.lsp"); }

void LoadUserSettings(TfrmMain& main) {
  if (!main.Options) return;
  const QString path = UserSettingsPath();
  if (LoadOptionsFile(*main.Options, path) == TOptionsFileResult::Damaged)
    main.ConsoleAddLine(QStringLiteral("Soubor s nastavením '%1' je poškozený, platí výchozí nastavení.").arg(path));
}

void SaveUserSettings(TfrmMain& main) {
  if (TfrmMain::BatchMode || !main.Options) return;
  const QString path = UserSettingsPath();
  if (!MakeUserFolder(UserConfigFolder()) || !SaveOptionsFile(*main.Options, path))
    main.Dialogs().Error(&main, QStringLiteral("Nastavení nelze uložit do '%1'.").arg(path));
}
