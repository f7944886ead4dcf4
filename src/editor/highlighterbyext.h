// SPDX-License-Identifier: GPL-3.0-or-later
// The highlighter a file's extension suggests.
#pragma once

#include "editor/editorwindow.h"

#include <QString>

// C/C++, Pascal, HTML or Zavolisp by the extension of the file name (any letter case); None for
// any other extension and for none.
THighlighterKind HighlighterForFile(const QString& path);

// Gives the window the highlighter of path's extension when the options ask for it and the
// extension names one, else the language its name or first line suggests (languages.h);
// otherwise the window keeps the language it has. Called wherever a window
// gets its file (opening, Save As, a restore after a crash), before that step's hooks, so that a
// hook's choice wins.
void HighlightByExtension(TEditorForm* editor, const QString& path);
