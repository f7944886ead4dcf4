// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel, the freedesktop
// bookmark format that GTK's and KDE's file dialogs and "Recent" places read).
#pragma once

#include <QString>
#include <QStringList>

enum class TRecentlyUsed {
  Added,    // the file is in the list now, Wox among its applications
  Locked,   // another program held the list's lock: left as it was
  Damaged,  // the list does not read as XBEL: left alone, never rewritten
  Failed,   // it could not be read or written
};

// The list's path: recently-used.xbel beside the user's data folders.
QString RecentlyUsedPath();

// Adds the files (made absolute) to the list at `xbel`, or marks them used again: each bookmark's
// visit and change times, its MIME type, and Wox's count among the applications that used it.
// Every other bookmark and element is written back as it was read. One write for all of them.
TRecentlyUsed AddRecentlyUsed(const QString& xbel, const QStringList& files);
