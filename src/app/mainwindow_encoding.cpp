// SPDX-License-Identifier: GPL-3.0-or-later
// Main window: the File menu's items for the active editor's encoding and line ends.
#include "app/mainwindow.h"

#include "base/encoding.h"
#include "editor/editorwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// Adds the encoding commands and the line-end submenu to the File menu, in front of the given
// action. The commands look up the active editor when they are triggered, so they follow the user
// from window to window. Enabled states and the check mark are refreshed each time the menu is
// about to show.
void TfrmMain::BuildEncodingMenu(QMenu* file, QAction* before) {
  auto* reopen = new QAction(QStringLiteral("Znovu otevřít v kódování…"), this);
  auto* save = new QAction(QStringLiteral("Uložit v kódování…"), this);
  connect(reopen, &QAction::triggered, this, [this] {
    if (TEditorForm* ed = ActiveEditor()) ed->CmdReopenInEncoding();
  });
  connect(save, &QAction::triggered, this, [this] {
    if (TEditorForm* ed = ActiveEditor()) ed->CmdSaveInEncoding();
  });
  file->insertActions(before, {reopen, save});

  auto* ends = new QMenu(QStringLiteral("Konce řádků"), file);
  auto* group = new QActionGroup(ends);
  const std::pair<const char*, base::LineEnd> styles[] = {{"LF (Linux, macOS)", base::LineEnd::LF},
                                                          {"CR LF (Windows)", base::LineEnd::CRLF},
                                                          {"CR (starý Mac)", base::LineEnd::CR}};
  for (const auto& [caption, end] : styles) {
    QAction* a = ends->addAction(QString::fromUtf8(caption));
    a->setCheckable(true);
    group->addAction(a);
    // The copy "end = end" is needed because a structured binding cannot be captured directly
    // before C++20.
    connect(a, &QAction::triggered, this, [this, end = end] {
      if (TEditorForm* ed = ActiveEditor()) ed->ConvertLineEnds(end);
    });
  }
  file->insertMenu(before, ends);

  connect(file, &QMenu::aboutToShow, this, [this, reopen, save, ends] {
    TEditorForm* ed = ActiveEditor();
    // Reopening needs a file name to read from; saving and converting need only an editor.
    reopen->setEnabled(ed && !ed->FileName().isEmpty());
    save->setEnabled(ed);
    ends->setEnabled(ed);
    if (!ed) return;
    const QList<QAction*> items = ends->actions();
    // The style's number is compared with the position in the submenu, so the styles table has to
    // keep the order of the base::LineEnd values.
    const int current = int(ed->LineEndStyle());
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == current);
  });
}
