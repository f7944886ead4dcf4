// SPDX-License-Identifier: GPL-3.0-or-later
// Single-property editor: a property's name and its value as LISP text.
#pragma once

#include <QDialog>

struct LISP_Object;
class EditComponent;
class QsciLexer;
class QLineEdit;
class QPushButton;

class TfrmEditProp : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditProp(QWidget* parent = nullptr);
  ~TfrmEditProp() override;   // releases Value

  // Empties the editor and Value, then shows the value in the indented layout.
  void SetValue(LISP_Object* value);
  // Empties the editor (Value stays until the next OK).
  void ClearText();
  QString Text() const;
  void SetText(const QString& text);

  // OK: the text is read as one expression (anything after it is ignored). A value
  // closes the dialog with OK; otherwise the dialog stays open and the reader's
  // message is on the error channel.
  void btnOKClick();

  // The value read at the last successful OK, or null. Owned.
  LISP_Object* Value() const { return value; }

  QLineEdit* edtPropName;
  EditComponent* smePropText;
  QPushButton *btnOK, *btnCancel;

private:
  void SetOwnedValue(LISP_Object* owned);
  QsciLexer* lexer;
  LISP_Object* value = nullptr;
};
