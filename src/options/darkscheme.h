// SPDX-License-Identifier: GPL-3.0-or-later
// darkscheme.h — the colours the text area takes on a dark desktop where the user chose none.
#pragma once

#include "options/options.h"

#include <QPalette>

// Whether the palette's text area is dark (its base darker than its text).
bool IsDarkPalette(const QPalette& palette);

// The options as a dark desktop shows them: every slot still at its default colour gets the
// dark scheme's colour of the same role; a colour the user chose stays. The plain text takes the
// palette's own text and base colours.
THighlighterOptions DarkScheme(const THighlighterOptions& options, const QPalette& palette);
