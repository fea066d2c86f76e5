// Rows of 8-bit pixels to and from the model's 32-bit values, as the picture formats read and write them.
#pragma once

#include <cstddef>
#include <cstdint>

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
