// SPDX-License-Identifier: GPL-3.0-or-later
// save_inplace.cpp - an in-place save (a file with two hard links: the journal copy of the old
// content, then the rewrite) beside an ordinary save (temporary file and rename) of the same
// content into the same folder, runs alternating so that the load of the machine falls on both.
// Prints the medians and in-place / ordinary (goal <= 2.2: an in-place save writes twice).
//
//   save_inplace [MB] [runs]      (defaults 100 and 7; TMPDIR chooses the disk written to)
#include "base/datafolder.h"
#include "base/savefile.h"
#include "lisp/savemessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double saveSeconds(const std::string& path, const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    base::SaveFile file(path);
    bool ok = file.open();
    for (size_t at = 0; ok && at < text.size(); at += 4 << 20)
        ok = file.write(text.data() + at, std::min<size_t>(4 << 20, text.size() - at));
    if (!ok || !file.commit()) {
        std::fprintf(stderr, "save_inplace: saving %s failed: %s\n", path.c_str(),
                     LISP_SaveErrorText(file.error(), file.sysError()).c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const long mb = argc > 1 ? std::atol(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    const char* tmp = std::getenv("TMPDIR");
    std::string dirName = std::string(tmp && *tmp ? tmp : "/tmp") + "/wox-save-inplace-XXXXXX";
    if (!mkdtemp(dirName.data())) {
        std::perror("save_inplace");
        return 1;
    }
    const fs::path dir = dirName;
    base::SetDataFolder((dir / "data" / "wox").string());  // the journal on the same disk

    std::string text;
    const std::string line = "int a = 1; /* a line of a large C file, fifty bytes */\n";
    while (text.size() < size_t(mb) << 20)
        text += line;
    const std::string ordinary = (dir / "ordinary").string(), inPlace = (dir / "in-place").string();
    saveSeconds(ordinary, text);
    saveSeconds(inPlace, text);
    fs::create_hard_link(inPlace, dir / "second-name");

    std::vector<double> o, p;
    for (int i = 0; i < runs; i++) {
        o.push_back(saveSeconds(ordinary, text));
        p.push_back(saveSeconds(inPlace, text));
    }
    struct stat st;
    stat(inPlace.c_str(), &st);
    const double mo = median(o), mp = median(p);
    std::printf("save of %ld MB, median of %d: ordinary %.0f ms, in place %.0f ms (%s), in place / ordinary %.2f "
                "(goal <= 2.2)\n",
                mb, runs, mo * 1000, mp * 1000, st.st_nlink == 2 ? "2 links kept" : "LINKS LOST", mp / mo);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
