// SPDX-License-Identifier: GPL-3.0-or-later
// The documents as tabs or as overlapping windows: the document area's two views.
#pragma once

class QMdiArea;
class QMdiSubWindow;

// Tabs that close (through each window's own close question) and move; the windows and their state
// stay as they are when the view changes.
void ShowDocumentsAsTabs(QMdiArea* area, bool tabs);
// A new window shown as a tab fills the area, as the others do.
void PlaceNewDocument(QMdiArea* area, QMdiSubWindow* window);
