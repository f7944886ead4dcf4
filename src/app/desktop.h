// SPDX-License-Identifier: GPL-3.0-or-later
// What makes the editor at home on a desktop: recent files and projects, highlighting by file type.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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
  // A file was opened (or shown again) or saved: it joins the desktop's recently-used.xbel at the
  // next idle moment, together with the others of the same moment. Not in batch runs.
  void FileUsed(const QString& path);
  ~TDesktop() override;

  TRecentList RecentFiles{QStringLiteral("recent-files")};
  TRecentList RecentProjects{QStringLiteral("recent-projects")};
  TRecentMenu* RecentFilesMenu = nullptr;
  TRecentMenu* RecentProjectsMenu = nullptr;

private:
  void WriteRecentlyUsed();
  TfrmMain& main;
  QStringList recentlyUsed;  // waiting for the idle moment
};
