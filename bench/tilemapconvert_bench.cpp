// Converting a 1024 x 1024 picture into a character set and a tiled map of 8 x 8 characters.
#include <benchmark/benchmark.h>

#include <random>

#include "benchutil.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/palettepacking.h"
#include "model/tilemapconvert.h"

namespace {

// Every character different (the worst case for the lookups), or 64 motifs in the four mirrored forms
// spread over four Megadrive sub-palettes, as a level's graphics are.
CBitmapData Picture(bool distinct)
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(1024, 1024, 8);
    // The standard fixes this generator's output for a given seed, so the picture is the same on
    // each run and for each case that asks for it.
    std::mt19937 random(7);
    for (int ty = 0; ty < 128; ++ty)
        for (int tx = 0; tx < 128; ++tx) {
            // Drawn once per character, so its 64 pixels share one motif, mirroring and
            // sub-palette. Bit 0 of form mirrors left to right and bit 1 top to bottom; sub is 0,
            // 16, 32 or 48.
            const int motif = int(random() % 64), form = int(random() % 4), sub = int(random() % 4) * 16;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int sx = form & 1 ? 7 - x : x, sy = form & 2 ? 7 - y : y;
                    // A motif pixel is four bits of a hash of the motif number, picked by a shift
                    // of 0 to 27 that depends on the position before mirroring. Motif 0 at the
                    // unmirrored corner gives 1, or 33 with sub 32. Adding 1 to the motif keeps
                    // motif 0 from hashing to all zeros.
                    b.image.SetPixel(tx * 8 + x, ty * 8 + y,
                                     distinct ? int32_t(random() % 16)
                                              : sub + int((uint32_t(motif + 1) * 2654435761u >> ((sx * 3 + sy * 5) % 28)) & 15));
                }
        }
    return b;
}

void Convert(benchmark::State& state, bool distinct, bool dedupe)
{
    // Built before the loop, so making the picture is not part of the time.
    const CBitmapData picture = Picture(distinct);
    CTileMapOptions options;
    options.systemtype = kSystemMegadrive;
    options.dedupe = dedupe;
    CTileMapResult result;
    for (auto _ : state) {
        // A new map for each iteration, so that no conversion starts from the last one's cells.
        // Its destruction falls inside the timed loop as well.
        CMapAnimation map;
        ConvertToTileMap(picture, options, &map, &result);
        benchmark::DoNotOptimize(map.maps.data());
    }
    // These come from the last iteration, which stands for all of them because the picture and
    // options stay the same.
    state.counters["characters"] = result.characters;
    state.counters["mirrored"] = result.mirrored;
}

void TileMapConvertDistinct(benchmark::State& state) { Convert(state, true, true); }
void TileMapConvertMirroredMotifs(benchmark::State& state) { Convert(state, false, true); }
// Uses the same picture as the mirrored case, so the difference between the two times is what
// dedupe costs or saves.
void TileMapConvertDuplicatesKept(benchmark::State& state) { Convert(state, false, false); }

BENCHMARK(TileMapConvertDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(TileMapConvertMirroredMotifs)->Unit(benchmark::kMillisecond);
BENCHMARK(TileMapConvertDuplicatesKept)->Unit(benchmark::kMillisecond);

// A true-colour 2048 x 2048 picture of 65,536 characters, each drawn from one of four Megadrive
// sub-palettes of 15 colours and a shared background, packed and cut, timed in turn with the
// same picture written as a 24-bit BMP (the plain conversion) on each iteration.
CBitmapData SubPalettePicture()
{
    CBitmapData b;
    b.image.Resize(2048, 2048, 24);
    std::mt19937 random(5);
    uint32_t subs[4][16];
    // Entry 0 is the black that all four share. The others number k * 15 + i from 1 to 60 without
    // overlap: k = 2, i = 5 gives 35, so red level 3, green level 4 and blue level 3.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 16; ++i)
            subs[k][i] = i == 0 ? 0x000000u
                                : uint32_t(ChannelLevel(3, (k * 15 + i) % 8)) << 16 |
                                      uint32_t(ChannelLevel(3, (k * 15 + i) / 8)) << 8 | uint32_t(ChannelLevel(3, k + 1));
    for (int ty = 0; ty < 256; ++ty)
        for (int tx = 0; tx < 256; ++tx) {
            // One k for the whole character keeps its colours within a single sub-palette. At most
            // 4 * 256 * 4 = 4096 different characters can arise for 65,536 places, so many repeat.
            const int k = int(random() % 4), motif = int(random() % 256), form = int(random() % 4);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int sx = form & 1 ? 7 - x : x, sy = form & 2 ? 7 - y : y;
                    const int i = int((uint32_t(motif + 1) * 2654435761u >> ((sx * 3 + sy * 5) % 28)) & 15);
                    b.image.SetPixel(tx * 8 + x, ty * 8 + y, int32_t(subs[k][i]));
                }
        }
    return b;
}

void TileMapPackVersusBmp(benchmark::State& state)
{
    const CBitmapData picture = SubPalettePicture();
    const CFilePath bmp = bench::ScratchPath("packed-picture.bmp");
    CPackOptions pack;
    pack.systemtype = kSystemMegadrive;
    CTileMapOptions cut;
    cut.systemtype = kSystemMegadrive;
    bench::CPairedTimes times;
    CPackResult packed;
    CTileMapResult result;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        CBitmapData indexed;
        CMapAnimation map;
        // The order matters: the conversion reads the indexed picture that packing fills, and it
        // is skipped when packing fails.
        if (FAILED(PackPicture(picture, pack, &indexed, &packed)) ||
            FAILED(ConvertToTileMap(indexed, cut, &map, &result))) {
            state.SkipWithError("the picture did not pack");
            return;
        }
        const auto t1 = bench::Clock::now();
        if (FAILED(const_cast<CBitmapData&>(picture).SaveFile(bmp))) {
            state.SkipWithError("cannot write the BMP");
            return;
        }
        const auto t2 = bench::Clock::now();
        // The BMP save falls after t1, so it stays out of the reported time and serves only as the
        // baseline.
        state.SetIterationTime(bench::Seconds(t1 - t0));
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t2 - t1));
    }
    times.Report(state, "bmp");
    state.counters["subPalettes"] = packed.subPalettes;
    state.counters["characters"] = result.characters;
    bench::RemoveFile(bmp);
}

// An odd number of iterations makes each median one measured time, the fifth of nine, and not an
// average of two.
BENCHMARK(TileMapPackVersusBmp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
