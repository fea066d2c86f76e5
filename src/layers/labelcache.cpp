// CLabelCache: labels drawn once as coverage, then blended into the canvas on every repaint.
#include "layers/labelcache.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// x a / 255 for bytes, rounded as the renderer rounds it.
uint32_t Times(uint32_t x, uint32_t a)
{
    const uint32_t t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// The renderer blends each channel of its colour s over a pixel's d at coverage a as
// s a / 255 + d (255 - a) / 255, each part rounded: opaque white over transparent black gives
// back the coverage of every channel. The first part is the label's own for its colour, and the
// sum never passes 255. Where a channel's coverage is 0 the pixel keeps it, so a run may hold
// pixels the text does not touch.
uint32_t EachChannel(uint32_t s, uint32_t a)
{
    return Times(s >> 24, a >> 24) << 24 | Times(s >> 16 & 0xFF, a >> 16 & 0xFF) << 16 |
           Times(s >> 8 & 0xFF, a >> 8 & 0xFF) << 8 | Times(s & 0xFF, a & 0xFF);
}

void BlendPlain(uint32_t* pixels, const uint32_t* source, const uint32_t* inverse, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        pixels[i] = source[i] + EachChannel(pixels[i], inverse[i]);
}

#if defined(__x86_64__)
// Times for each 16-bit lane; the sum stays below 65536.
inline __m128i Times16(__m128i x, __m128i a)
{
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

inline __m128i Blend4(__m128i d, __m128i s, __m128i inv)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Times16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(inv, zero));
    const __m128i hi = Times16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(inv, zero));
    return _mm_add_epi8(_mm_packus_epi16(lo, hi), s);
}

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Four pixels a step, the rest one by one.
void BlendSse2(uint32_t* pixels, const uint32_t* source, const uint32_t* inverse, size_t n)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i),
                         Blend4(Load(pixels + i), Load(source + i), Load(inverse + i)));
    for (; i < n; ++i)
        pixels[i] = uint32_t(_mm_cvtsi128_si32(Blend4(_mm_cvtsi32_si128(int(pixels[i])),
                                                      _mm_cvtsi32_si128(int(source[i])),
                                                      _mm_cvtsi32_si128(int(inverse[i])))));
}

__attribute__((target("avx2"))) inline __m256i Times16x16(__m256i x, __m256i a)
{
    const __m256i t = _mm256_mullo_epi16(x, a);
    const __m256i rounded = _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(rounded, 8);
}

// Eight pixels a step, then the narrower way.
__attribute__((target("avx2"))) void BlendAvx2(uint32_t* pixels, const uint32_t* source, const uint32_t* inverse,
                                               size_t n)
{
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* p = reinterpret_cast<__m256i*>(pixels + i);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i inv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inverse + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i lo = Times16x16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(inv, zero));
        const __m256i hi = Times16x16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(inv, zero));
        _mm256_storeu_si256(p, _mm256_add_epi8(_mm256_packus_epi16(lo, hi), s));
    }
    // GCC leaves the upper halves dirty before the narrower way's SSE code, which that slows.
    _mm256_zeroupper();
    BlendSse2(pixels + i, source + i, inverse + i, n - i);
}

__attribute__((target("avx512bw"))) inline __m512i Times16x32(__m512i x, __m512i a)
{
    const __m512i t = _mm512_mullo_epi16(x, a);
    const __m512i rounded = _mm512_add_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), _mm512_set1_epi16(0x80));
    return _mm512_srli_epi16(rounded, 8);
}

// Sixteen pixels a step, the last step masked to the run.
__attribute__((target("avx512bw"))) void BlendAvx512(uint32_t* pixels, const uint32_t* source, const uint32_t* inverse,
                                                     size_t n)
{
    const __m512i zero = _mm512_setzero_si512();
    for (size_t i = 0; i < n; i += 16) {
        const __mmask16 m = n - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - i)) - 1);
        const __m512i d = _mm512_maskz_loadu_epi32(m, pixels + i);
        const __m512i inv = _mm512_maskz_loadu_epi32(m, inverse + i);
        const __m512i s = _mm512_maskz_loadu_epi32(m, source + i);
        const __m512i lo = Times16x32(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(inv, zero));
        const __m512i hi = Times16x32(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(inv, zero));
        _mm512_mask_storeu_epi32(pixels + i, m, _mm512_add_epi8(_mm512_packus_epi16(lo, hi), s));
    }
}
#endif

std::vector<CLabelBlend> BlendsOfThisProcessor()
{
    std::vector<CLabelBlend> ways{{"plain", BlendPlain}};
#if defined(__x86_64__)
    __builtin_cpu_init();   // a static initialiser may ask before libgcc has looked at the processor
    ways.push_back({"sse2", BlendSse2});
    if (__builtin_cpu_supports("avx2"))
        ways.push_back({"avx2", BlendAvx2});
    if (__builtin_cpu_supports("avx512bw"))
        ways.push_back({"avx512bw", BlendAvx512});
#endif
    return ways;
}

}  // namespace

std::span<const CLabelBlend> CLabelCache::Blends()
{
    static const std::vector<CLabelBlend> ways = BlendsOfThisProcessor();
    return ways;
}

CLabelCache::CLabel& CLabelCache::Rendered(CCanvasTextRenderer& renderer, int pointTenths, const WString& text)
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
    label.rows.resize(size_t(label.height));
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = scratch.data() + size_t(y) * size_t(w);
        int first = x0, last = x1;
        while (first < last && !row[first])
            ++first;
        while (last > first && !row[last - 1])
            --last;
        CRun& run = label.rows[size_t(y - y0)];
        run.x = first - x0;
        run.n = last - first;
        run.at = label.inverse.size();
        for (int x = first; x < last; ++x)
            label.inverse.push_back(~row[x]);
    }
    return label;
}

void CLabelCache::Draw(CCanvas& canvas, int x, int y, int size, uint32_t colour, const WString& text)
{
    CCanvasTextRenderer* renderer = canvas.TextRenderer();
    uint32_t* bits = canvas.GetBits();
    if (text.empty() || !renderer || !bits) {
        canvas.DrawString(x, y, size, colour, text);   // keeps the canvas's text state as ever
        return;
    }
    // The size the canvas's font would take: the first it was given.
    const int fontSize = canvas.GetFontSize() != 0 ? canvas.GetFontSize() : size;
    CLabel& label = Rendered(*renderer, fontSize * 12, text);
    if (label.direct) {
        canvas.DrawString(x, y, size, colour, text);
        return;
    }
    // The renderer's colour is opaque: its alpha blends in as the other channels do.
    const uint32_t source = 0xFF000000 | (colour & 0xFFFFFF);
    if (!label.sourced || label.sourceColour != source) {
        label.source.resize(label.inverse.size());
        for (size_t i = 0; i < label.inverse.size(); ++i)
            label.source[i] = EachChannel(source, ~label.inverse[i]);
        label.sourceColour = source;
        label.sourced = true;
    }
    const CSize extent = canvas.GetSize();
    const CRect& window = canvas.GetWindow();
    const int64_t ox = int64_t(CanvasZoomCoord(x, canvas.GetZoom(), window.left)) + label.left;
    const int64_t oy = int64_t(CanvasZoomCoord(y, canvas.GetZoom(), window.top)) + label.top;
    const int64_t ya = std::max<int64_t>(0, oy), yb = std::min<int64_t>(extent.cy, oy + label.height);
    for (int64_t py = ya; py < yb; ++py) {
        const CRun& run = label.rows[size_t(py - oy)];
        const int64_t from = ox + run.x;
        const int64_t xa = std::max<int64_t>(0, from), xb = std::min<int64_t>(extent.cx, from + run.n);
        if (xa >= xb)
            continue;
        const size_t at = run.at + size_t(xa - from);
        m_blend->blend(bits + size_t(py) * size_t(extent.cx) + size_t(xa), label.source.data() + at,
                       label.inverse.data() + at, size_t(xb - xa));
    }
}
