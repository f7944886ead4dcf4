// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the tests of the app-, file- and help- script functions: a started main window whose
// scripts are run through its interpreter.
#pragma once

#include "apptest.h"

#include "lisp/lisp.h"

class AppApiTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }

  // Evaluates one expression; the printed value, or "<none>" for no value. Console lines added by the
  // evaluation are left in `lines`.
  QString Eval(const QString& text) {
    const int before = int(w->ConsoleLines().size());
    LISP_Object* value = LISP_EvalText(w->Interpreter, text.toUtf8().constData());
    lines = LinesFrom(before);
    const QString printed = value ? QString::fromStdString(LISP_ToString(value)) : QStringLiteral("<none>");
    LISP_Release(value);
    return printed;
  }

  QStringList lines;
};
