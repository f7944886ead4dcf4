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

// The screen that shows enough of the window's top edge; null when none does.
const QScreen* ScreenOf(const TWindowPlace& place) {
  const QRect top(place.x, place.y, place.width, titleHeight);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry() & top;
    if (seen.width() >= std::min(place.width, titleWidth) && seen.height() >= titleHeight / 2) return screen;
  }
  return nullptr;
}
}  // namespace

TWindowPlace PlaceOf(const QWidget& window) {
  const bool maximized = window.isMaximized();
  QRect inside = window.geometry();
  if ((maximized || window.isMinimized()) && window.normalGeometry().isValid()) inside = window.normalGeometry();
  return {inside.x(), inside.y(), inside.width(), inside.height(), maximized};
}

bool PlaceOnScreen(const TWindowPlace& place) { return ScreenOf(place) != nullptr; }

bool ApplyPlace(QWidget& window, const TWindowPlace& place) {
  const QScreen* screen = place.Valid() ? ScreenOf(place) : nullptr;
  if (!screen) return false;
  // A window saved on a larger screen than the one it is on now gets no larger than that.
  const QSize room = screen->availableGeometry().size();
  // The inside's place, not the frame's: the frame of a maximised window may differ from its normal
  // one, and the inside is what the window system is told to keep where it is.
  window.setGeometry(place.x, place.y, std::min(place.width, room.width()), std::min(place.height, room.height()));
  if (place.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}
