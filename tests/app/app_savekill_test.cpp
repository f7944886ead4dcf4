// SPDX-License-Identifier: GPL-3.0-or-later
// wox --batch killed (SIGKILL) while it saves a large file in place - through a hard link, in a
// folder the user may not write to, a file of another owner - then started again: the file holds
// its old or its new content byte for byte, and nothing is left beside it or in the journal
// folder. A handful of kills per case; bench/save_kills.sh runs hundreds.
#include "base/save_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

using namespace savetest;

namespace {

std::string Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox").toStdString(); }

struct KillCase {
  const char* name;
  bool needsRoot;
  bool asNobody;  // as root the save runs as nobody; otherwise as the user running the test
};

const KillCase killCases[] = {
    {"HardLink", false, false},
    {"ClosedFolder", false, true},
    {"OtherOwner", true, true},
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

std::string content(const char* word, size_t bytes) {
  std::string s;
  s.reserve(bytes + 64);
  for (long i = 0; s.size() < bytes; i++) s += std::string(word) + " line " + std::to_string(i) + " of a large file\n";
  return s;
}

class SaveKillTest : public SaveScratch, public ::testing::WithParamInterface<KillCase> {
protected:
  const KillCase& kc = GetParam();
  uid_t user = uid_t(-1);
  fs::path folder, target, home, userData;
  std::string oldText, newText;

  std::vector<std::string> Environment() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen",
            "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + userData.string(),
            "XDG_RUNTIME_DIR=" + (home / "run").string(), "LC_ALL=C.UTF-8",
            "ASAN_OPTIONS=detect_leaks=0"};
  }
  // Runs wox; its standard output goes to `out` (else nowhere).
  pid_t Start(const std::vector<std::string>& args, const fs::path& out = "/dev/null") {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(to, 1);
      dup2(null, 2);
      if (user != uid_t(-1) && !becomeUser(user)) _exit(98);
      if (chdir(home.c_str()) != 0) _exit(97);
      std::vector<char*> a, e;
      for (const std::string& s : args) a.push_back(const_cast<char*>(s.c_str()));
      const auto env = Environment();
      for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      e.push_back(nullptr);
      execve(a[0], a.data(), e.data());
      _exit(96);
    }
    return pid;
  }
  bool JournalExists() const {
    for (const std::string& name : entries(userData / "wox" / "journal"))
      if (name.find(".journal") != std::string::npos) return true;
    return false;
  }
};

TEST_P(SaveKillTest, KilledInPlaceSaveLeavesOldOrNewAfterTheNextStart) {
  if (kc.needsRoot && !root()) GTEST_SKIP() << "needs root to give the file to another user";
  if (kc.asNobody && root()) user = nobody;
  const uid_t owner = user == uid_t(-1) ? geteuid() : user;
  home = dir / "home";
  for (const char* sub : {"", "config", "run"}) {
    fs::create_directories(home / sub);
    chown((home / sub).c_str(), owner, owner);
  }
  chmod((home / "run").c_str(), 0700);
  userData = user == uid_t(-1) ? data : dataFor(user);
  folder = dir / "files";
  fs::create_directory(folder);
  target = folder / "t";
  oldText = content("old", 30 << 20);
  newText = content("new", 40 << 20);
  writeFile(target, oldText);
  writeFile(home / "new.txt", newText);
  writeFile(home / "save.lsp", "(file-save-as \"" + target.string() + "\")");
  writeFile(home / "nothing.lsp", "(quote t)\n");
  std::set<std::string> expected = {"t"};
  if (std::string(kc.name) == "HardLink") {
    fs::create_hard_link(target, folder / "other-name");
    expected.insert("other-name");
  } else if (std::string(kc.name) == "ClosedFolder") {
    chown(target.c_str(), owner, owner);
    chown(folder.c_str(), owner, owner);
    chmod(folder.c_str(), 0555);
  } else {
    chown(folder.c_str(), owner, owner);
    chmod(target.c_str(), 0666);  // root's file, which nobody may write but not own
  }

  // One whole save first: how long wox takes, and how much of it the in-place part.
  auto run = [&](const std::vector<std::string>& args, const fs::path& out) {
    int status;
    waitpid(Start(args, out), &status, 0);
    return status;
  };
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = Start({Wox(), "--batch", "save.lsp", "new.txt"});
  auto journalSeen = t0;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (journalSeen == t0 && JournalExists()) journalSeen = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const auto end = std::chrono::steady_clock::now();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(readFile(target) == newText) << "wox did not save the file";
  ASSERT_NE(journalSeen, t0) << "the save was not made in place";
  const long inPlaceUs = std::chrono::duration_cast<std::chrono::microseconds>(end - journalSeen).count();

  std::mt19937 random(12345);
  int olds = 0, news = 0, restored = 0;
  const int kills = 4;
  for (int i = 0; i < kills; i++) {
    writeFile(target, oldText);
    pid = Start({Wox(), "--batch", "save.lsp", "new.txt"});
    // Half the kills at a random moment of the whole run, half within the in-place part.
    bool ended = false;
    if (i % 2 == 0) {
      for (int waited = 0; waited < 60000 && !JournalExists(); waited++) {
        if (waitpid(pid, &status, WNOHANG) == pid) { ended = true; break; }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % std::max(1L, inPlaceUs)));
    } else {
      const long whole = std::chrono::duration_cast<std::chrono::microseconds>(end - t0).count();
      std::this_thread::sleep_for(std::chrono::microseconds(random() % std::max(1L, whole)));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    // A journal left while the file holds something else than its old content: the start puts it back.
    const bool journalLeft = JournalExists() && readFile(target) != oldText;
    const int next = run({Wox(), "--batch", "nothing.lsp"}, dir / "next.out");  // the next start rolls back
    ASSERT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << next;
    const std::string now = readFile(target);
    if (journalLeft) {  // said once, on the console (standard output in a batch run)
      const std::string said = readFile(dir / "next.out");
      EXPECT_NE(said.find("Ukládání souboru '" + target.string() + "' bylo přerušeno; soubor má zpět svůj původní obsah."),
                std::string::npos) << said;
      EXPECT_TRUE(now == oldText);
      restored++;
    }
    EXPECT_TRUE(now == oldText || now == newText) << "torn after kill " << i << ": " << now.size() << " bytes";
    olds += now == oldText;
    news += now == newText;
    EXPECT_EQ(entries(folder), expected) << "something was left beside the file";
    EXPECT_TRUE(entries(userData / "wox" / "journal").empty()) << "a journal was left";
    EXPECT_TRUE(entries(userData / "wox" / "saving").empty()) << "a record was left";
  }
  std::cout << "[ kills    ] " << kills << ": " << olds << " old (" << restored << " put back by the next start), " << news
            << " new; in-place part " << inPlaceUs / 1000 << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(InPlace, SaveKillTest, ::testing::ValuesIn(killCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
