// SPDX-License-Identifier: GPL-3.0-or-later
// The prompt dialog.
#include "app/getstring.h"
#include "toolkit/dialogbuttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetText::TfrmGetText(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(WoxAppTitle));
  lblPrompt = new QLabel;
  lblPrompt->setTextFormat(Qt::PlainText);  // a prompt is shown as the script wrote it, tags included
  edtText = new QLineEdit;
  QPushButton *ok, *cancel;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(lblPrompt);
  all->addWidget(edtText);
  all->addLayout(buttons);
  setFixedSize(427, 89 + 30);  // the client area the prompt was designed for, with room for the buttons
}

bool TAppDialogService::GetString(QWidget* parent, const QString& prompt, QString& text) {
  static QPointer<TfrmGetText> shared;
  if (!shared) shared = new TfrmGetText(parent);
  shared->lblPrompt->setText(prompt);
  // The box keeps the previous entry; a caller that proposes a text puts it in.
  if (!text.isEmpty()) shared->edtText->setText(text);
  shared->edtText->selectAll();
  shared->edtText->setFocus();
  if (shared->exec() != QDialog::Accepted) return false;
  text = shared->edtText->text();
  return true;
}
