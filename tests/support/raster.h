// Test helpers for rasters: set a pixel by its place in row order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/character.h"

inline void SetAt(CCharacter& c, size_t i, int32_t v)
{
    c.SetPixel(int(i % size_t(c.sizex)), int(i / size_t(c.sizex)), v);
}
