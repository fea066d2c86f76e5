// Flood fill of a whole 4096 x 4096 picture, open and as a maze of one-pixel walls that makes
// many short spans.
#include <benchmark/benchmark.h>

#include "model/paint.h"

namespace {

void Fill(benchmark::State& state, bool walls)
{
    constexpr int kSide = 4096;
    CCharacter image;
    image.Resize(kSide, kSide, 8);
    if (walls)
        for (int y = 1; y < kSide; y += 2)
            for (int x = 0; x < kSide; x += 2)
                image.SetPixel(x + (y / 2) % 2, y, 1);   // gaps keep every open pixel connected
    CCharacter pattern;
    pattern.Resize(2, 2, 8);
    pattern.Fill(3);
    int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the one value the next fill starts from.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (image.Pixel(x, y) == value)
                    image.SetPixel(x, y, 0);
        value = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FloodFill(image, kSide - 1, 0, pattern));
        value = 3;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

}  // namespace

BENCHMARK_CAPTURE(Fill, Open4096, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Maze4096, true)->Unit(benchmark::kMillisecond);
