// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands: the project's tree panel, its "Projekt" menu and tool bar, the tree's pop-up
// menu, the operations that open, save and replace the project, and the dialogs. It places its
// controls in the main window through the host interface and reaches the window no other way.
#pragma once

#include <QObject>
#include <QString>

#include "project/project.h"

class QAction;
class QMenu;
class QPoint;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TEditorForm;
class TfrmEditProp;
class TfrmFileInfo;
class TfrmFolderInfo;
class TfrmNotes;
class TfrmProjectInfo;
class TProjectTree;
class Workbench;

class TProjectCommands : public QObject {
  Q_OBJECT
public:
  // Builds the tree panel, the "Projekt" menu and the project tool bar for the project (which
  // the caller keeps and outlives these) and places them in the host's main window.
  TProjectCommands(Workbench& host, TProject* project);
  ~TProjectCommands() override;  // takes its controls away with it

  // The commands whose controls are in this main window, or null.
  static TProjectCommands* Of(const QObject* window);

  // ---- Operations used by the menus and by scripts ----
  void RefreshProjectTree();
  // Loads the project, runs project-on-open (on success) and rebuilds the tree; a failed
  // load leaves an empty project. True when loaded.
  bool OpenProject(const QString& path);
  // Saves the project, then runs project-on-save, also after a failed save. False when the
  // project was not saved.
  bool SaveProject(const QString& path);
  // The save dialog, then SaveProject: false when that failed (a cancelled dialog is no failure).
  bool SaveProjectAs();
  // Replaces the project's content from a project list and rebuilds the tree.
  bool SetProject(LISP_Object* list);

  // project-new: an empty project that keeps its file name; no question.
  void NewProject();
  // "Uložit změny projektu?" when the project differs from its file: Ano saves (the save dialog
  // for an untitled project), Ne goes on, Storno stops. True when the caller may go on.
  bool QueryProjectSave();
  // The main window's title: the project's name with a mark when it is modified.
  void UpdateTitle();
  // UpdateTitle when the title's mark differs from the project's state (cheap when it does not:
  // after every script run).
  void ShowModifiedMark();
  // False when path is the project file whose items could not be read and the user keeps it (a
  // batch run always keeps it, with a console line).
  bool MayOverwriteUnreadFile(const QString& path);

  // ---- Commands ----
  void CmdProjectNew();
  void CmdProjectOpen();
  void CmdProjectSave();
  void CmdSaveProjectAs();
  void CmdPAddFile();
  void CmdAddFolder();
  void CmdPRemove();
  void CmdPEditNotes();
  void CmdPProperities();
  void CmdPOpen();
  void CmdProjectProperities();

signals:
  // A project file was opened or saved under this name (the recent projects list).
  void projectFileUsed(const QString& path);

public:
  // ---- Enabling ----
  void mnuProjectClick();    // the "Projekt" menu opens
  void pmnProjectPopup();    // the tree's pop-up menu opens
  void trvProjectChange();   // the selection changed: the tool buttons

  TProjectTree* Tree() const { return tree; }
  TProject* Project() const { return project; }

  // The project's own controls: the panel with the tree, the menu, the tool bar and its buttons
  // ("Přidat soubor..." is enabled while an editor window is active, as the editor's buttons are).
  QWidget* twiProject;
  QTreeWidget* trvProject;
  QMenu* mnuProject;
  QToolBar* tbrProject;
  QAction *tbtProjectAdd, *tbtProjectRemove, *tbtProjectProperities;

  // Menu items and pop-up items.
  QAction *mnuProjectNew, *mnuProjectOpen, *mnuProjectSave, *mnuProjectSaveAs, *mnuProjectAddFile,
      *mnuProjectAddFolder, *mnuProjectRemove, *mnuProjectNotes, *mnuProjectItmProperities,
      *mnuProjectProperities;
  QMenu* pmnProject;
  QAction *pmnPOpen, *pmnPAddFolder, *pmnPAddFile, *pmnPProperities, *pmnPNotes, *pmnPRemove;

  // The dialogs, one each for the application's life.
  TfrmNotes* frmNotes;
  TfrmFileInfo* frmFileInfo;
  TfrmFolderInfo* frmFolderInfo;
  TfrmEditProp* frmEditProp;
  TfrmProjectInfo* frmProjectInfo;

private:
  void BuildPanel();
  void BuildToolBar();
  void BuildMenus();
  void ShowPopup(const QPoint& pos);
  // Where an added item goes: the selected folder, the folder of the selected file, or
  // the root (its node: the tree's first node, possibly none).
  TProjectFolder* TargetFolder(QTreeWidgetItem** node) const;
  void RunProjectHook(const char* name, bool quiet);

  // Keeps the title in step with the project's modified state.
  class TitleListener : public TProjectListener {
  public:
    explicit TitleListener(TProjectCommands* owner) : owner(owner) {}
    void ProjectModifiedChanged() override { owner->UpdateTitle(); }
  private:
    TProjectCommands* owner;
  };

  Workbench& host;
  TProject* project;
  TProjectTree* tree;
  bool titleModified = false;  // the modified mark the title shows
  TitleListener titleListener{this};
};

// The project file filter of the open and save dialogs.
inline constexpr const char* ProjectFileFilter = "Wox Projekty (*.wox)|*.wox|Všechny soubory (*.*)|*.*";

// Delete, Enter and F2 on the project tree (projecttreekeys.cpp).
void InstallProjectTreeKeys(TProjectCommands* commands, TProjectTree* tree);
