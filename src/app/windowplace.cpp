// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's place between runs.
#include "app/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// How much of the top edge must be on a screen: about a title bar's height, and a good part of it.
constexpr int titleHeight = 30;
constexpr int titleWidth = 100;
}  // namespace

TWindowPlace PlaceOf(const QWidget& window) {
  const bool maximized = window.isMaximized();
  QRect inside = window.geometry();
  if ((maximized || window.isMinimized()) && window.normalGeometry().isValid()) inside = window.normalGeometry();
  // The corner of the frame: the window manager places the frame, around the inside.
  const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
  const QPoint corner = inside.topLeft() - frame;
  return {corner.x(), corner.y(), inside.width(), inside.height(), maximized};
}

bool PlaceOnScreen(const TWindowPlace& place) {
  const QRect top(place.x, place.y, place.width, titleHeight);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry() & top;
    if (seen.width() >= std::min(place.width, titleWidth) && seen.height() >= titleHeight / 2) return true;
  }
  return false;
}

bool ApplyPlace(QWidget& window, const TWindowPlace& place) {
  if (!place.Valid() || !PlaceOnScreen(place)) return false;
  window.resize(place.width, place.height);
  window.move(place.x, place.y);
  if (place.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}
