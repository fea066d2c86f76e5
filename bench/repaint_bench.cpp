// Repaints of a 1920 x 1080 view through the view's drawing code, each beside a memset of its canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "benchutil.h"
#include "canvas/canvas.h"
#include "document/gessodoc.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "model/charset.h"
#include "view/gessoview.h"

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// Draws doc into a view-sized canvas at num/den with the view scrolled to its middle (or to the
// top-left where the zoomed document is smaller than the view), timing each repaint and, in
// turn, a memset of the same canvas.
void Repaint(benchmark::State& state, CGessoDoc& doc, int num, int den)
{
    CCanvas canvas;
    canvas.SetZoom(num, den);
    canvas.Create(kViewWidth, kViewHeight);
    // Widened before multiplying, so that a large document at a high zoom cannot overflow an int.
    // A side of 4096 becomes 32768 at 8/1 and 512 at 1/8.
    const int64_t zw = int64_t(doc.m_sizeDocument.cx) * num / den;
    const int64_t zh = int64_t(doc.m_sizeDocument.cy) * num / den;
    // A zoomed side of 32768 scrolls to (32768 - 1920) / 2 = 15424 across and 15844 down. One of
    // 512 would give a negative offset, which max turns into 0.
    const CPoint scroll(int(std::max<int64_t>(0, (zw - kViewWidth) / 2)), int(std::max<int64_t>(0, (zh - kViewHeight) / 2)));
    // The clip is in zoomed document coordinates, like the scroll, and spans the whole view, so
    // each pass asks for a full repaint.
    const CRect clip(scroll.x, scroll.y, scroll.x + kViewWidth, scroll.y + kViewHeight);
    const size_t bytes = size_t(kViewWidth) * kViewHeight * sizeof(uint32_t);

    bench::CPairedTimes times;
    int fill = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        DrawDocument(doc, canvas, scroll, clip, nullptr);
        benchmark::ClobberMemory();
        const auto t1 = bench::Clock::now();
        // The fill byte changes on each pass and wraps after 255. ClobberMemory makes the compiler
        // treat the canvas as read, so neither the drawing nor this memset can be dropped as a
        // dead store. The next repaint also starts over a canvas that no longer holds the last
        // one.
        std::memset(canvas.GetBits(), ++fill & 0xFF, bytes);
        benchmark::ClobberMemory();
        const auto t2 = bench::Clock::now();
        // Only the drawing counts as the iteration's time; the memset goes into the paired times
        // alone. This relies on each case that calls Repaint being registered with UseManualTime.
        state.SetIterationTime(bench::Seconds(t1 - t0));
        times.work.push_back(bench::Seconds(t1 - t0));
        times.baseline.push_back(bench::Seconds(t2 - t1));
    }
    times.Report(state, "memset");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Callers fill the layer with its data first and add it last. The size is updated after the layer
// is in the list, because Repaint works out its scroll from m_sizeDocument.
void AddLayer(CGessoDoc& doc, CLayer* layer)
{
    doc.m_layers.push_back(layer);
    doc.SelectLayer(layer);
    doc.UpdateDocumentSize();
}

// A document holding the 4096 x 4096 test picture.
CGessoDoc& BitmapDocument(bool trueColour)
{
    // One slot for indexed and one for true colour, each filled on first use and shared by all
    // zooms. The building happens before Repaint's loop, so it is not timed.
    static std::unique_ptr<CGessoDoc> docs[2];
    std::unique_ptr<CGessoDoc>& doc = docs[trueColour ? 1 : 0];
    if (!doc) {
        doc = std::make_unique<CGessoDoc>();
        auto* layer = new CBitmapLayer(doc.get());
        const CBitmapData& picture = bench::TestPicture(trueColour);
        layer->m_bitmap.palette = picture.palette;
        layer->m_bitmap.image = picture.image;
        AddLayer(*doc, layer);
    }
    return *doc;
}

void BM_RepaintBitmap(benchmark::State& state)
{
    // The range indexes follow the order of the ArgNames below: num, den, truecolour. A new
    // argument put in front would shift all three.
    const bool trueColour = state.range(2) != 0;
    Repaint(state, BitmapDocument(trueColour), int(state.range(0)), int(state.range(1)));
}
BENCHMARK(BM_RepaintBitmap)
    ->ArgNames({"num", "den", "truecolour"})
    ->Args({8, 1, 0})->Args({1, 1, 0})->Args({1, 8, 0})
    ->Args({8, 1, 1})->Args({1, 1, 1})->Args({1, 8, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// 512 x 512 cells of 8 x 8 blocks from a ".chr" set of 256 characters, attributes shown.
CGessoDoc& MapDocument()
{
    static std::unique_ptr<CGessoDoc> doc;
    if (doc)
        return *doc;
    CCharSet set;
    set.characters.resize(256);
    for (size_t k = 0; k < set.characters.size(); ++k) {
        CCharacter& c = set.characters[k];
        c.Resize(8, 8, 1);
        // Column x shows bit x of the character's number, inverted on odd rows. Character 5 has
        // pixels 0 and 2 set on even rows and the other six set on odd rows, so all 256 characters
        // differ.
        for (int i = 0; i < 64; ++i)
            c.SetPixel(i % 8, i / 8, ((k >> (i & 7)) ^ (i >> 3)) & 1);
    }
    const CFilePath chr = bench::ScratchPath("blocks.chr");
    // BuildFromFiles takes the block set by path, so the file must be written first. The function
    // returns a reference and has no benchmark state to report to, so a failure ends the program.
    if (FAILED(set.SaveFile(chr)))
        std::abort();

    doc = std::make_unique<CGessoDoc>();
    auto* layer = new CMapLayer(doc.get());
    CMapAnimation& map = layer->m_map;
    map.palette.MakeDefault();
    map.BuildFromFiles(chr, CFilePath(), 1, 1);
    map.maps.resize(1);
    map.maps[0].SetSize(512, 512);
    uint32_t noise = 99;
    for (CMapCell& c : map.maps[0].cells) {
        noise = noise * 1103515245u + 12345u;
        // Each field is cut from its own bits of the number, so that no field simply repeats
        // another: block from bits 16 to 23, palette offset from 8 to 11, flags from 24 and 25,
        // attribute from 4 to 7.
        c.block = int32_t((noise >> 16) & 0xFF);
        c.paletteOffset = int32_t((noise >> 8) & 0x0F);
        c.flags = int32_t((noise >> 24) & 3);
        c.attribute = int32_t((noise >> 4) & 0x0F);
    }
    layer->m_nDisplayFlags |= DisplayOption::Attributes;
    AddLayer(*doc, layer);
    return *doc;
}

void BM_RepaintMap(benchmark::State& state)
{
    // 512 cells of 8 pixels make 4096 a side, so at 1/1 the scroll is (1088, 1508). The view is
    // then 240 cells wide, and its top edge cuts through the middle of a row of cells.
    Repaint(state, MapDocument(), 1, 1);
}
BENCHMARK(BM_RepaintMap)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of 2000 sprites of 16 x 16 and 500 labelled boxes over a 1920 x 1080 area.
CGessoDoc& ObjectMapDocument()
{
    static std::unique_ptr<CGessoDoc> doc;
    if (doc)
        return *doc;
    doc = std::make_unique<CGessoDoc>();
    auto* layer = new CAnimationLayer(doc.get());
    CAnimation& a = layer->m_animation;
    a.palette.MakeDefault();
    a.definitions.characters.resize(16);
    for (size_t k = 0; k < a.definitions.characters.size(); ++k) {
        CCharacter& c = a.definitions.characters[k];
        c.Resize(16, 16, 8);
        // In a 16-wide character the multiples of 17 are the diagonal, which gets value 0. Other
        // pixels count up from 16 times the character's number and wrap at 256: character 15,
        // pixel 20 gives 260, stored as 4.
        for (int i = 0; i < 256; ++i)
            c.SetPixel(i % 16, i / 16, (i % 17 == 0) ? 0 : int32_t((k * 16 + size_t(i)) & 0xFF));
    }
    a.frames.resize(1);
    CFrame& frame = a.frames[0];
    uint32_t noise = 7;
    // Gives 0 to range - 1. The low eight bits are dropped because they repeat in short cycles in
    // this kind of generator; without the shift, next(4) would cycle every four draws.
    auto next = [&noise](uint32_t range) {
        noise = noise * 1103515245u + 12345u;
        return int32_t((noise >> 8) % range);
    };
    frame.sprites.resize(2000);
    for (CSprite& s : frame.sprites) {
        // The range leaves room for the sprite's 16 pixels: x is at most 1903, so the sprite ends
        // inside the 1920-wide area.
        s.x = next(kViewWidth - 16);
        s.y = next(kViewHeight - 16);
        s.objdefn = next(16);
        s.special = next(4);
    }
    frame.boxes.resize(500);
    int n = 0;
    for (CBox& b : frame.boxes) {
        b.x = next(kViewWidth - 64);
        b.y = next(kViewHeight - 64);
        // Sizes run from 8 to 63. With x at most 1855, the widest box ends at 1918, still inside
        // the area.
        b.sizex = 8 + next(56);
        b.sizey = 8 + next(56);
        b.offsetx = b.sizex / 2;
        b.offsety = b.sizey / 2;
        b.type = next(8);
        // The number makes each of the 500 labels a different text, so no label's drawing can be
        // reused for another box.
        b.script = Widen("box " + std::to_string(++n));
    }
    // Added with OR, so that flags the layer already has stay set.
    layer->m_nDisplayFlags |= DisplayOption::ShowText;
    AddLayer(*doc, layer);
    return *doc;
}

void BM_RepaintObjectMap(benchmark::State& state)
{
    Repaint(state, ObjectMapDocument(), 1, 1);
}
BENCHMARK(BM_RepaintObjectMap)->UseManualTime()->Unit(benchmark::kMillisecond);

CGessoDoc& PaletteDocument()
{
    static std::unique_ptr<CGessoDoc> doc;
    if (doc)
        return *doc;
    doc = std::make_unique<CGessoDoc>();
    auto* layer = new CPaletteBarLayer(doc.get());
    layer->m_palette.MakeDefault();
    AddLayer(*doc, layer);
    return *doc;
}

void BM_RepaintPaletteBars(benchmark::State& state)
{
    Repaint(state, PaletteDocument(), 8, 1);
}
BENCHMARK(BM_RepaintPaletteBars)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
