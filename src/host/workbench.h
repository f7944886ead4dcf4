// SPDX-License-Identifier: GPL-3.0-or-later
// workbench.h — what editor windows and projects may ask of the main window that holds them.
//
// The main window implements it; a part (an editor window, the project's tree and commands) is
// given one and never sees the main window itself, so it can be tested against a small fake.
// Parts tell the main window about their own changes by signals, not through this.
#pragma once

#include <QString>

struct LISP_Interpreter;
class DialogService;
class LspClient;
class QAction;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QWidget;
class TEditorForm;  // an editor window: only editor/ and the main window look inside
class TOptions;

class Workbench {
public:
  // ---- Console
  virtual void ConsoleAddLine(const QString& text) = 0;
  // Lines added between these calls are shown together at the end, in their order (nested
  // calls count): thousands of lines then cost one insertion, not one each.
  virtual void BeginConsoleBatch() = 0;
  virtual void EndConsoleBatch() = 0;

  // ---- Models and services
  virtual LISP_Interpreter* GetInterpreter() const = 0;  // null before start-up and at the end
  virtual TOptions* GetOptions() const = 0;              // null likewise
  // The language servers' client, which editor windows give their documents to; null: none.
  virtual LspClient* LanguageServers() const = 0;
  virtual DialogService& Dialogs() const = 0;
  // The main window: the parent of dialogs that belong to no editor window.
  virtual QWidget* Window() = 0;
  // A batch run (wox --batch): nobody to ask, every question has its batch answer.
  virtual bool BatchRun() const = 0;
  // The general error box of a command that failed (in a batch run the run ends).
  virtual void ShowError(const QString& message) = 0;

  // ---- Hooks
  enum class HookResult { Unbound, NoValue, Nil, Value };
  // Looks the symbol up quietly and, when it is bound, evaluates its value.
  virtual HookResult CallHook(const char* name) = 0;

  // ---- Editor windows
  virtual TEditorForm* ActiveEditor() const = 0;
  // Opens a file in a new editor window (or shows the window that has it) and runs the open
  // hooks; `loaded` tells whether the file could be read. A window that could not read its
  // file deletes itself once the current event is over.
  virtual TEditorForm* OpenFile(const QString& name, bool* loaded = nullptr) = 0;
  // The window that shows this file (the same file on disk, not only the same name), or null.
  virtual TEditorForm* FindEditor(const QString& name) const = 0;
  virtual void ActivateEditor(TEditorForm* editor) = 0;
  // Puts a new editor window into the document area and shows it; its child window, or null.
  virtual QMdiSubWindow* AddEditorWindow(TEditorForm* editor) = 0;
  // Asked first by every save of editor to path: false when it must not be written (another
  // window has the file, or another program changed it and the user keeps that).
  virtual bool MayWriteFile(TEditorForm* editor, const QString& path) = 0;

  // ---- Places for a part's own controls (the main window takes them over)
  // A menu of the menu bar, after the View menu.
  virtual void AddMenu(QMenu* menu) = 0;
  // A tool bar in the top area, with an item of its title in View › Panely that shows it.
  virtual void AddToolBar(QToolBar* bar) = 0;
  // The panel beside the documents, in a splitter (a hidden panel leaves its handle disabled).
  virtual void AddSidePanel(QWidget* panel) = 0;
  // A panel under the documents, above the console (a list of results); shown and brought up by
  // ShowBottomPanel.
  virtual void AddBottomPanel(QWidget* panel) = 0;
  virtual void ShowBottomPanel(QWidget* panel) = 0;
  // An action enabled only while an editor window is active, with the editor's own buttons.
  virtual void AddEditorAction(QAction* action) = 0;
  // The main window's caption, with the modified mark where the title has "[*]".
  virtual void SetTitle(const QString& title, bool modified) = 0;

protected:
  ~Workbench() = default;
};
