// CLabelCache: labels drawn once as coverage, then blended into the canvas on every repaint.
#include "layers/labelcache.h"

#include <algorithm>

namespace {

// x a / 255 for bytes, rounded as the renderer rounds it.
uint32_t Times(uint32_t x, uint32_t a)
{
    const uint32_t t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// The renderer blends each channel of its colour s over a pixel's d at coverage a as
// s a / 255 + d (255 - a) / 255, each part rounded: opaque white over transparent black gives
// back the coverage of every channel.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) { return Times(s, a) + Times(d, 255 - a); }

}  // namespace

const CLabelCache::CLabel& CLabelCache::Rendered(CCanvasTextRenderer& renderer, int pointTenths, const WString& text)
{
    if (&renderer != m_renderer || pointTenths != m_pointTenths || m_labels.size() >= kMaxLabels) {
        m_labels.clear();
        m_renderer = &renderer;
        m_pointTenths = pointTenths;
    }
    auto [it, made] = m_labels.try_emplace(text);
    CLabel& label = it->second;
    if (!made)
        return label;
    // Room about the baseline far beyond what a glyph of this size takes; a text that still
    // reaches the edge is drawn directly every time.
    const int em = std::max(8, pointTenths / 4);   // at least the font's pixel height
    const int left = 2 * em, above = 3 * em, below = 2 * em;
    const int64_t wide = int64_t(left) * 2 + int64_t(text.size()) * 3 * em;
    if (wide > 1 << 15) {
        label.direct = true;
        return label;
    }
    const int w = int(wide), h = above + below;
    std::vector<uint32_t> scratch(size_t(w) * size_t(h), 0);
    renderer.DrawText(scratch.data(), w, h, left, above, pointTenths, 0xFFFFFF, text);
    renderer.Flush();
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (scratch[size_t(y) * size_t(w) + size_t(x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    if (x0 >= x1)
        return label;   // nothing drawn
    if (x0 == 0 || y0 == 0 || x1 == w || y1 == h) {
        label.direct = true;
        return label;
    }
    label.left = x0 - left;
    label.top = y0 - above;
    label.width = x1 - x0;
    label.height = y1 - y0;
    label.coverage.resize(size_t(label.width) * size_t(label.height));
    uint32_t* out = label.coverage.data();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t a = scratch[size_t(y) * size_t(w) + size_t(x)];
            *out++ = a;
            if (a) {
                label.places.push_back(uint32_t(y - y0) << 16 | uint32_t(x - x0));
                label.touched.push_back(a);
            }
        }
    return label;
}

void CLabelCache::Draw(CCanvas& canvas, int x, int y, int size, uint32_t colour, const WString& text)
{
    CCanvasTextRenderer* renderer = GetCanvasTextRenderer();
    uint32_t* bits = canvas.GetBits();
    if (text.empty() || !renderer || !bits) {
        canvas.DrawString(x, y, size, colour, text);   // keeps the canvas's text state as ever
        return;
    }
    // The size the canvas's font would take: the first it was given.
    const int fontSize = canvas.GetFontSize() != 0 ? canvas.GetFontSize() : size;
    const CLabel& label = Rendered(*renderer, fontSize * 12, text);
    if (label.direct) {
        canvas.DrawString(x, y, size, colour, text);
        return;
    }
    const CSize extent = canvas.GetSize();
    const CRect& window = canvas.GetWindow();
    const int64_t ox = int64_t(CanvasZoomCoord(x, canvas.GetZoom(), window.left)) + label.left;
    const int64_t oy = int64_t(CanvasZoomCoord(y, canvas.GetZoom(), window.top)) + label.top;
    const int64_t xa = std::max<int64_t>(0, ox), xb = std::min<int64_t>(extent.cx, ox + label.width);
    const int64_t ya = std::max<int64_t>(0, oy), yb = std::min<int64_t>(extent.cy, oy + label.height);
    // The renderer's colour is opaque: its alpha blends in as the other channels do.
    const uint32_t source = 0xFF000000 | (colour & 0xFFFFFF);
    auto blend = [source](uint32_t d, uint32_t a) {
        if (a == 0xFFFFFFFF)
            return source;
        return Blend(source >> 24, d >> 24, a >> 24) << 24 | Blend(source >> 16 & 0xFF, d >> 16 & 0xFF, a >> 16 & 0xFF) << 16 |
               Blend(source >> 8 & 0xFF, d >> 8 & 0xFF, a >> 8 & 0xFF) << 8 | Blend(source & 0xFF, d & 0xFF, a & 0xFF);
    };
    if (xa == ox && ya == oy && xb == ox + label.width && yb == oy + label.height) {
        // The whole box on the canvas: only the touched pixels are visited.
        uint32_t* const corner = bits + size_t(oy) * size_t(extent.cx) + size_t(ox);
        const size_t n = label.places.size();
        for (size_t k = 0; k < n; ++k) {
            const uint32_t place = label.places[k];
            uint32_t& d = corner[size_t(place >> 16) * size_t(extent.cx) + (place & 0xFFFF)];
            d = blend(d, label.touched[k]);
        }
        return;
    }
    for (int64_t py = ya; py < yb; ++py) {
        uint32_t* row = bits + size_t(py) * size_t(extent.cx);
        const uint32_t* cov = label.coverage.data() + size_t(py - oy) * size_t(label.width) + size_t(xa - ox);
        for (int64_t px = xa; px < xb; ++px, ++cov)
            if (*cov)
                row[px] = blend(row[px], *cov);
    }
}
