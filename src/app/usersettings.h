// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor keeps in the user's folders: the start-up scripts and the options.
#pragma once

#include <QString>
#include <cstdio>

class TfrmMain;
struct TCodeOrigin;

// The user's own start-up script, "autoload.lsp" in the configuration folder; null when it does
// not open.
FILE* OpenUserStartupScript();
// "autoload.lsp" of the current folder, unless it is the user's own; null when there is none.
// Its whole content is in `origin` for the trust check (the file is rewound).
FILE* OpenFolderStartupScript(TCodeOrigin& origin);

// The options file in the user's configuration folder.
QString UserSettingsPath();
// Applies the saved options, before the start-up script runs, and puts the main window where it
// was at the end of the last run (not in batch runs). A damaged file is reported on the console and
// the defaults stay.
void LoadUserSettings(TfrmMain& main);
// Saves the options (after OK in the options dialog). Batch runs save nothing; a failure is shown.
void SaveUserSettings(TfrmMain& main);
// Saves the main window's place into the same file, at the end of a run; batch runs save nothing.
// The place is not worth a question at the end: a failure goes unsaid.
void SaveUserWindowPlace(TfrmMain& main);
