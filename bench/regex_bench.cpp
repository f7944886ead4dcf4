// SPDX-License-Identifier: GPL-3.0-or-later
// Regular expressions on large texts: every match of a word in 10 MB (Replace All's walk), and one
// search from the top of 100 MB to its last line (Find next).
#include "base/regex.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 10 MB of lines of about 40 bytes, every twelfth holding the word looked for (about 21,000 matches).
const std::string& tenMegabytes()
{
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < 10'000'000; i++)
            t += i % 12 == 0 ? "int needle = value + other; // a comment\n" : "int value = value + other; // a comment\n";
        return t;
    }();
    return text;
}

void walk(benchmark::State& state, const char* pattern, base::RegexFlags flags)
{
    const std::string& text = tenMegabytes();
    base::Regex re;
    if (!re.compile(pattern, flags))
        state.SkipWithError(re.errorMessage().c_str());
    for (auto _ : state) {
        base::RegexSearch s(re);
        long n = 0;
        for (auto st = s.find(text.data(), text.size(), 0); st == base::RegexStatus::Found; st = s.findNext())
            n++;
        benchmark::DoNotOptimize(n);
        state.counters["matches"] = double(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_EveryMatchPlain(benchmark::State& state) { walk(state, "needle", {false, false, false}); }
void BM_EveryMatchWordCaseless(benchmark::State& state) { walk(state, "NEEDLE", {false, true, true}); }
void BM_EveryMatchRegex(benchmark::State& state) { walk(state, "ne+dl[a-z]", {true, false, false}); }

// Find next from the top of 100 MB to a word only its last line holds.
void BM_FindLastLineOf100MB(benchmark::State& state)
{
    std::string text;
    text.reserve(100'000'100);
    while (text.size() < 100'000'000)
        text += "static int function(int a, int b) { return a * 3 + b; }  /* filler */\n";
    text += "the last line\n";
    base::Regex re;
    re.compile("last line", {false, state.range(0) != 0, false});
    for (auto _ : state) {
        base::RegexSearch s(re);
        benchmark::DoNotOptimize(s.find(text.data(), text.size(), 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(BM_EveryMatchPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryMatchWordCaseless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryMatchRegex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLastLineOf100MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
