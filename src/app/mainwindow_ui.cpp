// Main window: panels, menus and tool bars, and the rules that enable and check their items.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "toolkit/dialogfocus.h"
#include "toolkit/mdiwindows.h"
#include "toolkit/editcomponent.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// A plain drawn icon for desktops whose icon theme lacks one: a page with a short mark on it.
QIcon DrawnIcon(const QString& mark) {
  // The pixmap is 22 pixels square, the icon size BuildToolBars gives its bars.
  QPixmap pm(22, 22);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(250, 250, 250));
  // The half-pixel offsets put the one-pixel outline on whole pixels: with x = 2.5 the left edge
  // covers pixel 2 exactly, and the right edge at 2.5 + 17 = 19.5 covers pixel 19. Whole numbers
  // would smear each line over two pixels under antialiasing.
  p.drawRoundedRect(QRectF(2.5, 1.5, 17, 19), 2, 2);
  QFont f = p.font();
  // Every mark in kIcons is one character and is drawn at 13 pixels; a longer one gets 9, to stay
  // within the page.
  f.setPixelSize(mark.size() > 1 ? 9 : 13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 80, 160));
  p.drawText(QRect(2, 2, 18, 18), Qt::AlignCenter, mark);
  return QIcon(pm);
}

// One row of the fallback table: `theme` is the key ThemeIcon looks up, the other two are tried in
// order when the desktop theme has no such icon. ThemeIcon reads `mark` as Latin-1, so other
// characters would come out wrong.
struct IconSpec {
  const char* theme;
  QStyle::StandardPixmap standard;  // SP_CustomBase when the style has none
  const char* mark;
};

// Each icon name used in BuildActions has a row here. An action given a name without a row shows
// no picture on a desktop whose theme lacks it.
const IconSpec kIcons[] = {
    {"document-new", QStyle::SP_FileIcon, "N"},
    {"document-open", QStyle::SP_DialogOpenButton, "O"},
    {"document-save", QStyle::SP_DialogSaveButton, "S"},
    {"document-print", QStyle::SP_CustomBase, "P"},
    {"edit-cut", QStyle::SP_CustomBase, "X"},
    {"edit-copy", QStyle::SP_CustomBase, "C"},
    {"edit-paste", QStyle::SP_CustomBase, "V"},
    {"edit-undo", QStyle::SP_ArrowBack, "Z"},
    {"edit-find", QStyle::SP_FileDialogContentsView, "F"},
    {"edit-find-replace", QStyle::SP_CustomBase, "R"},
    {"list-add", QStyle::SP_CustomBase, "+"},
    {"list-remove", QStyle::SP_CustomBase, "-"},
    {"document-properties", QStyle::SP_FileDialogInfoView, "i"},
    {"help-contents", QStyle::SP_DialogHelpButton, "?"},
};

// Picks the icon in three steps: the desktop theme, then the style's standard icon, then a drawn
// page. "edit-cut" has no standard icon, so without a theme it becomes a page marked X. The
// application object must exist by now, as its style is asked.
QIcon ThemeIcon(const char* name) {
  for (const IconSpec& s : kIcons)
    if (qstrcmp(s.theme, name) == 0) {
      QIcon fallback = s.standard != QStyle::SP_CustomBase ? qApp->style()->standardIcon(s.standard)
                                                          : QIcon();
      // A style may return an empty icon even for a pixmap it is asked for by name, so the test is
      // on the result and not on SP_CustomBase.
      if (fallback.isNull()) fallback = DrawnIcon(QString::fromLatin1(s.mark));
      return QIcon::fromTheme(QString::fromLatin1(name), fallback);
    }
  // A name outside the table gets the theme's icon or an empty one.
  return QIcon::fromTheme(QString::fromLatin1(name));
}

// Calls `before` with every key that may be a shortcut, before the application looks its
// shortcuts up (a key press first offers itself to the focus widget as a shortcut override).
// When `before` says a menu takes the key and the focus is an editor, the editor does not
// get to override it: menu shortcuts come before the editor's key table.
class ShortcutWatch : public QObject {
public:
  // `before` is kept as long as the filter lives, so whatever it captures must live as long too;
  // BuildMenus makes the main window the parent for that reason.
  ShortcutWatch(QObject* parent, std::function<bool(const QKeySequence&)> before)
      : QObject(parent), before(std::move(before)) {}
  // `before` stands first in the condition because it also brings the menu items up to date, which
  // is needed whatever widget has the focus. With the cast first, a shortcut pressed in the
  // console or the project tree would meet stale enabled states. A result of true stops the event,
  // so the editor never sees it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    // Ctrl+N passes by its modifier and Shift+F1 by its key; a plain N or Shift+N goes straight
    // on. A new menu shortcut with neither Ctrl nor Alt, and not a function key, would be missed
    // here.
    const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
    // Typing goes by quickly: the menus' shortcuts all carry Ctrl or Alt or are function keys.
    if ((key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35))
      return before(QKeySequence(key)) && qobject_cast<EditComponent*>(watched);
    return false;
  }

private:
  std::function<bool(const QKeySequence&)> before;
};

}  // namespace

// Makes an action owned by the main window, which is why menus can be cleared without losing it. A
// null `icon`, an empty `key` and a null `slot` each leave that part out.
QAction* TfrmMain::MakeAction(const QString& text, const char* icon, const QKeySequence& key,
                              void (TfrmMain::*slot)()) {
  auto* a = new QAction(text, this);
  if (icon) a->setIcon(ThemeIcon(icon));
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // With the application context the key also works while another window of the program, such as
    // a floating tool bar, is active.
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
  if (slot) connect(a, &QAction::triggered, this, slot);
  return a;
}

// Builds two nested splitters: project tree beside the editor area, and the console below both.
// The widgets start without a parent; the layouts, the splitters and at last setCentralWidget take
// them over. This has to run before BuildMenus, which reads mdiArea.
void TfrmMain::BuildPanels() {
  mdiArea = new TMdiArea;
  // When the active window closes or the user steps through the windows, the order is that of last
  // use, not of creation.
  mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  twiProject = new QWidget;
  twiProject->setObjectName(QStringLiteral("twiProject"));
  trvProject = new QTreeWidget;
  trvProject->setObjectName(QStringLiteral("trvProject"));
  trvProject->setHeaderHidden(true);
  auto* pl = new QVBoxLayout(twiProject);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(trvProject);

  twiConsole = new QWidget;
  twiConsole->setObjectName(QStringLiteral("twiConsole"));
  memConsole = new QPlainTextEdit;
  memConsole->setObjectName(QStringLiteral("memConsole"));
  memConsole->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A scroll bar that is always there keeps the text area's width the same when output outgrows
  // the panel.
  memConsole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memConsole->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* cl = new QVBoxLayout(twiConsole);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(memConsole);

  splProject = new QSplitter(Qt::Horizontal);
  splProject->setObjectName(QStringLiteral("splProject"));
  splProject->setHandleWidth(3);
  // A panel cannot be dragged down to nothing, so it disappears only by being hidden, and the
  // check marks in the View menu, which go by visibility, stay true.
  splProject->setChildrenCollapsible(false);
  splProject->addWidget(twiProject);
  splProject->addWidget(mdiArea);
  // When the window grows, the editor area takes the extra width and the tree keeps its own. The
  // console splitter below does the same with heights: the upper part stretches, the console does
  // not.
  splProject->setStretchFactor(0, 0);
  splProject->setStretchFactor(1, 1);
  splProject->setSizes({185, 600});

  splConsole = new QSplitter(Qt::Vertical);
  splConsole->setObjectName(QStringLiteral("splConsole"));
  splConsole->setHandleWidth(3);
  splConsole->setChildrenCollapsible(false);
  splConsole->addWidget(splProject);
  splConsole->addWidget(twiConsole);
  splConsole->setStretchFactor(0, 1);
  splConsole->setStretchFactor(1, 0);
  splConsole->setSizes({400, 116});

  // The main window now owns the whole tree of panels and deletes it with itself.
  setCentralWidget(splConsole);
  resize(900, 650);
}

// Creates the actions without placing them. It must come before BuildMenus and BuildToolBars,
// which put these pointers into menus and bars.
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
  mnuEditReplace = MakeAction(QStringLiteral("Na&hradit..."), "edit-find-replace", {}, &TfrmMain::CmdEditReplace);

  mnuViewPFile = MakeAction(QStringLiteral("Soubor"), nullptr, {}, &TfrmMain::CmdShowPFile);
  mnuViewPEdit = MakeAction(QStringLiteral("Úpravy"), nullptr, {}, &TfrmMain::CmdShowPEdit);
  mnuViewPProject = MakeAction(QStringLiteral("Projekt"), nullptr, {}, &TfrmMain::CmdShowPProject);
  mnuViewProject = MakeAction(QStringLiteral("Projekt"), nullptr, {}, &TfrmMain::CmdShowProject);
  mnuViewConsole = MakeAction(QStringLiteral("Konzole"), nullptr, {}, &TfrmMain::CmdShowConsole);
  // The marks start checked because the panels and bars are built visible. A click flips the mark
  // by itself, so mnuViewClick and mnuViewPanelClick set it again from the real state whenever the
  // menu opens.
  for (QAction* a : {mnuViewPFile, mnuViewPEdit, mnuViewPProject, mnuViewProject, mnuViewConsole}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  mnuViewClearConsole = MakeAction(QStringLiteral("Smazat konzoli"), nullptr, {}, &TfrmMain::CmdClearConsole);

  mnuScriptLoad = MakeAction(QStringLiteral("&Načíst a spustit..."), nullptr, {}, &TfrmMain::CmdScriptLoad);
  mnuScriptRunEditor = MakeAction(QStringLiteral("Spustit z &editoru"), nullptr, K(Qt::CTRL | Qt::Key_E),
                                  &TfrmMain::CmdScriptRunEditor);
  mnuScriptRunSelection = MakeAction(QStringLiteral("Spustit z &výběru"), nullptr, {}, &TfrmMain::CmdScriptRunSelection);

  mnuToolsSetup = MakeAction(QStringLiteral("&Nastavení..."), nullptr, {}, &TfrmMain::CmdToolsOptions);
  // Stands in for the user functions' submenu until the scripts first ask for it.
  mnuToolsFunctions = new QAction(this);
  // Hidden, it takes no room in the Tools menu. It has to exist all the same: UpdateFunctionsMenu
  // removes this action and asks it for its menu without a null test.
  mnuToolsFunctions->setVisible(false);

  mnuWindowTileH = MakeAction(QStringLiteral("Vedle sebe"), nullptr, {}, &TfrmMain::CmdWindowTileH);
  mnuWindowTileV = MakeAction(QStringLiteral("Pod sebe"), nullptr, {}, &TfrmMain::CmdWindowTileV);
  mnuWindowCascade = MakeAction(QStringLiteral("Přes sebe"), nullptr, {}, &TfrmMain::CmdWindowCascade);

  mnuHelpContext = MakeAction(QStringLiteral("Obsah"), "help-contents", K(Qt::Key_F1), &TfrmMain::CmdHelpContext);
  mnuHelpIndex = MakeAction(QStringLiteral("Rejstřík"), nullptr, K(Qt::SHIFT | Qt::Key_F1), &TfrmMain::CmdHelpIndex);
  mnuHelpAbout = MakeAction(QStringLiteral("O programu"), nullptr, {}, &TfrmMain::CmdHelpAbout);

  // Tool-bar buttons: their own actions, so that editor windows switch them apart from the menus.
  auto button = [this](const QString& hint, const char* icon, void (TfrmMain::*slot)()) {
    // The button gets no shortcut, although its menu twin may have one. Two enabled actions with
    // the same key in the application context are ambiguous to Qt, and then neither is triggered.
    QAction* a = MakeAction(hint, icon, {}, slot);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    return a;
  };
  tbtFileNew = button(QStringLiteral("Nový soubor"), "document-new", &TfrmMain::CmdFileNew);
  tbtFileOpen = button(QStringLiteral("Otevřít soubor..."), "document-open", &TfrmMain::CmdFileOpen);
  tbtFileSave = button(QStringLiteral("Uložit soubor"), "document-save", &TfrmMain::CmdFileSave);
  tbtFilePrint = MakeAction(QString(), "document-print", {}, &TfrmMain::CmdFilePrint);
  tbtEditCut = button(QStringLiteral("Vyjmout"), "edit-cut", &TfrmMain::CmdEditCut);
  tbtEditCopy = button(QStringLiteral("Kopírovat"), "edit-copy", &TfrmMain::CmdEditCopy);
  tbtEditPaste = button(QStringLiteral("Vložit"), "edit-paste", &TfrmMain::CmdEditPaste);
  tbtEditUndo = button(QStringLiteral("Zpět"), "edit-undo", &TfrmMain::CmdEditUndo);
  tbtEditSearch = button(QStringLiteral("Najít"), "edit-find", &TfrmMain::CmdEditFind);
  tbtEditReplace = button(QStringLiteral("Nahradit"), "edit-find-replace", &TfrmMain::CmdEditReplace);
  // With a null slot MakeAction connects nothing, so these three buttons do nothing until other
  // code connects them.
  tbtProjectAdd = button(QStringLiteral("Přidat soubor..."), "list-add", nullptr);
  tbtProjectRemove = button(QStringLiteral("Odstranit"), "list-remove", nullptr);
  tbtProjectProperities = button(QStringLiteral("Vlastnosti..."), "document-properties", nullptr);
  // At the start no editor is open, so what needs one is off; New, Open and the project's Add
  // button stay usable. SetEditorButtonsEnabled later switches the file and edit buttons, but not
  // the project's Remove and Properties.
  for (QAction* a : {tbtFileSave, tbtFilePrint, tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtEditSearch,
                     tbtEditReplace, tbtProjectRemove, tbtProjectProperities})
    a->setEnabled(false);
}

// Needs the results of BuildPanels and BuildActions. Enabled states and check marks are not kept
// up to date all the time: each menu with such a rule works it out on aboutToShow, just before the
// user sees it.
void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = bar->addMenu(QStringLiteral("&Soubor"));
  mnuFile->addActions({mnuFileNew, mnuFileOpen, mnuFileSave, mnuFileSaveAs, mnuFileSaveAll});
  mnuFile->addSeparator();
  mnuFile->addActions({mnuFilePrint, mnuFilePrintSetup});
  mnuFile->addSeparator();
  mnuFile->addAction(mnuFileExit);
  connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::mnuFileClick);

  mnuEdit = bar->addMenu(QStringLiteral("Úpr&avy"));
  mnuEdit->addAction(mnuEditUndo);
  mnuEdit->addSeparator();
  mnuEdit->addActions({mnuEditCut, mnuEditCopy, mnuEditPaste});
  mnuEdit->addSeparator();
  mnuEdit->addActions({mnuEditFind, mnuEditReplace});
  connect(mnuEdit, &QMenu::aboutToShow, this, &TfrmMain::mnuEditClick);

  mnuView = bar->addMenu(QStringLiteral("&Zobrazit"));
  mnuViewPanel = mnuView->addMenu(QStringLiteral("Panely"));
  mnuViewPanel->addActions({mnuViewPFile, mnuViewPEdit, mnuViewPProject});
  mnuView->addActions({mnuViewProject, mnuViewConsole});
  mnuView->addSeparator();
  mnuView->addAction(mnuViewClearConsole);
  connect(mnuView, &QMenu::aboutToShow, this, &TfrmMain::mnuViewClick);
  connect(mnuViewPanel, &QMenu::aboutToShow, this, &TfrmMain::mnuViewPanelClick);

  // The project commands belong to the project tree; they are listed here in their order.
  mnuProject = bar->addMenu(QStringLiteral("Projekt"));
  // A null pointer in the list stands for a separator.
  const char* projectItems[] = {"Nový...", "Otevřít...", "Uložit", "Uložit jako...", nullptr,
                                "Přidat soubor...", "Přidat složku...", "Odstranit", nullptr,
                                "Poznámky...", "Vlastnosti...", nullptr, "Vlastnosti projektu..."};
  for (const char* item : projectItems) {
    if (!item) {
      mnuProject->addSeparator();
      continue;
    }
    // The captions hold Czech letters in plain char strings, hence fromUtf8. The items start
    // disabled and without a handler, since nothing is connected here.
    mnuProject->addAction(QString::fromUtf8(item))->setEnabled(false);
  }

  mnuScript = bar->addMenu(QStringLiteral("Sk&ripty"));
  mnuScript->addActions({mnuScriptLoad, mnuScriptRunEditor, mnuScriptRunSelection});
  connect(mnuScript, &QMenu::aboutToShow, this, &TfrmMain::mnuScriptClick);

  mnuTools = bar->addMenu(QStringLiteral("Nás&troje"));
  mnuTools->addActions({mnuToolsSetup, mnuToolsFunctions});

  mnuWindow = bar->addMenu(QStringLiteral("&Okno"));
  connect(mnuWindow, &QMenu::aboutToShow, this, &TfrmMain::mnuWindowPopup);
  // Filled once by hand, so that the menu already holds its three arranging items before it is
  // first opened.
  mnuWindowPopup();

  mnuHelp = bar->addMenu(QStringLiteral("&Nápověda"));
  mnuHelp->addActions({mnuHelpContext, mnuHelpIndex});
  mnuHelp->addSeparator();
  mnuHelp->addAction(mnuHelpAbout);

  // A shortcut acts as opening its menu and choosing the item: the menu's rule decides first
  // whether the item is enabled, so an item disabled when the menu was last open still works.
  // The edit menu's clipboard and undo items do what the editor's own keys do, so the editor
  // keeps those keys; any other menu shortcut (Ctrl+N) is the menu's.
  auto* watch = new ShortcutWatch(this, [this](const QKeySequence& key) {
    // Pairs each menu with the rule its aboutToShow runs. Only menus with both a rule and
    // shortcuts are needed: Help has keys but no rule, View has a rule but no keys. A shortcut
    // added to another menu with a rule needs a pair here.
    const std::pair<QMenu*, void (TfrmMain::*)()> rules[] = {
        {mnuFile, &TfrmMain::mnuFileClick}, {mnuEdit, &TfrmMain::mnuEditClick}, {mnuScript, &TfrmMain::mnuScriptClick}};
    for (const auto& [menu, rule] : rules)
      for (QAction* a : menu->actions())
        if (a->shortcut() == key) {
          (this->*rule)();
          // One match is enough, as a rule sets all its menu's items at once; the outer loop still
          // goes on to the other menus.
          break;
        }
    // With an editor focused, Ctrl+E first runs mnuScriptClick, which enables the item, and then
    // gives true below: the menu takes the key. Ctrl+C runs mnuEditClick but is in this list, so
    // the answer is false and the editor copies by its own key.
    const QList<QAction*> editorOwn = {mnuEditUndo, mnuEditCut, mnuEditCopy, mnuEditPaste};
    // This search must follow the rules above, because it reads the enabled states they set. It
    // goes through submenus too, as findChildren is recursive.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
      for (QAction* a : menu->actions())
        if (a->shortcut() == key && a->isEnabled() && !editorOwn.contains(a)) return true;
    return false;
  });
  // Installed on the application, the filter sees the keys of all its windows. As a child of the
  // main window it is deleted, and so removed, together with it.
  qApp->installEventFilter(watch);
  InstallDialogFocus(qApp);
  InstallMdiKeys(mdiArea);
}

// Places the buttons from BuildActions, so it must run after it. The object names matter:
// QMainWindow tells tool bars apart by them when it saves or restores a layout.
void TfrmMain::BuildToolBars() {
  tbrFile = new QToolBar(QStringLiteral("Soubor"), this);
  tbrFile->setObjectName(QStringLiteral("tbrFile"));
  tbrFile->addActions({tbtFileNew, tbtFileOpen, tbtFileSave, tbtFilePrint});
  tbrEdit = new QToolBar(QStringLiteral("Úpravy"), this);
  tbrEdit->setObjectName(QStringLiteral("tbrEdit"));
  tbrEdit->addActions({tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtEditSearch, tbtEditReplace});
  tbrProject = new QToolBar(QStringLiteral("Projekt"), this);
  tbrProject->setObjectName(QStringLiteral("tbrProject"));
  tbrProject->addActions({tbtProjectAdd, tbtProjectRemove, tbtProjectProperities});
  for (QToolBar* t : {tbrFile, tbrEdit, tbrProject}) {
    t->setAllowedAreas(Qt::AllToolBarAreas);
    t->setIconSize(QSize(22, 22));
    addToolBar(Qt::TopToolBarArea, t);
  }
}

// ---------------------------------------------------------------- enabling rules

void TfrmMain::mnuFileClick() {
  // New, Open and Exit are left alone, since they work without an editor. The shortcut watch calls
  // this rule too, so Ctrl+S follows the window active at that moment.
  const bool on = ActiveEditor() != nullptr;
  for (QAction* a : {mnuFileSave, mnuFileSaveAs, mnuFilePrint, mnuFileSaveAll}) a->setEnabled(on);
}

// The pointer itself serves as the condition: null disables the items. Undo also asks the editor
// whether there is anything to take back.
void TfrmMain::mnuEditClick() {
  TEditorForm* ed = ActiveEditor();
  for (QAction* a : {mnuEditFind, mnuEditReplace, mnuEditCopy, mnuEditCut, mnuEditPaste}) a->setEnabled(ed);
  mnuEditUndo->setEnabled(ed && ed->CanUndo());
}

void TfrmMain::mnuScriptClick() {
  TEditorForm* ed = ActiveEditor();
  mnuScriptRunEditor->setEnabled(ed);
  // The test of `ed` comes first, so without an active editor the selection is not asked for.
  mnuScriptRunSelection->setEnabled(ed && ed->Editor()->selAvail());
}

// The marks are read back from the panels because SetProjectVisible and SetConsoleVisible can
// change them without touching the menu.
void TfrmMain::mnuViewClick() {
  mnuViewProject->setChecked(ProjectVisible());
  mnuViewConsole->setChecked(ConsoleVisible());
}

void TfrmMain::mnuViewPanelClick() {
  // isVisibleTo leaves the main window's own state out: a bar counts as shown even while the
  // window is hidden, which isVisible would deny.
  mnuViewPFile->setChecked(tbrFile->isVisibleTo(this));
  mnuViewPEdit->setChecked(tbrEdit->isVisibleTo(this));
  mnuViewPProject->setChecked(tbrProject->isVisibleTo(this));
}

// Rebuilds the menu from the windows now open. Clearing deletes the old window items, which the
// menu owns, but not the three arranging actions, which belong to the main window and are put
// back.
void TfrmMain::mnuWindowPopup() {
  mnuWindow->clear();
  mnuWindow->addActions({mnuWindowTileH, mnuWindowTileV, mnuWindowCascade});
  // Creation order keeps a window's number steady while the user switches between windows;
  // activation order would renumber them each time.
  const QList<QMdiSubWindow*> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
  if (!windows.isEmpty()) mnuWindow->addSeparator();
  QMdiSubWindow* current = mdiArea->currentSubWindow();
  int n = 0;
  for (QMdiSubWindow* sw : windows) {
    ++n;
    // The first nine get an accelerator: the third window, titled main.cpp, reads "&3 main.cpp",
    // the twelfth has a plain 12. The title is filled in last, so a "%1" inside it is not taken
    // for a placeholder.
    QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(sw->windowTitle())
                          : QStringLiteral("%1 %2").arg(n).arg(sw->windowTitle());
    QAction* a = mnuWindow->addAction(text);
    a->setCheckable(true);
    a->setChecked(sw == current);
    connect(a, &QAction::triggered, this, [this, sw] {
      // The window may have been closed since the menu was filled. Looking the pointer up in the
      // list only compares it, so a deleted window is never touched.
      if (mdiArea->subWindowList().contains(sw)) {
        if (sw->isMinimized()) sw->showNormal();
        mdiArea->setActiveSubWindow(sw);
      }
    });
  }
}

// ---------------------------------------------------------------- panels and buttons

bool TfrmMain::ConsoleVisible() const { return twiConsole->isVisibleTo(const_cast<TfrmMain*>(this)); }
// Like ConsoleVisible, this tells whether the panel would show with the main window, so it is
// already right before the window first appears.
bool TfrmMain::ProjectVisible() const { return twiProject->isVisibleTo(const_cast<TfrmMain*>(this)); }

// Handle 1 lies between the two widgets; handle 0 of a splitter is always hidden. The result is
// the panel's state read back, not the argument.
bool TfrmMain::SetConsoleVisible(bool on) {
  splConsole->handle(1)->setEnabled(on);
  twiConsole->setVisible(on);
  return ConsoleVisible();
}

// The tree is widget 0 of its splitter, yet its handle is still number 1, the one before the
// second widget.
bool TfrmMain::SetProjectVisible(bool on) {
  splProject->handle(1)->setEnabled(on);
  twiProject->setVisible(on);
  return ProjectVisible();
}

void TfrmMain::SetEditorButtonsEnabled(bool on) {
  // Going from one editor window to another deactivates the first before it activates the second:
  // the buttons would go off and on again, and each change lays the main window out anew. So they
  // go off only when the event loop finds no editor window active.
  editorButtonsOff = !on;
  auto set = [this](bool enabled) {
    for (QAction* a : {tbtEditCut, tbtEditCopy, tbtEditPaste, tbtEditUndo, tbtFileSave, tbtFilePrint, tbtEditSearch,
                       tbtEditReplace, tbtProjectAdd})
      a->setEnabled(enabled);
  };
  // Switching on happens at once and also clears the flag, which disarms a switch-off still
  // waiting in the event loop.
  if (on) {
    set(true);
    return;
  }
  // Going from window A to B: A's call sets the flag and queues this check, B's call clears the
  // flag, and the check then finds nothing to do. `set` is captured by value because the local is
  // gone by then, and `this` as context drops the check if the main window is destroyed first.
  QTimer::singleShot(0, this, [this, set] {
    if (editorButtonsOff && !ActiveEditor()) set(false);
  });
}

// SetEditorButtonsEnabled(true) turns Undo on with the rest, so a caller with nothing to undo must
// call this after it.
void TfrmMain::SetUndoEnabled(bool on) { tbtEditUndo->setEnabled(on); }
