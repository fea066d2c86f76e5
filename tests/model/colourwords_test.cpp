// Tests of the machines' colour words: known colours of each machine as its documentation gives them.
#include "model/colourwords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

struct KnownColour {
    const char* system;
    uint32_t rgb;
    std::vector<uint8_t> bytes;  // as the machine's palette memory takes the colour
};

// From the machines' hardware manuals and the homebrew wikis (CRAM and CGRAM layouts, the Amiga's
// COLORxx registers, the ST's shifter palette, the NES and C64 colour numbers, the Gameboy's BGP).
const KnownColour kKnown[] = {
    {"Megadrive", 0xFFFFFF, {0x0E, 0xEE}},      // 0000BBB0GGG0RRR0, big-endian
    {"Megadrive", 0xFF0000, {0x00, 0x0E}},
    {"Megadrive", 0x00FF00, {0x00, 0xE0}},
    {"Megadrive", 0x0000FF, {0x0E, 0x00}},
    {"Megadrive", 0x6D6D6D, {0x06, 0x66}},      // level 3 of 7
    {"Super NES", 0xFFFFFF, {0xFF, 0x7F}},      // 0BBBBBGGGGGRRRRR, little-endian
    {"Super NES", 0xFF0000, {0x1F, 0x00}},
    {"Super NES", 0x00FF00, {0xE0, 0x03}},
    {"Super NES", 0x0000FF, {0x00, 0x7C}},
    {"Super NES Mode 7", 0x0000FF, {0x00, 0x7C}},
    {"Master System", 0xFFFFFF, {0x3F}},        // 00BBGGRR
    {"Master System", 0xFF0000, {0x03}},
    {"Master System", 0x00FF00, {0x0C}},
    {"Master System", 0x0000FF, {0x30}},
    {"Master System", 0x555555, {0x15}},
    {"GameGear", 0xFF0000, {0x0F, 0x00}},       // 0000BBBBGGGGRRRR, little-endian
    {"GameGear", 0x0000FF, {0x00, 0x0F}},
    {"GameGear", 0x112233, {0x21, 0x03}},
    {"Amiga", 0xFF0000, {0x0F, 0x00}},          // 0000RRRRGGGGBBBB, big-endian
    {"Amiga", 0x112233, {0x01, 0x23}},
    {"Amiga", 0xFFFFFF, {0x0F, 0xFF}},
    {"Atari ST", 0xFF0000, {0x07, 0x00}},       // 00000RRR0GGG0BBB, big-endian
    {"Atari ST", 0xFFFFFF, {0x07, 0x77}},
    {"NES", 0x000000, {0x0F}},                  // the black to use, not $0D
    {"NES", 0xFFFFFF, {0x30}},
    {"NES", 0x0078F8, {0x11}},
    {"NES", 0x58D854, {0x2A}},
    {"Commodore 64", 0x000000, {0x00}},
    {"Commodore 64", 0xFFFFFF, {0x01}},
    {"Commodore 64", 0x68372B, {0x02}},
    {"Commodore 64", 0x9AD284, {0x0D}},         // light green
    {"Sinclair QL", 0xFF0000, {0x02}},
    {"Sinclair QL", 0x00FF00, {0x04}},
    {"Sinclair QL", 0xFFFFFF, {0x07}},
    {"PC", 0xFF8000, {0x3F, 0x20, 0x00}},        // the VGA DAC's six bits a gun
    {"Unknown", 0x123456, {0x12, 0x34, 0x56}},
    // Pan Docs (LCD Color Palettes) and GBATEK: red bits 0-4, green 5-9, blue 10-14, little-endian.
    {"Gameboy Color", 0xFFFFFF, {0xFF, 0x7F}},
    {"Gameboy Color", 0xFF0000, {0x1F, 0x00}},
    {"Gameboy Color", 0x0000FF, {0x00, 0x7C}},
    {"Gameboy Advance", 0x00FF00, {0xE0, 0x03}},
    {"Gameboy Advance 8-bit", 0x0000FF, {0x00, 0x7C}},
    // HuC6260: blue bits 0-2, red 3-5, green 6-8, a little-endian word.
    {"PC Engine", 0xFFFFFF, {0xFF, 0x01}},
    {"PC Engine", 0xFF0000, {0x38, 0x00}},
    {"PC Engine", 0x00FF00, {0xC0, 0x01}},
    {"PC Engine", 0x0000FF, {0x07, 0x00}},
    // The Spectrum's attribute colours: blue 1, red 2, green 4, bright ones 8 on.
    {"ZX Spectrum", 0x000000, {0x00}},
    {"ZX Spectrum", 0x0000D8, {0x01}},
    {"ZX Spectrum", 0xD8D8D8, {0x07}},
    {"ZX Spectrum", 0xFF0000, {0x0A}},
    {"ZX Spectrum", 0xFFFF00, {0x0E}},
};

std::vector<uint8_t> FirstColourWord(const char* systemName, uint32_t rgb)
{
    const CSystemRecord* system = TypeRegistry().FindSystemByName(systemName);
    EXPECT_NE(system, nullptr) << systemName;
    if (!system)
        return {};
    CPaletteData palette;
    palette.SetColours(1, &rgb);
    std::vector<uint8_t> words = PaletteWords(palette, *system);
    words.resize(size_t(system->limits.colourWord.unitBytes));
    return words;
}

TEST(ColourWords, KnownColoursGiveTheMachinesOwnWords)
{
    for (const KnownColour& k : kKnown)
        EXPECT_EQ(FirstColourWord(k.system, k.rgb), k.bytes) << k.system << " " << std::hex << k.rgb;
}

TEST(ColourWords, EverySystemHasAColourWord)
{
    for (const CSystemRecord* s : TypeRegistry().Systems()) {
        EXPECT_NE(s->limits.colourWord.encode, nullptr) << s->name;
        EXPECT_GT(s->limits.colourWord.unitBytes, 0) << s->name;
    }
}

TEST(ColourWords, GameboyShadesShareTheBgpByte)
{
    // White, light, dark and black are shades 0 to 3, colour 0 lowest: the usual BGP value $E4.
    const uint32_t greys[] = {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0x000000};
    CPaletteData palette;
    palette.SetColours(5, greys);
    const CSystemRecord* gb = TypeRegistry().FindSystem(kSystemGameboy);
    EXPECT_EQ(PaletteWords(palette, *gb), (std::vector<uint8_t>{0xE4, 0x03}));
}

TEST(ColourWords, SubPalettesArePaddedToTheirFullSize)
{
    std::vector<uint32_t> colours(17, 0xFF0000);
    CPaletteData palette;
    palette.SetColours(17, colours.data());
    const struct {
        const GUID* system;
        size_t bytes;
    } cases[] = {
        {&kSystemMegadrive, 32 * 2},    // two palettes of 16 words
        {&kSystemSuperNES, 32 * 2},
        {&kSystemMasterSystem, 32},     // two of 16 bytes
        {&kSystemNES, 20},              // five of 4 bytes
        {&kSystemAmiga, 17 * 2},        // no sub-palettes: as many as there are
    };
    for (const auto& c : cases) {
        const CSystemRecord* s = TypeRegistry().FindSystem(*c.system);
        const std::vector<uint8_t> words = PaletteWords(palette, *s);
        ASSERT_EQ(words.size(), c.bytes) << s->name;
        // The padding is zero words after the last colour's.
        const size_t unit = size_t(s->limits.colourWord.unitBytes);
        for (size_t i = 17 * unit; i < words.size(); ++i)
            EXPECT_EQ(words[i], 0) << s->name << " byte " << i;
    }
}

}  // namespace
