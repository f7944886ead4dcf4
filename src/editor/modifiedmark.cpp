// SPDX-License-Identifier: GPL-3.0-or-later
// The modified mark of an editor window's caption and status bar.
#include "editor/modifiedmark.h"

#include "editor/editorwindow.h"
#include "toolkit/editcomponent.h"

#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

class ModifiedMark : public QObject {
public:
  ModifiedMark(TEditorForm* editor, QLabel* label) : QObject(editor), editor(editor), label(label) {
    connect(editor->Editor(), &EditComponent::modifiedChanged, this, &ModifiedMark::Update);
    editor->installEventFilter(this);
    Update();
  }

  // The child window copies the caption whenever it changes (a save under another name): the
  // mark is put back after it did.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange) QTimer::singleShot(0, this, &ModifiedMark::Update);
    return false;
  }

  void Update() {
    const bool modified = editor->Modified();
    label->setText(modified ? QString::fromUtf8(ModifiedText) : QString());
    if (QMdiSubWindow* sub = editor->SubWindow()) {
      const QString title = modified ? editor->Title() + QStringLiteral(" *") : editor->Title();
      if (sub->windowTitle() != title) sub->setWindowTitle(title);
    }
  }

private:
  TEditorForm* editor;
  QLabel* label;
};

}  // namespace

void ShowModifiedMark(TEditorForm* editor) {
  auto* label = new QLabel(editor->stbEditor);
  label->setObjectName(QStringLiteral("lblModified"));
  editor->stbEditor->addPermanentWidget(label);
  new ModifiedMark(editor, label);
}
