// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size, position and maximised state, taken at the end of a run and given back
// at the next start.
#pragma once

#include "options/optionsfile.h"

class QWidget;

// The window's place in its normal state (a maximised window keeps it aside) and whether it is
// maximised.
TWindowPlace PlaceOf(const QWidget& window);
// Whether enough of the window's top edge, where its title bar is, lies on one of the screens to
// take hold of it.
bool PlaceOnScreen(const TWindowPlace& place);
// Puts a window not yet shown at the place, no larger than the screen it is on; false, leaving it
// as it is, when there is no place or it is off every screen (a screen that was there when it was
// saved is gone).
bool ApplyPlace(QWidget& window, const TWindowPlace& place);
