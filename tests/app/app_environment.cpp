// The application object shared by every test of the program.
#include <gtest/gtest.h>

#include "app/mainwindow_application.h"

namespace {
class ApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_app";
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

const auto* registered = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}  // namespace
