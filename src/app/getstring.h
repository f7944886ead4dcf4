// SPDX-License-Identifier: GPL-3.0-or-later
// The prompt dialog of scripts, and the dialog service that shows it.
#pragma once

#include <QDialog>

#include "toolkit/dialogservice.h"

class QLabel;
class QLineEdit;

// One line of text with a prompt. The edit box keeps what was typed last time.
class TfrmGetText : public QDialog {
  Q_OBJECT
public:
  explicit TfrmGetText(QWidget* parent = nullptr);
  QLabel* lblPrompt = nullptr;
  QLineEdit* edtText = nullptr;
};

// The on-screen service of the application: prompts use TfrmGetText, everything else is as Qt shows it.
class TAppDialogService : public QtDialogService {
public:
  bool GetString(QWidget* parent, const QString& prompt, QString& text) override;
};
