// The colour words of each machine's palette hardware, and a palette turned into them.
#include "model/colourwords.h"

#include <algorithm>

#include "model/palette.h"
#include "model/systemcolours.h"
#include "model/typeregistry.h"

namespace {

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// The index of the nearest entry of a fixed table.
uint32_t NearestIndex(std::span<const uint32_t> table, uint32_t rgb)
{
    const CColourSpace space{{8, 8, 8}, table};
    const uint32_t nearest = space.Nearest(rgb);
    // Nearest gives back a colour, not its position, so the table is searched for it again; where
    // the table repeats a colour, the lowest index wins.
    return uint32_t(std::find(table.begin(), table.end(), nearest) - table.begin());
}

}  // namespace

uint32_t ChannelBits(uint32_t value, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    // Adding 127 before the division rounds to the nearest level, and 0 and 255 land exactly on 0
    // and top. With 3 bits, 128 gives (128 * 7 + 127) / 255 = 4; with 1 bit, the channel turns on
    // from 128.
    return ((value & 0xFF) * top + 127) / 255;
}

uint32_t EncodeRgb24(uint32_t rgb) { return rgb & 0xFFFFFF; }

uint32_t EncodeVgaDac(uint32_t rgb)
{
    return ChannelBits(Red(rgb), 6) << 16 | ChannelBits(Green(rgb), 6) << 8 | ChannelBits(Blue(rgb), 6);
}

uint32_t EncodeQl(uint32_t rgb)
{
    return ChannelBits(Green(rgb), 1) << 2 | ChannelBits(Red(rgb), 1) << 1 | ChannelBits(Blue(rgb), 1);
}

uint32_t EncodeAtariSt(uint32_t rgb)
{
    return ChannelBits(Red(rgb), 3) << 8 | ChannelBits(Green(rgb), 3) << 4 | ChannelBits(Blue(rgb), 3);
}

uint32_t EncodeAmiga(uint32_t rgb)
{
    return ChannelBits(Red(rgb), 4) << 8 | ChannelBits(Green(rgb), 4) << 4 | ChannelBits(Blue(rgb), 4);
}

uint32_t EncodeCommodore64(uint32_t rgb) { return NearestIndex(Commodore64Colours(), rgb); }

uint32_t EncodeNes(uint32_t rgb)
{
    // Black is $0F: $0D, the table's first black, is darker than the signal's black level and
    // upsets some televisions.
    const uint32_t index = NearestIndex(NesColours(), rgb);
    // The test is on the colour, not the index, so whichever black entry was found ends up as $0F.
    return NesColours()[index] == 0 ? 0x0F : index;
}

uint32_t EncodeGameboy(uint32_t rgb) { return NearestIndex(GameboyGreys(), rgb); }

uint32_t EncodeMasterSystem(uint32_t rgb)
{
    return ChannelBits(Blue(rgb), 2) << 4 | ChannelBits(Green(rgb), 2) << 2 | ChannelBits(Red(rgb), 2);
}

uint32_t EncodeGameGear(uint32_t rgb)
{
    return ChannelBits(Blue(rgb), 4) << 8 | ChannelBits(Green(rgb), 4) << 4 | ChannelBits(Red(rgb), 4);
}

uint32_t EncodeMegadrive(uint32_t rgb)
{
    // The shifts leave the lowest bit of each four-bit group clear, so white becomes 0xEEE.
    return ChannelBits(Blue(rgb), 3) << 9 | ChannelBits(Green(rgb), 3) << 5 | ChannelBits(Red(rgb), 3) << 1;
}

uint32_t EncodeBgr555(uint32_t rgb)
{
    return ChannelBits(Blue(rgb), 5) << 10 | ChannelBits(Green(rgb), 5) << 5 | ChannelBits(Red(rgb), 5);
}

uint32_t EncodePcEngine(uint32_t rgb)
{
    return ChannelBits(Green(rgb), 3) << 6 | ChannelBits(Red(rgb), 3) << 3 | ChannelBits(Blue(rgb), 3);
}

uint32_t EncodeZxSpectrum(uint32_t rgb) { return NearestIndex(ZxSpectrumColours(), rgb); }

int64_t PaddedColourCount(const CPaletteData& palette, const CSystemRecord& system)
{
    const int64_t n = std::min(palette.count, palette.capacity);
    const int64_t sub = system.limits.subPaletteSize;
    // Rounds up to whole sub-palettes: 17 colours in sub-palettes of 16 count as 32. An empty
    // palette stays at 0, and a size of 0 means no such padding.
    int64_t padded = sub > 0 ? (n + sub - 1) / sub * sub : n;
    // Colours that share a unit fill it.
    const CColourWord& word = system.limits.colourWord;
    // The outer max keeps this at 1 when a colour is wider than its unit, as the next line divides
    // by it.
    const int64_t perUnit = std::max(1, word.unitBytes * 8 / std::max(1, word.bits));
    return (padded + perUnit - 1) / perUnit * perUnit;
}

std::vector<uint8_t> PaletteWords(const CPaletteData& palette, const CSystemRecord& system)
{
    const CColourWord& word = system.limits.colourWord;
    const int64_t n = std::min(palette.count, palette.capacity);
    const int64_t total = PaddedColourCount(palette, system);
    const int perUnit = std::max(1, word.unitBytes * 8 / std::max(1, word.bits));
    // Cuts each value to its own width, so that stray high bits can't spill into the next colour
    // of the unit.
    const uint64_t mask = word.bits >= 32 ? 0xFFFFFFFFu : (uint64_t(1) << word.bits) - 1;
    std::vector<uint8_t> out;
    out.reserve(size_t(total / perUnit) * size_t(word.unitBytes));
    for (int64_t i = 0; i < total; i += perUnit) {
        uint64_t unit = 0;
        for (int k = 0; k < perUnit; ++k) {
            const int64_t c = i + k;
            // Slots from n on are padding and stay zero; testing c first also keeps the read
            // inside the palette's colours.
            const uint64_t value = c < n && word.encode ? word.encode(palette.colours[c] & 0xFFFFFF) & mask : 0;
            // Four 2-bit values 0, 1, 2, 3 pack to 0xE4, the first in the lowest bits.
            unit |= value << (k * word.bits);
        }
        for (int b = 0; b < word.unitBytes; ++b) {
            // For a two-byte unit 0x0EEE, big-endian shifts by 8 and then 0, writing 0E EE;
            // little-endian writes EE 0E.
            const int shift = 8 * (word.bigEndian ? word.unitBytes - 1 - b : b);
            out.push_back(uint8_t(unit >> shift));
        }
    }
    return out;
}
