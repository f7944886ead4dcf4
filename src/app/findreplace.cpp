// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace dialogs.
#include "app/findreplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Serves as both the find and the replace dialog, with `kind` deciding which widgets exist. The
// dialog does no searching: its buttons emit findRequested or replaceRequested with the dialog as
// the argument, and the receiver reads the text and options back through the getters. Edits to the
// text or to an option that affects matching emit searchChanged. Widgets that only the replace
// dialog has stay null in the find dialog, so shared code tests them before use.
TfrmFind::TfrmFind(Kind kind, QWidget* parent) : QDialog(parent), kind(kind) {
  setWindowTitle(kind == Find ? QStringLiteral("Najít") : QStringLiteral("Nahradit"));
  setModal(false);

  auto* fields = new QGridLayout;
  edtFind = new QLineEdit;
  auto* lblFind = new QLabel(QStringLiteral("&Najít:"));
  lblFind->setBuddy(edtFind);
  fields->addWidget(lblFind, 0, 0);
  fields->addWidget(edtFind, 0, 1);
  if (kind == Replace) {
    edtReplace = new QLineEdit;
    auto* lblReplace = new QLabel(QStringLiteral("Nahradit &čím:"));
    lblReplace->setBuddy(edtReplace);
    fields->addWidget(lblReplace, 1, 0);
    fields->addWidget(edtReplace, 1, 1);
  }

  chbMatchCase = new QCheckBox(QStringLiteral("&Rozlišovat malá a velká písmena"));
  chbWholeWord = new QCheckBox(QStringLiteral("Celá &slova"));
  chbRegex = new QCheckBox(QStringLiteral("Regulární výra&z"));
  chbRegex->setToolTip(QStringLiteral("PCRE2; v náhradě $1 nebo \\1 pro skupiny"));
  chbWrap = new QCheckBox(QStringLiteral("Hledat do&kola"));
  chbWrap->setToolTip(QStringLiteral("Na konci textu pokračovat od začátku bez ptaní"));
  grpDirection = new QGroupBox(QStringLiteral("Směr"));
  rbtUp = new QRadioButton(QStringLiteral("N&ahoru"));
  rbtDown = new QRadioButton(QStringLiteral("D&olů"));  // D is "Najít další"
  rbtDown->setChecked(true);
  auto* dir = new QHBoxLayout(grpDirection);
  dir->addWidget(rbtUp);
  dir->addWidget(rbtDown);
  // The replace dialog always searches downwards.
  grpDirection->setVisible(kind == Find);

  auto* checks = new QVBoxLayout;
  for (QCheckBox* box : {chbMatchCase, chbWholeWord, chbRegex, chbWrap}) checks->addWidget(box);
  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(grpDirection, 0, Qt::AlignTop);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  btnFind = new QPushButton(QStringLiteral("Najít &další"));
  btnFind->setDefault(true);
  buttons->addWidget(btnFind);
  connect(btnFind, &QPushButton::clicked, this, &TfrmFind::FindNext);
  if (kind == Replace) {
    btnReplace = new QPushButton(QStringLiteral("Na&hradit"));
    btnReplaceAll = new QPushButton(QStringLiteral("Nahradit &vše"));
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnReplaceAll);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmFind::ReplaceOne);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TfrmFind::ReplaceEverything);
  }
  btnClose = new QPushButton(QStringLiteral("Zavřít"));
  buttons->addWidget(btnClose);
  buttons->addStretch();
  // Hiding instead of destroying keeps the text and options for the next time the dialog is shown.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);

  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(buttons);

  // An empty search text disables each action button; the two replace buttons are null in the find
  // dialog.
  auto enable = [this] {
    const bool has = !edtFind->text().isEmpty();
    btnFind->setEnabled(has);
    if (btnReplace) btnReplace->setEnabled(has);
    if (btnReplaceAll) btnReplaceAll->setEnabled(has);
  };
  connect(edtFind, &QLineEdit::textChanged, this, enable);
  connect(edtFind, &QLineEdit::textChanged, this, [this] { emit searchChanged(this); });
  // chbWrap is left out because wrapping changes where a search goes on, not which pieces of text
  // match.
  for (QCheckBox* box : {chbMatchCase, chbWholeWord, chbRegex})
    connect(box, &QCheckBox::toggled, this, [this] { emit searchChanged(this); });
  // The field starts empty and textChanged has not fired yet, so the buttons are disabled here.
  enable();
}

QString TfrmFind::FindText() const { return edtFind->text(); }
// Goes through textChanged, so setting a different text from code also updates the buttons and
// emits searchChanged.
void TfrmFind::SetFindText(const QString& text) { edtFind->setText(text); }
QString TfrmFind::ReplaceText() const { return edtReplace ? edtReplace->text() : QString(); }
void TfrmFind::SetReplaceText(const QString& text) {
  if (edtReplace) edtReplace->setText(text);
}
bool TfrmFind::Down() const { return rbtDown->isChecked(); }
// Checks the wanted button rather than unchecking the other, since the pair is exclusive and
// checking one clears its partner.
void TfrmFind::SetDown(bool down) { (down ? rbtDown : rbtUp)->setChecked(true); }
bool TfrmFind::MatchCase() const { return chbMatchCase->isChecked(); }
void TfrmFind::SetMatchCase(bool on) { chbMatchCase->setChecked(on); }

TFindOptions TfrmFind::Options() const {
  TFindOptions o;
  o.matchCase = chbMatchCase->isChecked();
  o.word = chbWholeWord->isChecked();
  o.regex = chbRegex->isChecked();
  o.wrap = chbWrap->isChecked();
  // The kind is tested as well because SetOptions can check rbtUp in a replace dialog; backward
  // still comes out false there.
  o.backward = kind == Find && !Down();
  return o;
}

void TfrmFind::SetOptions(const TFindOptions& o) {
  chbMatchCase->setChecked(o.matchCase);
  chbWholeWord->setChecked(o.word);
  chbRegex->setChecked(o.regex);
  chbWrap->setChecked(o.wrap);
  SetDown(!o.backward);
}

void TfrmFind::Prefill(const QString& selection, const QString& word) {
  // The fields hold a single line, so a selection with a line break is passed over: with "a\nb"
  // selected and the caret at the word "b", the field gets "b".
  const bool oneLine = !selection.contains(QLatin1Char('\n')) && !selection.contains(QLatin1Char('\r'));
  if (!selection.isEmpty() && oneLine)
    edtFind->setText(selection);
  else if (!word.isEmpty())
    edtFind->setText(word);
  edtFind->setFocus(Qt::OtherFocusReason);
  // With everything selected, typing replaces the prefilled text at once.
  edtFind->selectAll();
}

void TfrmFind::FindNext() {
  replaceAll = false;
  emit findRequested(this);
}

void TfrmFind::ReplaceOne() {
  replaceAll = false;
  emit replaceRequested(this);
}

// The flag is up only while the signal is being emitted. Receivers have to be connected directly,
// since a queued one would run after the reset and take the request for a single replacement.
void TfrmFind::ReplaceEverything() {
  replaceAll = true;
  emit replaceRequested(this);
  replaceAll = false;
}
