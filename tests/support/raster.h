// Test helpers for rasters: set a pixel by its place in row order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/bitmap.h"
#include "model/character.h"

inline void SetAt(CCharacter& c, size_t i, int32_t v)
{
    c.SetPixel(int(i % size_t(c.sizex)), int(i / size_t(c.sizex)), v);
}

// A picture of the three kinds a PNG writer meets, one below the other: 8 x 8 tiles repeating
// (deflates best unfiltered), a gradient with a little noise (best filtered) and a flat band
// (blocks that deflate to almost nothing). True colour, or indexes of 256 colours when `indexed`.
inline CBitmapData MixedPicture(int w, int h, bool indexed)
{
    CBitmapData b;
    if (indexed) {
        b.palette.SetSize(256);
        for (int i = 0; i < 256; ++i)
            b.palette.colours[size_t(i)] = uint32_t(i * 0x050301 + 0x203040) & 0xFFFFFF;
    }
    b.image.Resize(w, h, indexed ? 8 : 24);
    const int tilesEnd = h * 2 / 5, gradientEnd = h * 4 / 5;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t noise = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 29;
            uint32_t v;
            if (y < tilesEnd) {
                // One of six tiles by a hash of the cell; each tile's pixels scattered over the colours.
                const uint32_t tile = (uint32_t(x / 8) * 73856093u ^ uint32_t(y / 8) * 19349663u) % 6;
                v = ((tile * 64 + uint32_t(y % 8 * 8 + x % 8)) * 2654435761u >> 24) & 0xFF;
                if (!indexed)
                    v = v * 0x010305u & 0xFFFFFF;
            } else if (y < gradientEnd) {
                v = indexed ? (uint32_t(x + y) / 3 + noise) & 0xFF
                            : (uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | ((x + y) / 4 & 0xFF)) + noise;
            } else {
                v = indexed ? 17 : 0x336699;
            }
            b.image.SetPixel(x, y, int32_t(v));
        }
    }
    return b;
}
