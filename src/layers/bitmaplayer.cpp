// CBitmapLayer: drawing the picture at every zoom, the Select, Draw and Rectangle tools and the brush.
#include "layers/bitmaplayer.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <cstring>
#include <string>
#include <type_traits>

#include "canvas/bytecolours.h"
#include "canvas/canvas.h"
#include "host/hostservices.h"
#include "layers/layerdocument.h"
#include "layers/layersheets.h"
#include "layers/layerview.h"
#include "model/limits.h"
#include "model/paint.h"
#include "resources/resource.h"

namespace {

// A raster whose pixel array really holds its width times its height.
bool HasRaster(const CCharacter& c)
{
    return c.sizex > 0 && c.sizey > 0 && c.HasPixels();
}

// Clips (x1, y1, x2, y2) to a w x h picture; false when nothing is left.
bool ClipToPicture(int& x1, int& y1, int& x2, int& y2, int w, int h)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, w);
    y2 = std::min(y2, h);
    return x1 < x2 && y1 < y2;
}

int Clamp8(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

// Palette index to colour; anything outside the colours in use has none and shows magenta.
struct CIndexLookup {
    const uint32_t* colours;
    uint32_t count;
    uint32_t operator()(int32_t v) const
    {
        return static_cast<uint32_t>(v) < count ? colours[v] : CBitmapLayer::kNoColour;
    }
};

// A byte of compact storage to colour, through the table of all 256 made once a repaint.
struct CByteLookup {
    const CByteColours* colours;
    uint32_t operator()(uint8_t v) const { return colours->Colours()[v]; }
};

// Values that are colours already; the top byte is carried along.
struct CColourLookup {
    uint32_t operator()(int32_t v) const { return static_cast<uint32_t>(v); }
};

// Writes canvas columns [0, n) of one row from model row src, canvas column 0 being zoomed x.
// Zooming in, each model pixel is a run of num equal pixels looked up once; zooming out, every
// den-th model pixel.
template <class Value, class Lookup>
void DrawRow(uint32_t* out, int n, const Value* src, int64_t x, int num, int den, Lookup lookup)
{
    if (num == den) {
        const Value* in = src + x;
        if constexpr (std::is_same_v<Lookup, CColourLookup> && std::is_same_v<Value, int32_t>) {
            std::memcpy(out, in, size_t(std::max(n, 0)) * sizeof(uint32_t));
        } else if constexpr (std::is_same_v<Lookup, CByteLookup>) {
            lookup.colours->DrawRow(out, in, size_t(std::max(n, 0)));
        } else {
            // Four independent lookups a turn keep the loads of the indexes and colours overlapping.
            int c = 0;
            for (; c + 4 <= n; c += 4) {
                const uint32_t a = lookup(in[c]), b = lookup(in[c + 1]);
                const uint32_t d = lookup(in[c + 2]), e = lookup(in[c + 3]);
                out[c] = a;
                out[c + 1] = b;
                out[c + 2] = d;
                out[c + 3] = e;
            }
            for (; c < n; ++c)
                out[c] = lookup(in[c]);
        }
        return;
    }
    int64_t sx = x * den / num;
    if (den == 1) {
        int c = 0;
        int run = num - static_cast<int>(x - sx * num);
        while (c < n) {
            const uint32_t colour = lookup(src[sx++]);
            const int end = std::min(c + run, n);
            FillPixels(out + c, end - c, colour);
            c = end;
            run = num;
        }
        return;
    }
    if (num == 1) {
        // Zooming out by a whole factor: every den-th pixel, no remainder to carry.
        const Value* in = src + sx;
        const size_t step = size_t(den);
        size_t i = 0;
        int c = 0;
        for (; c + 4 <= n; c += 4, i += 4 * step) {
            const uint32_t a = lookup(in[i]), b = lookup(in[i + step]);
            const uint32_t d = lookup(in[i + 2 * step]), e = lookup(in[i + 3 * step]);
            out[c] = a;
            out[c + 1] = b;
            out[c + 2] = d;
            out[c + 3] = e;
        }
        for (; c < n; ++c, i += step)
            out[c] = lookup(in[i]);
        return;
    }
    const int64_t stepWhole = den / num;
    const int64_t stepPart = den % num;
    int64_t rem = x * den - sx * num;
    for (int c = 0; c < n; ++c) {
        out[c] = lookup(src[sx]);
        sx += stepWhole;
        rem += stepPart;
        if (rem >= num) {
            rem -= num;
            ++sx;
        }
    }
}

}  // namespace

CBitmapLayer::CBitmapLayer(CLayerDocument* doc) : CBrushLayer(doc)
{
    m_strName = "Bitmap";
    m_pDataObject = &m_bitmap;
    m_pCyclePalette = &m_bitmap.palette;
    m_nDisplayOptions = DisplayOption::Grid;
    // Copy and Paste carry the brush to and from other programs through the system clipboard.
    m_nCommands = EditCommand::Copy | EditCommand::Paste | EditCommand::LayerProperties;
}

CSize CBitmapLayer::GetSize() { return {m_bitmap.image.sizex, m_bitmap.image.sizey}; }

CPaletteData* CBitmapLayer::GetPalette() { return &m_bitmap.palette; }

void CBitmapLayer::Draw(CCanvas& canvas, int left, int top, int right, int bottom)
{
    const CCharacter& image = m_bitmap.image;
    if (!HasRaster(image)) {
        CLayer::Draw(canvas, left, top, right, bottom);
        return;
    }
    uint32_t* bits = canvas.GetBits();
    if (!bits || right <= left)
        return;
    const CSize size = canvas.GetSize();
    const int width = std::min(right - left, size.cx);
    const int height = std::min(bottom - top, size.cy);
    const int num = canvas.GetZoomNum();
    const int den = canvas.GetZoomDen();
    const int64_t zoomedW = int64_t(image.sizex) * num / den;
    const int64_t zoomedH = int64_t(image.sizey) * num / den;
    // Canvas columns [from, to) show the picture; the rest of each row is the surround.
    const int from = static_cast<int>(std::clamp<int64_t>(-int64_t(left), 0, width));
    const int to = static_cast<int>(std::clamp<int64_t>(zoomedW - left, from, width));
    const CPaletteData& palette = DrawingPalette(m_bitmap.palette);
    const CIndexLookup indexes{palette.colours.get(),
                               palette.colours ? static_cast<uint32_t>(std::clamp(palette.count, 0, palette.capacity)) : 0u};
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = image.HoldsColours() ? i : indexes(int32_t(i));
    const CByteColours byteColours(table);
    const CByteLookup bytes{&byteColours};

    int64_t lastRow = -1;   // model row the previous canvas row shows
    for (int r = 0; r < height; ++r) {
        uint32_t* out = bits + size_t(r) * size_t(size.cx);
        const int64_t y = int64_t(top) + r;
        if (y < 0 || y >= zoomedH) {
            FillPixels(out, width, kSurroundColour);
            lastRow = -1;
            continue;
        }
        const int64_t sy = y * den / num;
        if (sy == lastRow) {
            // Zoomed in, the rows of one model row are alike.
            std::memcpy(out, out - size.cx, size_t(width) * sizeof(uint32_t));
            continue;
        }
        lastRow = sy;
        // A wide row copied whole at 100 % spans pages enough for the hardware to follow it.
        const bool plainCopy = num == den && !image.IsCompact();
        if (const int64_t next = (y + 1) * den / num; !plainCopy && next != sy && next < image.sizey && to > from) {
            // Rows of the picture lie a page or more apart, where the hardware's prefetch stops:
            // ask for the part of the next shown row this one reads while this one is drawn.
            const size_t bytesPerValue = image.IsCompact() ? 1 : 4;
            const char* row = image.IsCompact() ? reinterpret_cast<const char*>(image.Row8(int(next)))
                                                : reinterpret_cast<const char*>(image.Row32(int(next)));
            const size_t first = size_t((int64_t(left) + from) * den / num) * bytesPerValue;
            const size_t last = size_t((int64_t(left) + to - 1) * den / num) * bytesPerValue;
            for (size_t b = first & ~size_t(63); b <= last; b += 64)
                __builtin_prefetch(row + b);
        }
        FillPixels(out, from, kSurroundColour);
        FillPixels(out + to, width - to, kSurroundColour);
        if (image.IsCompact()) {
            DrawRow(out + from, to - from, image.Row8(static_cast<int>(sy)), int64_t(left) + from, num, den, bytes);
            continue;
        }
        const int32_t* src = image.Row32(static_cast<int>(sy));
        if (image.HoldsColours())
            DrawRow(out + from, to - from, src, int64_t(left) + from, num, den, CColourLookup{});
        else
            DrawRow(out + from, to - from, src, int64_t(left) + from, num, den, indexes);
    }

    DrawSelection(canvas);
}

bool CBitmapLayer::OnChar(CLayerView*, UINT ch, UINT repeat)
{
    const int amount = static_cast<int>(std::min<UINT>(repeat, INT_MAX));
    if (ch == '+')
        AddToBrush(amount);
    else if (ch == '-')
        AddToBrush(-amount);
    return false;
}

void CBitmapLayer::DoCommand(UINT commandBit)
{
    if (commandBit == static_cast<UINT>(EditCommand::LayerProperties) && m_pDocument) {
        if (CLayerSheets* sheets = Sheets())
            sheets->BitmapLayer(*m_pDocument, *this);
        return;
    }
    if (commandBit == static_cast<UINT>(EditCommand::Copy)) {
        // An empty brush leaves what another program put there.
        if (const CClipboardImage image = BrushImage(); image.width > 0)
            AfxGetHostServices()->SetClipboardImage(image);
        return;
    }
    if (commandBit == static_cast<UINT>(EditCommand::Paste)) {
        CClipboardImage image;
        if (!AfxGetHostServices()->GetClipboardImage(image))
            return;   // nothing to paste: the command does nothing, as editors do
        if (!SetBrushFromImage(image)) {
            AfxMessageBox("The picture on the clipboard is too large to be a brush.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The next click stamps what was pasted.
        m_nDrawMode = DrawMode::Draw;
        return;
    }
    AfxMessageBox(IDS_NOT_IMPLEMENTED, MB_OK);
}

CClipboardImage CBitmapLayer::BrushImage() const
{
    CClipboardImage out;
    if (!HasRaster(m_brush))
        return out;
    out.width = m_brush.sizex;
    out.height = m_brush.sizey;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    const CPaletteData& palette = m_bitmap.palette;
    const uint32_t count = palette.colours ? static_cast<uint32_t>(std::clamp(palette.count, 0, palette.capacity)) : 0u;
    const CIndexLookup indexes{palette.colours.get(), count};
    // The picture decides what the values are, as it does for drawing.
    const bool colours = m_bitmap.image.HoldsColours();
    const std::vector<int32_t> values = m_brush.Values();
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const int32_t v = values[i];
        out.pixels[i] = (colours ? static_cast<uint32_t>(v) : indexes(v)) & 0xFFFFFF;
    }
    return out;
}

bool CBitmapLayer::SetBrushFromImage(const CClipboardImage& image)
{
    if (image.width <= 0 || image.height <= 0 || !SizeWithinLimits(image.width, image.height) ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return false;
    const CCharacter& picture = m_bitmap.image;
    m_brushMask.clear();
    m_brush.Resize(image.width, image.height, picture.numplanes);
    std::vector<int32_t> values(m_brush.PixelCount());
    if (picture.HoldsColours()) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int32_t>(image.pixels[i] & 0xFFFFFF);
        m_brush.SetValues(values);
        return true;
    }
    // Each colour to the nearest of the picture's colours (by the sum of squared differences,
    // the first entry winning a tie); pictures have few colours, so each is sought once.
    const CPaletteData& palette = m_bitmap.palette;
    // Only indexes the picture's depth can hold: 16 colours at 4 bits, whatever the table has.
    const int depthLimit = picture.numplanes >= 1 && picture.numplanes <= 8 ? 1 << picture.numplanes : INT_MAX;
    const int count = palette.colours ? std::min(std::clamp(palette.count, 0, palette.capacity), depthLimit) : 0;
    std::unordered_map<uint32_t, int32_t> nearest;
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t c = image.pixels[i] & 0xFFFFFF;
        auto found = nearest.find(c);
        if (found == nearest.end()) {
            int32_t best = 0;
            int64_t bestDistance = INT64_MAX;
            for (int k = 0; k < count; ++k) {
                const uint32_t p = palette.colours[size_t(k)];
                const int64_t dr = int64_t((c >> 16) & 0xFF) - int64_t((p >> 16) & 0xFF);
                const int64_t dg = int64_t((c >> 8) & 0xFF) - int64_t((p >> 8) & 0xFF);
                const int64_t db = int64_t(c & 0xFF) - int64_t(p & 0xFF);
                const int64_t d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            found = nearest.emplace(c, best).first;
        }
        values[i] = found->second;
    }
    m_brush.SetValues(values);
    return true;
}

CSize CBitmapLayer::GridStep() const
{
    // A bitmap read without grid elements has 0, and the property page takes any value: a
    // grid below 1 snaps as 1.
    return {std::max(m_bitmap.gridx, 1), std::max(m_bitmap.gridy, 1)};
}

CSize CBitmapLayer::BrushSize() const { return {m_brush.sizex, m_brush.sizey}; }

CRect CBitmapLayer::Paint(const CBrushEdit& e, CEditReach* reach)
{
    CCharacter& image = m_bitmap.image;
    switch (e.kind) {
    case CBrushEdit::Stamp: return Stamp(image, m_brush, e.at.x, e.at.y, reach, BrushMask());
    case CBrushEdit::Line: return StampLine(image, m_brush, e.at, e.to, e.step, reach, BrushMask());
    case CBrushEdit::Rectangle: return FillWithPattern(image, e.area, m_brush, reach);
    case CBrushEdit::Fill: return FloodFill(image, e.at.x, e.at.y, m_brush, reach);
    case CBrushEdit::ReplaceAll:
        return HasRaster(m_brush) ? ReplaceAll(image, e.at.x, e.at.y, m_brush.Pixel(0, 0), reach) : CRect();
    case CBrushEdit::Erase: {
        CCharacter zero;
        zero.Resize(1, 1, image.numplanes);
        return StampLine(image, zero, e.at, e.to, e.step, reach);
    }
    }
    return {};
}

std::span<const uint8_t> CBitmapLayer::BrushMask() const
{
    if (m_brushMask.size() != size_t(std::max(m_brush.sizex, 0)) * size_t(std::max(m_brush.sizey, 0)))
        return {};
    return m_brushMask;
}

void CBitmapLayer::PickUp(const CRect& area)
{
    m_brushMask.clear();
    const CCharacter& image = m_bitmap.image;
    int x1 = area.left, y1 = area.top, x2 = area.right, y2 = area.bottom;
    if (!HasRaster(image) || !ClipToPicture(x1, y1, x2, y2, image.sizex, image.sizey)) {
        m_brush.Resize(0, 0, image.numplanes);
        return;
    }
    m_brush.Resize(x2 - x1, y2 - y1, image.numplanes);
    m_brush.CopyBlock(image, x1, y1, x2 - x1, y2 - y1, 0, 0);
}

void CBitmapLayer::AddToBrush(int amount)
{
    // The picture decides what the values are, as it does for drawing.
    std::vector<int32_t> values = m_brush.Values();
    if (!m_bitmap.image.HoldsColours()) {
        for (int32_t& v : values)
            v = Clamp8(int64_t(v) + amount);
        m_brush.SetValues(values);
        return;
    }
    for (int32_t& v : values) {
        const uint32_t c = static_cast<uint32_t>(v);
        const uint32_t r = Clamp8(int64_t((c >> 16) & 0xFF) + amount);
        const uint32_t g = Clamp8(int64_t((c >> 8) & 0xFF) + amount);
        const uint32_t b = Clamp8(int64_t(c & 0xFF) + amount);
        v = static_cast<int32_t>((r << 16) | (g << 8) | b);
    }
    m_brush.SetValues(values);
}
