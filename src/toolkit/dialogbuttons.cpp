// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// Both buttons go back through the out parameters, so a caller passing acceptOnOk as false can
// connect OK itself. The returned row has no parent until the caller puts it in a layout.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel, bool acceptOnOk)
{
  *ok = new QPushButton(QStringLiteral("OK"), dialog);
  *cancel = new QPushButton(QStringLiteral("Storno"), dialog);
  (*ok)->setDefault(true);
  if (acceptOnOk) QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(*ok);
  row->addWidget(*cancel);
  return row;
}
