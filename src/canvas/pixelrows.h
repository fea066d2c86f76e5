// Rows of 8-bit pixels to and from the model's 32-bit values, as the picture formats read and write them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// out[i] = the low byte of in[i]: an index as an 8-bit file stores it. Sixteen at a time, as the
// compiler's own loop here moves one byte a turn.
inline void NarrowToBytes(const int32_t* in, uint8_t* out, ptrdiff_t n)
{
    ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; i + 16 <= n; i += 16) {
        auto at = [&](ptrdiff_t k) {
            return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k)), low);
        };
        // Values of 0 to 255 pass both saturating packs unchanged.
        const __m128i words0 = _mm_packs_epi32(at(0), at(4));
        const __m128i words1 = _mm_packs_epi32(at(8), at(12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words0, words1));
    }
#endif
    for (; i < n; ++i)
        out[i] = uint8_t(in[i]);
}

// out[i] = in[i], bytes widened to the model's values.
inline void WidenBytes(const uint8_t* in, int32_t* out, ptrdiff_t n)
{
    ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i words0 = _mm_unpacklo_epi8(bytes, zero), words1 = _mm_unpackhi_epi8(bytes, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(words0, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(words0, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpacklo_epi16(words1, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 12), _mm_unpackhi_epi16(words1, zero));
    }
#endif
    for (; i < n; ++i)
        out[i] = in[i];
}

// The largest low byte of n values: the highest index an 8-bit file of them holds.
inline int HighestLowByte(const int32_t* in, ptrdiff_t n)
{
    ptrdiff_t i = 0;
    int highest = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF);
    __m128i most = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        // Low bytes in 16-bit lanes whose upper halves are 0: a signed 16-bit maximum serves.
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)), low);
        most = _mm_max_epi16(most, _mm_max_epi16(a, b));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
    for (int32_t v : lanes)
        highest = v > highest ? v : highest;
#endif
    for (; i < n; ++i) {
        const int v = in[i] & 0xFF;
        highest = v > highest ? v : highest;
    }
    return highest;
}

// The largest of n bytes. Sixteen at a time (the compiler's loop takes one a turn), and it stops
// at the first 255, which nothing can beat.
inline int HighestByte(const uint8_t* in, ptrdiff_t n)
{
    ptrdiff_t i = 0;
    int highest = 0;
#if defined(__SSE2__)
    __m128i most = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(char(0xFF));
    auto at = [&](ptrdiff_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k)); };
    for (; i + 64 <= n; i += 64) {
        most = _mm_max_epu8(most, _mm_max_epu8(_mm_max_epu8(at(0), at(16)), _mm_max_epu8(at(32), at(48))));
        if ((i & 4095) == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(most, all)))
            return 255;
    }
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
    for (const uint8_t v : lanes)
        highest = v > highest ? v : highest;
#endif
    for (; i < n; ++i)
        highest = in[i] > highest ? in[i] : highest;
    return highest;
}

// Whether each of n values lies in 0 to 255, so that one byte holds it.
inline bool AllFitBytes(const int32_t* in, ptrdiff_t n)
{
    uint32_t high = 0;
    for (ptrdiff_t i = 0; i < n; ++i)
        high |= uint32_t(in[i]) & ~0xFFu;
    return high == 0;
}

// out[i] = the colour of three bytes, blue first, as 24-bit BMP and Targa files store it. Four
// bytes are loaded a pixel and the fourth dropped (all but the last, whose fourth may lie past
// the row): one load a pixel, not three.
inline void BgrToColours(const uint8_t* in, int32_t* out, ptrdiff_t n)
{
    ptrdiff_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 1 < n; ++i) {
            uint32_t v;
            std::memcpy(&v, in + 3 * i, sizeof v);
            out[i] = int32_t(v & 0xFFFFFF);
        }
    for (; i < n; ++i)
        out[i] = int32_t(uint32_t(in[3 * i + 2]) << 16 | uint32_t(in[3 * i + 1]) << 8 | in[3 * i]);
}

// Three bytes of each colour, blue first; the top byte is dropped. Four are stored a pixel, the
// fourth written over by the next (all but the last, whose fourth may lie past the row).
inline void ColoursToBgr(const int32_t* in, uint8_t* out, ptrdiff_t n)
{
    ptrdiff_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 1 < n; ++i)
            std::memcpy(out + 3 * i, in + i, sizeof(uint32_t));
    for (; i < n; ++i) {
        const uint32_t v = uint32_t(in[i]);
        out[3 * i] = uint8_t(v);
        out[3 * i + 1] = uint8_t(v >> 8);
        out[3 * i + 2] = uint8_t(v >> 16);
    }
}

