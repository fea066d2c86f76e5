// The check of a 512 x 512-cell Megadrive map against its system: whole, and one changed 16 x 16
// rectangle of cells as an edit leaves it (what the editor does after each stroke).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "benchutil.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

constexpr int kCells = 512;
constexpr int kCharacters = 1500;

// 1500 characters of 8 x 8 in one 16-colour sub-palette, and cells that show them with every
// palette number, flips and priority, as a level's map does.
CMapAnimation& TestMap()
{
    static CMapAnimation map;
    if (!map.maps.empty())
        return map;
    std::mt19937 random(11);
    auto set = std::make_unique<CCharSet>();
    set->systemtype = kSystemMegadrive;
    set->characters.resize(kCharacters);
    for (CCharacter& c : set->characters) {
        c.Resize(8, 8, 4);
        for (int i = 0; i < 64; ++i)
            c.SetPixel(i % 8, i / 8, int32_t(random() % 16));
    }
    map.blockSource = std::move(set);
    map.systemtype = kSystemMegadrive;
    map.grid1x = map.grid1y = 8;
    map.palette.MakeDefault();
    std::vector<uint32_t> colours(64);
    for (int i = 0; i < 64; ++i)
        colours[size_t(i)] = uint32_t(ChannelLevel(3, i % 8)) << 16 | uint32_t(ChannelLevel(3, i / 8)) << 8;
    map.palette.SetColours(64, colours.data());
    CMapData frame;
    frame.SetSize(kCells, kCells);
    for (CMapCell& cell : frame.cells) {
        cell.block = int32_t(random() % kCharacters);
        cell.paletteOffset = int32_t(random() % 4) * 16;
        cell.flags = int32_t(random() % 8);
        // One cell in a hundred with a palette number the Megadrive lacks, so that there are
        // places to mark.
        if (random() % 100 == 0)
            cell.paletteOffset = 8;
    }
    map.maps.push_back(std::move(frame));
    return map;
}

const CSystemRecord& Megadrive() { return *TypeRegistry().FindSystem(kSystemMegadrive); }

// Each iteration's check timed in turn with a copy of the map's 4 MB of cells.
void SystemCheckWholeMap(benchmark::State& state)
{
    CMapAnimation& map = TestMap();
    std::vector<CMapCell> copy(map.maps[0].cells.size());
    bench::CPairedTimes times;
    CSystemCheck check(Megadrive());
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        check.Check(map, 0);
        benchmark::DoNotOptimize(check.Budget().characters);
        const auto t1 = bench::Clock::now();
        std::memcpy(copy.data(), map.maps[0].cells.data(), copy.size() * sizeof(CMapCell));
        benchmark::ClobberMemory();
        const auto t2 = bench::Clock::now();
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t2 - t1));
    }
    times.Report(state, "cellcopy");
    state.counters["characters"] = double(check.Budget().characters);
}

// A stroke's worth of change: 16 x 16 cells take other blocks, then what the editor does after
// it: the check of that rectangle, the budget the status pane shows and the places it marks.
void SystemCheckChangedRectangle(benchmark::State& state)
{
    CMapAnimation& map = TestMap();
    CSystemCheck check(Megadrive());
    check.Check(map, 0);
    std::mt19937 random(5);
    bench::CPairedTimes times;
    std::vector<CMapCell> copy(map.maps[0].cells.size());
    for (auto _ : state) {
        const int x0 = int(random() % (kCells - 16)), y0 = int(random() % (kCells - 16));
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                map.maps[0].At(x, y).block = int32_t(random() % kCharacters);
        const auto t0 = bench::Clock::now();
        check.Update(map, 0, CRect(x0 * 8, y0 * 8, x0 * 8 + 128, y0 * 8 + 128));
        benchmark::DoNotOptimize(check.Budget().Text());
        benchmark::DoNotOptimize(check.Marks(4096).size());
        const auto t1 = bench::Clock::now();
        std::memcpy(copy.data(), map.maps[0].cells.data(), copy.size() * sizeof(CMapCell));
        benchmark::ClobberMemory();
        const auto t2 = bench::Clock::now();
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t2 - t1));
    }
    times.Report(state, "cellcopy");
}

BENCHMARK(SystemCheckWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemCheckChangedRectangle)->Unit(benchmark::kMicrosecond);

}  // namespace
