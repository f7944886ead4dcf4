// SPDX-License-Identifier: GPL-3.0-or-later
// The modified mark: an editor window whose document has unsaved changes says so in its child
// window's caption ("hello.c *"), and so in the Okno menu, and in its status bar. The window's
// own caption, which scripts read as its name, stays the file name.
#pragma once

class TEditorForm;

// Keeps the mark of a window attached to its child window up to date from now on.
void ShowModifiedMark(TEditorForm* editor);

// The text the status bar shows for a modified document.
inline constexpr const char* ModifiedText = "Změněno";
