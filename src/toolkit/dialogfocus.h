// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog focus: every dialog of the editor opens with the focus in its first field.
#pragma once

class QObject;
class QWidget;

// Watches the application's dialogs: each time one of the editor's own dialogs is shown (not
// Qt's message boxes and standard dialogs), its first field gets the focus and a line field's
// text is selected, so typing replaces it. The dialog is made wide enough for its title and
// its line fields at least 240 pixels wide. Installing twice does nothing more.
void InstallDialogFocus(QObject* application);

// The first field of a window in tab order: an enabled, visible widget that takes the focus
// by Tab and is not a push button or a tab bar; null when it has none.
QWidget* FirstField(QWidget* window);
