// SPDX-License-Identifier: GPL-3.0-or-later
// The session: the open files (caret, scroll, highlighter, place of each window), the active window
// and the open project, written at a normal exit and reopened by the next start without files.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class TfrmMain;

struct TSessionWindow {
  enum class State { Normal, Maximized, Minimized };
  QString path;
  int line = 1, column = 1;  // the caret, 1-based
  int top = 0;               // the first line in view, 0-based
  QString highlighter;       // as editor-set-highlighter names it
  QRect place;               // in the document area
  State state = State::Normal;
  bool operator==(const TSessionWindow&) const = default;
};

struct TSession {
  QString project;                // the project's file, or empty
  QList<TSessionWindow> windows;  // in the order the windows were opened (the tabs' order)
  int active = -1;                // index of the active window, or -1
  bool operator==(const TSession&) const = default;
};

// The session file in the user's data folder.
QString SessionPath();

// What the main window holds now: windows with a file only.
TSession SessionOf(TfrmMain& main);
// One line a window, the path last; false when it could not be written (the save path's reason
// is not the user's concern at exit).
bool WriteSession(const TSession& session, const QString& path);
// A missing file is an empty session; lines that do not read are skipped.
TSession ReadSession(const QString& path);

// At a normal exit, not in batch runs. A restore still under way stops; the files it has not
// reopened yet stay in the session.
void SaveSession(TfrmMain& main);
// Reopens the saved session: the project first, then the files in their order, some at each turn
// of the event loop so that the window keeps answering, then the active window. Files that are
// gone or are folders now are skipped and named in one message at the end; `done` runs then. Not
// in batch runs (`done` runs at once).
void RestoreSession(TfrmMain& main, std::function<void()> done);
