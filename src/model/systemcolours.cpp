// The colours a target system can show: nearest colours by channel levels or from a fixed table.
#include "model/systemcolours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/palette.h"

namespace {

// The 2C02's 64 colours as most emulators and tile tools show them (the PPU makes a video signal,
// not RGB, so every table is one television's reading of it; this is the widely shared NTSC one).
constexpr uint32_t kNes[64] = {
    0x7C7C7C, 0x0000FC, 0x0000BC, 0x4428BC, 0x940084, 0xA80020, 0xA81000, 0x881400,
    0x503000, 0x007800, 0x006800, 0x005800, 0x004058, 0x000000, 0x000000, 0x000000,
    0xBCBCBC, 0x0078F8, 0x0058F8, 0x6844FC, 0xD800CC, 0xE40058, 0xF83800, 0xE45C10,
    0xAC7C00, 0x00B800, 0x00A800, 0x00A844, 0x008888, 0x000000, 0x000000, 0x000000,
    0xF8F8F8, 0x3CBCFC, 0x6888FC, 0x9878F8, 0xF878F8, 0xF85898, 0xF87858, 0xFCA044,
    0xF8B800, 0xB8F818, 0x58D854, 0x58F898, 0x00E8D8, 0x787878, 0x000000, 0x000000,
    0xFCFCFC, 0xA4E4FC, 0xB8B8F8, 0xD8B8F8, 0xF8B8F8, 0xF8A4C0, 0xF0D0B0, 0xFCE0A8,
    0xF8D878, 0xD8F878, 0xB8F8B8, 0xB8F8D8, 0x00FCFC, 0xF8D8F8, 0x000000, 0x000000,
};

// The VIC-II's 16 colours as Philip "Pepto" Timmermann measured them from the chip's luma and
// chroma levels, the table most C64 tools use.
constexpr uint32_t kCommodore64[16] = {
    0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43, 0x352879, 0xB8C76F,
    0x6F4F25, 0x433900, 0x9A6759, 0x444444, 0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595,
};

// The original Gameboy's four shades, as neutral greys from light to dark (the order of the
// BGP register's colour numbers 0 to 3).
constexpr uint32_t kGameboy[4] = {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000};

// The Spectrum's colours by attribute number (blue bit 0, red 1, green 2), the basic ones at 85%
// of the bright ones' level, as the ULA's output is usually measured; bright black is black.
constexpr uint32_t kZxSpectrum[16] = {
    0x000000, 0x0000D8, 0xD80000, 0xD800D8, 0x00D800, 0x00D8D8, 0xD8D800, 0xD8D8D8,
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
};

int Channel(uint32_t c, int i) { return int(c >> (16 - 8 * i)) & 0xFF; }

int NearestLevel(int bits, int value)
{
    const int top = (1 << bits) - 1;
    const int guess = (value * top + 127) / 255;
    int best = ChannelLevel(bits, guess);
    for (int k : {guess - 1, guess + 1})
        if (k >= 0 && k <= top && std::abs(ChannelLevel(bits, k) - value) < std::abs(best - value))
            best = ChannelLevel(bits, k);
    return best;
}

}  // namespace

std::string ColourText(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
    return text;
}

int ChannelLevel(int bits, int level)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return level & 0xFF;
    const int top = (1 << bits) - 1;
    return (level * 255 + top / 2) / top;
}

int PerceptualDistance(uint32_t a, uint32_t b)
{
    const int rmean = (Channel(a, 0) + Channel(b, 0)) / 2;
    const int dr = Channel(a, 0) - Channel(b, 0), dg = Channel(a, 1) - Channel(b, 1), db = Channel(a, 2) - Channel(b, 2);
    const double d2 = double(((512 + rmean) * dr * dr) >> 8) + 4.0 * dg * dg + double(((767 - rmean) * db * db) >> 8);
    return int(std::lround(std::sqrt(d2)));
}

uint32_t CColourSpace::Nearest(uint32_t colour) const
{
    colour &= 0xFFFFFFu;
    if (IsFixed()) {
        uint32_t best = fixed[0];
        int bestDistance = PerceptualDistance(colour, best);
        for (uint32_t c : fixed) {
            const int d = PerceptualDistance(colour, c);
            if (d < bestDistance)
                best = c, bestDistance = d;
        }
        return best;
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= uint32_t(NearestLevel(bits[i], Channel(colour, i))) << (16 - 8 * i);
    return out;
}

std::span<const uint32_t> NesColours() { return kNes; }
std::span<const uint32_t> Commodore64Colours() { return kCommodore64; }
std::span<const uint32_t> GameboyGreys() { return kGameboy; }
std::span<const uint32_t> ZxSpectrumColours() { return kZxSpectrum; }

int ReduceToColourSpace(CPaletteData& palette, const CColourSpace& space)
{
    int changed = 0;
    const int32_t n = std::min(palette.count, palette.capacity);
    for (int32_t i = 0; i < n; ++i) {
        // The byte above the colour (unused by the table's users) is kept as it was.
        const uint32_t old = palette.colours[i];
        const uint32_t nearest = (old & 0xFF000000u) | space.Nearest(old);
        if (nearest != old) {
            palette.colours[i] = nearest;
            ++changed;
        }
    }
    return changed;
}
