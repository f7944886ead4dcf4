// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the project tests: a scratch folder, captured error lines and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lisp/lisp.h"
#include "project/project.h"

namespace fs = std::filesystem;

// Gives each project test its own interpreter, project and scratch folder, and checks at the end
// that no LISP objects were left behind. CaptureError is a free function and can't reach the
// fixture, so error lines go into the global gErrors, while message texts go into the fixture's
// own list through a lambda. SetUp clears gErrors, so one test doesn't see the lines of another.
inline std::vector<std::string> gErrors;
inline void CaptureError(const char* text) { gErrors.push_back(text); }

class ProjectTest : public ::testing::Test {
public:
  void SetUp() override {
    gErrors.clear();
    LISP_ErrorSink = CaptureError;
    // Taken before the interpreter exists, so TearDown compares against whatever was already
    // alive, not against zero.
    liveAtStart = LISP_LiveObjects();
    interp = LISP_CreateInterpreter();
    project = new TProject(interp);
    project->OnMessage = [this](const std::string& text) { messages.push_back(text); };
    // The process id and test name keep parallel runs apart; remove_all then clears what an
    // earlier run may have left under the same name.
    dir = fs::temp_directory_path() /
          ("wox-project-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The project was built on the interpreter, so it goes first; both must be gone before the
    // objects are counted.
    delete project;
    LISP_DestroyInterpreter(interp);
    LISP_ErrorSink = nullptr;
    EXPECT_EQ(LISP_LiveObjects(), liveAtStart) << "LISP records not released";
    fs::remove_all(dir);
  }

  // Creates an empty file in the scratch folder and returns its path.
  std::string Touch(const std::string& name) {
    fs::path p = dir / name;
    std::ofstream(p).flush();
    return p.string();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  bool IsEmptyProject() const {
    TProjectFolder* r = project->Root();
    // Properties() is a box whose first element holds the entry list, so an empty project has NIL
    // there.
    return r->Name() == "root" && r->IsEmpty() && r->Notes.empty() &&
           LISP_Car(project->Properties()) == LISP_NIL;
  }

  LISP_Interpreter* interp = nullptr;
  TProject* project = nullptr;
  std::vector<std::string> messages;
  fs::path dir;
  size_t liveAtStart = 0;
};

// Names of the folder's files from FirstFile on, or of its child folders from FirstFolder on.
inline std::vector<std::string> FileNames(const TProjectFolder* f) {
  std::vector<std::string> names;
  for (TProjectFile* x = f->FirstFile(); x; x = x->NextFile()) names.push_back(x->Name());
  return names;
}
inline std::vector<std::string> FolderNames(const TProjectFolder* f) {
  std::vector<std::string> names;
  for (TProjectFolder* x = f->FirstFolder(); x; x = x->NextFolder()) names.push_back(x->Name());
  return names;
}
