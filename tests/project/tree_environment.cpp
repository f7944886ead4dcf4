// SPDX-License-Identifier: GPL-3.0-or-later
// The application object for the tests that need windows (the model tests run without one).
#include "application_environment.h"

namespace {
const auto* registered = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}  // namespace
