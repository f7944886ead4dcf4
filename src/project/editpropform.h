// SPDX-License-Identifier: GPL-3.0-or-later
// Single-property editor: a property's name and its value as LISP text.
#pragma once

#include <QDialog>

struct LISP_Object;
class EditComponent;
class QsciLexer;
class QLabel;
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

  // OK: the text becomes the value it reads as when it holds exactly one expression, else the
  // text itself as a string (PropertyValueFromText); the dialog closes with OK.
  void btnOKClick();

  // The value taken at the last OK, or null. Owned.
  LISP_Object* Value() const { return value; }

  QLineEdit* edtPropName;
  EditComponent* smePropText;
  QLabel* lblStored;  // what OK will store, kept up to date while the user types
  QPushButton *btnOK, *btnCancel;

private:
  void SetOwnedValue(LISP_Object* owned);
  void ShowStored();
  QsciLexer* lexer;
  LISP_Object* value = nullptr;
};
