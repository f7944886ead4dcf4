// SPDX-License-Identifier: GPL-3.0-or-later
// mainwindow_lsp.cpp — the main window's share of the language servers: the client made with the
// options and ended at exit, the "Problémy" panel under the documents, the "Kód" menu and its
// "Odkazy" panel, the servers' log.
#include "app/mainwindow.h"
#include "editor/editorlanguage.h"
#include "editor/editorwindow.h"
#include "editor/problemspanel.h"
#include "lsp/lspclient.h"
#include "options/options.h"
#include "project/project.h"
#include "toolkit/resultlist.h"

#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Connects the main window to the language servers' client. The client is made first and gets its
// settings, project folder and message outlets; a batch run stops there, while an interactive one
// goes on to the problems panel, the code menu and the log command. Menu commands reach the server
// through the active editor's TEditorLanguage, and found references come back through a callback
// into a result panel. Handlers that can run late test Languages, which becomes null once the
// client is destroyed.
void TfrmMain::CreateLanguageServers() {
  Languages = new LspClient(this);
  if (Options) Languages->setServers(Options->LanguageServers);
  // Passed as a function so that the folder is worked out when asked for and follows a change of
  // project. No project, or one without a file name, gives an empty string.
  Languages->setProjectFolder([this] {
    return Project && !Project->FileName().empty()
               ? QFileInfo(QString::fromStdString(Project->FileName())).absolutePath()
               : QString();
  });
  connect(Languages, &LspClient::consoleLine, this, &TfrmMain::ConsoleAddLine);
  // A batch run writes the notes to the console; otherwise they stay in the status bar for 10
  // seconds.
  connect(Languages, &LspClient::statusNote, this, [this](const QString& text) {
    if (BatchMode)
      ConsoleAddLine(text);
    else
      statusBar()->showMessage(text, 10000);
  });
  if (BatchMode) return;

  auto* dock = new QDockWidget(QStringLiteral("Problémy"), this);
  // QMainWindow's saveState and restoreState recognise a dock by its object name, so changing it
  // loses the saved position.
  dock->setObjectName(QStringLiteral("dckProblems"));
  dock->setWidget(new TProblemsPanel(this, Languages, dock));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  resizeDocks({dock}, {120}, Qt::Vertical);
  // Hidden until a server reports a problem, shown by the first; after that the user
  // decides (Zobrazit › Problémy).
  dock->hide();
  // The handler has to disconnect itself, but its connection exists only after connect returns;
  // the shared box lets it find the connection later.
  auto first = std::make_shared<QMetaObject::Connection>();
  *first = connect(Languages, &LspClient::diagnosticsChanged, dock, [this, dock, first](EditComponent* editor) {
    LspDocument* document = editor && Languages ? Languages->document(editor) : nullptr;
    // An empty list of diagnostics does not use up the one automatic showing; the handler stays
    // connected until a real problem comes.
    if (!document || document->diagnostics().empty()) return;
    dock->show();
    disconnect(*first);
  });
  // The dock's own action keeps its check mark in step with the panel, also when the user closes
  // it by its button.
  QAction* show = dock->toggleViewAction();
  show->setText(QStringLiteral("Problémy"));
  mnuView->insertAction(mnuViewClearConsole, show);

  CreateCodeMenu();

  auto* log = new QAction(QStringLiteral("Protokol jazykového serveru"), this);
  log->setObjectName(QStringLiteral("mnuToolsLanguageServerLog"));
  connect(log, &QAction::triggered, this, &TfrmMain::ShowLanguageServerLog);
  mnuTools->addAction(log);
}

// The window's questions to the active editor's server, before the Scripts menu.
void TfrmMain::CreateCodeMenu() {
  auto* menu = new QMenu(QStringLiteral("&Kód"), this);
  menu->setObjectName(QStringLiteral("mnuCode"));
  menuBar()->insertMenu(mnuScript->menuAction(), menu);

  // References go into a result panel of their own, the kind find in files shows its matches in,
  // made when the first references come.
  auto references = std::make_shared<std::vector<TLspReference>>();
  // The handlers outlive this function, so they share the references and the panel pointer. The
  // QPointer turns null if the panel is destroyed, and panelOf then builds a new one.
  auto made = std::make_shared<QPointer<ResultPanel>>();
  auto panelOf = [this, references, made]() -> ResultPanel* {
    if (*made) return *made;
    auto* panel = new ResultPanel(this);
    panel->setObjectName(QStringLiteral("pnlReferences"));
    AddBottomPanel(panel);
    connect(panel, &ResultPanel::activated, this, [this, references](const ResultEntry& entry) {
      // A result row holds no place or encoding flag, so the full reference is looked up again by
      // path, line and column. A row that matches none is ignored.
      const auto ref = std::find_if(references->begin(), references->end(), [&](const TLspReference& r) {
        return r.path == entry.file && r.line == entry.line && r.column == entry.column;
      });
      if (ref == references->end()) return;
      // JumpTo needs an editor to start from; without one the file is opened and the caret moved
      // directly.
      if (TEditorForm* from = ActiveEditor())
        TEditorLanguage::JumpTo(from, ref->place, ref->utf8);
      else if (TEditorForm* form = OpenFile(ref->path))
        form->MoveCaret(ref->column, ref->line);
    });
    *made = panel;
    return panel;
  };

  // The keys act in the documents only: elsewhere (F2 in the project tree) they are others'.
  auto keyed = [this](QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // With this shortcut context a key works only inside widgets that own the action, so being in
    // the menu is not enough.
    mdiArea->addAction(action);
  };
  auto add = [this, menu, keyed](const char* name, const QString& text, const QKeySequence& key, auto run) {
    auto* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    keyed(action, key);
    // The language object is looked up at each trigger; without one the command does nothing.
    connect(action, &QAction::triggered, this, [this, run] {
      if (TEditorLanguage* language = TEditorLanguage::Of(ActiveEditor())) run(language);
    });
    return action;
  };
  add("mnuCodeDefinition", QStringLiteral("Přejít na &definici"), QKeySequence(Qt::Key_F12),
      [](TEditorLanguage* l) { l->GotoDefinition(); });
  auto* back = menu->addAction(QStringLiteral("&Zpět na předchozí místo"));
  back->setObjectName(QStringLiteral("mnuCodeBack"));
  keyed(back, QKeySequence(Qt::ALT | Qt::Key_Left));
  // Going back takes the window and not an editor's language object, so it is connected by hand
  // and also runs when no editor is active.
  connect(back, &QAction::triggered, this, [this] { TEditorLanguage::Back(this); });
  add("mnuCodeComplete", QStringLiteral("&Dokončit"), QKeySequence(Qt::CTRL | Qt::Key_Space),
      [](TEditorLanguage* l) { l->Complete(); });
  add("mnuCodeHover", QStringLiteral("&Popis symbolu"), QKeySequence(Qt::CTRL | Qt::Key_K),
      [](TEditorLanguage* l) { l->ShowHover(); });
  add("mnuCodeReferences", QStringLiteral("Najít &odkazy"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
      [this, panelOf, references](TEditorLanguage* l) {
        l->FindReferences([this, panelOf, references](const std::vector<TLspReference>& found) {
          *references = found;
          ResultPanel* panel = panelOf();
          QList<ResultEntry> entries;
          for (const TLspReference& r : found) {
            // The mark covers the name the reference starts with.
            int length = 0;
            const QString line = r.text;
            // Columns count from 1 and string positions from 0. For column 5 in "int foo = 1;" the
            // scan starts at position 4 and stops at the space, giving length 3. The size test
            // comes first, so a column past the end gives length 0.
            while (r.column - 1 + length < line.size() &&
                   (line[r.column - 1 + length].isLetterOrNumber() || line[r.column - 1 + length] == QLatin1Char('_')))
              ++length;
            entries.append({r.path, r.line, r.column, length, line, r.column - 1});
          }
          // The earlier search's rows go first, since the shared references now hold only the new
          // ones.
          panel->model()->clear();
          panel->model()->append(entries);
          panel->setStatus(QStringLiteral("Odkazy: %1").arg(found.size()));
          ShowBottomPanel(panel);
        });
      });
  menu->addSeparator();
  add("mnuCodeRename", QStringLiteral("&Přejmenovat symbol…"), QKeySequence(Qt::Key_F2),
      [](TEditorLanguage* l) { l->Rename(); });
  add("mnuCodeFormat", QStringLiteral("&Formátovat dokument nebo výběr"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
      [](TEditorLanguage* l) { l->Format(); });
  add("mnuCodeOutline", QStringLiteral("&Symboly dokumentu…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
      [](TEditorLanguage* l) { l->Outline(); });
}

// Before the editor windows go, so that no server is told of each closing document at exit.
void TfrmMain::DestroyLanguageServers() {
  delete Languages;
  // The null matters: handlers such as the log dialog's may still run and test this pointer.
  Languages = nullptr;
}

void TfrmMain::ShowLanguageServerLog() {
  // At most one log dialog exists. Closing deletes it, which clears the QPointer, and the next
  // call builds a fresh one.
  static QPointer<QDialog> shown;
  if (!shown) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("dlgLanguageServerLog"));
    dialog->setWindowTitle(QStringLiteral("Protokol jazykového serveru"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QPlainTextEdit(dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    (new QVBoxLayout(dialog))->addWidget(text);
    dialog->resize(700, 400);
    auto fill = [this, text] {
      text->setPlainText(Languages ? Languages->log() : QString());
      // Keeps the newest lines in view after the whole text was replaced.
      text->moveCursor(QTextCursor::End);
    };
    fill();
    // The text widget is the connection's context, so the updates end when the dialog is deleted
    // with it.
    if (Languages) connect(Languages, &LspClient::logChanged, text, fill);
    shown = dialog;
  }
  shown->show();
  shown->raise();
}
