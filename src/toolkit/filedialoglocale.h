// SPDX-License-Identifier: GPL-3.0-or-later
// File dialogs: sizes and dates in the program's language.
#pragma once

class QFileDialog;

// Qt's file dialog writes sizes and modification times in the desktop's locale; this makes it use
// the program's (Czech) locale, like every other text of the dialog.
void UseProgramLocale(QFileDialog& dialog);
