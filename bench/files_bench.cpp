// Load and save of the 4096 x 4096 picture in every picture format and of a 512 x 512 x 16 map,
// the XML map beside coreutils base64 coding the same bytes, and what a save's fsync costs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchutil.h"
#include "io/binaryfile.h"
#include "model/charset.h"
#include "model/map.h"

namespace {

struct CPictureCase {
    const char* extension;
    bool trueColour;
};

// Every format a picture is saved in, with its true-colour form where it has one.
constexpr CPictureCase kPictureCases[] = {
    {".bmp", false}, {".bmp", true}, {".pcx", false}, {".pcx", true}, {".tga", false}, {".tga", true},
    {".lbm", false}, {".lbm", true}, {".pbm", false}, {".png", false}, {".png", true}, {".xml", false},
};

CFilePath PicturePath(const CPictureCase& c)
{
    return bench::ScratchPath(std::string("picture") + (c.trueColour ? "24" : "8") + c.extension);
}

long FileSize(const CFilePath& path)
{
    FILE* f = std::fopen(Narrow(path.Join()).c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void BM_SavePicture(benchmark::State& state, CPictureCase c)
{
    CBitmapData picture = bench::TestPicture(c.trueColour);
    const CFilePath path = PicturePath(c);
    for (auto _ : state)
        if (FAILED(picture.SaveFile(path))) {
            state.SkipWithError("save failed");
            return;
        }
    state.counters["file_MB"] = double(FileSize(path)) / 1e6;
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * bench::kPictureSide * bench::kPictureSide / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_LoadPicture(benchmark::State& state, CPictureCase c)
{
    const CFilePath path = PicturePath(c);
    {
        CBitmapData picture = bench::TestPicture(c.trueColour);
        if (FAILED(picture.SaveFile(path))) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        CBitmapData picture;
        if (FAILED(picture.LoadFile(path))) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(picture.image.Values().data());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * bench::kPictureSide * bench::kPictureSide / 1e6,
                                                    benchmark::Counter::kIsRate);
}

const int kRegistered = [] {
    for (const CPictureCase& c : kPictureCases) {
        const std::string name = std::string(c.extension + 1) + (c.trueColour ? "/24bit" : "/8bit");
        benchmark::RegisterBenchmark(("BM_SavePicture/" + name).c_str(), BM_SavePicture, c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LoadPicture/" + name).c_str(), BM_LoadPicture, c)->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

// 16 frames of 512 x 512 cells over a ".chr" block set, cells of every field.
CMapAnimation& TestMap()
{
    static std::unique_ptr<CMapAnimation> map;
    if (map)
        return *map;
    CCharSet set;
    set.characters.resize(256);
    for (CCharacter& c : set.characters)
        c.Resize(8, 8, 1);
    const CFilePath chr = bench::ScratchPath("mapblocks.chr");
    if (FAILED(set.SaveFile(chr)))
        std::abort();
    map = std::make_unique<CMapAnimation>();
    map->palette.MakeDefault();
    map->BuildFromFiles(chr, CFilePath(), 1, 1);
    map->maps.resize(16);
    uint32_t noise = 5;
    for (CMapData& frame : map->maps) {
        frame.SetSize(512, 512);
        for (CMapCell& c : frame.cells) {
            noise = noise * 1103515245u + 12345u;
            c.block = int32_t((noise >> 16) & 0xFF);
            c.paletteOffset = int32_t((noise >> 12) & 0x0F);
            c.flags = int32_t((noise >> 24) & 3);
            c.attribute = int32_t((noise >> 4) & 0x0F);
        }
    }
    return *map;
}

void BM_SaveMap(benchmark::State& state, const char* extension)
{
    CMapAnimation& map = TestMap();
    const CFilePath path = bench::ScratchPath(std::string("map") + extension);
    for (auto _ : state)
        if (FAILED(map.SaveFile(path))) {
            state.SkipWithError("save failed");
            return;
        }
    state.counters["file_MB"] = double(FileSize(path)) / 1e6;
}

// A line of /proc/self/status in MB ("VmRSS:", "VmHWM:"); 0 where there is none.
double StatusMB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024;   // given in kB
    return 0;
}

void BM_LoadMap(benchmark::State& state, const char* extension)
{
    const CFilePath path = bench::ScratchPath(std::string("map") + extension);
    if (FAILED(TestMap().SaveFile(path))) {
        state.SkipWithError("save failed");
        return;
    }
    // The peak of resident memory is set back to what is resident now, so that what the loads
    // add shows apart from the test map this process holds.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    const bool peaks = bool(clear);
    const double before = StatusMB("VmRSS:");
    for (auto _ : state) {
        CMapAnimation map;
        if (FAILED(map.LoadFile(path)) || map.maps.size() != 16) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(map.maps.data());
    }
    if (peaks)
        state.counters["peak_added_MB"] = StatusMB("VmHWM:") - before;
}

BENCHMARK_CAPTURE(BM_SaveMap, xml, ".xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, xml, ".xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMap, map, ".map")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, map, ".map")->Unit(benchmark::kMillisecond);

// Runs a shell command and gives its wall time in seconds, or a negative time when it fails.
double TimeCommand(const std::string& command)
{
    const auto t0 = bench::Clock::now();
    const int rc = std::system(command.c_str());
    const auto t1 = bench::Clock::now();
    return rc == 0 ? bench::Seconds(t1 - t0) : -1;
}

// The XML map's save and load, each iteration beside coreutils base64 encoding and decoding the
// map's cell bytes (the bytes the XML holds in base64) to and from a file in the same folder.
void BM_XmlMapVersusBase64(benchmark::State& state, bool save)
{
    CMapAnimation& map = TestMap();
    const CFilePath xml = bench::ScratchPath("base64map.xml");
    if (FAILED(map.SaveFile(xml))) {
        state.SkipWithError("save failed");
        return;
    }
    const std::string raw = bench::ScratchDir() + "/cells.bin", coded = bench::ScratchDir() + "/cells.b64";
    {
        FILE* f = std::fopen(raw.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot write the cell bytes");
            return;
        }
        for (const CMapData& frame : map.maps)
            for (const CMapCell& c : frame.cells) {
                const int32_t fields[4] = {c.block, c.paletteOffset, c.flags, c.attribute};
                std::fwrite(fields, sizeof fields, 1, f);   // little-endian, as the XML stores them
            }
        std::fclose(f);
    }
    const std::string encode = "base64 '" + raw + "' > '" + coded + "'";
    const std::string decode = "base64 -d '" + coded + "' > /dev/null";
    if (TimeCommand(encode) < 0) {
        state.SkipWithError("base64 failed");
        return;
    }
    bench::CPairedTimes times;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        if (save) {
            if (FAILED(map.SaveFile(xml))) {
                state.SkipWithError("save failed");
                return;
            }
        } else {
            CMapAnimation loaded;
            if (FAILED(loaded.LoadFile(xml)) || loaded.maps.size() != 16) {
                state.SkipWithError("load failed");
                return;
            }
        }
        const auto t1 = bench::Clock::now();
        state.SetIterationTime(bench::Seconds(t1 - t0));
        const double base = TimeCommand(save ? encode : decode);
        if (base < 0) {
            state.SkipWithError("base64 failed");
            return;
        }
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(base);
    }
    times.Report(state, save ? "base64_encode" : "base64_decode");
}

BENCHMARK_CAPTURE(BM_XmlMapVersusBase64, save, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_XmlMapVersusBase64, load, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// What the fsync before a save's rename costs: the bytes of the 8-bit BMP (1 byte a pixel) and
// of the 24-bit one (3) written through a file descriptor with and without it, beside the same
// file and renamed into place as a save does.
void BM_WriteFile(benchmark::State& state, bool sync)
{
    const size_t size = size_t(bench::kPictureSide) * bench::kPictureSide * size_t(state.range(0)) + 1078;
    std::vector<uint8_t> bytes(size, 0x5A);
    const std::string target = bench::ScratchDir() + "/written.bin", temp = target + ".new";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        size_t done = 0;
        while (fd >= 0 && done < size) {
            const ssize_t n = ::write(fd, bytes.data() + done, size - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        if (fd < 0 || done != size || (sync && ::fsync(fd) != 0) || ::close(fd) != 0 ||
            std::rename(temp.c_str(), target.c_str()) != 0) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_WriteFile, fsync, true)->ArgName("bytes_a_pixel")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteFile, no_fsync, false)->ArgName("bytes_a_pixel")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A save that makes a new file (written beside, renamed, not flushed) beside one that replaces
// the file it made (written beside, flushed, renamed), in turn, for the 8-bit and the 24-bit BMP.
void BM_SaveNewVersusReplace(benchmark::State& state)
{
    CBitmapData picture = bench::TestPicture(state.range(0) == 24);
    const CFilePath path = bench::ScratchPath("newversusreplace.bmp");
    std::vector<double> made, replaced;
    for (auto _ : state) {
        bench::RemoveFile(path);
        const auto t0 = bench::Clock::now();
        HRESULT first = picture.SaveFile(path);
        const auto t1 = bench::Clock::now();
        HRESULT second = picture.SaveFile(path);
        const auto t2 = bench::Clock::now();
        if (FAILED(first) || FAILED(second)) {
            state.SkipWithError("save failed");
            return;
        }
        made.push_back(bench::Seconds(t1 - t0));
        replaced.push_back(bench::Seconds(t2 - t1));
        state.SetIterationTime(bench::Seconds(t2 - t0));
    }
    std::sort(made.begin(), made.end());
    std::sort(replaced.begin(), replaced.end());
    state.counters["new_ms"] = bench::Median(made) * 1e3;
    state.counters["new_min_ms"] = made.front() * 1e3;
    state.counters["new_max_ms"] = made.back() * 1e3;
    state.counters["replace_ms"] = bench::Median(replaced) * 1e3;
    state.counters["replace_min_ms"] = replaced.front() * 1e3;
    state.counters["replace_max_ms"] = replaced.back() * 1e3;
}
BENCHMARK(BM_SaveNewVersusReplace)->ArgName("bits")->Arg(8)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
