// SPDX-License-Identifier: GPL-3.0-or-later
// findinfiles_bench.cpp - one search in files, timed: the search alone, or the editor's command
// with its results going into the result panel (the time to the first result there as well).
//   findinfiles_bench FOLDER PATTERN           the search alone: files, matches, lines, seconds
//   findinfiles_bench --panel FOLDER PATTERN   the main window's search into its panel
// The pattern is plain text, case sensitive, as rg's default.
#include "app/findinfiles.h"
#include "app/mainwindow.h"
#include "base/filesearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

// Counts what is found, and the lines it is on, as rg -n prints them.
class Count : public base::FileSearchListener {
public:
    void found(base::FileSearchResult&& r) override
    {
        long lineCount = 0;
        int last = 0;
        for (const auto& m : r.matches)
            if (m.line != last)
                lineCount++, last = m.line;
        std::lock_guard lock(mutex);
        files.insert(r.path);
        matches += long(r.matches.size());
        lines += lineCount;
    }
    void skipped(const std::string&, base::FileSkip, int) override {}
    std::mutex mutex;
    std::set<std::string> files;
    long matches = 0, lines = 0;
};

int Alone(const char* folder, const char* pattern)
{
    base::Regex regex;
    if (!regex.compile(pattern, {false, false, false}))
        return 2;
    const auto start = std::chrono::steady_clock::now();
    base::FileSearch search(regex, {});
    Count count;
    search.searchFolder(folder, count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("files %llu with-matches %zu matches %ld lines %ld seconds %.3f\n",
           (unsigned long long)search.filesSearched(), count.files.size(), count.matches, count.lines, seconds);
    return 0;
}

int Panel(int argc, char** argv, const char* folder, const char* pattern)
{
    QApplication app(argc, argv);
    TfrmMain::BatchMode = true;  // no session, no questions
    TfrmMain main;
    TFindInFiles search(&main);
    TFindInFilesRequest request;
    request.text = QString::fromUtf8(pattern);
    request.folder = QString::fromUtf8(folder);
    request.flags = {false, false, false};
    QSignalSpy finished(&search, &TFindInFiles::finished);
    QElapsedTimer clock;
    clock.start();
    if (!search.Start(request))
        return 2;
    if (!finished.wait(600000))
        return 3;
    printf("rows %d first-result-ms %lld seconds %.3f\n", search.Panel()->model()->count(),
           (long long)search.FirstResultMs(), clock.elapsed() / 1000.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--panel") == 0)
        return Panel(argc, argv, argv[2], argv[3]);
    if (argc == 3)
        return Alone(argv[1], argv[2]);
    fprintf(stderr, "usage: findinfiles_bench [--panel] FOLDER PATTERN\n");
    return 2;
}
