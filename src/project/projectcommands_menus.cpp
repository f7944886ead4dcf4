// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands: construction, the tree panel, the "Projekt" menu, the tree's pop-up menu, the
// tool bar and their enabling rules.
#include "project/projectcommands.h"

#include "host/workbench.h"
#include "project/editpropform.h"
#include "project/fileinfoform.h"
#include "project/folderinfoform.h"
#include "project/notesform.h"
#include "project/projectinfoform.h"
#include "project/projecttree.h"
#include "toolkit/themeicon.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the project's side panel, menus and tool bar, wires their actions to the command slots
// and hands the widgets to the workbench window. The order counts: the tree wrapper and the pop-up
// menu need the view made by BuildPanel, and the first trvProjectChange needs actions from both
// BuildMenus and BuildToolBar. From then on enabling follows two paths: a change of selection
// updates the tool bar and the Open action at once, while each menu updates its items just before
// it shows. The destructor undoes the listener registration and deletes the widgets.
TProjectCommands::TProjectCommands(Workbench& host, TProject* project)
    : QObject(host.Window()), host(host), project(project) {
  // Of() finds this object by exactly this name among the window's direct children, so the name
  // and the parent passed to QObject must stay in step with it.
  setObjectName(QStringLiteral("ProjectCommands"));
  QWidget* window = host.Window();
  BuildPanel();
  tree = new TProjectTree(trvProject, project, this);
  frmNotes = new TfrmNotes(window);
  frmFileInfo = new TfrmFileInfo(window);
  frmFolderInfo = new TfrmFolderInfo(window);
  frmEditProp = new TfrmEditProp(window);
  // This dialog is given the property editor, so the editor must be created first; the destructor
  // deletes the two in the opposite order.
  frmProjectInfo = new TfrmProjectInfo(frmEditProp, window);
  BuildMenus();
  BuildToolBar();

  trvProject->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(trvProject, &QWidget::customContextMenuRequested, this, &TProjectCommands::ShowPopup);
  connect(trvProject, &QTreeWidget::itemDoubleClicked, this, [this] { CmdPOpen(); });
  InstallProjectTreeKeys(this, tree);
  connect(tree, &TProjectTree::selectionChanged, this, &TProjectCommands::trvProjectChange);
  // Written as this->host because plain host would name the constructor's parameter, which the
  // lambda does not capture.
  connect(tree, &TProjectTree::renameRefused, this, [this](const QString& why) { this->host.ShowError(why); });
  // Connecting a signal does not call its slot, and new actions start enabled, so the state for
  // the present selection is set once by hand.
  trvProjectChange();
  project->AddListener(&titleListener);
  UpdateTitle();

  host.AddSidePanel(twiProject);
  host.AddMenu(mnuProject);
  host.AddToolBar(tbrProject);
  host.AddEditorAction(tbtProjectAdd);
}

// The tree stops listening before the project can go; the dialogs go with their data, the
// controls leave the main window.
TProjectCommands::~TProjectCommands() {
  project->RemoveListener(&titleListener);
  delete tree;
  // trvProjectChange reads a null tree as "nothing selected".
  tree = nullptr;
  // The pop-up is a child of trvProject, which sits inside twiProject. It must go before the
  // panel, or the panel would delete it first and this pointer would be deleted a second time.
  delete pmnProject;
  delete frmProjectInfo;
  delete frmEditProp;
  delete frmFolderInfo;
  delete frmFileInfo;
  delete frmNotes;
  delete tbrProject;
  delete mnuProject;
  delete twiProject;
}

// Gives null for a null window and for a window without project commands, so callers have to test
// the result.
TProjectCommands* TProjectCommands::Of(const QObject* window) {
  return window ? window->findChild<TProjectCommands*>(QStringLiteral("ProjectCommands"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TProjectCommands::BuildPanel() {
  twiProject = new QWidget(host.Window());
  twiProject->setObjectName(QStringLiteral("twiProject"));
  trvProject = new QTreeWidget;
  trvProject->setObjectName(QStringLiteral("trvProject"));
  trvProject->setHeaderHidden(true);
  auto* layout = new QVBoxLayout(twiProject);
  layout->setContentsMargins(0, 0, 0, 0);
  // The view was created without a parent; adding it to the layout makes twiProject its owner, so
  // deleting the panel deletes the view too.
  layout->addWidget(trvProject);
}

// The actions belong to this object and not to the tool bar, which only shows them. That lets
// tbtProjectAdd also be handed to the host as an editor action.
void TProjectCommands::BuildToolBar() {
  auto button = [this](const QString& hint, const char* icon, void (TProjectCommands::*slot)()) {
    auto* a = new QAction(hint, this);
    a->setIcon(ThemeIcon(icon));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  tbtProjectAdd = button(QStringLiteral("Přidat soubor..."), "list-add", &TProjectCommands::CmdPAddFile);
  tbtProjectRemove = button(QStringLiteral("Odstranit"), "list-remove", &TProjectCommands::CmdPRemove);
  tbtProjectProperities = button(QStringLiteral("Vlastnosti..."), "document-properties", &TProjectCommands::CmdPProperities);
  tbrProject = new QToolBar(QStringLiteral("Projekt"), host.Window());
  tbrProject->setObjectName(QStringLiteral("tbrProject"));
  tbrProject->addActions({tbtProjectAdd, tbtProjectRemove, tbtProjectProperities});
}

// Each action is owned by the menu that creates it and goes when that menu is deleted. The texts
// are UTF-8 literals, hence fromUtf8 in both helpers.
void TProjectCommands::BuildMenus() {
  mnuProject = new QMenu(QStringLiteral("Projekt"), host.Window());
  QMenu* menu = mnuProject;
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
  // The items are not kept current while the menu is closed; their state is worked out each time
  // it is about to open.
  connect(menu, &QMenu::aboutToShow, this, &TProjectCommands::mnuProjectClick);

  pmnProject = new QMenu(trvProject);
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
  // With this context Ctrl+Q works only while the focus is in a widget that holds the action, or
  // in one of its children.
  pmnPOpen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Makes the tree view such a widget. With the action in the pop-up alone, the key would do
  // nothing while the tree has the focus.
  trvProject->addAction(pmnPOpen);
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
  // A click on empty space finds no item and leaves the current selection as it was.
  if (QTreeWidgetItem* node = view->itemAt(pos)) view->setCurrentItem(node);
  // The position is in viewport coordinates, so it is mapped through the viewport. exec emits
  // aboutToShow, so pmnProjectPopup already sees the node selected above.
  pmnProject->exec(view->viewport()->mapToGlobal(pos));
}

// Items that act on a node need a selection; those that act on the whole project are available at
// any time.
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
  // Only a file can be opened; for a folder, or with no item, Open is greyed.
  pmnPOpen->setEnabled(item && item->Kind == pkFile);
  pmnPNotes->setEnabled(node);
  pmnPProperities->setEnabled(node);
  if (node) pmnPRemove->setEnabled(item && item->AsFolder() != project->Root());
}

// Open is set here as well as in pmnProjectPopup, because the shortcut can trigger it without the
// menu ever being shown.
void TProjectCommands::trvProjectChange() {
  const bool selected = tree && tree->Selected();
  tbtProjectRemove->setEnabled(selected);
  tbtProjectProperities->setEnabled(selected);
  pmnPOpen->setEnabled(tree && NodeFile(tree->Selected()));   // also reached by Ctrl+Q
}
