// SPDX-License-Identifier: GPL-3.0-or-later
// Script runs: a script file, the active editor's text or its selection, with the value printed.
#include "app/mainwindow.h"

#include "editor/editorwindow.h"
#include "base/regularfile.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
// The compact printed form of a value; empty for no value.
QString Printed(LISP_Object* value) {
  if (!value) return {};
  return QString::fromStdString(LISP_ToString(value));
}
}  // namespace

bool TfrmMain::RunScriptFile(const QString& path) {
  FILE* f = base::OpenRegular(QFile::encodeName(path).constData());  // never a pipe or device
  if (!f) {
    const QString msg = QStringLiteral("Nepodařilo se otevřít skript '%1'!").arg(path);
    ConsoleAddLine(msg);
    Dialogs().Error(this, msg);
    return false;
  }
  f = LISP_Utf8File(f);
  LISP_Object* expr = LISP_ReadFile(f);
  std::fclose(f);
  LISP_Object* value = expr ? LISP_Eval(Interpreter, expr) : nullptr;
  // Load and run always leaves a line: the value, or an empty line after the error messages.
  ConsoleAddLine(Printed(value));
  const bool ok = value != nullptr;
  LISP_Release(value);
  LISP_Release(expr);
  return ok;
}

bool TfrmMain::RunScriptText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  LISP_Object* expr = LISP_ReadText(bytes.constData());
  if (!expr) return false;
  LISP_Object* value = LISP_Eval(Interpreter, expr);
  if (value) ConsoleAddLine(Printed(value));
  const bool ok = value != nullptr;
  LISP_Release(value);
  LISP_Release(expr);
  return ok;
}

bool TfrmMain::RunEditorText() {
  TEditorForm* ed = ActiveEditor();
  if (!ed) return false;
  // Every line ends with a line break, so a text that ends in a symbol or a number still reads.
  QString text;
  const int n = ed->LineCount();
  for (int i = 0; i < n; ++i) text += ed->GetLine(i) + QLatin1Char('\n');
  RunScriptText(text);
  return true;
}

bool TfrmMain::RunEditorSelection() {
  TEditorForm* ed = ActiveEditor();
  if (!ed) return false;
  const QString sel = ed->GetSelectedText();
  RunScriptText(sel);
  return !sel.isEmpty();
}
