// The ways a row of a character's bytes is drawn at 100 %: the plain loops and, where the
// processor has AVX-512, sixteen pixels at a time; the same pixels either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One row of a character's bytes drawn at 100 % through a table that every byte lands in: out[i]
// takes table[bytes[i * step]] for step 1 or -1, and keeps what it held where the byte is 0 and
// zero is clear.
using RowOfBytes = void (*)(uint32_t* out, const uint8_t* bytes, int64_t step, size_t runs, const uint32_t* table,
                            bool zeroIsClear);
// The same row from the colours the bytes give, kept beside them: out[i] takes colours[i * step].
using RowOfColours = void (*)(uint32_t* out, const uint32_t* colours, const uint8_t* bytes, int64_t step, size_t runs,
                              bool zeroIsClear);

void RowOfBytesPlain(uint32_t* out, const uint8_t* bytes, int64_t step, size_t runs, const uint32_t* table,
                     bool zeroIsClear);
void RowOfColoursPlain(uint32_t* out, const uint32_t* colours, const uint8_t* bytes, int64_t step, size_t runs,
                       bool zeroIsClear);

struct CCharacterRowWay {
    const char* name;
    RowOfBytes bytes;
    RowOfColours colours;
};

// The way rows are drawn: the widest this processor runs unless told another.
const CCharacterRowWay& CurrentCharacterRowWay();
// The ways, the plainest first, by name; the tests choose each in turn.
std::vector<const char*> CharacterRowWays();
void UseCharacterRowWay(size_t way);
