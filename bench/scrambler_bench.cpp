// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "tariff/scrambler.h"
#include "tariff/servicelist.h"

namespace {

std::string ElementLine(int n) {
    std::string line = "Provider " + std::to_string(n) + ",user" + std::to_string(n) +
                       ",password,0312345678,10,180,10,180,10,240,"
                       "1,2000,3600,10,180,1,0";
    line.resize(100, 'x');
    return line;
}

void BM_ScrambleAndUnscramble100ByteLine(benchmark::State& state) {
    const std::string line = ElementLine(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zimo::UnscrambleLine(zimo::ScrambleLine(line)));
    }
}
BENCHMARK(BM_ScrambleAndUnscramble100ByteLine)->Unit(benchmark::kMicrosecond);

void BM_LoadListOf20Services(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "zimo-bench-servicelist";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "element_raslist").string();
    {
        // The writing list ends with this block, so the timed loads start from the file alone.
        zimo::servicelist list(path);
        for (int i = 0; i < 20; ++i) {
            // A true result means the line was refused.
            if (list.Append(ElementLine(i))) {
                state.SkipWithError("a service line was refused");
                return;
            }
        }
        if (const zimo::WriteError e = list.Save()) {
            state.SkipWithError(e->c_str());
            return;
        }
    }
    for (auto _ : state) {
        // A new list for each pass keeps services from an earlier load out; its construction is
        // timed too.
        zimo::servicelist list(path);
        list.Load();
        benchmark::DoNotOptimize(list.count());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadListOf20Services)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
