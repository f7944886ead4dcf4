// SPDX-License-Identifier: GPL-3.0-or-later
// The user's folders for Wox: configuration and state, after the desktop's conventions (XDG).
#pragma once

#include <QString>

// $XDG_CONFIG_HOME/wox, or ~/.config/wox when the variable is unset, empty or not absolute.
QString UserConfigFolder();
// $XDG_DATA_HOME/wox, or ~/.local/share/wox likewise: recent files and other state.
QString UserDataFolder();
// Makes the folder (and its parents) when missing; false when it cannot be made.
bool MakeUserFolder(const QString& folder);

// For everything written into the data folder (recovery files, lists, journal, trust): makes the
// folder when missing and checks that it, and every folder from the data folder down to it when
// it lies inside, is a real folder owned by the user and closed to everyone else (an open one of
// the user's is closed). False when it cannot be made so: nothing may be written there then, and
// the user has been told why once in this run (a console line, and a box in the editor). For the
// GUI thread.
bool MakePrivateUserFolder(const QString& folder);
