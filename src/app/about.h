// The About box.
#pragma once

#include <QDialog>

class QLabel;

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  QLabel *lblTitle = nullptr, *lblVersion = nullptr;
};
