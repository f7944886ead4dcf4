// SPDX-License-Identifier: GPL-3.0-or-later
// A fake host for editor and project code: no main window, only what the host interface offers,
// each request recorded for the test to look at. Editor windows need a document area, which
// tests of editor/ add (FakeWorkbench knows editor windows only by pointer).
#pragma once

#include "host/workbench.h"
#include "toolkit/dialogservice.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class FakeWorkbench : public Workbench {
public:
  FakeWorkbench();  // with an interpreter that has the library
  virtual ~FakeWorkbench();

  // What the parts asked for.
  QStringList console;                   // every line, in order
  int consoleBatch = 0;                  // BeginConsoleBatch depth now
  QStringList errors;                    // ShowError's messages
  QStringList hooksCalled;
  QStringList opened;                    // OpenFile's names
  QStringList writes;                    // MayWriteFile's paths
  QList<QMenu*> menus;
  QList<QToolBar*> toolBars;
  QList<QWidget*> sidePanels;
  QList<QWidget*> bottomPanels, shownPanels;  // AddBottomPanel, ShowBottomPanel
  QList<QAction*> editorActions;
  QPair<QString, bool> title;            // the last SetTitle
  bool refuseWrites = false;             // MayWriteFile answers no
  LspClient* lsp = nullptr;              // LanguageServers' answer, set by a test

  // Reads one expression and evaluates it in the host's interpreter; "<none>" when it gave no
  // value, else its printed form.
  std::string Eval(const char* text);

  // ---- Workbench
  void ConsoleAddLine(const QString& text) override { console << text; }
  void BeginConsoleBatch() override { ++consoleBatch; }
  void EndConsoleBatch() override { --consoleBatch; }
  LISP_Interpreter* GetInterpreter() const override { return interp; }
  TOptions* GetOptions() const override { return nullptr; }
  LspClient* LanguageServers() const override { return lsp; }
  DialogService& Dialogs() const override { return DialogService::Current(); }
  QWidget* Window() override { return &window; }
  bool BatchRun() const override { return false; }
  void ShowError(const QString& message) override { errors << message; }
  HookResult CallHook(const char* name) override;
  TEditorForm* ActiveEditor() const override { return nullptr; }
  TEditorForm* OpenFile(const QString& name, bool* loaded = nullptr) override;
  TEditorForm* FindEditor(const QString&) const override { return nullptr; }
  void ActivateEditor(TEditorForm*) override {}
  QMdiSubWindow* AddEditorWindow(TEditorForm*) override { return nullptr; }
  bool MayWriteFile(TEditorForm*, const QString& path) override;
  void AddMenu(QMenu* menu) override { menus << menu; }
  void AddToolBar(QToolBar* bar) override { toolBars << bar; }
  void AddSidePanel(QWidget* panel) override;
  void AddBottomPanel(QWidget* panel) override { bottomPanels << panel; }
  void ShowBottomPanel(QWidget* panel) override { shownPanels << panel; }
  void AddEditorAction(QAction* action) override { editorActions << action; }
  void SetTitle(const QString& text, bool modified) override { title = {text, modified}; }

protected:
  struct Application {  // made before any widget: the application object when there is none
    Application();
  } application;
  QWidget window;  // the parent of dialogs and of the parts' controls

private:
  LISP_Interpreter* interp = nullptr;
  void (*oldErrorSink)(const char*) = nullptr;
};
