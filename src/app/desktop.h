// SPDX-License-Identifier: GPL-3.0-or-later
// What makes the editor at home on a desktop: recent files and projects, highlighting by file type.
#pragma once

#include <QObject>
#include <QString>

#include "app/recentfiles.h"

class TEditorForm;
class TfrmMain;

class TDesktop : public QObject {
public:
  // Reads the recent lists and adds them to the "Soubor" and "Projekt" menus.
  explicit TDesktop(TfrmMain& main);
  // The main window's, or null.
  static TDesktop* Of(const TfrmMain* main);

  // A window was opened on a file, before its open hooks: it gets the highlighter of the file's
  // extension (unless switched off in the options) and the file joins the recent files.
  void FileOpened(TEditorForm* editor, const QString& path);

  TRecentList RecentFiles{QStringLiteral("recent-files")};
  TRecentList RecentProjects{QStringLiteral("recent-projects")};
  TRecentMenu* RecentFilesMenu = nullptr;
  TRecentMenu* RecentProjectsMenu = nullptr;

private:
  TfrmMain& main;
};
