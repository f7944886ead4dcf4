// SPDX-License-Identifier: GPL-3.0-or-later
// User functions and the "Funkce" submenu of the Tools menu.
#include "app/functions.h"

#include "app/mainwindow_application.h"
#include "lisp/lisp.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <stdexcept>

namespace {
// Keeps a list of named script functions and offers them as a menu. TFunctions owns the entries,
// and each TFunctionLISP holds a counted reference to the data it evaluates in its owner's
// interpreter. Menu items carry a position in the list rather than a pointer, so BuildMenu sorts
// the list first and FunctionClick checks the position before running anything. Constructors
// report bad arguments by throwing.
std::runtime_error Failure(const QString& message) { return std::runtime_error(message.toStdString()); }
}  // namespace

// ---------------------------------------------------------------- TFunction

TFunction::TFunction(const QString& name, TFunctions* owner) : name_(name), owner_(owner) {
  // Has to come first, as the duplicate check calls into the owner.
  if (!owner) throw Failure(QStringLiteral("Funkce musi mit zadaneho rodice!"));
  if (owner->FindFunction(name)) throw Failure(QStringLiteral("Funkce '") + name + QStringLiteral("už existuje!"));
}

TFunctionLISP::TFunctionLISP(const QString& name, LISP_Object* data, TFunctions* owner)
    : TFunction(name, owner), data_(data) {
  // Throwing before the reference is taken leaves nothing to release, since the destructor does
  // not run for an object whose constructor threw.
  if (!data) throw Failure(QStringLiteral("Nebyla dodana zadna data!"));
  LISP_AddRef(data_);
}

TFunctionLISP::~TFunctionLISP() { LISP_Release(data_); }

void TFunctionLISP::Execute() {
  // The script may remove this very function while it runs: keep the data alive, and touch nothing
  // of this object after the evaluation.
  LISP_Ref data(LISP_AddRef(data_));
  LISP_Release(LISP_Eval(Owner()->Interpreter(), data.get()));
}

// ---------------------------------------------------------------- TFunctions

TFunctions::TFunctions(LISP_Interpreter* interpreter) : interpreter_(interpreter) {
  if (!interpreter) throw Failure(QStringLiteral("Functions musi mit zadany interpret LISPu!"));
}

TFunctions::~TFunctions() {
  for (TFunction* f : items_) delete f;
}

TFunction* TFunctions::FindFunction(const QString& name) const {
  auto it = std::find_if(items_.begin(), items_.end(), [&](TFunction* f) { return f->Name() == name; });
  return it == items_.end() ? nullptr : *it;
}

void TFunctions::AddFunction(const QString& name, LISP_Object* data) {
  if (!data) return;
  // The constructor does the duplicate check; when it throws, the list is unchanged.
  items_.push_back(new TFunctionLISP(name, data, this));
}

void TFunctions::DeleteFunction(const QString& name) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](TFunction* f) { return f->Name() == name; });
  if (it == items_.end()) return;
  TFunction* f = *it;
  // The entry leaves the list before it is deleted, so the list never holds a dangling pointer.
  items_.erase(it);
  delete f;  // releases its data, which may be the last reference
}

QMenu* TFunctions::BuildMenu(QWidget* parent) {
  // Sorts the list itself, not a copy, so that the positions stored in the items below match it.
  std::stable_sort(items_.begin(), items_.end(), [](TFunction* a, TFunction* b) {
    return QString::localeAwareCompare(a->Name(), b->Name()) < 0;
  });
  auto* menu = new QMenu(QStringLiteral("Funkce"), parent);
  for (int i = 0; i < Count(); ++i) {
    QAction* item = menu->addAction(items_[size_t(i)]->Name());
    item->setObjectName(QStringLiteral("f%1").arg(i));
    item->setData(i);
    // With the item as context, the connection ends when the item is destroyed; the collection
    // must outlive the menu, because the lambda keeps `this`.
    QObject::connect(item, &QAction::triggered, item, [this, item] { FunctionClick(item); });
  }
  return menu;
}

void TFunctions::FunctionClick(QAction* sender) {
  const int index = sender->data().toInt();
  if (index < 0 || index >= Count()) {
    TApplication::ShowError(QStringLiteral("Index seznamu je mimo rozsah (%1)").arg(index));
    return;
  }
  items_[size_t(index)]->Execute();
}
