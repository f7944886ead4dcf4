// SPDX-License-Identifier: GPL-3.0-or-later
// The document area's tabbed and windowed views.
#include "app/documenttabs.h"

#include <QMdiArea>
#include <QTabBar>

void ShowDocumentsAsTabs(QMdiArea* area, bool tabs) {
  if (!area) return;
  const QMdiArea::ViewMode mode = tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView;
  if (area->viewMode() == mode) return;
  area->setTabsClosable(true);
  area->setTabsMovable(true);
  area->setDocumentMode(true);
  area->setViewMode(mode);
  // Long file names: the tabs scroll rather than squeeze every name to nothing.
  if (auto* bar = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
  }
}
