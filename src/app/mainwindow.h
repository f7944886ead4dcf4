// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: owns the interpreter, options, project and user functions; holds the editor
// windows, and is the host (Workbench) that they and the project's commands reach it through.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstdio>
#include <deque>
#include <utility>

#include "app/commandline.h"
#include "editor/editorfunctions.h"
#include "editor/findpattern.h"
#include "host/workbench.h"

struct LISP_Interpreter;
struct LISP_Object;

class QAction;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QUrl;
class QWidget;

class DialogService;
class TEditorForm;
enum class TOpenMode;
class TOptions;
class TProject;
class TFunctions;
class TfrmAbout;
class TfrmFind;
class TFindInFiles;
class TfrmFindInFiles;
class THelpViewer;
class TScriptRunMonitor;
class TConsoleInput;

class TfrmMain : public QMainWindow, public Workbench {
  Q_OBJECT
public:
  // Batch runs (wox --batch): set before construction. Console lines are echoed to standard output
  // and the application ends without the close questions.
  static inline bool BatchMode = false;

  // `commandLineFiles` are opened, in order, at the first idle moment of the event loop.
  explicit TfrmMain(const QList<TFileArgument>& commandLineFiles, QWidget* parent = nullptr);
  explicit TfrmMain(const QStringList& commandLineFiles = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- Owned for the whole run ----
  LISP_Interpreter* Interpreter = nullptr;  // created first, destroyed after Functions
  TOptions* Options = nullptr;              // the settings
  TProject* Project = nullptr;              // always one, possibly empty
  TFunctions* Functions = nullptr;          // user functions of the Tools menu
  QString HelpFile;                         // kept for scripts; the help itself is built in
  LspClient* Languages = nullptr;           // the language servers (mainwindow_lsp.cpp)

  // The dialog service in use (DialogService::Current()).
  DialogService& Dialogs() const override;
  // A notice that belongs to no window's own work (a user folder that cannot be used): a console
  // line and a warning box of the main window; standard error while there is none.
  static void Notify(const QString& text);

  // ---- The host of the editor windows and the project's commands ----
  LISP_Interpreter* GetInterpreter() const override { return Interpreter; }
  TOptions* GetOptions() const override { return Options; }
  LspClient* LanguageServers() const override { return Languages; }
  QWidget* Window() override { return this; }
  bool BatchRun() const override { return BatchMode; }
  void ShowError(const QString& message) override;
  bool MayWriteFile(TEditorForm* editor, const QString& path) override;
  void AddMenu(QMenu* menu) override;
  void AddToolBar(QToolBar* bar) override;
  void AddSidePanel(QWidget* panel) override;
  void AddBottomPanel(QWidget* panel) override;
  void ShowBottomPanel(QWidget* panel) override;
  void AddEditorAction(QAction* action) override;
  void SetTitle(const QString& title, bool modified) override;

  // ---- Editor windows ----
  // The active MDI child when it is an editor window, else null.
  TEditorForm* ActiveEditor() const override;
  // All MDI children, most recently activated first (index 0 is the active one).
  QList<QMdiSubWindow*> ChildWindows() const;
  // The editor windows among them, in the same order.
  QList<TEditorForm*> EditorWindows() const;
  int EditorCount() const;
  // Brings the child with this index (ChildWindows order) to the front and activates it.
  bool ActivateChild(int index);
  QMdiArea* MdiArea() const { return mdiArea; }
  // Puts an editor window into its own MDI child window and shows it, and follows its changes
  // (activation, undo, saves) from then on. Returns the child.
  QMdiSubWindow* AddEditorWindow(TEditorForm* editor) override;

  // Opens a file in a new editor window and runs editor-on-create and editor-on-open-file
  // (also when the file cannot be opened). Returns the window; one that could not load its file
  // (LoadFailed) is deleted once the current event has been handled, maybe by a modal box of the
  // hooks already: `loaded`, when given, tells whether the file was loaded (or open already).
  TEditorForm* OpenFile(const QString& name, bool* loaded = nullptr) override;
  // A file of the command line, or one another wox handed over: opened as OpenFile does, but in the
  // editor a file not there yet is a new document under its name (a batch run reports it as
  // OpenFile does), standard input's copy goes into an untitled window and is then removed, and
  // the caret goes to the file's line and column.
  TEditorForm* OpenCommandLineFile(const TFileArgument& file);
  // The editor window that shows this file, compared by identity (the same device and inode, or
  // the same normalised path when the file is not there), or null. Untitled windows never match.
  TEditorForm* FindEditor(const QString& name) const override;
  // Brings an editor window to the front and makes it the active one.
  void ActivateEditor(TEditorForm* editor) override;
  // Opens the local files among dropped URLs, in order; false when there was none.
  bool OpenUrls(const QList<QUrl>& urls);
  // Installed on the application: files dragged over any part of this window (the editors
  // included, which would otherwise take the file names as text) are opened.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Saves the active editor under a new name (does nothing without one); false when that failed.
  bool SaveActiveAs(const QString& name);
  // The open dialog, then each chosen file: false when one of them could not be opened.
  bool OpenChosenFiles();
  // Saves every editor window: false when a save failed (a cancelled save dialog is none).
  bool SaveAllEditors();

  // ---- Console ----
  void ConsoleAddLine(const QString& text) override;
  void ConsoleClear();
  QStringList ConsoleLines() const;
  // When set, every console line is also written to standard output (batch mode).
  void SetConsoleEcho(bool on) { consoleEcho = on; }
  // Lines added between these calls are shown together at the end, in their order: thousands of
  // lines (the missing files of a large project) then cost one insertion, not one each. Nested
  // calls count; ConsoleLines() sees the held lines too.
  void BeginConsoleBatch() override;
  void EndConsoleBatch() override;

  // ---- Hooks ----
  // Looks the symbol up quietly and, when it is bound, evaluates its value.
  HookResult CallHook(const char* name) override;

  // ---- Script runs: what the Scripts menu and the app-run-script built-ins start ----
  // Load and run: reads the first expression of the file, evaluates it and always adds the printed
  // value as a console line (an empty line when there was none). True when it gave a value.
  bool RunScriptFile(const QString& path);
  // Runs the active editor's whole text; false with no active editor.
  bool RunEditorText();
  // Runs the active editor's selection (an empty one makes the reader report the end of the text);
  // false with no active editor or no selection.
  bool RunEditorSelection();
  // Reads one expression from `text` and evaluates it; prints the value as a console line when there
  // is one. True when it gave a value.
  bool RunScriptText(const QString& text);
  // What the console line sends: the typed lines go into the console, then the text runs as the
  // editor's text does.
  void ConsoleEvaluate(const QString& text);

  // ---- Options ----
  LISP_Object* GetOptionsList();          // new list, or null without options
  bool SetOptionsList(LISP_Object* list);
  void ApplyOptionsTo(TEditorForm* editor);
  void ApplyOptionsToEditors();
  void EditEditorOptions(TEditorForm* editor);

  // ---- User functions (defined with TFunctions, which joins the application later) ----
  void RegisterFunction(const QString& name, LISP_Object* data);  // throws when the name exists
  void RemoveFunction(const QString& name);
  void UpdateFunctionsMenu();

  // ---- Project ----
  void RefreshProjectTree();

  // ---- Panels ----
  bool ConsoleVisible() const;
  bool ProjectVisible() const;
  bool SetConsoleVisible(bool on);  // returns the new visibility
  bool SetProjectVisible(bool on);

  // True when the interpreter could not be set up; the application then ends at once.
  bool StartupFailed() const { return startupFailed; }

  // Registers the host's script functions (alphabetical; a failing one is skipped).
  void RegisterBuiltins();

  // Tool bars and their buttons (the names of the commands they run).
  QToolBar *tbrFile = nullptr, *tbrEdit = nullptr;
  QAction *tbtFileNew = nullptr, *tbtFileOpen = nullptr, *tbtFileSave = nullptr, *tbtFilePrint = nullptr;
  QAction *tbtEditCut = nullptr, *tbtEditCopy = nullptr, *tbtEditPaste = nullptr, *tbtEditUndo = nullptr,
          *tbtEditSearch = nullptr, *tbtEditReplace = nullptr;

  // Menus and their items (enabled and checked states are set when a menu opens).
  QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuViewPanel = nullptr,
        *mnuScript = nullptr, *mnuTools = nullptr, *mnuWindow = nullptr,
        *mnuHelp = nullptr;
  QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileSave = nullptr, *mnuFileSaveAs = nullptr,
          *mnuFileSaveAll = nullptr, *mnuFilePrint = nullptr, *mnuFilePrintSetup = nullptr,
          *mnuFileExit = nullptr;
  QAction *mnuEditUndo = nullptr, *mnuEditCut = nullptr, *mnuEditCopy = nullptr, *mnuEditPaste = nullptr,
          *mnuEditFind = nullptr, *mnuEditReplace = nullptr;
  QAction *mnuEditRedo = nullptr, *mnuEditFindNext = nullptr, *mnuEditFindPrevious = nullptr;
  QAction* mnuEditGotoLine = nullptr;
  QAction* mnuEditToggleComment = nullptr;
  QMenu* mnuViewLanguage = nullptr;                          // Zobrazit › Jazyk: the active window's language
  // Zobrazit: what the active window shows besides its text (mainwindow_view.cpp).
  QAction *mnuViewFolding = nullptr, *mnuViewFoldAll = nullptr, *mnuViewUnfoldAll = nullptr,
          *mnuViewWhitespace = nullptr, *mnuViewLineEnds = nullptr, *mnuViewIndentGuides = nullptr,
          *mnuViewWordWrap = nullptr, *mnuViewLongLine = nullptr;
  QAction *mnuViewPFile = nullptr, *mnuViewPEdit = nullptr,  // View › Panely: each tool bar has its item
          *mnuViewProject = nullptr, *mnuViewConsole = nullptr, *mnuViewClearConsole = nullptr;
  QAction *mnuViewZoomIn = nullptr, *mnuViewZoomOut = nullptr, *mnuViewZoomReset = nullptr;  // the active window's
  QAction *mnuScriptLoad = nullptr, *mnuScriptRunEditor = nullptr, *mnuScriptRunSelection = nullptr;
  QAction *mnuToolsSetup = nullptr, *mnuToolsFunctions = nullptr;
  QAction *mnuWindowTileH = nullptr, *mnuWindowTileV = nullptr, *mnuWindowCascade = nullptr;
  QAction *mnuHelpContext = nullptr, *mnuHelpIndex = nullptr, *mnuHelpAbout = nullptr;

  // Panels.
  QSplitter* splProject = nullptr;     // the project's panel (AddSidePanel) | client area
  QWidget* twiConsole = nullptr;
  QPlainTextEdit* memConsole = nullptr;
  TConsoleInput* edtConsoleInput = nullptr;  // under the log; none in batch runs
  QSplitter* splConsole = nullptr;     // client area over console

  // Non-modal find and replace dialogs, the About box and the help window.
  TfrmFind* FindDialog = nullptr;
  TfrmFind* ReplaceDialog = nullptr;
  // Find and replace in files (findinfiles_commands.cpp): the search, its panel, its dialog.
  TFindInFiles* FindInFiles = nullptr;
  TfrmFindInFiles* FindInFilesDialog = nullptr;
  QMenu* mnuSearch = nullptr;
  QAction* mnuSearchInFiles = nullptr;
  TfrmAbout* frmAbout = nullptr;
  THelpViewer* HelpViewer = nullptr;
  TScriptRunMonitor* RunMonitor = nullptr;  // busy cursor and stop window during script runs

public slots:
  void CmdFileNew();
  void CmdFileOpen();
  void CmdFileSave();
  void CmdFileSaveAs();
  void CmdFileSaveAll();
  void CmdFilePrint();
  void CmdPrintSetup();
  void CmdExit();
  void CmdEditUndo();
  void CmdEditCut();
  void CmdEditCopy();
  void CmdEditPaste();
  void CmdEditFind();
  void CmdEditReplace();
  void CmdEditRedo();
  void CmdEditFindNext();      // the last search again, downwards
  void CmdEditFindPrevious();  // and upwards
  void CmdSearchInFiles();     // the dialog, then the search into the result panel
  void CmdEditGotoLine();      // Ctrl+G: asks for line or line:column
  void CmdViewZoomIn();
  void CmdViewZoomOut();
  void CmdViewZoomReset();
  void CmdEditToggleComment();
  void CmdShowProject();
  void CmdShowConsole();
  void CmdClearConsole();
  void CmdScriptLoad();
  void CmdScriptRunEditor();
  void CmdScriptRunSelection();
  void CmdToolsOptions();
  void CmdWindowTileH();
  void CmdWindowTileV();
  void CmdWindowCascade();
  void CmdHelpContext();
  void CmdHelpIndex();
  void CmdHelpAbout();
  // Find and replace handlers of the two dialogs.
  void CmdDoFind(TfrmFind* sender);
  void CmdDoReplace(TfrmFind* sender);

signals:
  // Emitted once, after the command-line files were opened at the first idle moment.
  void commandLineFilesOpened();

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

private:
  void FormCreate();
  void FormDestroy();
  bool EditorsAgreeToClose();
  bool FormCloseQuery();
  void OpenCommandLineFiles();
  void RunAutoload();
  void RunStartupScript(std::FILE* f);  // its first expression; closes the file
  void BuildActions();
  void BuildMenus();
  // Reopen and save in an encoding, the line ends (mainwindow_encoding.cpp), placed before `before`.
  void BuildEncodingMenu(QMenu* file, QAction* before);
  void BuildToolBars();
  void BuildPanels();
  // The language servers' client, its "Problémy" panel and log (mainwindow_lsp.cpp).
  void CreateLanguageServers();
  void CreateCodeMenu();  // mainwindow_lsp.cpp
  void DestroyLanguageServers();
  void ShowLanguageServerLog();
  void mnuFileClick();
  void mnuEditClick();
  void mnuScriptClick();
  void mnuViewClick();
  void BuildLanguageMenu();  // mainwindow_language.cpp
  void mnuViewLanguageClick();
  void BuildViewItems();  // mainwindow_view.cpp
  void mnuViewItemsClick();
  void mnuViewPanelClick();
  void AppHelp(int command);
  void DisplayHint(const QString& hint);
  void mnuWindowPopup();
  // Find (findreplace_commands.cpp): the last search, repeated by F3 and Shift+F3.
  void FindAgain(bool backward);
  void FindAndTell(bool backward, QWidget* askOver);
  QString lastFindText;
  TFindOptions lastFindOptions;
  QAction* MakeAction(const QString& text, const char* icon, const QKeySequence& key, void (TfrmMain::*slot)());
  QAction* PlaceToolBar(QToolBar* bar);  // returns its item in View › Panely
  // Enables or disables the buttons that need an editor (cut, copy, paste, undo, save, print,
  // find, replace) and the parts' actions that do (AddEditorAction).
  void SetEditorButtonsEnabled(bool on);
  void SetUndoEnabled(bool on);

  // The models of the options, the project and the user functions (mainwindow_models.cpp).
  void CreateOptions();
  void DestroyOptions();
  void CreateProject();
  void DestroyProject();
  void CreateFunctions();
  void DestroyFunctions();
  bool ConfirmAppExit() const;

  QMdiArea* mdiArea = nullptr;
  // The window whose file could not be opened, while its hooks run: the active editor meanwhile.
  QPointer<TEditorForm> closingEditor;
  TEditorForm* OpenFileAs(const QString& name, TOpenMode mode, bool* loaded);
  QList<TFileArgument> pendingFiles;
  bool filesPending = false;
  bool consoleEcho = false;
  bool consoleHasLines = false;  // the console holds lines, maybe only an empty one
  int consoleBatch = 0;          // BeginConsoleBatch depth
  QStringList consolePending;    // lines held back by it
  void ConsoleAppend(const QStringList& lines);
  bool startupFailed = false;
  bool editorButtonsOff = false;  // the last editor window was deactivated: buttons go off when idle
  QList<QPointer<QAction>> editorActions;  // the parts' actions that need an editor
  QPointer<QWidget> sidePanel;             // the project's panel
  QList<std::pair<QAction*, QPointer<QToolBar>>> toolBarItems;  // View › Panely
  std::deque<GuardedBuiltin> guardedBuiltins;  // what the host functions' guards call

};
