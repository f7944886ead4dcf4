// Project commands: construction, the "Projekt" menu, the tree's pop-up menu, the tool buttons
// and their enabling rules.
#include "project/projectcommands.h"

#include "app/mainwindow.h"
#include "project/editpropform.h"
#include "project/fileinfoform.h"
#include "project/folderinfoform.h"
#include "project/notesform.h"
#include "project/projectinfoform.h"
#include "project/projecttree.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

TProjectCommands::TProjectCommands(TfrmMain* main)
    : QObject(main), main(main), project(main->Project) {
  setObjectName(QStringLiteral("ProjectCommands"));
  tree = new TProjectTree(main->trvProject, project, this);
  frmNotes = new TfrmNotes(main);
  frmFileInfo = new TfrmFileInfo(main);
  frmFolderInfo = new TfrmFolderInfo(main);
  frmEditProp = new TfrmEditProp(main);
  frmProjectInfo = new TfrmProjectInfo(frmEditProp, main);
  BuildMenus();

  QTreeWidget* view = main->trvProject;
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, &TProjectCommands::ShowPopup);
  connect(view, &QTreeWidget::itemDoubleClicked, this, [this] { CmdPOpen(); });
  InstallProjectTreeKeys(this, tree);
  connect(tree, &TProjectTree::selectionChanged, this, &TProjectCommands::trvProjectChange);
  connect(main->tbtProjectAdd, &QAction::triggered, this, &TProjectCommands::CmdPAddFile);
  connect(main->tbtProjectRemove, &QAction::triggered, this, &TProjectCommands::CmdPRemove);
  connect(main->tbtProjectProperities, &QAction::triggered, this, &TProjectCommands::CmdPProperities);
  trvProjectChange();
  project->AddListener(&titleListener);
  UpdateTitle();
}

// The tree stops listening before the project can go; the dialogs go with their data.
TProjectCommands::~TProjectCommands() {
  project->RemoveListener(&titleListener);
  delete tree;
  tree = nullptr;
  delete pmnProject;
  delete frmProjectInfo;
  delete frmEditProp;
  delete frmFolderInfo;
  delete frmFileInfo;
  delete frmNotes;
}

TProjectCommands* TProjectCommands::Of(const TfrmMain* main) {
  return main ? main->findChild<TProjectCommands*>(QStringLiteral("ProjectCommands"), Qt::FindDirectChildrenOnly)
              : nullptr;
}

void TProjectCommands::BuildMenus() {
  QMenu* menu = main->mnuProject;
  menu->clear();   // the main window's placeholders
  auto item = [this, menu](const char* text, void (TProjectCommands::*slot)()) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  mnuProjectNew = item("Nový...", &TProjectCommands::CmdProjectNew);
  mnuProjectOpen = item("Otevřít...", &TProjectCommands::CmdProjectOpen);
  mnuProjectSave = item("Uložit", &TProjectCommands::CmdProjectSave);
  mnuProjectSaveAs = item("Uložit jako...", &TProjectCommands::CmdSaveProjectAs);
  menu->addSeparator();
  mnuProjectAddFile = item("Přidat soubor...", &TProjectCommands::CmdPAddFile);
  mnuProjectAddFolder = item("Přidat složku...", &TProjectCommands::CmdAddFolder);
  mnuProjectRemove = item("Odstranit", &TProjectCommands::CmdPRemove);
  menu->addSeparator();
  mnuProjectNotes = item("Poznámky...", &TProjectCommands::CmdPEditNotes);
  mnuProjectItmProperities = item("Vlastnosti...", &TProjectCommands::CmdPProperities);
  menu->addSeparator();
  mnuProjectProperities = item("Vlastnosti projektu...", &TProjectCommands::CmdProjectProperities);
  connect(menu, &QMenu::aboutToShow, this, &TProjectCommands::mnuProjectClick);

  pmnProject = new QMenu(main->trvProject);
  pmnProject->setObjectName(QStringLiteral("pmnProject"));
  auto popup = [this](const char* text, void (TProjectCommands::*slot)()) {
    QAction* a = pmnProject->addAction(QString::fromUtf8(text));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  pmnPOpen = popup("Otevřít", &TProjectCommands::CmdPOpen);
  QFont bold = pmnPOpen->font();
  bold.setBold(true);
  pmnPOpen->setFont(bold);   // the default item
  pmnProject->setDefaultAction(pmnPOpen);
  pmnPOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  pmnPOpen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  main->trvProject->addAction(pmnPOpen);
  pmnProject->addSeparator();
  pmnPAddFolder = popup("Přidat složku...", &TProjectCommands::CmdAddFolder);
  pmnPAddFile = popup("Přidat soubor...", &TProjectCommands::CmdPAddFile);
  pmnProject->addSeparator();
  pmnPProperities = popup("Vlastnosti", &TProjectCommands::CmdPProperities);
  pmnPNotes = popup("Poznámky", &TProjectCommands::CmdPEditNotes);
  pmnProject->addSeparator();
  pmnPRemove = popup("Odstranit", &TProjectCommands::CmdPRemove);
  connect(pmnProject, &QMenu::aboutToShow, this, &TProjectCommands::pmnProjectPopup);
}

// A right click selects the node under the mouse before the menu opens.
void TProjectCommands::ShowPopup(const QPoint& pos) {
  QTreeWidget* view = tree->Tree();
  if (QTreeWidgetItem* node = view->itemAt(pos)) view->setCurrentItem(node);
  pmnProject->exec(view->viewport()->mapToGlobal(pos));
}

void TProjectCommands::mnuProjectClick() {
  UpdateTitle();   // a script may have changed the properties in place
  const bool selected = tree->Selected() != nullptr;
  for (QAction* a : {mnuProjectAddFile, mnuProjectAddFolder, mnuProjectRemove, mnuProjectNotes,
                     mnuProjectItmProperities})
    a->setEnabled(selected);
  for (QAction* a : {mnuProjectNew, mnuProjectOpen, mnuProjectSave, mnuProjectSaveAs, mnuProjectProperities})
    a->setEnabled(true);
}

void TProjectCommands::pmnProjectPopup() {
  QTreeWidgetItem* node = tree->Selected();
  TProjectItem* item = NodeItem(node);
  pmnPAddFolder->setEnabled(true);
  pmnPAddFile->setEnabled(true);
  pmnPOpen->setEnabled(item && item->Kind == pkFile);
  pmnPNotes->setEnabled(node);
  pmnPProperities->setEnabled(node);
  if (node) pmnPRemove->setEnabled(item && item->AsFolder() != project->Root());
}

void TProjectCommands::trvProjectChange() {
  const bool selected = tree && tree->Selected();
  main->tbtProjectRemove->setEnabled(selected);
  main->tbtProjectProperities->setEnabled(selected);
  pmnPOpen->setEnabled(tree && NodeFile(tree->Selected()));   // also reached by Ctrl+Q
}
