// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: icon, name, version, two lines, the licence and OK.
#include "app/about.h"

#include "app/mainwindow_application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

// The labels and the button are created without a parent. The outer layout made with `this` near
// the end becomes the dialog's own and makes the widgets in it children of the dialog, so they are
// deleted with it.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("O programu Wox"));
  setModal(true);

  auto* icon = new QLabel;
  icon->setPixmap(TApplication::ProgramIcon().pixmap(32, 32));
  icon->setFixedSize(32, 32);

  lblTitle = new QLabel(QStringLiteral("Wox"));
  // A copy of the label's font: changes to it show only once setFont() hands it back. A 10 point
  // font becomes 16 points.
  QFont bold = lblTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 6);
  lblTitle->setFont(bold);
  lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVersion = new QLabel(QStringLiteral(WOX_VERSION));

  auto* head = new QHBoxLayout;
  head->addWidget(icon);
  head->addStretch();
  head->addWidget(lblTitle);
  head->addWidget(lblVersion);

  auto* line1 = new QLabel(QStringLiteral("Programovatelný editor pro programátory"));
  auto* line2 = new QLabel(QStringLiteral("Skriptovaný jazykem Zavolisp"));
  lblLicence = new QLabel(QStringLiteral("Licence: GNU GPL verze 3 nebo pozdější (GPL-3.0-or-later)"));

  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setDefault(true);
  btnOK->setAutoDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addStretch();

  auto* all = new QVBoxLayout(this);
  all->addLayout(head);
  all->addWidget(line1);
  all->addWidget(line2);
  all->addWidget(lblLicence);
  all->addLayout(buttons);
  // The dialog is held at the layout's size hint, so it fits its texts and cannot be resized by
  // hand.
  all->setSizeConstraint(QLayout::SetFixedSize);
}

// OK is the cancel button too: Esc closes the box as OK does.
void TfrmAbout::reject() { accept(); }

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen, not on the main window.
  if (QScreen* screen = this->screen()) {
    // The frame with title bar and borders, which is also what move() places: a 400x200 frame on a
    // 1920x1040 available area goes to (760, 420).
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}
