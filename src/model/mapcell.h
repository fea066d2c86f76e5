// One map cell, and how a target system packs it into one number.
#pragma once

#include <cstdint>

class CSystemRecord;

struct CMapCell {
    enum Flags : int32_t {
        kVFlip = 1,
        kHFlip = 2,
        kPriority = 4,
        kTransparent = 8,  // colour index 0 is not drawn
    };

    int32_t block = 0;          // number of the block shown
    int32_t paletteOffset = 0;  // added to every colour index of the block
    int32_t flags = 0;
    int32_t attribute = 0;      // gameplay attribute, drawn as a block of the attribute source

    // With no system record only `block` is set.
    void Unpack(uint32_t value, const CSystemRecord* system);
    uint32_t Pack(const CSystemRecord* system) const;

    friend bool operator==(const CMapCell&, const CMapCell&) = default;
};
static_assert(sizeof(CMapCell) == 16);
