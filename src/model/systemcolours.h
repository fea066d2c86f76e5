// The colours a target system can show, and the nearest of them to any colour.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CPaletteData;

// A machine's colours: evenly spread levels per channel (its DAC's bits of red, green and blue),
// or a fixed table of colours where the machine makes its colours itself.
struct CColourSpace {
    int bits[3] = {8, 8, 8};          // red, green, blue; unused when `fixed` holds colours
    std::span<const uint32_t> fixed;  // 0x00RRGGBB

    bool IsFixed() const { return !fixed.empty(); }
    // The nearest colour the system shows: with levels, each channel to its nearest level; with a
    // fixed table, the entry at the smallest perceptual distance (PerceptualDistance), the first
    // such entry on a tie.
    uint32_t Nearest(uint32_t colour) const;
    bool Holds(uint32_t colour) const { return Nearest(colour) == (colour & 0xFFFFFFu); }
};

// The "redmean" weighted distance between two colours (a low-cost approximation of how far apart
// the eye sees them: red and blue weighted by the mean red, green counted four times): 0 for equal
// colours, about 765 for black against white.
int PerceptualDistance(uint32_t a, uint32_t b);

// "#1F2E3D": a colour as messages and reports write it.
std::string ColourText(uint32_t colour);

// Level `level` of a channel of `bits` bits, spread evenly over 0..255.
int ChannelLevel(int bits, int level);

// The fixed tables, for the systems that have one.
std::span<const uint32_t> NesColours();          // 64
std::span<const uint32_t> Commodore64Colours();  // 16
std::span<const uint32_t> GameboyGreys();        // 4
std::span<const uint32_t> ZxSpectrumColours();   // 16: colours 0-7, then their bright forms

// The palette edit "Reduce to System Colours": every colour in use moved to the nearest colour
// of the space; the unused entries past the count stay. Returns the number of colours changed.
int ReduceToColourSpace(CPaletteData& palette, const CColourSpace& space);
