// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, loading and showing in the tree a project of 20,000 files in 2,000 folders, every file
// present on disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "lisp/lisp.h"
#include "project/project.h"
#include "project/projecttree.h"

#include <QApplication>
#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

constexpr int kTopFolders = 200, kSubFolders = 10, kFilesPerFolder = 10;

// The files on disk and a project naming them all; made once, removed at exit.
struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("wox-project-bench-" + std::to_string(getpid()));
  TProject project;
  std::string file = (dir / "bench.wox").string();

  Fixture() {
    fs::create_directories(dir);
    for (int t = 0; t < kTopFolders; ++t) {
      TProjectFolder* top = project.Root()->AddFolder("top " + std::to_string(t));
      for (int s = 0; s < kSubFolders; ++s) {
        std::string name = "folder " + std::to_string(t) + "." + std::to_string(s);
        fs::path sub = dir / name;
        fs::create_directory(sub);
        TProjectFolder* folder = top->AddFolder(name);
        folder->Notes = {"a note on " + name};
        for (int f = 0; f < kFilesPerFolder; ++f) {
          fs::path path = sub / ("source" + std::to_string(f) + ".cpp");
          std::ofstream(path).flush();
          folder->AddFile(path.filename().string(), path.string());
        }
      }
    }
    project.Save(file);
  }
  ~Fixture() { fs::remove_all(dir); }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ProjectSave(benchmark::State& state) {
  Fixture& fx = Shared();
  for (auto _ : state) fx.project.Save(fx.file);
  state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(fx.file)));
}

void BM_ProjectLoad(benchmark::State& state) {
  Fixture& fx = Shared();
  TProject project;
  for (auto _ : state)
    if (!project.Load(fx.file)) state.SkipWithError("load failed");
  state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(fx.file)));
}

// Rebuilding the whole project tree, as after opening a project.
void BM_ProjectTreeFill(benchmark::State& state) {
  Fixture& fx = Shared();
  QTreeWidget tree;
  for (auto _ : state) FillTree(fx.project, &tree);
  state.counters["nodes"] = double(kTopFolders * kSubFolders * (kFilesPerFolder + 1) + kTopFolders + 1);
}

// The check whether the project differs from its file, run after every script run (every hooked
// key among them), with 20 properties set, unchanged since the save.
void BM_ProjectModifiedCheck(benchmark::State& state) {
  TProject project;
  for (int i = 0; i < 20; ++i) {
    LISP_Ref value(LISP_MakeString(("value of property " + std::to_string(i)).c_str()));
    LISP_PropSet(project.Properties(), ("key" + std::to_string(i)).c_str(), value.get());
  }
  project.SetModified(false);
  for (auto _ : state)
    if (project.Modified()) state.SkipWithError("modified");
}

}  // namespace

BENCHMARK(BM_ProjectModifiedCheck)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectTreeFill)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
