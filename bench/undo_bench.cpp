// The undo history of strokes on a 4096 x 4096 picture: the bytes 100 strokes of a 16 x 16 brush
// keep, and the time to undo and redo one stroke against the time the stroke itself takes.
#include <benchmark/benchmark.h>

#include <random>

#include "document/history.h"
#include "model/editsteps.h"

namespace {

constexpr int kSide = 4096;
constexpr int kBrush = 16;
constexpr int kStamps = 48;   // a drag: one stamp every 2 pixels, 96 pixels long

struct CStroke {
    int x, y, dx, dy;
};

// A stroke as the Draw tool makes it: a stamp of the brush at each point the mouse moves to.
void Stroke(CCharacter& image, const CCharacter& brush, const CStroke& s, CPixelRecorder* recorder)
{
    for (int i = 0; i < kStamps; ++i) {
        const int x = s.x + i * s.dx, y = s.y + i * s.dy;
        if (recorder)
            recorder->Touch(CRect(x, y, x + kBrush, y + kBrush));
        image.CopyBlock(brush, 0, 0, kBrush, kBrush, x, y);
    }
}

std::vector<CStroke> Strokes()
{
    std::mt19937 rng(100);
    std::vector<CStroke> strokes;
    for (int i = 0; i < 100; ++i)
        strokes.push_back({int(rng() % 3800) + 100, int(rng() % 3800) + 100, int(rng() % 5) - 2, int(rng() % 5) - 2});
    return strokes;
}

CCharacter Picture()
{
    CCharacter image;
    image.Resize(kSide, kSide, 8);
    for (int y = 0; y < kSide; ++y)
        std::fill_n(image.Row8(y), kSide, uint8_t(y & 0x3F));
    return image;
}

// 100 strokes recorded: the history's bytes against a whole copy of the picture.
void HistoryOf100Strokes(benchmark::State& state)
{
    CCharacter image = Picture();
    CCharacter brush;
    brush.Resize(kBrush, kBrush, 8);
    brush.Fill(200);
    const std::vector<CStroke> strokes = Strokes();
    size_t bytes = 0;
    for (auto _ : state) {
        CHistory history;
        for (const CStroke& s : strokes) {
            CPixelRecorder recorder([&image] { return &image; });
            Stroke(image, brush, s, &recorder);
            history.Push(recorder.Finish());
        }
        bytes = history.Bytes();
        state.PauseTiming();
        while (history.CanUndo())
            history.Undo();
        state.ResumeTiming();
    }
    state.counters["history_MB"] = double(bytes) / (1 << 20);
    state.counters["picture_MB"] = double(image.PixelCount()) / (1 << 20);
}

// Undo then redo of one stroke, and as the baseline the stroke itself without recording.
void UndoOfAStroke(benchmark::State& state)
{
    CCharacter image = Picture();
    CCharacter brush;
    brush.Resize(kBrush, kBrush, 8);
    brush.Fill(200);
    const CStroke s = Strokes()[0];
    const bool undo = state.range(0) != 0;
    CHistory history;
    CPixelRecorder recorder([&image] { return &image; });
    Stroke(image, brush, s, &recorder);
    history.Push(recorder.Finish());
    for (auto _ : state) {
        if (undo) {
            history.Undo();
            history.Redo();
        } else {
            Stroke(image, brush, s, nullptr);
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(HistoryOf100Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UndoOfAStroke)->Arg(1)->Arg(0)->ArgNames({"undo_and_redo"})->Unit(benchmark::kMicrosecond);

namespace {

// What an action costs on top of its edit when the recorder keeps the whole picture at
// button-down (as for a fill, whose reach is not known): the keeping and the comparing at
// button-up, against one stroke alone.
void ActionOverWholePicture(benchmark::State& state)
{
    CCharacter image = Picture();
    CCharacter brush;
    brush.Resize(kBrush, kBrush, 8);
    brush.Fill(200);
    const CStroke s = Strokes()[1];
    const bool recorded = state.range(0) != 0;
    for (auto _ : state) {
        if (recorded) {
            CPixelRecorder recorder([&image] { return &image; });
            recorder.TouchAll();
            Stroke(image, brush, s, nullptr);
            benchmark::DoNotOptimize(recorder.Finish());
        } else {
            Stroke(image, brush, s, nullptr);
        }
        benchmark::ClobberMemory();
    }
}

// Undo then redo of a change to every pixel of the picture (a Replace All that met them all): the
// largest step a picture of this size makes, against one copy of the picture.
void UndoOfAWholePicture(benchmark::State& state)
{
    CCharacter image = Picture();
    const bool undo = state.range(0) != 0;
    CHistory history;
    CPixelRecorder recorder([&image] { return &image; });
    recorder.TouchAll();
    image.Fill(7);
    history.Push(recorder.Finish());
    CCharacter copy;
    for (auto _ : state) {
        if (undo) {
            history.Undo();
            history.Redo();
        } else {
            copy = image;
        }
        benchmark::ClobberMemory();
    }
    state.counters["step_MB"] = double(history.Bytes()) / (1 << 20);
}

}  // namespace

BENCHMARK(UndoOfAWholePicture)->Arg(1)->Arg(0)->ArgNames({"undo_and_redo"})->Unit(benchmark::kMillisecond);
BENCHMARK(ActionOverWholePicture)->Arg(1)->Arg(0)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);
