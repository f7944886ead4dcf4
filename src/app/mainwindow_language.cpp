// SPDX-License-Identifier: GPL-3.0-or-later
// mainwindow_language.cpp — Zobrazit › Jazyk, the active window's language, and the comment toggle.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "toolkit/languages.h"

#include <QActionGroup>
#include <QMenu>

// Builds the language submenu from the language table, one checkable item per entry, and applies
// the chosen one to the active editor. Each item carries the language's name as data;
// mnuViewLanguageClick compares it with the editor's current language whenever the submenu opens,
// and disables the items when no editor is active.
void TfrmMain::BuildLanguageMenu() {
  mnuViewLanguage = mnuView->addMenu(QStringLiteral("&Jazyk"));
  auto* group = new QActionGroup(mnuViewLanguage);
  for (const Language& language : languages()) {
    QAction* a = mnuViewLanguage->addAction(QString::fromUtf8(language.caption));
    a->setCheckable(true);
    a->setData(QString::fromLatin1(language.name));
    group->addAction(a);
    // The handler keeps a reference to the table entry, so languages() has to give a list that
    // outlives the menu.
    connect(a, &QAction::triggered, this, [this, &language] {
      if (TEditorForm* ed = ActiveEditor()) ed->SetLanguage(language);
    });
  }
  connect(mnuViewLanguage, &QMenu::aboutToShow, this, &TfrmMain::mnuViewLanguageClick);
}

void TfrmMain::mnuViewLanguageClick() {
  TEditorForm* ed = ActiveEditor();
  for (QAction* a : mnuViewLanguage->actions()) {
    a->setEnabled(ed);
    a->setChecked(ed && a->data().toString() == QLatin1String(ed->CurrentLanguage().name));
  }
}

void TfrmMain::CmdEditToggleComment() {
  if (TEditorForm* ed = ActiveEditor()) ed->CmdToggleComment();
}
