// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog focus and size: each time a dialog is shown, its first field gets the focus, and the
// dialog is wide enough for its title and its line fields for a path.
#include "toolkit/dialogfocus.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

constexpr int MinFieldWidth = 240;
constexpr int TitleBarButtons = 140;

// Room for the title beside the title bar's buttons, and for a path in every line field.
void FitTitleAndFields(QDialog* dialog) {
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
    if (edit->minimumWidth() < MinFieldWidth && !edit->parentWidget()->inherits("QAbstractSpinBox") &&
        !edit->parentWidget()->inherits("QComboBox"))
      edit->setMinimumWidth(MinFieldWidth);
  QFont titleFont = dialog->font();
  titleFont.setBold(true);
  const int title = QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + TitleBarButtons;
  if (dialog->minimumWidth() < title) dialog->setMinimumWidth(title);
  if (dialog->width() < title) dialog->resize(title, dialog->height());
}

class DialogFocus : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Qt's own dialogs (message boxes, file and colour dialogs) keep their own focus rules.
    if (!dialog || QByteArray(dialog->metaObject()->className()).startsWith('Q')) return false;
    FitTitleAndFields(dialog);
    if (QWidget* field = FirstField(dialog)) {
      // Without this a dialog shown again would give the focus back to the button that hid it.
      field->setFocus(Qt::TabFocusReason);
      if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
    }
    return false;
  }
};

}  // namespace

QWidget* FirstField(QWidget* window) {
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QTabBar*>(w)) continue;
    return w;
  }
  return nullptr;
}

void InstallDialogFocus(QObject* application) {
  const QString name = QStringLiteral("woxDialogFocus");
  if (application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new DialogFocus(application);
  filter->setObjectName(name);
  application->installEventFilter(filter);
}
