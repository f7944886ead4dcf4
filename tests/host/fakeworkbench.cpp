// SPDX-License-Identifier: GPL-3.0-or-later
// The fake host: console, interpreter and the places of the parts' controls, all recorded.
#include "fakeworkbench.h"

#include "lisp/lisp.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {
// The interpreter's error channel has no context: it goes to the console of the one fake.
FakeWorkbench* current = nullptr;
void ErrorSink(const char* text) {
  if (current) current->ConsoleAddLine(QString::fromUtf8(text));
}
}  // namespace

// QApplication keeps references to argc and argv, so both are static. The object is never deleted,
// so a later fake finds qApp set and returns at once.
FakeWorkbench::Application::Application() {
  if (qApp) return;
  static int argc = 1;
  static char name[] = "wox-fake-host";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

FakeWorkbench::FakeWorkbench() {
  interp = LISP_CreateInterpreter();
  LISP_RegisterLibrary(interp);
  current = this;
  oldErrorSink = LISP_ErrorSink;
  LISP_ErrorSink = ErrorSink;
  new QVBoxLayout(&window);
}

FakeWorkbench::~FakeWorkbench() {
  // The former sink returns before the interpreter goes, so errors raised during its destruction
  // no longer reach this console.
  LISP_ErrorSink = oldErrorSink;
  current = nullptr;
  LISP_DestroyInterpreter(interp);
}

std::string FakeWorkbench::Eval(const char* text) {
  LISP_Object* value = LISP_EvalText(interp, text);
  std::string out = value ? LISP_ToString(value) : "<none>";
  LISP_Release(value);
  return out;
}

// The name is recorded before the lookup, so unbound hooks are listed too. The bound value is
// itself evaluated as an expression, and a null result becomes NoValue, distinct from Nil.
Workbench::HookResult FakeWorkbench::CallHook(const char* name) {
  hooksCalled << QString::fromUtf8(name);
  LISP_Object* value = LISP_LookupQuiet(interp, name);
  if (!value) return HookResult::Unbound;
  LISP_Object* result = LISP_Eval(interp, value);
  LISP_Release(value);
  const HookResult r = !result ? HookResult::NoValue : result == LISP_NIL ? HookResult::Nil : HookResult::Value;
  LISP_Release(result);
  return r;
}

TEditorForm* FakeWorkbench::OpenFile(const QString& name, bool* loaded) {
  opened << name;
  if (loaded) *loaded = false;
  return nullptr;
}

bool FakeWorkbench::MayWriteFile(TEditorForm*, const QString& path) {
  // Refused paths are recorded as well.
  writes << path;
  return !refuseWrites;
}

void FakeWorkbench::AddSidePanel(QWidget* panel) {
  sidePanels << panel;
  // The layout makes the panel a child of window, which deletes it unless it is destroyed earlier.
  window.layout()->addWidget(panel);
}
