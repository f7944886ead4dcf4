// SPDX-License-Identifier: GPL-3.0-or-later
// Czech texts in what Qt and QScintilla draw themselves: standard dialogs, buttons, system and context menus.
#pragma once

class QCoreApplication;

// Makes Czech the default locale and installs Qt's and QScintilla's Czech catalogues from Qt's
// translations folder. A missing catalogue is skipped: those texts stay English. Returns how many
// catalogues were installed.
int InstallCzechTranslations(QCoreApplication& app);
