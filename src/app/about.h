// The About box.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  QLabel *lblTitle = nullptr, *lblVersion = nullptr;
  QPushButton* btnOK = nullptr;  // the default button, and the one Esc presses

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
