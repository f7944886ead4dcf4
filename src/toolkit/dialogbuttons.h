// SPDX-License-Identifier: GPL-3.0-or-later
// The OK / Storno row at the bottom of the application's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// Makes the two buttons (OK the default one) in a right-aligned row. Storno rejects the dialog;
// OK accepts it unless acceptOnOk is false, for dialogs that check their input first.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel, bool acceptOnOk = true);
