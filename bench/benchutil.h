// Shared pieces of the benchmarks: a scratch folder, the test pictures, medians and run timing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "io/filepath.h"
#include "model/bitmap.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The median of a list of times; 0 for none.
inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A folder under the system's temporary folder for this run's files, removed at exit.
const std::string& ScratchDir();
CFilePath ScratchPath(const std::string& name);
void RemoveFile(const CFilePath& path);

// The 4096 x 4096 picture every bitmap case uses: 8-bit indexes of a smooth pattern with
// some noise, so that run-length formats get both runs and literals; trueColour gives
// the same picture as 0xRRGGBB values through its palette.
const CBitmapData& TestPicture(bool trueColour);
constexpr int kPictureSide = 4096;

// The median of many timings of fn, taken in turn with the case's own iterations so that both
// see the same machine load.
struct CPairedTimes {
    std::vector<double> work;
    std::vector<double> baseline;
    void Report(benchmark::State& state, const char* baselineName) const
    {
        const double w = Median(work), b = Median(baseline);
        state.counters[std::string(baselineName) + "_ms"] = b * 1e3;
        state.counters["median_ms"] = w * 1e3;
        state.counters["ratio"] = b > 0 ? w / b : 0;
    }
};

}  // namespace bench
