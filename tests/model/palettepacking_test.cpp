// Packing a picture's colours into sub-palettes: the fewest the methods find, whatever the order
// of the characters, and the characters that fit none named with their places and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/bitmap.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/palettepacking.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

namespace {

// A true-colour row of 8 x 8 characters, character i drawing colour sets[i] in stripes.
CBitmapData Characters(const std::vector<std::vector<uint32_t>>& sets)
{
    CBitmapData b;
    b.image.Resize(int(sets.size()) * 8, 8, 24);
    for (size_t i = 0; i < sets.size(); ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b.image.SetPixel(int(i) * 8 + x, y, int32_t(sets[i][size_t(x + y) % sets[i].size()]));
    return b;
}

// Gameboy Color colours: 5 bits a gun.
uint32_t Colour(int n) { return uint32_t(ChannelLevel(5, n * 3)) << 16 | uint32_t(ChannelLevel(5, 31 - n * 2)) << 8 | 0x08; }

TEST(PackPicture, FindsFewerSubPalettesThanFillingThemLargestFirstInAnyOrder)
{
    // Sub-palettes of 4: filled largest set first these take 4, yet {2,5,7,8}, {1,2,3,6} and
    // {1,3,4,5} hold them in 3.
    const std::vector<std::vector<int>> numbers = {{1, 2, 3}, {1, 3, 5}, {1, 4, 5}, {2, 5, 7, 8}, {2, 6}, {5, 7}};
    std::vector<std::vector<uint32_t>> sets;
    for (const auto& n : numbers) {
        std::vector<uint32_t> s;
        for (int c : n)
            s.push_back(Colour(c));
        sets.push_back(s);
    }
    CPackOptions options;
    options.systemtype = kSystemGameboyColor;
    std::sort(sets.begin(), sets.end());
    int orders = 0;
    do {
        const CBitmapData picture = Characters(sets);
        CBitmapData packed;
        CPackResult result;
        ASSERT_EQ(PackPicture(picture, options, &packed, &result), S_OK) << result.problem;
        EXPECT_EQ(result.subPalettes, 3) << result.method;
        EXPECT_EQ(result.colours, 8);
        // Every pixel shows its colour through the new palette, each character within one sub-palette.
        for (int x = 0; x < picture.image.sizex; ++x)
            for (int y = 0; y < 8; ++y) {
                const int32_t v = packed.image.Pixel(x, y);
                ASSERT_EQ(packed.palette.ColourAt(v) & 0xFFFFFFu, uint32_t(picture.image.Pixel(x, y)));
                ASSERT_EQ(v / 4, packed.image.Pixel(x / 8 * 8, 0) / 4);
            }
        ++orders;
    } while (std::next_permutation(sets.begin(), sets.end()) && orders < 40);
}

TEST(PackPicture, NamesTheCharactersThatFitNoSubPaletteWithTheirPlacesAndColours)
{
    // Five colours in character 1: a Gameboy Color sub-palette holds four.
    const CBitmapData picture = Characters({{Colour(0), Colour(1)}, {Colour(1), Colour(2), Colour(3), Colour(4), Colour(5)}});
    CPackOptions options;
    options.systemtype = kSystemGameboyColor;
    CBitmapData packed;
    CPackResult result;
    ASSERT_EQ(PackPicture(picture, options, &packed, &result), E_FAIL);
    ASSERT_EQ(result.unplaced.size(), 1u);
    const CUnplacedCharacter& u = result.unplaced[0];
    EXPECT_EQ(u.cell, CPoint(1, 0));
    EXPECT_EQ(u.pixels, CRect(8, 0, 16, 8));
    EXPECT_EQ(u.colours.size(), 5u);
    const CSystemRecord& system = *TypeRegistry().FindSystem(kSystemGameboyColor);
    EXPECT_EQ(UnplacedHeading(result, system), "1 character fits no Gameboy Color sub-palette");
    EXPECT_NE(UnplacedText(u, system, result, "").find("character (1, 0) at pixels 8,0: 5 colours ("), std::string::npos)
        << UnplacedText(u, system, result, "");
}

TEST(PackPicture, ACharacterTakesTheSubPaletteUnderWhichItIsKeptAlready)
{
    // Fixed Megadrive colours: red and dark red in sub-palette 0; blue and dark blue in 1 the
    // other way round, and in 2 in the red ones' places.
    const uint32_t red = 0xFF0000, darkRed = 0x920000, blue = 0x0000FF, darkBlue = 0x000092, black = 0;
    std::vector<uint32_t> colours(48, black);
    colours[1] = red, colours[2] = darkRed;
    colours[17] = darkBlue, colours[18] = blue;
    colours[33] = blue, colours[34] = darkBlue;
    CPaletteData fixed;
    fixed.SetColours(48, colours.data());
    // The same shape in red, in blue, and in blue mirrored.
    CBitmapData picture;
    picture.image.Resize(24, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool light = x < y;
            picture.image.SetPixel(x, y, int32_t(light ? red : darkRed));
            picture.image.SetPixel(8 + x, y, int32_t(light ? blue : darkBlue));
            picture.image.SetPixel(23 - x, y, int32_t(light ? blue : darkBlue));
        }
    CPackOptions options;
    options.systemtype = kSystemMegadrive;
    options.fixed = &fixed;
    CBitmapData packed;
    CPackResult packing;
    ASSERT_EQ(PackPicture(picture, options, &packed, &packing), S_OK);
    CTileMapOptions cut;
    cut.systemtype = kSystemMegadrive;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(packed, cut, &map, &result), S_OK) << result.problem;
    EXPECT_EQ(result.characters, 1);
    EXPECT_EQ(result.mirrored, 1);
    EXPECT_EQ(map.maps[0].At(1, 0).paletteOffset, 32);
    EXPECT_EQ(map.maps[0].At(2, 0).paletteOffset, 32);
}

}  // namespace
