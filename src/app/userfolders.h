// The user's folders for Wox: configuration and state, after the desktop's conventions (XDG).
#pragma once

#include <QString>

// $XDG_CONFIG_HOME/wox, or ~/.config/wox when the variable is unset, empty or not absolute.
QString UserConfigFolder();
// $XDG_DATA_HOME/wox, or ~/.local/share/wox likewise: recent files and other state.
QString UserDataFolder();
// Makes the folder (and its parents) when missing; false when it cannot be made.
bool MakeUserFolder(const QString& folder);
