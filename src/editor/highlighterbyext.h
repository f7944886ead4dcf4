// SPDX-License-Identifier: GPL-3.0-or-later
// The highlighter a file's extension suggests.
#pragma once

#include "editor/editorwindow.h"

#include <QString>

// C/C++, Pascal, HTML or Zavolisp by the extension of the file name (any letter case); None for
// any other extension and for none.
THighlighterKind HighlighterForFile(const QString& path);
