// SPDX-License-Identifier: GPL-3.0-or-later
// The application object shared by every test of the program.
#include "application_environment.h"

namespace {
const auto* registered = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}  // namespace
