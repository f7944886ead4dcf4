// SPDX-License-Identifier: GPL-3.0-or-later
// mainwindow_view.cpp — the Zobrazit items for what the active window shows besides its text:
// folds, blanks, line ends, indentation guides, wrapped lines, the long-line marker.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "options/options.h"
#include "toolkit/editcomponent.h"

#include <QMenu>

namespace {

// The column the marker takes when switched on in the menu and the options name none.
constexpr int DefaultLongLineColumn = 80;

}  // namespace

// Called from BuildMenus once mnuView exists. The handlers look the active editor up when they are
// chosen, so one set of items serves all editor windows and does nothing when none is active.
void TfrmMain::BuildViewItems() {
  mnuView->addSeparator();
  // Makes an on/off item from a caption and the editor's setter. `triggered` brings the new mark
  // as `on`, and is not sent by setChecked, so mnuViewItemsClick can set the marks without calling
  // the setters.
  auto item = [this](const char* caption, void (EditComponent::*set)(bool)) {
    QAction* a = mnuView->addAction(QString::fromUtf8(caption));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, set](bool on) {
      if (TEditorForm* ed = ActiveEditor()) (ed->Editor()->*set)(on);
    });
    return a;
  };
  mnuViewFolding = item("&Sbalování bloků", &EditComponent::setFolding);
  mnuViewFoldAll = mnuView->addAction(QStringLiteral("Sbalit vše"), this, [this] {
    if (TEditorForm* ed = ActiveEditor()) ed->Editor()->foldAll(true);
  });
  mnuViewUnfoldAll = mnuView->addAction(QStringLiteral("Rozbalit vše"), this, [this] {
    if (TEditorForm* ed = ActiveEditor()) ed->Editor()->foldAll(false);
  });
  mnuViewWhitespace = item("Mezery a &tabulátory", &EditComponent::setWhitespaceVisible);
  mnuViewLineEnds = item("&Konce řádků", &EditComponent::setLineEndsVisible);
  mnuViewIndentGuides = item("&Vodítka odsazení", &EditComponent::setIndentGuides);
  mnuViewWordWrap = item("Zalamovat ř&ádky", &EditComponent::setWordWrap);
  mnuViewLongLine = mnuView->addAction(QStringLiteral("Značka &dlouhých řádků"));
  mnuViewLongLine->setCheckable(true);
  connect(mnuViewLongLine, &QAction::triggered, this, [this](bool on) {
    TEditorForm* ed = ActiveEditor();
    if (!ed) return;
    // Options may be null, and a column of 0 or less counts as none. A set column of 100 gives
    // 100, a 0 gives 80.
    const int column = Options && Options->LongLineColumn > 0 ? Options->LongLineColumn : DefaultLongLineColumn;
    // Column 0 switches the marker off, which is also how mnuViewItemsClick reads it.
    ed->Editor()->setLongLineColumn(on ? column : 0);
  });
}

// Called by mnuViewClick. With no editor `c` is null, and each test below stops there, leaving the
// item disabled and unchecked.
void TfrmMain::mnuViewItemsClick() {
  TEditorForm* ed = ActiveEditor();
  const EditComponent* c = ed ? ed->Editor() : nullptr;
  for (QAction* a : {mnuViewFolding, mnuViewFoldAll, mnuViewUnfoldAll, mnuViewWhitespace, mnuViewLineEnds,
                     mnuViewIndentGuides, mnuViewWordWrap, mnuViewLongLine})
    a->setEnabled(c);
  // Has to follow the loop, which has just enabled these two for any editor: they make sense only
  // while folding is on.
  mnuViewFoldAll->setEnabled(c && c->folding());
  mnuViewUnfoldAll->setEnabled(c && c->folding());
  mnuViewFolding->setChecked(c && c->folding());
  mnuViewWhitespace->setChecked(c && c->whitespaceVisible());
  mnuViewLineEnds->setChecked(c && c->lineEndsVisible());
  mnuViewIndentGuides->setChecked(c && c->indentGuides());
  mnuViewWordWrap->setChecked(c && c->wordWrap());
  mnuViewLongLine->setChecked(c && c->longLineColumn() > 0);
  // Shows the active editor's own column, as in "(80)". The plain caption has to be put back
  // otherwise, or the number of another window would stay.
  if (c && c->longLineColumn() > 0)
    mnuViewLongLine->setText(QStringLiteral("Značka &dlouhých řádků (%1)").arg(c->longLineColumn()));
  else
    mnuViewLongLine->setText(QStringLiteral("Značka &dlouhých řádků"));
}
