// SPDX-License-Identifier: GPL-3.0-or-later
// options_test_support.cpp — one QApplication for every test, and the error channel captured.
#include "options_test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> errorLines;
// The text is copied into a std::string, so a captured line stays valid whatever the sender does
// with its buffer afterwards.
void CaptureError(const char* text) { errorLines.emplace_back(text); }

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // This must come before the QApplication, whose constructor picks the platform plugin. A
    // platform set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static and outlive this method.
    static int argc = 1;
    static char name[] = "test_options";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    LISP_ErrorSink = CaptureError;
  }
  void TearDown() override { delete app; }

 private:
  QApplication* app = nullptr;
};

// Registered before main() runs; gtest owns and deletes the environment.
const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

const std::vector<std::string>& Errors() { return errorLines; }
void ClearErrors() { errorLines.clear(); }

std::vector<std::string> ElementTexts(LISP_Object* list) {
  std::vector<std::string> texts;
  // A dotted tail ends the walk and is dropped: (a . b) gives only "a".
  for (LISP_Object* p = list; p && p->type == LISP_CONS; p = p->link.cdr) texts.push_back(LISP_ToString(p->data.car));
  return texts;
}

std::string ListText(const std::vector<std::string>& elements) {
  std::string text = "(";
  for (const std::string& e : elements) text += (text.size() > 1 ? " " : "") + e;
  return text + ")";
}

LISP_Ref Read(const std::string& text) { return LISP_Ref(LISP_ReadText(text.c_str())); }
