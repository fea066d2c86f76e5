// CMapCell: packing a map cell into one number by a target system's masks, and back.
#include "model/mapcell.h"

#include "model/typeregistry.h"

namespace {

// Shifts come from a record; one at or beyond the word width would be undefined, so it moves nothing.
uint32_t ShiftRight(uint32_t value, int32_t shift) { return shift >= 0 && shift < 32 ? value >> shift : 0; }
uint32_t ShiftLeft(uint32_t value, int32_t shift) { return shift >= 0 && shift < 32 ? value << shift : 0; }

// The block number in the tile mask's bits, its low bits filling them from the lowest up, and back.
// Most masks are the low bits together, where this is a plain mask.
uint32_t Deposit(uint32_t block, uint32_t mask)
{
    if ((mask & (mask + 1)) == 0)
        return block & mask;
    uint32_t out = 0;
    for (uint32_t bit = 1; mask; bit <<= 1, mask &= mask - 1)
        if (block & bit)
            out |= mask & -mask;
    return out;
}

uint32_t Extract(uint32_t value, uint32_t mask)
{
    if ((mask & (mask + 1)) == 0)
        return value & mask;
    uint32_t out = 0;
    for (uint32_t bit = 1; mask; bit <<= 1, mask &= mask - 1)
        if (value & mask & -mask)
            out |= bit;
    return out;
}

}  // namespace

void CMapCell::Unpack(uint32_t value, const CSystemRecord* system)
{
    if (!system) {
        block = int32_t(value);
        return;
    }
    block = int32_t(Extract(value, uint32_t(system->tileMask)));
    paletteOffset = int32_t(ShiftRight(value & uint32_t(system->paletteMask), system->paletteShift));
    flags = (value & uint32_t(system->vflipMask) ? kVFlip : 0) | (value & uint32_t(system->hflipMask) ? kHFlip : 0) |
            (value & uint32_t(system->priorityMask) ? kPriority : 0);
}

uint32_t CMapCell::Pack(const CSystemRecord* system) const
{
    if (!system)
        return uint32_t(block);
    uint32_t value = Deposit(uint32_t(block), uint32_t(system->tileMask));
    value |= ShiftLeft(uint32_t(paletteOffset), system->paletteShift) & uint32_t(system->paletteMask);
    if (flags & kVFlip)
        value |= uint32_t(system->vflipMask);
    if (flags & kHFlip)
        value |= uint32_t(system->hflipMask);
    if (flags & kPriority)
        value |= uint32_t(system->priorityMask);
    return value;
}
