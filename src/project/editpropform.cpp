// SPDX-License-Identifier: GPL-3.0-or-later
// Single-property editor.
#include "project/editpropform.h"
#include "toolkit/dialogbuttons.h"

#include "lisp/lisp.h"
#include "project/propertytext.h"
#include "toolkit/editcomponent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits a property's name and its value, the value as LISP text. SetValue writes an object out as
// text, btnOKClick turns the text back into an object that the dialog owns, and ShowStored does
// the same conversion after each change to announce the result. Both use PropertyValueFromText, so
// the announcement and the stored value follow the same rules. Every object obtained that way has
// to be released by the dialog, whether it was kept as the value or made just for the
// announcement.
QsciLexer* NewPropertyLexer(QObject* parent);               // editproplexer.cpp
void ColourAsLisp(EditComponent* component, QsciLexer* lexer);

TfrmEditProp::TfrmEditProp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditProp"));
  setWindowTitle(QStringLiteral("Úprava vlastnosti"));
  edtPropName = new QLineEdit(this);
  smePropText = new EditComponent(this);
  smePropText->setGutterVisible(false);
  // A fixed-pitch face: Courier New where installed, else its metric twin.
  for (const char* family : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"})
    if (smePropText->setFontName(QString::fromLatin1(family))) break;
  smePropText->setFontSize(10);   // 13 pixels at 96 dpi
  lexer = NewPropertyLexer(this);
  smePropText->setHighlighter(lexer);
  ColourAsLisp(smePropText, lexer);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Název vlastnosti:"), this));
  top->addWidget(edtPropName, 1);
  lblStored = new QLabel(this);
  lblStored->setObjectName(QStringLiteral("lblStored"));
  lblStored->setTextFormat(Qt::PlainText);
  // Covers the user's edits; ClearText and SetText call ShowStored themselves.
  connect(smePropText, &EditComponent::textEdited, this, &TfrmEditProp::ShowStored);
  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel, false);  // OK takes the value first
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditProp::btnOKClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(smePropText, 1);
  layout->addWidget(lblStored);
  layout->addLayout(buttons);
  resize(480, 360);
}

TfrmEditProp::~TfrmEditProp() { LISP_Release(value); }

// Takes over the caller's reference. The held one is released first, so the argument must carry a
// reference of its own.
void TfrmEditProp::SetOwnedValue(LISP_Object* owned) {
  LISP_Release(value);
  value = owned;
}

// The object is only written out, not kept, so Value() is null until the next OK. It must not
// depend on the dialog's own reference, which is released before the writing starts.
void TfrmEditProp::SetValue(LISP_Object* v) {
  ClearText();
  SetOwnedValue(nullptr);
  std::string text;
  LISP_WriterAS writer(&text);
  LISP_WritePretty(v, &writer);
  SetText(QString::fromStdString(text));
}

void TfrmEditProp::ClearText() {
  smePropText->clear();
  ShowStored();
}
QString TfrmEditProp::Text() const { return smePropText->text(); }
void TfrmEditProp::SetText(const QString& text) {
  smePropText->setText(text);
  ShowStored();
}

void TfrmEditProp::btnOKClick() {
  SetOwnedValue(PropertyValueFromText(Text().toStdString()).value);
  // With no value the dialog stays open; the value of an earlier OK has been released by then.
  if (value) accept();
}

// A name typed without quotes would otherwise be stored as a symbol, or as a string, without
// a word: the line under the text says which, and what the property list will show.
void TfrmEditProp::ShowStored() {
  const TPropertyText stored = PropertyValueFromText(Text().toStdString());
  QString shown = stored.value ? QString::fromStdString(LISP_ToString(stored.value)) : QString();
  // This object served the preview only and is released after its text has been taken.
  LISP_Release(stored.value);
  // The label gets a single line, so line breaks inside the value become spaces.
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  constexpr int longest = 120;
  // A text of 130 characters is cut to its first 120 plus the ellipsis.
  if (shown.size() > longest) shown = shown.left(longest) + QStringLiteral("…");
  lblStored->setText((stored.read ? QStringLiteral("Uloží se hodnota: ") : QStringLiteral("Uloží se jako text: ")) +
                     shown);
}
