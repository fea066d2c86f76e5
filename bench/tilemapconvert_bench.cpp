// Converting a 1024 x 1024 picture into a character set and a tiled map of 8 x 8 characters.
#include <benchmark/benchmark.h>

#include <random>

#include "model/bitmap.h"
#include "model/map.h"
#include "model/tilemapconvert.h"

namespace {

// Every character different (the worst case for the lookups), or 64 motifs in the four mirrored forms
// spread over four Megadrive sub-palettes, as a level's graphics are.
CBitmapData Picture(bool distinct)
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(1024, 1024, 8);
    std::mt19937 random(7);
    for (int ty = 0; ty < 128; ++ty)
        for (int tx = 0; tx < 128; ++tx) {
            const int motif = int(random() % 64), form = int(random() % 4), sub = int(random() % 4) * 16;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int sx = form & 1 ? 7 - x : x, sy = form & 2 ? 7 - y : y;
                    b.image.SetPixel(tx * 8 + x, ty * 8 + y,
                                     distinct ? int32_t(random() % 16)
                                              : sub + int((uint32_t(motif + 1) * 2654435761u >> ((sx * 3 + sy * 5) % 28)) & 15));
                }
        }
    return b;
}

void Convert(benchmark::State& state, bool distinct, bool dedupe)
{
    const CBitmapData picture = Picture(distinct);
    CTileMapOptions options;
    options.systemtype = kSystemMegadrive;
    options.dedupe = dedupe;
    CTileMapResult result;
    for (auto _ : state) {
        CMapAnimation map;
        ConvertToTileMap(picture, options, &map, &result);
        benchmark::DoNotOptimize(map.maps.data());
    }
    state.counters["characters"] = result.characters;
    state.counters["mirrored"] = result.mirrored;
}

void TileMapConvertDistinct(benchmark::State& state) { Convert(state, true, true); }
void TileMapConvertMirroredMotifs(benchmark::State& state) { Convert(state, false, true); }
void TileMapConvertDuplicatesKept(benchmark::State& state) { Convert(state, false, false); }

BENCHMARK(TileMapConvertDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(TileMapConvertMirroredMotifs)->Unit(benchmark::kMillisecond);
BENCHMARK(TileMapConvertDuplicatesKept)->Unit(benchmark::kMillisecond);

}  // namespace
