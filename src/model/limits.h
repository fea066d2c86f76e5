// The largest pictures, maps and colour tables a file may ask for, and the checks against them.
#pragma once

#include <cstdint>

inline constexpr int64_t kMaxSide = 32768;               // widest or highest picture, character or map
inline constexpr int64_t kMaxElements = int64_t(1) << 28;  // pixels of one picture, cells of one map
inline constexpr int64_t kMaxColours = 65536;            // entries of one colour table
// Characters of one set: more than any system's block numbers reach, and each costs an object.
inline constexpr int64_t kMaxCharacters = 65536;

// A w x h raster fits: both sides within kMaxSide and the product, formed in 64 bits, within
// kMaxElements. Zero sides are allowed (an empty raster); negative ones are not.
constexpr bool SizeWithinLimits(int64_t w, int64_t h)
{
    return w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxElements;
}

constexpr bool ColourCountWithinLimits(int64_t n) { return n <= kMaxColours; }
