// The undo history of strokes on a 4096 x 4096 picture: the bytes 100 strokes of a 16 x 16 brush
// keep, and the time to undo and redo one stroke against the time the stroke itself takes; and
// what the document's recording adds to a stamp, a stroke and a fill.
#include <benchmark/benchmark.h>

#include <random>

#include "benchutil.h"
#include "document/gessodoc.h"
#include "document/history.h"
#include "layers/bitmaplayer.h"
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

// ---- Actions through the document -----------------------------------------------------------------
// An edit as the editor makes it, the layer's own edit inside the document's action (what its
// undo keeps and the step it pushes), against the same edit with no action around it; the two
// in turn, so that both see the same load. over_ms is the difference of the medians.

namespace {

struct CActionDocument {
    CGessoDoc doc;
    CBitmapLayer* layer = nullptr;

    CActionDocument(int side, int brush)
    {
        layer = new CBitmapLayer(&doc);
        layer->m_bitmap.image.Resize(side, side, 8);
        for (int y = 0; y < side; ++y)
            std::fill_n(layer->m_bitmap.image.Row8(y), side, uint8_t(y & 0x3F));
        layer->m_brush.Resize(brush, brush, 8);
        doc.m_layers.push_back(layer);
        doc.SelectLayer(layer);
        doc.UpdateDocumentSize();
        doc.GetHistory().SetLimits(CHistory::kDefaultSteps, size_t(1) << 30);
    }
};

// Times edit(i) with and without an action in turn; between iterations reset() (untimed) puts
// the picture back when the edit needs it.
template <class Edit, class Reset>
void PairedActions(benchmark::State& state, CActionDocument& d, Edit edit, Reset reset)
{
    bench::CPairedTimes times;
    int i = 0;
    for (auto _ : state) {
        reset();
        const auto t0 = bench::Clock::now();
        d.doc.BeginAction(d.layer, "Draw");
        edit(i);
        d.doc.EndAction();
        benchmark::ClobberMemory();
        const auto t1 = bench::Clock::now();
        reset();
        const auto t2 = bench::Clock::now();
        edit(i + 1);
        benchmark::ClobberMemory();
        const auto t3 = bench::Clock::now();
        i += 2;
        state.SetIterationTime(bench::Seconds(t1 - t0));
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t3 - t2));
    }
    times.Report(state, "without_undo");
    state.counters["over_ms"] = (bench::Median(times.work) - bench::Median(times.baseline)) * 1e3;
}

// One 16 x 16 stamp on a 16384 x 16384 picture, the brush's value changing each time so that
// every stamp changes the picture.
void ActionOneStamp(benchmark::State& state)
{
    static CActionDocument d(16384, 16);
    PairedActions(
        state, d,
        [](int i) {
            d.layer->m_brush.Fill(100 + (i & 1) * 100);
            d.layer->StampBrush(8000 + (i % 7) * 3, 8000);
        },
        [] {});
}

// A stroke of 48 stamps, one every 2 pixels, on a 4096 x 4096 picture.
void ActionStroke(benchmark::State& state)
{
    static CActionDocument d(4096, 16);
    PairedActions(
        state, d,
        [](int i) {
            d.layer->m_brush.Fill(100 + (i & 1) * 100);
            for (int k = 0; k < kStamps; ++k)
                d.layer->StampBrush(1000 + 2 * k, 1000 + k);
        },
        [] {});
}

// The fill of the background of a 4096 x 4096 picture holding 400 squares, with a 16 x 16
// pattern: the largest reach a fill of this picture has.
void ActionFill(benchmark::State& state)
{
    static CActionDocument d(4096, 16);
    static CCharacter opened = [] {
        CCharacter c;
        c.Resize(4096, 4096, 8);
        c.Fill(0);
        for (int k = 0; k < 400; ++k)
            for (int y = 0; y < 40; ++y)
                std::fill_n(c.Row8(100 + (k / 20) * 200 + y) + 100 + (k % 20) * 200, 40, uint8_t(1));
        return c;
    }();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            d.layer->m_brush.SetPixel(x, y, 2 + ((x ^ y) & 3));
    PairedActions(
        state, d, [](int) { d.layer->FillArea(0, 0); },
        [] {
            d.layer->m_bitmap.image = opened;
            d.doc.GetHistory().Clear();
        });
}

}  // namespace

BENCHMARK(ActionOneStamp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(ActionStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(ActionFill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);
