// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: the commands of the menus and tool bars.
#include "app/mainwindow.h"

#include "app/about.h"
#include "editor/editorwindow.h"
#include "editor/printform.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"
#include "toolkit/helpviewer.h"
#include "lisp/lisp.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>

namespace {
// Carries out the menu and tool bar commands, mostly by handing them on. Editing, saving and
// zooming go to the active editor and do nothing when there is none. Opening files and loading a
// script ask the dialog service for names first, then pass them to OpenFile or RunScriptFile.
// Opening and saving several files go on after a failure and sum up the outcome in one bool. The
// window commands arrange the MDI area's windows, and only while it is not in tabbed view.
const char kOpenFilter[] =
    "Všechny soubory (*.*)|*.*|C/C++ (*.c; *.cpp; *.h; *.hpp)|*.c;*.cpp;*.h;*.hpp|ELISP (*.el)|*.el|"
    "ZAVOLISP (*.lsp)|*.lsp|Pascal (*.pas)|*.pas|Textové soubory (*.txt)|*.txt|"
    "HTML (*.htm; *.html)|*.htm;*.html";
// Captions and patterns alternate, separated by a bar, with semicolons between the patterns of one
// entry. The text is UTF-8 and has to be read with fromUtf8.
const char kScriptFilter[] = "ZAVOLISP (*.lsp)|*.lsp|Všechny soubory (*.*)|*.*";
}  // namespace

// ---------------------------------------------------------------- File

void TfrmMain::CmdFileOpen() { OpenChosenFiles(); }

// Gives true when each chosen file loaded. An empty choice also gives true, as nothing failed.
bool TfrmMain::OpenChosenFiles() {
  FileDialogRequest req;
  req.filter = QString::fromUtf8(kOpenFilter);
  req.mustExist = true;
  req.multiSelect = true;
  bool all = true;
  for (const QString& name : Dialogs().OpenFiles(this, req)) {
    bool loaded = false;
    OpenFile(name, &loaded);
    // OpenFile has already run when the results are combined, so one failed file does not keep the
    // later ones from being opened.
    all = all && loaded;
  }
  return all;
}

void TfrmMain::CmdFileSave() {
  if (TEditorForm* ed = ActiveEditor()) ed->Save();
}

void TfrmMain::CmdFileSaveAs() {
  if (TEditorForm* ed = ActiveEditor()) ed->SaveAs();
}

void TfrmMain::CmdFileSaveAll() { SaveAllEditors(); }

// Saves the editors one by one and gives false when a save failed for a reason other than the user
// cancelling its dialog. If one editor saves, a second is cancelled and a third fails, only the
// third makes the result false, and all three were tried.
bool TfrmMain::SaveAllEditors() {
  // The hooks of one save may close another window, which a modal box then deletes.
  QList<QPointer<TEditorForm>> editors;
  for (TEditorForm* ed : EditorWindows()) editors << ed;
  bool all = true;
  for (const QPointer<TEditorForm>& ed : editors) {
    if (!ed || ed->Save()) continue;
    if (!ed || !ed->SaveDialogCancelled()) all = false;  // its own hooks may have closed it
  }
  return all;
}

// Goes through the window's close event, which can still refuse, rather than quitting the
// application outright.
void TfrmMain::CmdExit() { close(); }

void TfrmMain::CmdPrintSetup() { TfrmPrint::Of(this).CmdSetupPrinter(); }

// ---------------------------------------------------------------- Edit

void TfrmMain::CmdEditUndo() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdUndo();
}
void TfrmMain::CmdEditRedo() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdRedo();
}
void TfrmMain::CmdEditCut() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdCut();
}
void TfrmMain::CmdEditCopy() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdCopy();
}
void TfrmMain::CmdEditPaste() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdPaste();
}

// ---------------------------------------------------------------- View

void TfrmMain::CmdShowProject() { SetProjectVisible(mnuViewProject->isChecked()); }
// The menu item's check mark already shows the wanted state, so it is read here and not flipped.
void TfrmMain::CmdShowConsole() { SetConsoleVisible(mnuViewConsole->isChecked()); }
void TfrmMain::CmdClearConsole() { ConsoleClear(); }
// Each window keeps its own zoom, as Ctrl+wheel sets it.
void TfrmMain::CmdViewZoomIn() {
  if (TEditorForm* ed = ActiveEditor()) ed->Editor()->zoomIn();
}
void TfrmMain::CmdViewZoomOut() {
  if (TEditorForm* ed = ActiveEditor()) ed->Editor()->zoomOut();
}
void TfrmMain::CmdViewZoomReset() {
  if (TEditorForm* ed = ActiveEditor()) ed->Editor()->zoomTo(0);
}

// ---------------------------------------------------------------- Scripts

void TfrmMain::CmdScriptLoad() {
  FileDialogRequest req;
  req.title = QStringLiteral("Vyberte skript");
  req.filter = QString::fromUtf8(kScriptFilter);
  req.defaultSuffix = QStringLiteral("lsp");
  // The dialog returns a list even for a single script: the first name is run, and an empty list
  // runs nothing.
  const QStringList chosen = Dialogs().OpenFiles(this, req);
  if (!chosen.isEmpty()) RunScriptFile(chosen.first());
}

void TfrmMain::CmdScriptRunEditor() { RunEditorText(); }
void TfrmMain::CmdScriptRunSelection() { RunEditorSelection(); }

// ---------------------------------------------------------------- Window

namespace {
// Lays the windows that are not minimised out in equal strips, side by side or one under another.
void Tile(QMdiArea* area, bool sideBySide) {
  if (area->viewMode() == QMdiArea::TabbedView) return;
  QList<QMdiSubWindow*> windows;
  // Creation order keeps each window's place the same when the command is repeated, whichever
  // window was activated in between.
  for (QMdiSubWindow* sw : area->subWindowList(QMdiArea::CreationOrder))
    if (sw->isVisible() && !sw->isMinimized()) windows << sw;
  if (windows.isEmpty()) return;
  const QRect r = area->viewport()->rect();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sw = windows[i];
    // A maximised window has to return to its normal state before it can take a strip as its
    // geometry.
    if (sw->isMaximized()) sw->showNormal();
    // Each strip ends where the next begins, as both edges come from the same rounded division.
    // Width 100 with three windows gives edges 0, 33, 66 and 100, so widths 33, 33 and 34, with no
    // gap or lost pixel.
    QRect g = sideBySide ? QRect(r.x() + r.width() * i / n, r.y(), r.width() * (i + 1) / n - r.width() * i / n, r.height())
                         : QRect(r.x(), r.y() + r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
    sw->setGeometry(g);
  }
}
}  // namespace

// H puts the windows side by side as columns, V one under another as rows.
void TfrmMain::CmdWindowTileH() { Tile(mdiArea, true); }
void TfrmMain::CmdWindowTileV() { Tile(mdiArea, false); }
void TfrmMain::CmdWindowCascade() {
  if (mdiArea->viewMode() == QMdiArea::SubWindowView) mdiArea->cascadeSubWindows();
}

// ---------------------------------------------------------------- Help

void TfrmMain::AppHelp(int command) {
  if (!HelpViewer) return;
  // Only 2 asks for the index; any other number shows the contents.
  if (command == 2)
    HelpViewer->ShowIndex();
  else
    HelpViewer->ShowContents();
}

void TfrmMain::CmdHelpContext() { AppHelp(1); }
void TfrmMain::CmdHelpIndex() { AppHelp(2); }

void TfrmMain::CmdHelpAbout() {
  if (frmAbout) frmAbout->exec();
}
