// MDI conventions of the desktop: Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Shift+F6
// go through the children; new children open at a useful size, cascaded.
#pragma once

class QMdiArea;
class QMdiSubWindow;

// The keys, on the window holding the area.
void InstallMdiKeys(QMdiArea* area);

// Gives a new child about two thirds of the area, one title bar below and right of the
// previous child (starting over at the top left when it would not fit). Also keeps the close
// box answering the first click after a close the child refused.
void PlaceNewSubWindow(QMdiArea* area, QMdiSubWindow* child);
