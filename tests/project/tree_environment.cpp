// The application object for the tests that need windows (the model tests run without one).
#include <gtest/gtest.h>

#include "app/mainwindow_application.h"

namespace {
class TreeApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_project";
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

const auto* registered = ::testing::AddGlobalTestEnvironment(new TreeApplicationEnvironment);
}  // namespace
