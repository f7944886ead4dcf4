// SPDX-License-Identifier: GPL-3.0-or-later
// MDI conventions of the desktop: Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Shift+F6
// go through the children; new children open at a useful size, cascaded.
#pragma once

#include <QMdiArea>
#include <QPointer>

class QMdiSubWindow;

// The document area. Its size hint is QMdiArea's own without the children's: QMdiArea asks every
// child for its size hint (and every child lays out its title text) whenever the main window is
// laid out again, which made each such pass cost milliseconds with hundreds of windows open. The
// children are placed freely inside the area, so their hints never decided its size in practice.
// Its constructor also turns off text shaping for the child windows' titles where the script of
// the text does not need it (see QFont::PreferNoShaping).
//
// Add children with AddChild, not addSubWindow: when a child is activated, QMdiArea deactivates
// every other child, and each of them asks to have its frame repainted although only the one that
// was active changes. The repaint clips each frame against all the frames above it, so with
// hundreds of windows that cost grew with the square of their number. AddChild keeps the frames
// whose look does not change out of that repaint, and has the area pass a focus change on to the
// child the focus entered, in place of every child hearing every focus change.
class TMdiArea : public QMdiArea {
public:
  explicit TMdiArea(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Wraps `widget` in a new child window (deleted on close) and adds it to the area.
  QMdiSubWindow* AddChild(QWidget* widget);

private:
  void HoldRepaints(QMdiSubWindow* activating);
  void ReleaseRepaints();
  void ForwardFocusChange(QWidget* old, QWidget* now);
  bool forwardingFocus_ = false;
  QList<QPointer<QMdiSubWindow>> held_;
};

// The keys, on the window holding the area.
void InstallMdiKeys(QMdiArea* area);

// Gives a new child about two thirds of the area, one title bar below and right of the
// previous child (starting over at the top left when it would not fit). Also keeps the close
// box answering the first click after a close the child refused.
void PlaceNewSubWindow(QMdiArea* area, QMdiSubWindow* child);
