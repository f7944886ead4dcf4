// SPDX-License-Identifier: GPL-3.0-or-later
// lisp_bench.cpp - reader and writer throughput on a 10 MB S-expression.
#include "lisp/lisp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// About 10 MB of script-like data in one expression: a list of small records holding symbols,
// numbers, strings with escapes, nested and dotted lists, with comments and line breaks.
static const std::string& sampleText()
{
    // Built on the first call and kept for the whole run. Each benchmark calls this before its
    // timing loop, so building the text is not measured.
    static std::string text = [] {
        std::string s = "(\n";
        // The size is tested before each record, so the text ends up past 10,000,000 bytes by less
        // than one record plus the closing line.
        for (int i = 0; s.size() < 10 * 1000 * 1000; i++) {
            s += " (editor-set-property \"item-" + std::to_string(i) + "\" ";
            // Spreads the numbers over -50000 to 49999, so negative ones occur too: i = 0 gives
            // -50000, i = 1 gives -42081.
            s += std::to_string(i * 7919 % 100000 - 50000);
            s += " '(alpha beta-gamma (1 2 3) \"text with \\\"quotes\\\" and \\\\ tab\\t\")";
            s += " (x . " + std::to_string(i) + "))  # comment\n";
        }
        s += ")\n";
        return s;
    }();
    return text;
}

static void BM_ReadText(benchmark::State& state)
{
    const std::string& text = sampleText();
    for (auto _ : state) {
        LISP_Object* obj = LISP_ReadText(text.c_str());
        if (!obj)
            state.SkipWithError("the sample did not read");
        state.PauseTiming();  // freeing the tree is not reading
        LISP_Release(obj);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

static void BM_ReadFile(benchmark::State& state)
{
    const std::string& text = sampleText();
    // A writable array, because mkstemp replaces the X's in place; fopen and unlink then use the
    // resulting name.
    char path[] = "/tmp/lisp-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) {
        state.SkipWithError("cannot write the sample file");
        return;
    }
    close(fd);
    for (auto _ : state) {
        // Reopened on each pass to read from the start, so opening and closing count in the time.
        FILE* f = fopen(path, "r");
        LISP_Object* obj = LISP_ReadFile(f);
        fclose(f);
        if (!obj)
            state.SkipWithError("the sample did not read");
        state.PauseTiming();
        LISP_Release(obj);
        state.ResumeTiming();
    }
    unlink(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

// Throughput counts the bytes written.
static void BM_WriteCompact(benchmark::State& state)
{
    // Read once, outside the loop, so that writing alone is timed.
    LISP_Object* obj = LISP_ReadText(sampleText().c_str());
    std::string out;
    for (auto _ : state) {
        out.clear();
        LISP_WriterAS writer(&out);
        LISP_Write(obj, &writer);
        benchmark::DoNotOptimize(out.data());
    }
    // Each pass writes the same tree, so the size left by the last one holds for all.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    LISP_Release(obj);
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

static void BM_WritePrettyFile(benchmark::State& state)
{
    LISP_Object* obj = LISP_ReadText(sampleText().c_str());
    char path[] = "/tmp/lisp-bench-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    long size = 0;
    for (auto _ : state) {
        // Mode "w" empties the file, so ftell below gives the bytes of this pass alone.
        FILE* f = fopen(path, "w");
        LISP_WriterFile writer(f);
        LISP_WritePretty(obj, &writer);
        // Taken before fclose, while the stream is valid; ftell also counts bytes still buffered.
        size = ftell(f);
        fclose(f);
    }
    unlink(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    LISP_Release(obj);
}
BENCHMARK(BM_WritePrettyFile)->Unit(benchmark::kMillisecond);
