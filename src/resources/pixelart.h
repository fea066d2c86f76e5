// The colours of the pictures drawn as text in the resources, a character per pixel.
#pragma once

#include <cstdint>

#include "resources/resources.h"

namespace pixelart {

// The sixteen colours of the old toolbars; '.' lets what lies behind show through.
constexpr uint32_t Colour(char c) {
    switch (c) {
    case 'k': return 0x000000;  // black
    case 'R': return 0x800000;  // maroon
    case 'G': return 0x008000;  // green
    case 'Y': return 0x808000;  // olive
    case 'B': return 0x000080;  // navy
    case 'M': return 0x800080;  // purple
    case 'C': return 0x008080;  // teal
    case 'g': return 0x808080;  // grey
    case 's': return 0xC0C0C0;  // silver
    case 'r': return 0xFF0000;  // red
    case 'l': return 0x00FF00;  // lime
    case 'y': return 0xFFFF00;  // yellow
    case 'b': return 0x0000FF;  // blue
    case 'm': return 0xFF00FF;  // magenta
    case 'c': return 0x00FFFF;  // cyan
    case 'w': return 0xFFFFFF;  // white
    default: return kTransparentPixel;
    }
}

constexpr bool IsArtChar(char c) { return c == '.' || Colour(c) != kTransparentPixel; }

}  // namespace pixelart
