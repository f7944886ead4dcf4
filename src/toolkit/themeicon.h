// SPDX-License-Identifier: GPL-3.0-or-later
// themeicon.h — icons of the desktop's theme, with a fallback drawn where the theme has none.
#pragma once

#include <QIcon>

// The theme's icon of this name (freedesktop names: "document-new", "list-add"...); for the
// names the tool bars use, the style's standard picture or a drawn page with a mark when the
// theme lacks it.
QIcon ThemeIcon(const char* name);
