// CByteColours: the plain lookup, and the wide one on processors with 512-bit byte permutes.
#include "canvas/bytecolours.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GESSO_WIDE_BYTE_COLOURS 1
#include <immintrin.h>
#endif

namespace {

void DrawPlain(uint32_t* out, const uint8_t* in, size_t n, const uint32_t* colours)
{
    // Eight bytes from one load, each looked up in the table: a load less a pixel.
    size_t c = 0;
    for (; c + 8 <= n; c += 8) {
        uint64_t v;
        std::memcpy(&v, in + c, sizeof v);
        out[c] = colours[v & 0xFF];
        out[c + 1] = colours[v >> 8 & 0xFF];
        out[c + 2] = colours[v >> 16 & 0xFF];
        out[c + 3] = colours[v >> 24 & 0xFF];
        out[c + 4] = colours[v >> 32 & 0xFF];
        out[c + 5] = colours[v >> 40 & 0xFF];
        out[c + 6] = colours[v >> 48 & 0xFF];
        out[c + 7] = colours[v >> 56];
    }
    for (; c < n; ++c)
        out[c] = colours[in[c]];
}

#if GESSO_WIDE_BYTE_COLOURS

// The interleave of byte planes into pixels works within 128-bit lanes: values put in this order
// first come out in pixel order (place 16 L + 4 j + b takes pixel 16 j + 4 L + b).
constexpr std::array<uint8_t, 64> kOrder = [] {
    std::array<uint8_t, 64> order{};
    for (int q = 0; q < 64; ++q)
        order[size_t(q)] = uint8_t(16 * (q / 4 % 4) + 4 * (q / 16) + q % 4);
    return order;
}();

#define GESSO_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define GESSO_WIDE_INLINE __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline

// The colours' four byte planes in registers, and the order the values are put in first.
struct CWideTable {
    __m512i planes[4][4];
    __m512i order;
};

GESSO_WIDE_INLINE CWideTable LoadTable(const uint8_t (*planes)[256])
{
    CWideTable t;
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p)
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            t.planes[p][k] = _mm512_load_si512(planes[p] + 64 * k);
    t.order = _mm512_loadu_si512(kOrder.data());
    return t;
}

// Values in the order of kOrder (the zero-masking form: the plain one leaves GCC 12 warning of
// its undefined source).
GESSO_WIDE_INLINE __m512i InOrder(const CWideTable& t, __m512i values)
{
    return _mm512_maskz_permutexvar_epi8(~__mmask64(0), t.order, values);
}

// Each byte plane of 64 values' colours: two 128-entry permutes chosen by the value's top bit.
// Palette colours share their top byte, and then that plane needs no lookup.
template <bool kTopAlike>
GESSO_WIDE_INLINE void LookUp(const CWideTable& t, __m512i values, __m512i (&b)[4])
{
    const __mmask64 high = _mm512_movepi8_mask(values);
    if constexpr (kTopAlike)
        b[3] = t.planes[3][0];
    // Unrolled, or GCC keeps the tables and planes in memory.
#pragma GCC unroll 4
    for (int p = 0; p < (kTopAlike ? 3 : 4); ++p) {
        const __m512i low = _mm512_permutex2var_epi8(t.planes[p][0], values, t.planes[p][1]);
        const __m512i top = _mm512_permutex2var_epi8(t.planes[p][2], values, t.planes[p][3]);
        b[p] = _mm512_mask_blend_epi8(high, low, top);
    }
}

// The planes of 64 pixels interleaved into four registers of 16 pixels each, in pixel order.
GESSO_WIDE_INLINE void Interleave(const __m512i (&b)[4], __m512i (&pixels)[4])
{
    const __m512i w01lo = _mm512_unpacklo_epi8(b[0], b[1]), w01hi = _mm512_unpackhi_epi8(b[0], b[1]);
    const __m512i w23lo = _mm512_unpacklo_epi8(b[2], b[3]), w23hi = _mm512_unpackhi_epi8(b[2], b[3]);
    pixels[0] = _mm512_unpacklo_epi16(w01lo, w23lo);
    pixels[1] = _mm512_unpackhi_epi16(w01lo, w23lo);
    pixels[2] = _mm512_unpacklo_epi16(w01hi, w23hi);
    pixels[3] = _mm512_unpackhi_epi16(w01hi, w23hi);
}

// 64 pixels a turn, looked up and interleaved as above.
template <bool kTopAlike>
GESSO_WIDE void DrawWide(uint32_t* out, const uint8_t* in, size_t n, const uint8_t (*planes)[256],
                         const uint32_t* colours)
{
    const CWideTable t = LoadTable(planes);
    size_t c = 0;
    for (; c + 64 <= n; c += 64) {
        __m512i b[4], pixels[4];
        LookUp<kTopAlike>(t, InOrder(t, _mm512_loadu_si512(in + c)), b);
        Interleave(b, pixels);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            _mm512_storeu_si512(out + c + 16 * j, pixels[j]);
    }
    // GCC leaves the upper halves dirty here, which slows the plain vector code run after.
    _mm256_zeroupper();
    DrawPlain(out + c, in + c, n - c, colours);
}

// Tiles of 8 x 8 as rows are drawn above: the 64 values are one register, the overlay's 64
// colours one permute a plane, and each half of an interleaved register is a canvas row, stored
// under the mask of the values that show.
template <bool kTopAlike>
GESSO_WIDE void DrawTilesWide(const CByteColours::CTile* tiles, size_t n, size_t stride, const uint8_t (*planes)[256],
                              const uint8_t (*overPlanes)[256])
{
    const CWideTable t = LoadTable(planes);
    __m512i overTable[4] = {};
    if (overPlanes)
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p)
            overTable[p] = _mm512_load_si512(overPlanes[p]);

    for (size_t k = 0; k < n; ++k) {
        const CByteColours::CTile& tile = tiles[k];
        const __m512i v = _mm512_loadu_si512(tile.values);
        __mmask64 shown = tile.clearZero ? _mm512_test_epi8_mask(v, v) : ~__mmask64(0);
        __m512i b[4], pixels[4];
        LookUp<kTopAlike>(t, _mm512_add_epi8(InOrder(t, v), _mm512_set1_epi8(char(tile.offset))), b);
        if (tile.overValues) {
            const __m512i a = _mm512_loadu_si512(tile.overValues);
            shown |= _mm512_test_epi8_mask(a, a);
            const __m512i over = InOrder(t, a);
            const __mmask64 on = _mm512_test_epi8_mask(over, over);
#pragma GCC unroll 4
            for (int p = 0; p < 4; ++p)
                b[p] = _mm512_mask_permutexvar_epi8(b[p], on, over, overTable[p]);
        }
        Interleave(b, pixels);
        uint32_t* out = tile.out;
        if (shown == ~__mmask64(0)) {
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j, out += 2 * stride) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_maskz_extracti64x4_epi64(0xFF, pixels[j], 0));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + stride),
                                    _mm512_maskz_extracti64x4_epi64(0xFF, pixels[j], 1));
            }
            continue;
        }
        // A register's upper eight pixels go to the next row: stored from eight pixels before
        // it, under a mask that leaves the lower ones (and their memory) alone.
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j, out += 2 * stride) {
            const uint64_t rows = shown >> (16 * j);
            _mm512_mask_storeu_epi32(out, __mmask16(rows & 0xFF), pixels[j]);
            _mm512_mask_storeu_epi32(out + stride - 8, __mmask16(rows & 0xFF00), pixels[j]);
        }
    }
    _mm256_zeroupper();
}

#undef GESSO_WIDE_INLINE
#undef GESSO_WIDE

#endif

}  // namespace

CByteColours::CByteColours(const uint32_t (&colours)[256]) : m_way(WideAvailable() ? Way::Wide : Way::Plain)
{
    std::memcpy(m_colours, colours, sizeof m_colours);
    for (int p = 0; p < 4; ++p)
        for (int v = 0; v < 256; ++v)
            m_planes[p][v] = uint8_t(colours[v] >> (8 * p));
    m_topAlike = std::all_of(m_planes[3], m_planes[3] + 256, [this](uint8_t b) { return b == m_planes[3][0]; });
}

bool CByteColours::WideAvailable()
{
#if GESSO_WIDE_BYTE_COLOURS
    // The check asks the system too, so a processor whose system keeps no 512-bit state says no;
    // a static initialiser may ask before libgcc has looked at the processor.
    __builtin_cpu_init();
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available;
#else
    return false;
#endif
}

void CByteColours::DrawRow(Way way, uint32_t* out, const uint8_t* in, size_t n) const
{
#if GESSO_WIDE_BYTE_COLOURS
    // Below a turn of the wide loop the plain one is as quick.
    if (way == Way::Wide && n >= 64 && WideAvailable()) {
        if (m_topAlike)
            DrawWide<true>(out, in, n, m_planes, m_colours);
        else
            DrawWide<false>(out, in, n, m_planes, m_colours);
        return;
    }
#else
    (void)way;
#endif
    DrawPlain(out, in, n, m_colours);
}

void CByteColours::DrawTiles(Way way, const CTile* tiles, size_t n, size_t stride, const CByteColours* over) const
{
#if GESSO_WIDE_BYTE_COLOURS
    if (way == Way::Wide && WideAvailable()) {
        if (n == 0)
            return;
        const uint8_t (*overPlanes)[256] = over ? over->m_planes : nullptr;
        if (m_topAlike)
            DrawTilesWide<true>(tiles, n, stride, m_planes, overPlanes);
        else
            DrawTilesWide<false>(tiles, n, stride, m_planes, overPlanes);
        return;
    }
#else
    (void)way;
#endif
    for (size_t k = 0; k < n; ++k) {
        const CTile& tile = tiles[k];
        for (size_t i = 0; i < 64; ++i) {
            uint32_t* out = tile.out + (i / 8) * stride + i % 8;
            if (!tile.clearZero || tile.values[i] != 0)
                *out = m_colours[uint8_t(tile.values[i] + tile.offset)];
            if (tile.overValues && tile.overValues[i] != 0)
                *out = over->m_colours[tile.overValues[i]];
        }
    }
}
