// Flood fill of a whole 4096 x 4096 picture, open and as a maze of one-pixel walls that makes
// many short spans, each beside a memset of the picture's pixels timed in turn with it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "benchutil.h"
#include "model/paint.h"

namespace {

// walls: one-pixel walls on every other row with gaps that keep the open pixels connected.
// withTarget: the pattern holds the area's own value (0), so the fill keeps a mask of what it
// painted.
void Fill(benchmark::State& state, bool walls, bool withTarget)
{
    constexpr int kSide = 4096;
    CCharacter image;
    image.Resize(kSide, kSide, 8);
    if (walls)
        for (int y = 1; y < kSide; y += 2)
            for (int x = 0; x < kSide; x += 2)
                image.SetPixel(x + (y / 2) % 2, y, 1);
    CCharacter pattern;
    pattern.Resize(2, 2, 8);
    pattern.Fill(3);
    if (withTarget)
        pattern.SetPixel(1, 1, 0);
    const size_t bytes = image.PixelCount();
    std::vector<uint8_t> scratch(bytes);
    bench::CPairedTimes times;
    int fill = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the one value the next fill starts from.
        for (int y = 0; y < kSide; ++y) {
            uint8_t* row = image.Row8(y);
            for (int x = 0; x < kSide; ++x)
                if (row[x] == 3)
                    row[x] = 0;
        }
        state.ResumeTiming();
        const auto t0 = bench::Clock::now();
        benchmark::DoNotOptimize(FloodFill(image, kSide - 1, 0, pattern));
        benchmark::ClobberMemory();
        const auto t1 = bench::Clock::now();
        std::memset(scratch.data(), ++fill & 0xFF, bytes);
        benchmark::ClobberMemory();
        const auto t2 = bench::Clock::now();
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t2 - t1));
    }
    times.Report(state, "memset");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

}  // namespace

BENCHMARK_CAPTURE(Fill, Open4096, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Maze4096, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Maze4096PatternWithAreaValue, true, true)->Unit(benchmark::kMillisecond);
