// The About box: icon, name, version, two lines and OK.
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

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("O programu Wox"));
  setModal(true);

  auto* icon = new QLabel;
  icon->setPixmap(TApplication::ProgramIcon().pixmap(32, 32));
  icon->setFixedSize(32, 32);

  lblTitle = new QLabel(QStringLiteral("Wox"));
  QFont bold = lblTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 6);
  lblTitle->setFont(bold);
  lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVersion = new QLabel(QStringLiteral("0.1"));

  auto* head = new QHBoxLayout;
  head->addWidget(icon);
  head->addStretch();
  head->addWidget(lblTitle);
  head->addWidget(lblVersion);

  auto* line1 = new QLabel(QStringLiteral("Programovatelný editor pro programátory"));
  auto* line2 = new QLabel(QStringLiteral("Skriptovaný jazykem Zavolisp"));

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);  // Esc rejects, which also closes it

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();

  auto* all = new QVBoxLayout(this);
  all->addLayout(head);
  all->addWidget(line1);
  all->addWidget(line2);
  all->addLayout(buttons);
  all->setSizeConstraint(QLayout::SetFixedSize);
}
