// SPDX-License-Identifier: GPL-3.0-or-later
// MDI keys and the placement of new child windows.
#include "toolkit/mdiwindows.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {

// A close the child refused (Cancel in its close question) ran inside the close box's click;
// the box then takes the mouse to be elsewhere until it moves, and ignores the next click. A
// move to where the mouse is puts it right.
class RefusedCloseWatch : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      QPointer<QMdiSubWindow> child = qobject_cast<QMdiSubWindow*>(watched);
      QTimer::singleShot(0, child, [child] {
        if (!child || !child->isVisible()) return;
        const QPoint global = QCursor::pos();
        QMouseEvent move(QEvent::MouseMove, child->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(child, &move);
      });
    }
    return false;
  }
};

}  // namespace

void InstallMdiKeys(QMdiArea* area) {
  QWidget* window = area->window();
  auto add = [&](QKeySequence key, void (QMdiArea::*slot)()) {
    auto* s = new QShortcut(key, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, area, slot);
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_F4), &QMdiArea::closeActiveSubWindow);
  // The area's own next and previous follow another order in its tabbed view: the same order, the
  // windows' (and the tabs') own, in both views.
  auto step = [area](int by) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sw : area->subWindowList(QMdiArea::CreationOrder))
      if (!sw->isHidden()) shown << sw;
    if (shown.isEmpty()) return;
    const int at = int(shown.indexOf(area->currentSubWindow()));
    const int n = int(shown.size());
    QMdiSubWindow* next = shown[at < 0 ? 0 : (at + by + n) % n];
    if (next->isMinimized()) next->showNormal();
    area->setActiveSubWindow(next);
  };
  for (auto [key, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_F6), 1},
                         std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), -1}}) {
    auto* s = new QShortcut(key, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, area, [step, by] { step(by); });
  }
}

void PlaceNewSubWindow(QMdiArea* area, QMdiSubWindow* child) {
  const QSize room = area->viewport()->size();
  if (room.width() < 50 || room.height() < 50) return;  // not laid out yet: the toolkit's own size
  const QSize size(room.width() * 2 / 3, room.height() * 2 / 3);
  const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4;
  int n = 0;
  for (QMdiSubWindow* other : area->subWindowList())
    if (other != child && other->isVisible()) ++n;
  const int fits = std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
  const int offset = (n % fits) * step;
  child->setGeometry(offset, offset, size.width(), size.height());
  child->installEventFilter(new RefusedCloseWatch(child));
  // Every child's system menu binds Ctrl+F4 too: with two children the key was ambiguous and
  // did nothing. The area's one binding closes the active child.
  if (QMenu* menu = child->systemMenu())
    for (QAction* a : menu->actions())
      if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) a->setShortcut(QKeySequence());
}

TMdiArea::TMdiArea(QWidget* parent) : QMdiArea(parent) {
  // Every activation makes QMdiArea lay out the title of every child again (to find its height),
  // shaping each title text: with hundreds of windows that was the largest part of activating one.
  // File names need no shaping in the scripts that can do without it; those that need it keep it.
  QFont title = QApplication::font("QMdiSubWindowTitleBar");
  if (!(title.styleStrategy() & QFont::PreferNoShaping)) {
    title.setStyleStrategy(QFont::StyleStrategy(title.styleStrategy() | QFont::PreferNoShaping));
    QApplication::setFont(title, "QMdiSubWindowTitleBar");
  }
}

QSize TMdiArea::sizeHint() const {
  // Two thirds of the desktop, as QMdiArea starts from (areas nested in areas are not used here).
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize desktop = screen ? screen->virtualSize() : QSize(1024, 768);
  return QSize(desktop.width() * 2 / 3, desktop.height() * 2 / 3);
}

QMdiSubWindow* TMdiArea::AddChild(QWidget* widget) {
  auto* child = new QMdiSubWindow;
  child->setAttribute(Qt::WA_DeleteOnClose);
  child->setWidget(widget);
  // Signals reach their slots in the order of connection: this one runs before the area
  // deactivates the other children, the one after addSubWindow right after it. The child is the
  // receiver: the area finds the sender of each of its own slots among all the connections made
  // to it, so every connection to it makes each activation slower.
  connect(child, &QMdiSubWindow::aboutToActivate, child, [this, child] { HoldRepaints(child); });
  addSubWindow(child);
  connect(child, &QMdiSubWindow::aboutToActivate, child, [this] { ReleaseRepaints(); });
  // Every child window listens to every focus change of the application, to activate itself when
  // the focus enters it; with hundreds of windows each focus change called hundreds of slots. The
  // area forwards a change to the windows the focus entered instead, which are the only ones that
  // act on it.
  if (QObject::disconnect(qApp, SIGNAL(focusChanged(QWidget*,QWidget*)), child,
                          SLOT(_q_processFocusChanged(QWidget*,QWidget*))) &&
      !forwardingFocus_) {
    forwardingFocus_ = true;
    connect(qApp, &QApplication::focusChanged, this, &TMdiArea::ForwardFocusChange);
  }
  return child;
}

void TMdiArea::HoldRepaints(QMdiSubWindow* activating) {
  ReleaseRepaints();
  // Deactivating a child that is not active changes nothing on screen. Such children have their
  // repaints switched off for the moment: the attribute alone, since setUpdatesEnabled(true)
  // would repaint the whole child afterwards. The active child and maximized or minimized ones,
  // which the area may restore or restack, are left alone.
  const Qt::WindowStates changing = Qt::WindowActive | Qt::WindowMaximized | Qt::WindowMinimized;
  for (QMdiSubWindow* child : subWindowList()) {
    if (child == activating || !child->isVisible() || !child->updatesEnabled() || child->windowState() & changing)
      continue;
    child->setAttribute(Qt::WA_UpdatesDisabled, true);
    held_ << child;
  }
}

void TMdiArea::ReleaseRepaints() {
  for (const QPointer<QMdiSubWindow>& child : std::as_const(held_))
    if (child) child->setAttribute(Qt::WA_UpdatesDisabled, false);
  held_.clear();
}

void TMdiArea::ForwardFocusChange(QWidget* old, QWidget* now) {
  for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
    auto* child = qobject_cast<QMdiSubWindow*>(w);
    if (child && child->mdiArea() == this)
      QMetaObject::invokeMethod(child, "_q_processFocusChanged", Qt::DirectConnection, Q_ARG(QWidget*, old),
                                Q_ARG(QWidget*, now));
  }
}
