// Rows of a raster for the format readers and writers, whatever storage the raster keeps.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "canvas/pixelrows.h"
#include "model/character.h"

// Sets row y from bytes, one value 0 to 255 each.
inline void StoreByteRow(CCharacter& image, int y, const uint8_t* bytes)
{
    if (!image.HasPixels())
        return;
    if (image.IsCompact())
        std::memcpy(image.Row8(y), bytes, size_t(image.sizex));
    else
        WidenBytes(bytes, image.Row32(y), image.sizex);
}

// Row y as the low bytes of its values (indexes as an 8-bit file stores them): the storage
// itself where it is compact, else narrowed into scratch.
inline const uint8_t* IndexRow(const CCharacter& image, int y, std::vector<uint8_t>& scratch)
{
    if (image.IsCompact())
        return image.Row8(y);
    scratch.resize(size_t(image.sizex));
    NarrowToBytes(image.Row32(y), scratch.data(), image.sizex);
    return scratch.data();
}

// Row y as 32-bit values: the storage itself where it is wide, else widened into scratch.
inline const int32_t* ValueRow(const CCharacter& image, int y, std::vector<int32_t>& scratch)
{
    if (!image.IsCompact())
        return image.Row32(y);
    scratch.resize(size_t(image.sizex));
    WidenBytes(image.Row8(y), scratch.data(), image.sizex);
    return scratch.data();
}

// The largest low byte of all values: the highest index an 8-bit file of them holds.
inline int HighestIndex(const CCharacter& image)
{
    const ptrdiff_t n = ptrdiff_t(image.PixelCount());
    if (n == 0)
        return 0;
    if (!image.IsCompact())
        return HighestLowByte(image.Row32(0), n);
    return HighestByte(image.Row8(0), n);
}
