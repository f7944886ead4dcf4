// SPDX-License-Identifier: GPL-3.0-or-later
// Single-property editor.
#include "project/editpropform.h"
#include "toolkit/dialogbuttons.h"

#include "lisp/lisp.h"
#include "toolkit/editcomponent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel, false);  // OK accepts only a value that reads
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditProp::btnOKClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(smePropText, 1);
  layout->addLayout(buttons);
  resize(480, 360);
}

TfrmEditProp::~TfrmEditProp() { LISP_Release(value); }

void TfrmEditProp::SetOwnedValue(LISP_Object* owned) {
  LISP_Release(value);
  value = owned;
}

void TfrmEditProp::SetValue(LISP_Object* v) {
  ClearText();
  SetOwnedValue(nullptr);
  std::string text;
  LISP_WriterAS writer(&text);
  LISP_WritePretty(v, &writer);
  SetText(QString::fromStdString(text));
}

void TfrmEditProp::ClearText() { smePropText->clear(); }
QString TfrmEditProp::Text() const { return smePropText->text(); }
void TfrmEditProp::SetText(const QString& text) { smePropText->setText(text); }

// The text is read as if it ended with a line break, so that a number or symbol typed last
// is complete: the reader wants a delimiter after an atom.
void TfrmEditProp::btnOKClick() {
  const std::string text = Text().toStdString() + "\n";
  SetOwnedValue(LISP_ReadText(text.c_str()));
  if (value) accept();
}
