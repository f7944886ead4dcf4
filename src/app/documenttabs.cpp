// SPDX-License-Identifier: GPL-3.0-or-later
// The document area's tabbed and windowed views.
#include "app/documenttabs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QTabBar>
#include <QTimer>

void ShowDocumentsAsTabs(QMdiArea* area, bool tabs) {
  if (!area) return;
  const QMdiArea::ViewMode mode = tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView;
  if (area->viewMode() == mode) return;
  area->setTabsClosable(true);
  area->setTabsMovable(true);
  area->setDocumentMode(true);
  // A tab shows its window maximised; back in windows, those that were not maximised before the
  // tabs are not maximised either.
  static const char WasMaximized[] = "woxMaximizedBeforeTabs";
  const QList<QMdiSubWindow*> windows = area->subWindowList();
  if (tabs)
    for (QMdiSubWindow* sw : windows) sw->setProperty(WasMaximized, sw->isMaximized());
  area->setViewMode(mode);
  if (tabs) {
    if (QMdiSubWindow* current = area->currentSubWindow()) current->showMaximized();
  } else {
    for (QMdiSubWindow* sw : windows)
      if (sw->isMaximized() && !sw->property(WasMaximized).toBool()) sw->showNormal();
  }
  // Long file names: the tabs scroll rather than squeeze every name to nothing.
  if (auto* bar = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
  }
}

void PlaceNewDocument(QMdiArea* area, QMdiSubWindow* window) {
  if (!area || !window || area->viewMode() != QMdiArea::TabbedView) return;
  window->showMaximized();
  // The area takes the frame off its new tab's window after this, and leaves the window at the
  // size it had: once that is done, the window in front fills the area again.
  QTimer::singleShot(0, window, [area, window] {
    if (area->viewMode() == QMdiArea::TabbedView && area->currentSubWindow() == window) {
      window->showNormal();
      window->showMaximized();
    }
  });
}
