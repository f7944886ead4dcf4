// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: panels, menus and tool bars, and the rules that enable and check their items.
#include "app/mainwindow.h"

#include "app/consoleinput.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogfocus.h"
#include "toolkit/editcomponent.h"
#include "toolkit/keytable.h"
#include "toolkit/mdiwindows.h"
#include "toolkit/themeicon.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// Calls `before` with every key that may be a shortcut, before the application looks its
// shortcuts up (a key press first offers itself to the focus widget as a shortcut override).
// When `before` says a menu takes the key and the focus is an editor, the editor does not
// get to override it: menu shortcuts come before the editor's key table.
class ShortcutWatch : public QObject {
public:
  // Hands itself to `parent`, which deletes it; the callback is moved in and lives as long as the
  // filter.
  ShortcutWatch(QObject* parent, std::function<bool(const QKeySequence&, const QKeyEvent&)> before)
      : QObject(parent), before(std::move(before)) {}
  // Meant to be installed on the application, so it sees the event before the widget does. A true
  // result stops the event there: the editor cannot accept the override, and Qt goes on to look
  // the shortcut up. A false result lets the event travel on as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Key and modifiers in one value, so Ctrl+S can be compared with an action's shortcut.
    // Shift+F3 passes by the function-key range, while a plain or shifted letter goes straight to
    // the editor. In the test below `before` stands left of the cast on purpose: its menu rules
    // have to run whichever widget has the focus.
    const QKeyCombination key = keyEvent->keyCombination();
    // Typing goes by quickly: the menus' shortcuts all carry Ctrl or Alt or are function keys.
    if ((key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35))
      return before(QKeySequence(key), *keyEvent) && qobject_cast<EditComponent*>(watched);
    return false;
  }

private:
  std::function<bool(const QKeySequence&, const QKeyEvent&)> before;
};

}  // namespace

// The action belongs to the main window. A null `icon`, an empty `key` or a null `slot` just
// leaves that part out; `slot` takes no argument, so the checked state that `triggered` sends is
// dropped.
QAction* TfrmMain::MakeAction(const QString& text, const char* icon, const QKeySequence& key,
                              void (TfrmMain::*slot)()) {
  auto* a = new QAction(text, this);
  if (icon) a->setIcon(ThemeIcon(icon));
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // The key works while any window of the application is active, not just the main window.
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
  if (slot) connect(a, &QAction::triggered, this, slot);
  return a;
}

// Nests the widgets from the inside out: the document area goes into splProject, that and the
// console into splConsole, which becomes the central widget. The widgets are made without a
// parent, as the layout, the splitters and the main window adopt them when they are added.
void TfrmMain::BuildPanels() {
  mdiArea = new TMdiArea;
  mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  twiConsole = new QWidget;
  twiConsole->setObjectName(QStringLiteral("twiConsole"));
  memConsole = new QPlainTextEdit;
  memConsole->setObjectName(QStringLiteral("memConsole"));
  memConsole->setLineWrapMode(QPlainTextEdit::NoWrap);
  memConsole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memConsole->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* cl = new QVBoxLayout(twiConsole);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(memConsole);
  // In batch mode no input line is made and edtConsoleInput is not set here.
  if (!BatchMode) {
    edtConsoleInput = new TConsoleInput(TConsoleHistory::DefaultPath());
    edtConsoleInput->setObjectName(QStringLiteral("edtConsoleInput"));
    edtConsoleInput->setFont(memConsole->font());
    connect(edtConsoleInput, &TConsoleInput::entered, this, &TfrmMain::ConsoleEvaluate);
    cl->addWidget(edtConsoleInput);
  }

  splProject = new QSplitter(Qt::Horizontal);
  splProject->setObjectName(QStringLiteral("splProject"));
  splProject->setHandleWidth(3);
  // Dragging the handle cannot squeeze a panel to nothing, so a panel goes away only by being
  // hidden.
  splProject->setChildrenCollapsible(false);
  splProject->addWidget(mdiArea);  // the project's panel goes in front of it (AddSidePanel)

  splConsole = new QSplitter(Qt::Vertical);
  splConsole->setObjectName(QStringLiteral("splConsole"));
  splConsole->setHandleWidth(3);
  splConsole->setChildrenCollapsible(false);
  splConsole->addWidget(splProject);
  splConsole->addWidget(twiConsole);
  // When the window grows, the documents take the extra height and the console keeps its own.
  splConsole->setStretchFactor(0, 1);
  splConsole->setStretchFactor(1, 0);
  // The numbers act as weights: the splitter shares out its real height in the ratio 400 to 116.
  splConsole->setSizes({400, 116});

  setCentralWidget(splConsole);
  resize(900, 650);
}

// Has to run before BuildMenus and BuildToolBars, which only place the actions made here. The
// items get their real enabled state later, from the menus' rules.
void TfrmMain::BuildActions() {
  using K = QKeySequence;
  mnuFileNew = MakeAction(QStringLiteral("&Nový"), "document-new", K(Qt::CTRL | Qt::Key_N), &TfrmMain::CmdFileNew);
  mnuFileOpen = MakeAction(QStringLiteral("&Otevřít"), "document-open", K(Qt::CTRL | Qt::Key_O), &TfrmMain::CmdFileOpen);
  mnuFileSave = MakeAction(QStringLiteral("&Uložit"), "document-save", K(Qt::CTRL | Qt::Key_S), &TfrmMain::CmdFileSave);
  mnuFileSaveAs = MakeAction(QStringLiteral("Uložit j&ako..."), nullptr, {}, &TfrmMain::CmdFileSaveAs);
  mnuFileSaveAll = MakeAction(QStringLiteral("Uložit vše"), nullptr, {}, &TfrmMain::CmdFileSaveAll);
  mnuFilePrint = MakeAction(QStringLiteral("&Tisk..."), "document-print", {}, &TfrmMain::CmdFilePrint);
  mnuFilePrintSetup = MakeAction(QStringLiteral("Nastav&ení tiskárny..."), nullptr, {}, &TfrmMain::CmdPrintSetup);
  mnuFileExit = MakeAction(QStringLiteral("&Konec"), nullptr, K(Qt::ALT | Qt::Key_F4), &TfrmMain::CmdExit);

  mnuEditUndo = MakeAction(QStringLiteral("&Zpět"), "edit-undo", K(Qt::CTRL | Qt::Key_Z), &TfrmMain::CmdEditUndo);
  mnuEditCut = MakeAction(QStringLiteral("&Vyjmout"), "edit-cut", K(Qt::CTRL | Qt::Key_X), &TfrmMain::CmdEditCut);
  mnuEditCopy = MakeAction(QStringLiteral("&Kopírovat"), "edit-copy", K(Qt::CTRL | Qt::Key_C), &TfrmMain::CmdEditCopy);
  mnuEditPaste = MakeAction(QStringLiteral("V&ložit"), "edit-paste", K(Qt::CTRL | Qt::Key_V), &TfrmMain::CmdEditPaste);
  mnuEditFind = MakeAction(QStringLiteral("&Najít..."), "edit-find", K(Qt::CTRL | Qt::Key_F), &TfrmMain::CmdEditFind);
  mnuEditReplace = MakeAction(QStringLiteral("Na&hradit..."), "edit-find-replace", K(Qt::CTRL | Qt::Key_H),
                              &TfrmMain::CmdEditReplace);
  mnuEditRedo =
      MakeAction(QStringLiteral("Zn&ovu"), nullptr, K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TfrmMain::CmdEditRedo);
  mnuEditFindNext = MakeAction(QStringLiteral("Najít &další"), nullptr, K(Qt::Key_F3), &TfrmMain::CmdEditFindNext);
  mnuEditFindPrevious = MakeAction(QStringLiteral("Najít &předchozí"), nullptr, K(Qt::SHIFT | Qt::Key_F3),
                                   &TfrmMain::CmdEditFindPrevious);
  mnuEditGotoLine =
      MakeAction(QStringLiteral("Př&ejít na řádek..."), "go-jump", K(Qt::CTRL | Qt::Key_G), &TfrmMain::CmdEditGotoLine);

  mnuSearchInFiles = MakeAction(QStringLiteral("Hledat v &souborech..."), nullptr, K(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                                &TfrmMain::CmdSearchInFiles);

  mnuViewProject = MakeAction(QStringLiteral("Projekt"), nullptr, {}, &TfrmMain::CmdShowProject);
  mnuViewConsole = MakeAction(QStringLiteral("Konzole"), nullptr, {}, &TfrmMain::CmdShowConsole);
  // Checked is only the starting state; mnuViewClick sets the marks from the real visibility when
  // the menu opens.
  for (QAction* a : {mnuViewProject, mnuViewConsole}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  mnuViewClearConsole = MakeAction(QStringLiteral("Smazat konzoli"), nullptr, {}, &TfrmMain::CmdClearConsole);
  // Ctrl+0 is the key table's "go to bookmark 0" and Ctrl+/ its comment toggle, so the original
  // size has Ctrl+Alt+0. Zooming in and out take the keypad's key as well.
  mnuViewZoomIn = MakeAction(QStringLiteral("Z&většit"), nullptr, K(Qt::CTRL | Qt::Key_Plus), &TfrmMain::CmdViewZoomIn);
  // Replaces the single key given to MakeAction. The first key of the list is the one the menu
  // shows.
  mnuViewZoomIn->setShortcuts({K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)});  // = is + unshifted
  mnuViewZoomOut =
      MakeAction(QStringLiteral("Z&menšit"), nullptr, K(Qt::CTRL | Qt::Key_Minus), &TfrmMain::CmdViewZoomOut);
  mnuViewZoomReset = MakeAction(QStringLiteral("&Původní velikost"), nullptr, K(Qt::CTRL | Qt::ALT | Qt::Key_0),
                                &TfrmMain::CmdViewZoomReset);
  mnuEditToggleComment = MakeAction(QStringLiteral("Za&komentovat či odkomentovat"), nullptr,
                                    K(Qt::CTRL | Qt::Key_Slash), &TfrmMain::CmdEditToggleComment);

  mnuScriptLoad = MakeAction(QStringLiteral("&Načíst a spustit..."), nullptr, {}, &TfrmMain::CmdScriptLoad);
  mnuScriptRunEditor = MakeAction(QStringLiteral("Spustit z &editoru"), nullptr, K(Qt::CTRL | Qt::Key_E),
                                  &TfrmMain::CmdScriptRunEditor);
  mnuScriptRunSelection = MakeAction(QStringLiteral("Spustit z &výběru"), nullptr, {}, &TfrmMain::CmdScriptRunSelection);

  mnuToolsSetup = MakeAction(QStringLiteral("&Nastavení..."), nullptr, {}, &TfrmMain::CmdToolsOptions);
  // Stands in for the user functions' submenu until the scripts first ask for it.
  mnuToolsFunctions = new QAction(this);
  mnuToolsFunctions->setVisible(false);

  mnuWindowTileH = MakeAction(QStringLiteral("Vedle sebe"), nullptr, {}, &TfrmMain::CmdWindowTileH);
  mnuWindowTileV = MakeAction(QStringLiteral("Pod sebe"), nullptr, {}, &TfrmMain::CmdWindowTileV);
  mnuWindowCascade = MakeAction(QStringLiteral("Přes sebe"), nullptr, {}, &TfrmMain::CmdWindowCascade);

  mnuHelpContext = MakeAction(QStringLiteral("Obsah"), "help-contents", K(Qt::Key_F1), &TfrmMain::CmdHelpContext);
  mnuHelpIndex = MakeAction(QStringLiteral("Rejstřík"), nullptr, K(Qt::SHIFT | Qt::Key_F1), &TfrmMain::CmdHelpIndex);
  mnuHelpAbout = MakeAction(QStringLiteral("O programu"), nullptr, {}, &TfrmMain::CmdHelpAbout);

  // Tool-bar buttons: their own actions, so that editor windows switch them apart from the menus.
  auto button = [this](const QString& hint, const char* icon, void (TfrmMain::*slot)()) {
    // No key is passed: if a button had the shortcut of its menu item, Qt would find the key
    // ambiguous and trigger neither action.
    QAction* a = MakeAction(hint, icon, {}, slot);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    return a;
  };
  tbtFileNew = button(QStringLiteral("Nový soubor"), "document-new", &TfrmMain::CmdFileNew);
  tbtFileOpen = button(QStringLiteral("Otevřít soubor..."), "document-open", &TfrmMain::CmdFileOpen);
  tbtFileSave = button(QStringLiteral("Uložit soubor"), "document-save", &TfrmMain::CmdFileSave);
  tbtFilePrint = button(QStringLiteral("Tisknout soubor..."), "document-print", &TfrmMain::CmdFilePrint);
  tbtEditCut = button(QStringLiteral("Vyjmout"), "edit-cut", &TfrmMain::CmdEditCut);
  tbtEditCopy = button(QStringLiteral("Kopírovat"), "edit-copy", &TfrmMain::CmdEditCopy);
  tbtEditPaste = button(QStringLiteral("Vložit"), "edit-paste", &TfrmMain::CmdEditPaste);
  tbtEditUndo = button(QStringLiteral("Zpět"), "edit-undo", &TfrmMain::CmdEditUndo);
  tbtEditSearch = button(QStringLiteral("Najít"), "edit-find", &TfrmMain::CmdEditFind);
  tbtEditReplace = button(QStringLiteral("Nahradit"), "edit-find-replace", &TfrmMain::CmdEditReplace);
  // No editor is open yet, so the buttons that need one start disabled, while New and Open stay
  // usable. SetEditorButtonsEnabled switches the same eight.
  for (QAction* a : {tbtFileSave, tbtFilePrint, tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtEditSearch,
                     tbtEditReplace})
    a->setEnabled(false);
}

// Needs the actions and the document area, so it comes after BuildActions and BuildPanels. Each
// aboutToShow connection runs a rule just before its menu appears, which is why the items need no
// updating while the editors change.
void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = bar->addMenu(QStringLiteral("&Soubor"));
  mnuFile->addActions({mnuFileNew, mnuFileOpen, mnuFileSave, mnuFileSaveAs, mnuFileSaveAll});
  mnuFile->addSeparator();
  // The separator is added before the call is made, so BuildEncodingMenu gets a place that already
  // lies between the save items and the print items.
  BuildEncodingMenu(mnuFile, mnuFile->addSeparator());
  mnuFile->addActions({mnuFilePrint, mnuFilePrintSetup});
  mnuFile->addSeparator();
  mnuFile->addAction(mnuFileExit);
  connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::mnuFileClick);

  mnuEdit = bar->addMenu(QStringLiteral("Úpr&avy"));
  mnuEdit->addActions({mnuEditUndo, mnuEditRedo});
  mnuEdit->addSeparator();
  mnuEdit->addActions({mnuEditCut, mnuEditCopy, mnuEditPaste});
  mnuEdit->addSeparator();
  mnuEdit->addActions({mnuEditFind, mnuEditFindNext, mnuEditFindPrevious, mnuEditReplace});
  mnuEdit->addAction(mnuEditGotoLine);
  mnuEdit->addSeparator();
  mnuEdit->addAction(mnuEditToggleComment);
  connect(mnuEdit, &QMenu::aboutToShow, this, &TfrmMain::mnuEditClick);

  mnuSearch = bar->addMenu(QStringLiteral("&Hledat"));
  mnuSearch->addAction(mnuSearchInFiles);

  mnuView = bar->addMenu(QStringLiteral("&Zobrazit"));
  mnuViewPanel = mnuView->addMenu(QStringLiteral("Panely"));  // an item per tool bar (AddToolBar)
  mnuView->addActions({mnuViewProject, mnuViewConsole});
  mnuView->addSeparator();
  mnuView->addAction(mnuViewClearConsole);
  mnuView->addSeparator();
  mnuView->addActions({mnuViewZoomIn, mnuViewZoomOut, mnuViewZoomReset});
  BuildLanguageMenu();
  // The items have to exist before the menu can open, since mnuViewClick goes on to
  // mnuViewItemsClick, which uses them without a null check.
  BuildViewItems();
  connect(mnuView, &QMenu::aboutToShow, this, &TfrmMain::mnuViewClick);
  connect(mnuViewPanel, &QMenu::aboutToShow, this, &TfrmMain::mnuViewPanelClick);

  // The project's menu goes here, before the scripts' (AddMenu).
  mnuScript = bar->addMenu(QStringLiteral("Sk&ripty"));
  mnuScript->addActions({mnuScriptLoad, mnuScriptRunEditor, mnuScriptRunSelection});
  connect(mnuScript, &QMenu::aboutToShow, this, &TfrmMain::mnuScriptClick);

  mnuTools = bar->addMenu(QStringLiteral("Nás&troje"));
  mnuTools->addActions({mnuToolsSetup, mnuToolsFunctions});

  mnuWindow = bar->addMenu(QStringLiteral("&Okno"));
  connect(mnuWindow, &QMenu::aboutToShow, this, &TfrmMain::mnuWindowPopup);
  // Fills the menu once now, so that it is not empty before its first opening; later openings
  // rebuild it.
  mnuWindowPopup();

  mnuHelp = bar->addMenu(QStringLiteral("&Nápověda"));
  mnuHelp->addActions({mnuHelpContext, mnuHelpIndex});
  mnuHelp->addSeparator();
  mnuHelp->addAction(mnuHelpAbout);

  // A shortcut acts as opening its menu and choosing the item: the menu's rule decides first
  // whether the item is enabled, so an item disabled when the menu was last open still works.
  // The edit menu's clipboard, undo and redo items do what the editor's own keys do, so the editor
  // keeps those keys; any other menu shortcut (Ctrl+N) is the menu's.
  // The zoom items take no key the key table maps: on a Czech keyboard + is on the key of 1,
  // and Ctrl with it goes to bookmark 1.
  auto* watch = new ShortcutWatch(this, [this](const QKeySequence& key, const QKeyEvent& event) {
    // Pairs a menu with the rule its aboutToShow runs. Only the menu's direct items are searched
    // for the key, not those of its submenus. An item with a shortcut whose state depends on the
    // editor needs its menu listed here, or the key acts on the state left by the last opening.
    const std::pair<QMenu*, void (TfrmMain::*)()> rules[] = {{mnuFile, &TfrmMain::mnuFileClick},
                                                             {mnuEdit, &TfrmMain::mnuEditClick},
                                                             {mnuView, &TfrmMain::mnuViewClick},
                                                             {mnuScript, &TfrmMain::mnuScriptClick}};
    for (const auto& [menu, rule] : rules)
      for (QAction* a : menu->actions())
        if (a->shortcuts().contains(key)) {
          (this->*rule)();
          // One run of the rule is enough. This leaves only the loop over the items, so the
          // remaining menus are still tried.
          break;
        }
    const QList<QAction*> editorOwn = {mnuEditUndo, mnuEditRedo,  mnuEditCut,
                                       mnuEditCopy, mnuEditPaste, mnuEditToggleComment};
    const QList<QAction*> zoom = {mnuViewZoomIn, mnuViewZoomOut, mnuViewZoomReset};
    // True when the editor's key table has a command for this very key event. A zoom item then
    // does not claim the key, and the editor may take it.
    const bool tableKey = commandForKeyEvent(&event) != ecNone;
    // The search is recursive, so submenus count here too. It goes by QObject parents: a menu
    // given to AddMenu is found only if it is a descendant of the menu bar, because insertMenu
    // does not adopt it.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
      for (QAction* a : menu->actions())
        if (a->shortcuts().contains(key) && a->isEnabled() && !editorOwn.contains(a) && !(tableKey && zoom.contains(a)))
          return true;
    return false;
  });
  // Installed on the application object, as the focus may be in any editor window when a key
  // comes.
  qApp->installEventFilter(watch);
  InstallDialogFocus(qApp);
  InstallMdiKeys(mdiArea);
}

// Comes after BuildMenus, because PlaceToolBar adds an item to mnuViewPanel. The object names are
// what QMainWindow tells tool bars apart by when it saves and restores their places.
void TfrmMain::BuildToolBars() {
  tbrFile = new QToolBar(QStringLiteral("Soubor"), this);
  tbrFile->setObjectName(QStringLiteral("tbrFile"));
  tbrFile->addActions({tbtFileNew, tbtFileOpen, tbtFileSave, tbtFilePrint});
  tbrEdit = new QToolBar(QStringLiteral("Úpravy"), this);
  tbrEdit->setObjectName(QStringLiteral("tbrEdit"));
  tbrEdit->addActions({tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtEditSearch, tbtEditReplace});
  mnuViewPFile = PlaceToolBar(tbrFile);
  mnuViewPEdit = PlaceToolBar(tbrEdit);
}

// A tool bar in the top area, which the user may move to any other, and its item in View › Panely.
QAction* TfrmMain::PlaceToolBar(QToolBar* bar) {
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  bar->setIconSize(QSize(22, 22));
  addToolBar(Qt::TopToolBarArea, bar);
  // The item takes its caption from the window title at this moment, so the bar needs its title
  // before it is placed.
  QAction* item = mnuViewPanel->addAction(bar->windowTitle());
  item->setCheckable(true);
  item->setChecked(true);
  // A bar may be destroyed while its menu item stays. The pointer then turns null and the item
  // does nothing.
  const QPointer<QToolBar> shown(bar);
  // Uses `triggered`, not `toggled`: it fires when the user chooses the item but not on
  // setChecked, so mnuViewPanelClick can correct the mark without showing or hiding a bar.
  connect(item, &QAction::triggered, this, [shown](bool on) {
    if (shown) shown->setVisible(on);
  });
  toolBarItems.append({item, shown});
  return item;
}

// ---------------------------------------------------------------- enabling rules

void TfrmMain::mnuFileClick() {
  // Saving and printing need an editor window; New, Open, the printer setup and Exit are left
  // alone. The rule runs when the menu opens and also from ShortcutWatch, before the key is looked
  // up, so it should do no more than set states.
  const bool on = ActiveEditor() != nullptr;
  for (QAction* a : {mnuFileSave, mnuFileSaveAs, mnuFilePrint, mnuFileSaveAll}) a->setEnabled(on);
}

// Without an active editor everything here goes off. With one, only undo and redo ask further, as
// they depend on its history; the clipboard items do not look at the selection.
void TfrmMain::mnuEditClick() {
  TEditorForm* ed = ActiveEditor();
  for (QAction* a : {mnuEditFind, mnuEditReplace, mnuEditCopy, mnuEditCut, mnuEditPaste}) a->setEnabled(ed);
  mnuEditUndo->setEnabled(ed && ed->CanUndo());
  mnuEditRedo->setEnabled(ed && ed->CanRedo());
  for (QAction* a : {mnuEditFindNext, mnuEditFindPrevious, mnuEditGotoLine, mnuEditToggleComment}) a->setEnabled(ed);
}

void TfrmMain::mnuScriptClick() {
  TEditorForm* ed = ActiveEditor();
  mnuScriptRunEditor->setEnabled(ed);
  // Running the selection needs selected text as well as an editor; running the whole editor does
  // not.
  mnuScriptRunSelection->setEnabled(ed && ed->Editor()->selAvail());
}

// Reads the marks back from the panels, so they are right however a panel was shown or hidden.
// setChecked does not send `triggered`, so no command runs from here.
void TfrmMain::mnuViewClick() {
  mnuViewProject->setChecked(ProjectVisible());
  mnuViewConsole->setChecked(ConsoleVisible());
  for (QAction* a : {mnuViewZoomIn, mnuViewZoomOut, mnuViewZoomReset}) a->setEnabled(ActiveEditor());
  mnuViewItemsClick();
}

void TfrmMain::mnuViewPanelClick() {
  // isVisibleTo leaves the main window's own state out: a bar that is switched on counts as
  // visible even while the window is hidden. Bars that are gone are skipped.
  for (const auto& [item, bar] : toolBarItems)
    if (bar) item->setChecked(bar->isVisibleTo(this));
}

// Builds the menu anew at each opening, so it needs no notice of windows opened, closed or renamed
// in between.
void TfrmMain::mnuWindowPopup() {
  // Deletes the window items, which the menu owns. The three arranging actions belong to the main
  // window and survive to be added again.
  mnuWindow->clear();
  mnuWindow->addActions({mnuWindowTileH, mnuWindowTileV, mnuWindowCascade});
  // Tabs have no places to arrange.
  for (QAction* a : {mnuWindowTileH, mnuWindowTileV, mnuWindowCascade})
    a->setEnabled(mdiArea->viewMode() == QMdiArea::SubWindowView);
  // Creation order keeps a window's number steady. The area itself runs on activation history,
  // which would shuffle the numbers with every switch.
  const QList<QMdiSubWindow*> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
  if (!windows.isEmpty()) mnuWindow->addSeparator();
  // The current window, not the active one: it stays known when the application is not active.
  QMdiSubWindow* current = mdiArea->currentSubWindow();
  int n = 0;
  for (QMdiSubWindow* sw : windows) {
    ++n;
    // The first nine windows get their digit as accelerator, the tenth is a plain "10 title". The
    // title is filled in last, so a %1 inside it is not taken for a placeholder.
    QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(sw->windowTitle())
                          : QStringLiteral("%1 %2").arg(n).arg(sw->windowTitle());
    QAction* a = mnuWindow->addAction(text);
    a->setCheckable(true);
    a->setChecked(sw == current);
    // The window may have been closed since the menu was built, so the pointer is only compared
    // with the area's list until it is found there.
    connect(a, &QAction::triggered, this, [this, sw] {
      if (mdiArea->subWindowList().contains(sw)) {
        if (sw->isMinimized()) sw->showNormal();
        mdiArea->setActiveSubWindow(sw);
      }
    });
  }
}

// ---------------------------------------------------------------- panels and buttons

bool TfrmMain::ConsoleVisible() const { return twiConsole->isVisibleTo(const_cast<TfrmMain*>(this)); }
// False until AddSidePanel has set a panel. isVisibleTo wants a non-const pointer, hence the cast;
// nothing is changed through it.
bool TfrmMain::ProjectVisible() const { return sidePanel && sidePanel->isVisibleTo(const_cast<TfrmMain*>(this)); }

bool TfrmMain::SetConsoleVisible(bool on) {
  // A splitter's handle(i) is the one in front of widget i, so this is the handle above the
  // console. It is disabled with the console, so that it cannot be dragged.
  splConsole->handle(splConsole->indexOf(twiConsole))->setEnabled(on);  // a result panel may stand before it
  twiConsole->setVisible(on);
  return ConsoleVisible();
}

// Returns the state reached, which is false when there is no side panel to show.
bool TfrmMain::SetProjectVisible(bool on) {
  if (!sidePanel) return false;
  // The side panel is widget 0 and the document area widget 1, so handle 1 lies between them. It
  // exists only once AddSidePanel has run, which the check above ensures.
  splProject->handle(1)->setEnabled(on);
  sidePanel->setVisible(on);
  return ProjectVisible();
}

void TfrmMain::SetEditorButtonsEnabled(bool on) {
  // Going from one editor window to another deactivates the first before it activates the second:
  // the buttons would go off and on again, and each change lays the main window out anew. So they
  // go off only when the event loop finds no editor window active.
  editorButtonsOff = !on;
  // Copied into the timer's callback below, so it holds nothing but `this`. It covers the buttons
  // made in BuildActions and the actions given to AddEditorAction, which are skipped once deleted.
  auto set = [this](bool enabled) {
    for (QAction* a : {tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtFileSave, tbtFilePrint, tbtEditSearch,
                       tbtEditReplace})
      a->setEnabled(enabled);
    for (const QPointer<QAction>& a : editorActions)
      if (a) a->setEnabled(enabled);
  };
  // Switching on is immediate and has cleared the flag above. Going from one editor to the next,
  // the calls are off, then on; when the timer of the first fires, it finds editorButtonsOff false
  // and leaves the buttons alone.
  if (on) {
    set(true);
    return;
  }
  // With `this` as context the call is dropped if the main window is destroyed first. ActiveEditor
  // is asked again because the state may have changed since the call.
  QTimer::singleShot(0, this, [this, set] {
    if (editorButtonsOff && !ActiveEditor()) set(false);
  });
}

// SetEditorButtonsEnabled(true) turns undo on with the rest, so this has to be called after it for
// a false to last.
void TfrmMain::SetUndoEnabled(bool on) { tbtEditUndo->setEnabled(on); }

// ---------------------------------------------------------------- places for the parts' controls

void TfrmMain::AddMenu(QMenu* menu) { menuBar()->insertMenu(mnuScript->menuAction(), menu); }

// Needs mnuViewPanel, so it may be called only after BuildMenus. The bar gets its item in that
// menu like the built-in ones.
void TfrmMain::AddToolBar(QToolBar* bar) { PlaceToolBar(bar); }

// Goes in at index 0 and moves the document area to 1, which SetProjectVisible relies on. The
// stretch factors let the documents take all extra width, while the panel starts at about 185 to
// 600. Until sidePanel is set, the project counts as hidden.
void TfrmMain::AddSidePanel(QWidget* panel) {
  splProject->insertWidget(0, panel);
  splProject->setStretchFactor(0, 0);
  splProject->setStretchFactor(1, 1);
  splProject->setSizes({185, 600});
  sidePanel = panel;
}

// Between the documents and the console, hidden until something is shown in it.
void TfrmMain::AddBottomPanel(QWidget* panel) {
  // Always directly in front of the console, so with several panels the newest stands nearest to
  // it. This is why SetConsoleVisible looks the console's index up.
  splConsole->insertWidget(splConsole->indexOf(twiConsole), panel);
  splConsole->setStretchFactor(splConsole->indexOf(panel), 0);
  panel->hide();
}

void TfrmMain::ShowBottomPanel(QWidget* panel) {
  const int at = splConsole->indexOf(panel);
  // A panel that was not added to this splitter is ignored.
  if (at < 0) return;
  // A panel already on show keeps the height the user gave it.
  if (!panel->isVisibleTo(this)) {
    panel->show();
    QList<int> sizes = splConsole->sizes();
    // Takes a third of the documents' height, but at least 120, and leaves them at least 100. From
    // 400 the panel gets 133 and the documents keep 267; from 300 it gets 120 and they keep 180.
    // From 150 the two minimums ask for more than there is, and the splitter scales the sizes to
    // fit. Index 0 is splProject, as panels are only inserted behind it.
    const int room = std::max(sizes[0] / 3, 120);
    sizes[at] = room;
    sizes[0] = std::max(sizes[0] - room, 100);
    splConsole->setSizes(sizes);
  }
}

// The action keeps its present state until the next SetEditorButtonsEnabled. It stays its
// creator's property and may be deleted at any time.
void TfrmMain::AddEditorAction(QAction* action) { editorActions.append(action); }

void TfrmMain::SetTitle(const QString& title, bool modified) {
  // The title goes first: Qt puts the modified mark where the title has [*], and warns if a
  // modified window has no such place.
  setWindowTitle(title);
  setWindowModified(modified);
}
