// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: start-up, hooks, opening files, the close sequence and destruction.
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/desktop.h"
#include "app/documenttabs.h"
#include "app/diskwatch.h"
#include "app/findreplace.h"
#include "app/mainwindow_application.h"
#include "app/openfiles.h"
#include "app/recovery.h"
#include "app/savetarget.h"
#include "app/session.h"
#include "app/getstring.h"
#include "app/scriptrun.h"
#include "app/trustcommand.h"
#include "app/usersettings.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "options/options.h"
#include "project/projectcommands.h"
#include "toolkit/codetrust.h"
#include "toolkit/dialogservice.h"
#include "toolkit/helpviewer.h"
#include "toolkit/mdiwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {
// The interpreter's channels and user-folder notices come with no context: they reach the one
// main window through this. Cleared first thing when it is destroyed, and by the QPointer when
// its constructor fails.
QPointer<TfrmMain> frmMain;

void ConsoleSink(const char* text) {
  if (frmMain) frmMain->ConsoleAddLine(QString::fromUtf8(text));
}
}  // namespace

void TfrmMain::Notify(const QString& text) {
  if (!frmMain) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return;
  }
  frmMain->ConsoleAddLine(text);
  if (!BatchMode) frmMain->Dialogs().Message(frmMain, text, DlgIcon::Warning, DlgButtons::Ok);
}

namespace {
QList<TFileArgument> Named(const QStringList& names) {
  QList<TFileArgument> files;
  for (const QString& name : names) files << TFileArgument{name};
  return files;
}
}  // namespace

TfrmMain::TfrmMain(const QStringList& commandLineFiles, QWidget* parent) : TfrmMain(Named(commandLineFiles), parent) {}

TfrmMain::TfrmMain(const QList<TFileArgument>& commandLineFiles, QWidget* parent)
    : QMainWindow(parent), pendingFiles(commandLineFiles) {
  frmMain = this;
  THelpViewer::LoadResources();  // the start-up script already reaches the help through it

  // The window and its controls.
  setWindowTitle(QStringLiteral("Wox"));
  setAcceptDrops(true);
  BuildPanels();
  BuildActions();
  BuildMenus();
  BuildToolBars();
  statusBar();
  HelpFile.clear();

  // The interpreter and what it reports through, then every script function.
  Interpreter = LISP_CreateInterpreter();
  CreateProject();
  LISP_ErrorSink = ConsoleSink;
  LISP_TraceSink = ConsoleSink;
  HelpFile = QStringLiteral("qrc:/help/index.html");
  CreateFunctions();
  if (!Interpreter || !LISP_RegisterLibrary(Interpreter)) {
    // Without its library the editor cannot run scripts at all: end the application.
    startupFailed = true;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    return;
  }
  RegisterBuiltins();

  FormCreate();
  qApp->installEventFilter(this);

  // Windows that live for the whole run.
  frmAbout = new TfrmAbout(this);
  FindDialog = new TfrmFind(TfrmFind::Find, this);
  ReplaceDialog = new TfrmFind(TfrmFind::Replace, this);
  connect(FindDialog, &TfrmFind::findRequested, this, &TfrmMain::CmdDoFind);
  connect(ReplaceDialog, &TfrmFind::findRequested, this, &TfrmMain::CmdDoFind);
  connect(ReplaceDialog, &TfrmFind::replaceRequested, this, &TfrmMain::CmdDoReplace);
  for (TfrmFind* dialog : {FindDialog, ReplaceDialog})
    connect(dialog, &TfrmFind::searchChanged, this, [this](TfrmFind* sender) {
      if (ActiveEditor() && sender->isVisible()) ActiveEditor()->ShowMatches(sender->FindText(), sender->Options());
    });
  HelpViewer = new THelpViewer(this);
  // Batch runs have no window to keep alive and nobody to press a stop button.
  if (!BatchMode) {
    RunMonitor = new TScriptRunMonitor(this);
    // A script may change the project's properties in place, where the model does not see it.
    connect(RunMonitor, &TScriptRunMonitor::runEnded, this, [this] {
      if (TProjectCommands* project = TProjectCommands::Of(this)) project->ShowModifiedMark();
    });
  }
}

void TfrmMain::FormCreate() {
  CreateOptions();
  // Code that comes with files asks here; a batch run has nobody to ask.
  TCodeTrust::Current().Attach(this, !BatchMode, [this](const QString& line) { ConsoleAddLine(line); });
  filesPending = true;
  LoadUserSettings(*this);  // saved options first, so the start-up script can override them
  CreateLanguageServers();
  if (Options) ShowDocumentsAsTabs(mdiArea, Options->TabbedWindows);
  new TDesktop(*this);       // recent files and projects
  RunAutoload();
  // The idle handler: a zero timer fires once the event loop has nothing else to do. Started only
  // now, so that a question or message box of the start-up (the trust question, a script's
  // app-message) cannot open the files before the start-up script has set its hooks.
  QTimer::singleShot(0, this, &TfrmMain::OpenCommandLineFiles);
}

// The user's own start-up script always runs, first; the current folder's one after it, and only
// when the user trusts it: a downloaded repository must not run its code by being the folder
// the editor starts in.
void TfrmMain::RunAutoload() {
  FILE* user = OpenUserStartupScript();
  if (user) RunStartupScript(user);
  TCodeOrigin origin;
  FILE* here = OpenFolderStartupScript(origin);
  if (here) {
    if (TCodeTrust::Current().MayRun(origin)) RunStartupScript(here);
    else std::fclose(here);
  }
  if (!user && !here) {
    ConsoleAddLine(QStringLiteral("Nelze otevřít 'autoload.lsp'"));
    return;
  }
  RefreshProjectTree();
}

void TfrmMain::RunStartupScript(FILE* f) {
  f = LISP_Utf8File(f);
  LISP_Object* expr = LISP_ReadFile(f);
  std::fclose(f);
  if (expr) {
    LISP_Release(LISP_Eval(Interpreter, expr));
    LISP_Release(expr);
  }
}

void TfrmMain::OpenCommandLineFiles() {
  if (!filesPending) return;
  filesPending = false;
  const QList<TFileArgument> files = pendingFiles;
  pendingFiles.clear();
  // A start without files takes up the last session; one with files leaves it for later.
  if (files.isEmpty() && !BatchMode && Options && Options->RestoreSession) {
    RestoreSession(*this, [this] { emit commandLineFilesOpened(); });
    return;
  }
  for (const TFileArgument& file : files) OpenCommandLineFile(file);
  emit commandLineFilesOpened();
}

TfrmMain::~TfrmMain() {
  frmMain = nullptr;
  TCodeTrust::Current().Detach(this);
  FormDestroy();
  // The editor windows go after the objects above; they release their own script values.
  if (mdiArea)
    for (QMdiSubWindow* sw : mdiArea->subWindowList()) delete sw;
}

void TfrmMain::FormDestroy() {
  DestroyLanguageServers();
  DestroyFunctions();
  if (Interpreter) LISP_DestroyInterpreter(Interpreter);
  Interpreter = nullptr;
  DestroyProject();
  DestroyOptions();
}

DialogService& TfrmMain::Dialogs() const { return DialogService::Current(); }

// ---------------------------------------------------------------- hooks

TfrmMain::HookResult TfrmMain::CallHook(const char* name) {
  if (!Interpreter) return HookResult::Unbound;
  LISP_Object* value = LISP_LookupQuiet(Interpreter, name);
  if (!value) return HookResult::Unbound;
  // A hook that opens a window whose hook opens a window... would make windows until memory
  // runs out, long before the native stack does: hooks nest a bounded number of levels.
  static int depth = 0;
  constexpr int maxHookDepth = 16;
  if (depth >= maxHookDepth) {
    LISP_Release(value);
    LISP_Error("Prilis hluboka rekurze!");
    return HookResult::NoValue;
  }
  ++depth;
  LISP_Object* result = LISP_Eval(Interpreter, value);
  --depth;
  LISP_Release(value);
  HookResult r = !result ? HookResult::NoValue : result == LISP_NIL ? HookResult::Nil : HookResult::Value;
  LISP_Release(result);
  return r;
}

// ---------------------------------------------------------------- editor windows

QList<QMdiSubWindow*> TfrmMain::ChildWindows() const {
  // Qt lists the most recently activated window last.
  QList<QMdiSubWindow*> list = mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  std::reverse(list.begin(), list.end());
  return list;
}

QList<TEditorForm*> TfrmMain::EditorWindows() const {
  QList<TEditorForm*> out;
  for (QMdiSubWindow* sw : ChildWindows())
    if (auto* ed = qobject_cast<TEditorForm*>(sw->widget())) out << ed;
  return out;
}

int TfrmMain::EditorCount() const { return int(EditorWindows().size()); }

TEditorForm* TfrmMain::ActiveEditor() const {
  if (closingEditor) return closingEditor;
  // currentSubWindow, unlike activeSubWindow, does not depend on the application having focus.
  QMdiSubWindow* sw = mdiArea->currentSubWindow();
  return sw ? qobject_cast<TEditorForm*>(sw->widget()) : nullptr;
}

bool TfrmMain::ActivateChild(int index) {
  QList<QMdiSubWindow*> list = ChildWindows();
  if (index < 0 || index >= list.size()) return false;
  QMdiSubWindow* sw = list[index];
  if (sw->isMinimized()) sw->showNormal();
  sw->show();
  mdiArea->setActiveSubWindow(sw);
  sw->raise();
  closingEditor = nullptr;
  return true;
}

QMdiSubWindow* TfrmMain::AddEditorWindow(TEditorForm* editor) {
  connect(editor, &TEditorForm::activeChanged, this, &TfrmMain::SetEditorButtonsEnabled);
  connect(editor, &TEditorForm::undoAvailable, this, &TfrmMain::SetUndoEnabled);
  connect(editor, &TEditorForm::fileSaved, this, [this, editor](const QString& path) {
    TDiskWatch::Of(this)->Saved(editor, path);
    TOpenFiles::Of(this)->Refresh(editor);
    if (TDesktop* desktop = TDesktop::Of(this)) desktop->FileUsed(path);
  });
  TRecovery::Watch(this, editor);
  TOpenFiles::Of(this)->Add(editor);
  // Putting a child window into the area clears this window's modified mark (Qt's child window
  // does it as it is reparented), which is the project's: it is put back.
  const bool projectMarked = isWindowModified();
  QMdiSubWindow* sw = static_cast<TMdiArea*>(mdiArea)->AddChild(editor);  // the area BuildPanels made
  setWindowModified(projectMarked);
  editor->show();
  PlaceNewSubWindow(mdiArea, sw);
  sw->show();
  mdiArea->setActiveSubWindow(sw);
  PlaceNewDocument(mdiArea, sw);
  closingEditor = nullptr;
  return sw;
}

// Another window on the same file, then a change on disk since the window read it.
bool TfrmMain::MayWriteFile(TEditorForm* editor, const QString& path) {
  return FreeFileForSave(this, editor, path) && TDiskWatch::Of(this)->BeforeSave(editor, path);
}

void TfrmMain::ShowError(const QString& message) { TApplication::ShowError(message); }

TEditorForm* TfrmMain::OpenFile(const QString& name, bool* loaded) {
  return OpenFileAs(name, TOpenMode::Existing, loaded);
}

TEditorForm* TfrmMain::OpenCommandLineFile(const TFileArgument& file) {
  TEditorForm* editor = nullptr;
  if (file.standardInput) {
    editor = OpenFileAs(file.name, TOpenMode::TextOnly, nullptr);
    QFile::remove(file.name);  // the copy has served
  } else if (!BatchMode && file.name.endsWith(QLatin1String(".wox"), Qt::CaseInsensitive) &&
             ReadsAsProject(file.name)) {
    // What the desktop opens with Wox: a project opens as Projekt › Otevřít does it (the question
    // about the open project's changes, trust), not as text. A batch run keeps opening it as text.
    if (TProjectCommands* project = TProjectCommands::Of(this); project && project->QueryProjectSave())
      project->OpenProject(file.name);
    return nullptr;
  } else {
    editor = OpenFileAs(file.name, BatchMode ? TOpenMode::Existing : TOpenMode::NewIfMissing, nullptr);
  }
  // The hooks may have closed the window meanwhile. A line past the end is the last line.
  if (file.line > 0 && editor && EditorWindows().contains(editor) && !editor->LoadFailed())
    editor->MoveCaret(std::max(file.column, 1), std::min(file.line, std::max(editor->LineCount(), 1)));
  return editor;
}

TEditorForm* TfrmMain::OpenFileAs(const QString& name, TOpenMode mode, bool* loaded) {
  if (loaded) *loaded = true;
  // One window per file: a file that is open already is shown, not opened a second time.
  if (TEditorForm* open = mode == TOpenMode::TextOnly ? nullptr : FindEditor(name)) {
    ActivateEditor(open);
    if (TDesktop* desktop = TDesktop::Of(this)) {
      desktop->RecentFiles.Add(open->FileName());
      desktop->FileUsed(open->FileName());
    }
    return open;
  }
  auto* editor = new TEditorForm(this, name, mode);
  if (loaded) *loaded = !editor->LoadFailed();
  if (!editor->LoadFailed()) TDiskWatch::Of(this)->Track(editor);
  ApplyOptionsTo(editor);
  // A window that could not load its file is closing, yet its hooks run: they act on it, not on
  // the window that was active before it (an open hook must not write into another document).
  const QPointer<TEditorForm> outer = closingEditor;
  if (editor->LoadFailed()) closingEditor = editor;
  // Before the hooks; standard input's copy is no file to remember.
  if (TDesktop* desktop = TDesktop::Of(this); desktop && mode != TOpenMode::TextOnly) desktop->FileOpened(editor, name);
  CallHook("editor-on-create");
  CallHook("editor-on-open-file");
  if (closingEditor == editor) closingEditor = outer;
  return editor;
}

void TfrmMain::CmdFileNew() {
  auto* editor = new TEditorForm(this);
  ApplyOptionsTo(editor);
  CallHook("editor-on-create");
}

bool TfrmMain::SaveActiveAs(const QString& name) {
  TEditorForm* ed = ActiveEditor();
  return !ed || ed->SaveTo(name);
}

// ---------------------------------------------------------------- closing

void TfrmMain::closeEvent(QCloseEvent* event) {
  TProjectCommands* project = TProjectCommands::Of(this);
  if (!EditorsAgreeToClose() || (project && !project->QueryProjectSave()) || !FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  SaveUserWindowPlace(*this);
  SaveSession(*this);
  // The main window ends the application, also while other top-level windows are open.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Asks each editor window, index 0 upwards. The hooks of a save may close windows (a modal box
// then deletes them) or open new ones: a window is asked only while it is open, and one opened
// meanwhile is asked as well. While more than one modified window is still to be asked, the
// question also offers "Ano všem" (save this one and the rest without asking) and "Ne všem".
bool TfrmMain::EditorsAgreeToClose() {
  enum { Yes, YesToAll, No, NoToAll, Cancel };
  QList<QPointer<TEditorForm>> asked;
  bool saveTheRest = false;
  for (;;) {
    const QList<TEditorForm*> open = EditorWindows();
    QList<TEditorForm*> waiting;
    for (TEditorForm* ed : open)
      if (!asked.contains(ed)) waiting << ed;
    if (waiting.isEmpty()) return true;
    TEditorForm* next = waiting.first();
    asked << next;
    if (!next->Modified()) continue;
    if (saveTheRest) {
      if (!next->Save()) return false;  // a cancelled dialog or a failed write, which Save told
      continue;
    }
    const auto modified = std::count_if(waiting.begin(), waiting.end(), [](TEditorForm* ed) { return ed->Modified(); });
    if (modified < 2) {
      if (!next->CloseQuery()) return false;
      continue;
    }
    const int answer = Dialogs().Choice(next, next->CloseQuestion(), DlgIcon::Question,
                                        {QStringLiteral("&Ano"), QStringLiteral("Ano &všem"), QStringLiteral("&Ne"),
                                         QStringLiteral("Ne vš&em"), QStringLiteral("Storno")},
                                        Yes, Cancel);
    switch (answer) {
      case YesToAll:
        saveTheRest = true;
        [[fallthrough]];
      case Yes:
        if (!next->Save()) return false;
        break;
      case No:
        break;
      case NoToAll:
        return true;
      default:
        return false;
    }
  }
}

bool TfrmMain::FormCloseQuery() {
  if (ConfirmAppExit() && !Dialogs().YesNo(this, QStringLiteral("Opravdu chcete aplikaci ukončit?")))
    return false;
  return CallHook("app-on-exit") != HookResult::Nil;
}

// ---------------------------------------------------------------- files dropped on the window

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  if (OpenUrls(event->mimeData()->urls())) event->acceptProposedAction();
}

namespace {
bool HasLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}
}  // namespace

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  if (!HasLocalFiles(drop->mimeData())) return false;
  drop->acceptProposedAction();
  if (type == QEvent::Drop) OpenUrls(drop->mimeData()->urls());
  return true;
}

bool TfrmMain::OpenUrls(const QList<QUrl>& urls) {
  bool any = false;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) {
      OpenFile(url.toLocalFile());
      any = true;
    }
  return any;
}

bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TfrmMain::DisplayHint(const QString& hint) {
  // A hint may hold a short and a long part separated by "|"; the status bar shows the long one.
  int bar = hint.indexOf('|');
  statusBar()->showMessage(bar < 0 ? hint : hint.mid(bar + 1));
}
