// SPDX-License-Identifier: GPL-3.0-or-later
// mainwindow_lsp.cpp — the main window's share of the language servers: the client made with the
// options and ended at exit, the "Problémy" panel under the documents, the servers' log.
#include "app/mainwindow.h"
#include "editor/problemspanel.h"
#include "lsp/lspclient.h"
#include "options/options.h"
#include "project/project.h"

#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

void TfrmMain::CreateLanguageServers() {
  Languages = new LspClient(this);
  if (Options) Languages->setServers(Options->LanguageServers);
  Languages->setProjectFolder([this] {
    return Project && !Project->FileName().empty()
               ? QFileInfo(QString::fromStdString(Project->FileName())).absolutePath()
               : QString();
  });
  connect(Languages, &LspClient::consoleLine, this, &TfrmMain::ConsoleAddLine);
  connect(Languages, &LspClient::statusNote, this, [this](const QString& text) {
    if (BatchMode)
      ConsoleAddLine(text);
    else
      statusBar()->showMessage(text, 10000);
  });
  if (BatchMode) return;

  auto* dock = new QDockWidget(QStringLiteral("Problémy"), this);
  dock->setObjectName(QStringLiteral("dckProblems"));
  dock->setWidget(new TProblemsPanel(this, Languages, dock));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  resizeDocks({dock}, {120}, Qt::Vertical);
  // Hidden until a server reports a problem, shown by the first; after that the user
  // decides (Zobrazit › Problémy).
  dock->hide();
  auto first = std::make_shared<QMetaObject::Connection>();
  *first = connect(Languages, &LspClient::diagnosticsChanged, dock, [this, dock, first](EditComponent* editor) {
    LspDocument* document = editor && Languages ? Languages->document(editor) : nullptr;
    if (!document || document->diagnostics().empty()) return;
    dock->show();
    disconnect(*first);
  });
  QAction* show = dock->toggleViewAction();
  show->setText(QStringLiteral("Problémy"));
  mnuView->insertAction(mnuViewClearConsole, show);

  auto* log = new QAction(QStringLiteral("Protokol jazykového serveru"), this);
  log->setObjectName(QStringLiteral("mnuToolsLanguageServerLog"));
  connect(log, &QAction::triggered, this, &TfrmMain::ShowLanguageServerLog);
  mnuTools->addAction(log);
}

// Before the editor windows go, so that no server is told of each closing document at exit.
void TfrmMain::DestroyLanguageServers() {
  delete Languages;
  Languages = nullptr;
}

void TfrmMain::ShowLanguageServerLog() {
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
      text->moveCursor(QTextCursor::End);
    };
    fill();
    if (Languages) connect(Languages, &LspClient::logChanged, text, fill);
    shown = dialog;
  }
  shown->show();
  shown->raise();
}
