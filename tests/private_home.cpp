// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program gets configuration, state and runtime folders of its own, made before main() and
// removed at the end, so no test reads or writes the user's settings, recent files or history, and test
// programs running side by side do not see each other's.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateHome {
  std::filesystem::path root;
  PrivateHome() {
    char name[] = "/tmp/wox-test-home-XXXXXX";
    if (!mkdtemp(name)) return;
    root = name;
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directory(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // The editors that tests start never hand their files to one of the user's (or another test's).
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
};

const PrivateHome home;

}  // namespace
