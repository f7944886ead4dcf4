// SPDX-License-Identifier: GPL-3.0-or-later
// Recent files and projects in the menus, and highlighting by file type.
#include "app/desktop.h"

#include "app/mainwindow.h"
#include "app/recentlyused.h"
#include "editor/editorwindow.h"
#include "editor/highlighterbyext.h"
#include "project/projectcommands.h"

#include <QFileInfo>
#include <QMenu>
#include <QTimer>

TDesktop::TDesktop(TfrmMain& main) : QObject(&main), main(main) {
  setObjectName(QStringLiteral("Desktop"));
  RecentFiles.Load();
  RecentProjects.Load();
  RecentFilesMenu = new TRecentMenu(RecentFiles, main.mnuFile, main.mnuFileExit,
                                    [&main](const QString& path) { main.OpenFile(path); }, &main);
  TProjectCommands* project = TProjectCommands::Of(&main);
  RecentProjectsMenu = new TRecentMenu(RecentProjects, project ? project->mnuProject : nullptr, nullptr,
                                       [&main](const QString& path) {
    // The open project may have unsaved changes: asked about as Projekt › Otevřít… does.
    if (TProjectCommands* p = TProjectCommands::Of(&main); p && p->QueryProjectSave()) p->OpenProject(path);
  }, &main);
  if (project)
    connect(project, &TProjectCommands::projectFileUsed, this, [this](const QString& path) { RecentProjects.Add(path); });
}

TDesktop* TDesktop::Of(const TfrmMain* main) {
  return main ? main->findChild<TDesktop*>(QStringLiteral("Desktop"), Qt::FindDirectChildrenOnly) : nullptr;
}

void TDesktop::FileOpened(TEditorForm* editor, const QString& path) {
  if (!editor || editor->LoadFailed()) return;
  HighlightByExtension(editor, path);
  RecentFiles.Add(path);
  FileUsed(path);
}

void TDesktop::FileUsed(const QString& path) {
  if (TfrmMain::BatchMode || path.isEmpty()) return;
  if (recentlyUsed.isEmpty()) QTimer::singleShot(0, this, &TDesktop::WriteRecentlyUsed);
  recentlyUsed << QFileInfo(path).absoluteFilePath();
}

void TDesktop::WriteRecentlyUsed() {
  if (recentlyUsed.isEmpty()) return;
  recentlyUsed.removeDuplicates();
  // A list that cannot be written now (locked, damaged) is no reason to bother the user.
  AddRecentlyUsed(RecentlyUsedPath(), recentlyUsed);
  recentlyUsed.clear();
}

TDesktop::~TDesktop() { WriteRecentlyUsed(); }
