// The colour words of each machine's palette hardware, and a palette turned into them.
#pragma once

#include <cstdint>
#include <vector>

class CPaletteData;
class CSystemRecord;

// How a machine's palette memory holds one colour. Colours narrower than a unit share it, the
// first colour in the lowest bits (the Gameboy's BGP byte holds four shades of two bits).
struct CColourWord {
    uint32_t (*encode)(uint32_t rgb) = nullptr;  // 0x00RRGGBB to the machine's value
    int bits = 24;                                // of one colour's value
    int unitBytes = 3;                            // bytes written as one unit
    bool bigEndian = true;                        // order of a unit's bytes
};

// A channel of 0..255 to the nearest of the machine's `bits`-bit levels.
uint32_t ChannelBits(uint32_t value, int bits);

// One encoder per machine, named for its colour format.
uint32_t EncodeRgb24(uint32_t rgb);        // 00000000RRRRRRRRGGGGGGGGBBBBBBBB
uint32_t EncodeVgaDac(uint32_t rgb);       // three bytes of six bits: R, G, B
uint32_t EncodeQl(uint32_t rgb);           // 00000GRB
uint32_t EncodeAtariSt(uint32_t rgb);      // 00000RRR0GGG0BBB
uint32_t EncodeAmiga(uint32_t rgb);        // 0000RRRRGGGGBBBB
uint32_t EncodeCommodore64(uint32_t rgb);  // the VIC-II's colour number 0..15
uint32_t EncodeNes(uint32_t rgb);          // the index into the PPU's 64 colours
uint32_t EncodeGameboy(uint32_t rgb);      // the shade 0 (lightest) .. 3 (darkest)
uint32_t EncodeMasterSystem(uint32_t rgb); // 00BBGGRR
uint32_t EncodeGameGear(uint32_t rgb);     // 0000BBBBGGGGRRRR
uint32_t EncodeMegadrive(uint32_t rgb);    // 0000BBB0GGG0RRR0
uint32_t EncodeBgr555(uint32_t rgb);       // 0BBBBBGGGGGRRRRR (Super NES, Gameboy Color and Advance)
uint32_t EncodePcEngine(uint32_t rgb);     // 0000000GGGRRRBBB
uint32_t EncodeZxSpectrum(uint32_t rgb);   // the attribute colour 0..7, plus 8 when bright

// The palette's colours in use as the system's colour words, each sub-palette padded with zero
// words to its full size (so that palettes included one after another stay aligned) and the last
// unit filled.
std::vector<uint8_t> PaletteWords(const CPaletteData& palette, const CSystemRecord& system);
// The colours PaletteWords writes for this palette: the count padded to whole sub-palettes.
int64_t PaddedColourCount(const CPaletteData& palette, const CSystemRecord& system);
