// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for a whole test program, made before the first test and deleted after the last.
#pragma once

#include <gtest/gtest.h>

#include "app/mainwindow_application.h"

class ApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "wox-test";
    static char* argv[] = {name, nullptr};
    if (!qApp) app = new TApplication(argc, argv);
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
private:
  TApplication* app = nullptr;
};
