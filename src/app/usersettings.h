// What the editor keeps in the user's folders: the start-up script's second home and the options.
#pragma once

#include <QString>
#include <cstdio>

class TfrmMain;

// The start-up script: "autoload.lsp" in the current folder, else the one in the user's
// configuration folder. Null when neither opens.
FILE* OpenStartupScript();

// The options file in the user's configuration folder.
QString UserSettingsPath();
// Applies the saved options, before the start-up script runs. A damaged file is reported on the
// console and the defaults stay.
void LoadUserSettings(TfrmMain& main);
// Saves the options (after OK in the options dialog). Batch runs save nothing; a failure is shown.
void SaveUserSettings(TfrmMain& main);
