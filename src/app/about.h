// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  QLabel *lblTitle = nullptr, *lblVersion = nullptr, *lblLicence = nullptr;
  QPushButton* btnOK = nullptr;  // the default button; Esc closes the box as it does

  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
};
