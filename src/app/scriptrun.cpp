// SPDX-License-Identifier: GPL-3.0-or-later
// The editor while a script runs.
#include "app/scriptrun.h"

#include "app/mainwindow_application.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
TScriptRunMonitor* monitor = nullptr;  // the interpreter's hooks are plain functions

// How often a run lets Qt handle events: often enough for smooth repaints and a prompt stop.
constexpr int pollEveryMs = 20;

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Esc, and Ctrl+Break (Pause, or Cancel on some keyboards), stop a script.
bool IsStopKey(const QKeyEvent* e) {
  return e->key() == Qt::Key_Escape || e->key() == Qt::Key_Pause || e->key() == Qt::Key_Cancel;
}
}  // namespace

TScriptRunMonitor::TScriptRunMonitor(QWidget* mainWindow) : QObject(mainWindow), main(mainWindow) {
  monitor = this;
  static const LISP_RunHooks hooks{Begin, Poll, End};
  LISP_SetRunHooks(&hooks);
}

TScriptRunMonitor::~TScriptRunMonitor() {
  if (monitor == this) {
    LISP_SetRunHooks(nullptr);
    monitor = nullptr;
  }
  HideBusy();
  delete stopWindow;
}

void TScriptRunMonitor::Begin() {
  // Whatever the run changes in a document is one undo step.
  EditComponent::beginScriptEdits();
  if (!monitor) return;
  // A stop pressed as the previous run ended is not meant for this one.
  LISP_ClearInterrupt();
  monitor->running = true;
  monitor->modalDialogs = 0;
  monitor->elapsed.start();
  monitor->nextPollMs = firstPollMs;
  qApp->installEventFilter(monitor);
}

bool TScriptRunMonitor::Running() { return monitor && monitor->running; }

void TScriptRunMonitor::Poll() {
  // Called every few thousand evaluation steps: the clock alone decides whether to do more.
  if (monitor && monitor->running && !monitor->polling && monitor->elapsed.elapsed() >= monitor->nextPollMs)
    monitor->OnPoll();
}

void TScriptRunMonitor::End(bool) {
  EditComponent::endScriptEdits();
  if (!monitor) return;
  monitor->running = false;
  monitor->HideBusy();
  if (monitor->modalDialogs == 0 && monitor->elapsed.elapsed() >= dropInputAfterMs) monitor->DropWaitingInput();
  // A run started from the events handled there ends before them: the filter stays for the rest.
  if (!monitor->dropping) qApp->removeEventFilter(monitor);
  // The console has the interpreter's message; the box makes sure it is seen. It waits for the
  // event loop, so that the code that ran the script goes on as after any other error.
  if (LISP_RanOutOfMemory())
    QMetaObject::invokeMethod(
        monitor->main, [w = monitor->main] { DialogService::Current().Error(w, TApplication::OutOfMemoryMessage()); },
        Qt::QueuedConnection);
  emit monitor->runEnded();
}

// Keys and clicks that came while the run held the window up are still queued (by the window
// system, or posted): handle the queue once more with the filter dropping them, so that they do
// not reach the documents now that the run is over.
void TScriptRunMonitor::DropWaitingInput() {
  if (dropping) return;
  dropping = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
  dropping = false;
}

void TScriptRunMonitor::OnPoll() {
  if (modalDialogs > 0) return;
  const qint64 now = elapsed.elapsed();
  nextPollMs = now + pollEveryMs;
  if (!busyCursor && now >= busyCursorMs) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busyCursor = true;
  }
  if (now >= stopWindowMs) {
    if (!windowShown) ShowStopWindow();
    elapsedLabel->setText(QStringLiteral("Běží %1 s").arg(now / 1000.0, 0, 'f', 1));
  }
  // Repaints, window-system events and posted events; input goes through eventFilter. Timers and
  // socket notifiers are left for the end of the run.
  polling = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
  polling = false;
}

void TScriptRunMonitor::ShowStopWindow() {
  if (!stopWindow) {
    stopWindow = new QDialog(main, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint);
    stopWindow->setWindowTitle(QStringLiteral("Wox"));
    auto* text = new QLabel(QStringLiteral("Skript běží…"), stopWindow);
    elapsedLabel = new QLabel(stopWindow);
    stopButton = new QPushButton(QStringLiteral("Zastavit"), stopWindow);
    stopButton->setDefault(true);
    connect(stopButton, &QPushButton::clicked, [] { LISP_Interrupt(); });
    auto* layout = new QVBoxLayout(stopWindow);
    layout->addWidget(text);
    layout->addWidget(elapsedLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stopButton);
    buttons->addStretch();
    layout->addLayout(buttons);
  }
  elapsedLabel->setText(QString());
  stopWindow->adjustSize();
  if (main->isVisible()) {
    const QRect area = main->frameGeometry();
    stopWindow->move(area.center() - stopWindow->rect().center());
  }
  stopWindow->show();
  stopWindow->raise();
  stopWindow->activateWindow();
  stopButton->setFocus();
  windowShown = true;
}

void TScriptRunMonitor::HideBusy() {
  if (busyCursor) {
    QApplication::restoreOverrideCursor();
    busyCursor = false;
  }
  if (stopWindow && stopWindow->isVisible()) {
    stopWindow->hide();
    // The stop window had the focus: give it back to the editor the run came from, unless a
    // dialog the script opened takes it now.
    if (modalDialogs == 0 && main->isVisible()) main->activateWindow();
  }
  windowShown = false;
}

bool TScriptRunMonitor::InStopWindow(QObject* obj) const {
  // Input from the window system reaches the window's QWindow before its widgets.
  if (auto* handle = qobject_cast<QWindow*>(obj)) return stopWindow && handle == stopWindow->windowHandle();
  auto* w = qobject_cast<QWidget*>(obj);
  return stopWindow && w && w->window() == stopWindow;
}

bool TScriptRunMonitor::eventFilter(QObject* obj, QEvent* event) {
  const QEvent::Type t = event->type();
  // A modal dialog the script opened (a message, a question, the options) waits for the user: the
  // run's clock stops and the busy signs go until it closes.
  if ((t == QEvent::Show || t == QEvent::Hide) && obj->isWidgetType() && !InStopWindow(obj)) {
    auto* w = static_cast<QWidget*>(obj);
    if (w->isWindow() && w->isModal()) {
      if (t == QEvent::Show) {
        ++modalDialogs;
        HideBusy();
      } else if (modalDialogs > 0 && --modalDialogs == 0) {
        elapsed.restart();
        nextPollMs = firstPollMs;
      }
    }
    return false;
  }
  if (!(polling || dropping) || !IsInput(t)) return false;
  // Only a close the user asked for is refused; the program's own closes go on.
  if (t == QEvent::Close && !event->spontaneous()) return false;
  if (dropping) {
    // The run is over: a stop key or a close meant for it ends nothing now.
    event->ignore();
    return true;
  }
  if (t == QEvent::KeyPress && IsStopKey(static_cast<QKeyEvent*>(event))) {
    LISP_Interrupt();
    return true;
  }
  if (t == QEvent::Close && InStopWindow(obj)) {
    LISP_Interrupt();  // closing the stop window is pressing its button
    event->ignore();
    return true;
  }
  if (InStopWindow(obj)) return false;
  // Everything else is dropped: a close of the main window refused, keys and clicks lost with the run.
  event->ignore();
  return true;
}
