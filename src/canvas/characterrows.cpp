// The rows of a character's bytes at 100 %: the plain loops and the AVX-512 ones, chosen at run time.
#include "canvas/characterrows.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

void RowOfBytesPlain(uint32_t* out, const uint8_t* bytes, int64_t step, size_t runs, const uint32_t* table,
                     bool zeroIsClear)
{
    if (zeroIsClear) {
        // Clear and set pixels alternate too often for a branch: each pixel is written, with what
        // it held where the byte is 0.
        for (size_t i = 0; i < runs; ++i) {
            const uint8_t v = bytes[int64_t(i) * step];
            const uint32_t colour = table[v], held = out[i];
            out[i] = v != 0 ? colour : held;
        }
    } else {
        for (size_t i = 0; i < runs; ++i)
            out[i] = table[bytes[int64_t(i) * step]];
    }
}

void RowOfColoursPlain(uint32_t* out, const uint32_t* colours, const uint8_t* bytes, int64_t step, size_t runs,
                       bool zeroIsClear)
{
    for (size_t i = 0; i < runs; ++i) {
        const int64_t at = int64_t(i) * step;
        const uint32_t colour = colours[at], held = out[i];
        out[i] = zeroIsClear && bytes[at] == 0 ? held : colour;
    }
}

namespace {

#if defined(__x86_64__)
// Sixteen pixels a step, each step's k pixels read into the low lanes: forwards, or for a
// flipped row from the step's last pixel on and turned about so that lane j holds pixel i + j.
__attribute__((target("avx512bw,avx512vl"))) inline __m128i StepOfBytes(const uint8_t* bytes, int64_t step, size_t i,
                                                                       size_t k)
{
    const __mmask16 m = __mmask16((1u << k) - 1);
    if (step > 0)
        return _mm_maskz_loadu_epi8(m, bytes + i);
    const __m128i back =
        _mm_sub_epi8(_mm_set1_epi8(char(k - 1)), _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    return _mm_shuffle_epi8(_mm_maskz_loadu_epi8(m, bytes - int64_t(i + k - 1)), back);   // lanes past k give 0
}

__attribute__((target("avx512bw,avx512vl"))) void RowOfBytesAvx512(uint32_t* out, const uint8_t* bytes, int64_t step,
                                                                  size_t runs, const uint32_t* table, bool zeroIsClear)
{
    for (size_t i = 0; i < runs; i += 16) {
        const size_t k = std::min<size_t>(16, runs - i);
        const __mmask16 m = __mmask16((1u << k) - 1);
        const __m128i v = StepOfBytes(bytes, step, i, k);
        // The colours gathered from the table and stored only where they show.
        const __mmask16 shown = zeroIsClear ? __mmask16(_mm_test_epi8_mask(v, v) & m) : m;
        const __m512i colours =
            _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), shown, _mm512_maskz_cvtepu8_epi32(0xFFFF, v), table, 4);
        _mm512_mask_storeu_epi32(out + i, shown, colours);
    }
}

__attribute__((target("avx512bw,avx512vl"))) void RowOfColoursAvx512(uint32_t* out, const uint32_t* colours,
                                                                    const uint8_t* bytes, int64_t step, size_t runs,
                                                                    bool zeroIsClear)
{
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (size_t i = 0; i < runs; i += 16) {
        const size_t k = std::min<size_t>(16, runs - i);
        const __mmask16 m = __mmask16((1u << k) - 1);
        __mmask16 shown = m;
        if (zeroIsClear) {
            const __m128i v = StepOfBytes(bytes, step, i, k);
            shown = __mmask16(_mm_test_epi8_mask(v, v) & m);
        }
        __m512i c;
        if (step > 0) {
            c = _mm512_maskz_loadu_epi32(m, colours + i);
        } else {
            // Lanes past k are not stored.
            const __m512i back = _mm512_sub_epi32(_mm512_set1_epi32(int(k - 1)), lanes);
            c = _mm512_maskz_permutexvar_epi32(m, back, _mm512_maskz_loadu_epi32(m, colours - int64_t(i + k - 1)));
        }
        _mm512_mask_storeu_epi32(out + i, shown, c);
    }
}
#endif

std::vector<CCharacterRowWay> RowWays()
{
    std::vector<CCharacterRowWay> ways{{"plain", RowOfBytesPlain, RowOfColoursPlain}};
#if defined(__x86_64__)
    __builtin_cpu_init();   // a static initialiser may ask before libgcc has looked at the processor
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        ways.push_back({"avx512bw", RowOfBytesAvx512, RowOfColoursAvx512});
#endif
    return ways;
}

const std::vector<CCharacterRowWay>& AllRowWays()
{
    static const std::vector<CCharacterRowWay> ways = RowWays();
    return ways;
}

const CCharacterRowWay* g_rowWay = &AllRowWays().back();   // the tests choose each in turn

}  // namespace

const CCharacterRowWay& CurrentCharacterRowWay() { return *g_rowWay; }

std::vector<const char*> CharacterRowWays()
{
    std::vector<const char*> names;
    for (const CCharacterRowWay& way : AllRowWays())
        names.push_back(way.name);
    return names;
}

void UseCharacterRowWay(size_t way)
{
    const std::vector<CCharacterRowWay>& ways = AllRowWays();
    g_rowWay = &ways[std::min(way, ways.size() - 1)];
}

