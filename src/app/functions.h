// SPDX-License-Identifier: GPL-3.0-or-later
// User functions: named pieces of LISP data that scripts add to the Tools menu.
#pragma once

#include <QString>
#include <vector>

struct LISP_Interpreter;
struct LISP_Object;
class QAction;
class QMenu;
class QWidget;
class TFunctions;

// One user function. Its name is unique in its collection, compared exactly (case included).
class TFunction {
public:
  // Throws std::runtime_error without an owner or when the owner has a function of this name.
  TFunction(const QString& name, TFunctions* owner);
  virtual ~TFunction() = default;
  TFunction(const TFunction&) = delete;
  TFunction& operator=(const TFunction&) = delete;

  virtual void Execute() = 0;

  const QString& Name() const { return name_; }
  TFunctions* Owner() const { return owner_; }

private:
  QString name_;
  TFunctions* owner_;
};

// A user function that evaluates its data in the owner's interpreter.
class TFunctionLISP : public TFunction {
public:
  // Takes its own reference to `data`; throws std::runtime_error when it is null.
  TFunctionLISP(const QString& name, LISP_Object* data, TFunctions* owner);
  ~TFunctionLISP() override;

  void Execute() override;  // the result is dropped; errors reach the console
  LISP_Object* Data() const { return data_; }

private:
  LISP_Object* data_;
};

// The user functions, owned, in list order.
class TFunctions {
public:
  // Throws std::runtime_error for a null interpreter.
  explicit TFunctions(LISP_Interpreter* interpreter);
  ~TFunctions();
  TFunctions(const TFunctions&) = delete;
  TFunctions& operator=(const TFunctions&) = delete;

  LISP_Interpreter* Interpreter() const { return interpreter_; }
  int Count() const { return int(items_.size()); }
  TFunction* At(int index) const { return items_.at(size_t(index)); }

  TFunction* FindFunction(const QString& name) const;
  // Appends a new TFunctionLISP; null data adds nothing. Throws when the name is taken.
  void AddFunction(const QString& name, LISP_Object* data);
  void DeleteFunction(const QString& name);  // nothing when there is no such function

  // Sorts the list by name (the user's locale, case-sensitive) and builds the "Funkce" submenu:
  // item i is named "f<i>", carries i and runs the function at position i when chosen.
  QMenu* BuildMenu(QWidget* parent);
  // Runs the function at the position the item carries. A position beyond the list (the list
  // changed since the menu was built) is reported in an error box and nothing runs.
  void FunctionClick(QAction* sender);

private:
  LISP_Interpreter* interpreter_;
  std::vector<TFunction*> items_;
};
