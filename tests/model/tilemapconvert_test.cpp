// Converting a picture into a character set and a tiled map: reuse, flips, sub-palettes, edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/tilemapconvert.h"
#include "support/raster.h"

namespace {

// An 8 x 8 character that looks different mirrored either way: value = x + 2y, capped at 3.
int32_t Motif(int x, int y) { return std::min(x + 2 * y, 3); }

// The values are the cell flag bits themselves, so a form can be tested with & and, where the
// Plain character is the stored one, read straight off as the flags its cell should get. Across is
// 2, Down is 1 and Both is 3.
enum Form { Plain = 0, Across = CMapCell::kHFlip, Down = CMapCell::kVFlip, Both = Across | Down };

// One row of 8 x 8 characters, each the motif in one form, plus `base` on every value.
CBitmapData RowOfMotifs(const std::vector<int>& forms, int base = 0)
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(int(forms.size()) * 8, 8, 8);
    for (size_t i = 0; i < forms.size(); ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // A form is made by reading the motif from the opposite side. In the Across form x
                // = 0 reads column 7, so the top row 0 1 2 3 3 3 3 3 comes out as 3 3 3 3 3 2 1 0.
                int sx = forms[i] & Across ? 7 - x : x, sy = forms[i] & Down ? 7 - y : y;
                b.image.SetPixel(i * 8 + size_t(x), y, base + Motif(sx, sy));
            }
    return b;
}

// The map drawn at 1/1 through its block set, as palette indexes compared with the picture's colours.
void ExpectDrawsThePicture(const CMapAnimation& map, const CBitmapData& picture)
{
    const CMapData& frame = map.maps.at(0);
    CCanvas canvas;
    // The canvas covers whole cells, so it can be larger than the picture: 10 x 9 pixels in 8 x 8
    // cells take 2 x 2 cells and a 16 x 16 canvas.
    canvas.Create(frame.sizex * map.grid1x, frame.sizey * map.grid1y);
    // Each cell is handed over whole, with its flags and palette offset, so a wrong block, flip or
    // offset shows up as a wrong colour in the comparison below.
    for (int r = 0; r < frame.sizey; ++r)
        for (int c = 0; c < frame.sizex; ++c)
            map.blockSource->DrawBlock(canvas, 0, 0, canvas.GetSize().cx, canvas.GetSize().cy, c * map.grid1x,
                                       r * map.grid1y, frame.At(c, r), map.palette);
    // Only the picture's own pixels are compared; what fills out a cut-short edge cell is not
    // checked. The mask drops the top byte and leaves the 24 colour bits. A mismatch ends this
    // helper only, and the calling test carries on.
    for (int y = 0; y < picture.image.sizey; ++y)
        for (int x = 0; x < picture.image.sizex; ++x)
            ASSERT_EQ(canvas.GetBits()[y * canvas.GetSize().cx + x] & 0xFFFFFF,
                      picture.palette.ColourAt(picture.image.Pixel(x, y)) & 0xFFFFFF)
                << "at " << x << ", " << y;
}

// The forms make the picture, the next members set the options, and the rest is what the
// conversion must yield. hflip and vflip are what the caller permits; the system can still rule
// them out, as the NES case shows.
struct ReuseCase {
    const char* name;
    std::vector<int> forms;  // of the motif, left to right
    GUID system;
    bool hflip, vflip, dedupe;
    int characters;
    // For each cell, the index of its character in the set and the flip bits that turn that
    // character into the one in the picture.
    std::vector<int> blocks, flags;  // of the cells
};

class Reuse : public testing::TestWithParam<ReuseCase> {};

TEST_P(Reuse, KeepsEachDistinctCharacterOnceAndDrawsThePicture)
{
    const ReuseCase& c = GetParam();
    CBitmapData picture = RowOfMotifs(c.forms);
    CTileMapOptions options;
    options.systemtype = c.system;
    options.hflip = c.hflip;
    options.vflip = c.vflip;
    options.dedupe = c.dedupe;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK) << result.problem;

    // This has to be an assertion, because the next line goes through the pointer.
    ASSERT_NE(ConvertedCharSet(map), nullptr);
    EXPECT_EQ(ConvertedCharSet(map)->characters.size(), size_t(c.characters));
    EXPECT_EQ(result.characters, c.characters);
    ASSERT_EQ(map.maps.size(), 1u);
    ASSERT_EQ(map.maps[0].sizex, int(c.forms.size()));
    std::vector<int> blocks, flags;
    int mirrored = 0;
    for (const CMapCell& cell : map.maps[0].cells) {
        blocks.push_back(cell.block);
        flags.push_back(cell.flags);
        // A cell flipped both ways counts once, so flags {0, 2, 1, 3} make 3 mirrored cells.
        mirrored += cell.flags != 0;
    }
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(result.mirrored, mirrored);
    EXPECT_EQ(result.cells, int(c.forms.size()));
    ExpectDrawsThePicture(map, picture);
}

// Characters are numbered in the order they are first met. In OnlyTheAllowedFlipIsUsed, Plain is
// stored as 0 and Across is its flip; Down cannot be had from 0 by a horizontal flip, so it
// becomes 1, and Both is Down mirrored across, which gives block 1 with flag 2. With dedupe off no
// flips are looked for either, so the mirrored cells keep flag 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Reuse,
    testing::Values(
        ReuseCase{"MirroredPairReusesOneCharacter", {Plain, Plain, Across, Across}, kSystemMegadrive, true, true, true,
                  1, {0, 0, 0, 0}, {0, 0, 2, 2}},
        ReuseCase{"FlipsNotAllowedKeepTheMirroredForm", {Plain, Plain, Across, Across}, kSystemMegadrive, false, false,
                  true, 2, {0, 0, 1, 1}, {0, 0, 0, 0}},
        ReuseCase{"DuplicatesKeptGiveEveryPositionItsOwn", {Plain, Plain, Across, Across}, kSystemMegadrive, true,
                  true, false, 4, {0, 1, 2, 3}, {0, 0, 0, 0}},
        ReuseCase{"SystemWithoutFlipBitsUsesNoFlips", {Plain, Plain, Across, Across}, kSystemNES, true, true, true, 2,
                  {0, 0, 1, 1}, {0, 0, 0, 0}},
        ReuseCase{"EveryFormFindsItsFlipBits", {Plain, Across, Down, Both}, kSystemSuperNES, true, true, true, 1,
                  {0, 0, 0, 0}, {0, 2, 1, 3}},
        ReuseCase{"OnlyTheAllowedFlipIsUsed", {Plain, Across, Down, Both}, kSystemGameboy, true, false, true, 2,
                  {0, 0, 1, 1}, {0, 2, 0, 2}},
        ReuseCase{"FirstSeenFormIsKept", {Both, Plain}, kSystemMasterSystem, true, true, true, 1, {0, 0}, {0, 3}}),
    [](const testing::TestParamInfo<ReuseCase>& info) { return info.param.name; });

TEST(TileMapConvert, CharacterInOneSubPaletteGetsItsOffset)
{
    // NES sub-palettes hold 4 colours: the motif in colours 8-11, in 0-3, and one spanning 2-5.
    CBitmapData picture = RowOfMotifs({Plain, Plain, Plain});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            picture.image.SetPixel(x, y, picture.image.Pixel(x, y) + 8);
        // With 2 and 5 in its first columns and only 2s and 3s in the rest, the third character
        // crosses from colours 0-3 into 4-7, so no single sub-palette holds it.
        picture.image.SetPixel(16, y, 2);
        picture.image.SetPixel(17, y, 5);
    }
    CTileMapOptions options;
    options.systemtype = kSystemNES;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK);

    const std::vector<CMapCell>& cells = map.maps[0].cells;
    // The offset is the first colour of the sub-palette, not its number. Taking 8 from colours
    // 8-11 leaves 0-3, the same values as the second character, which is why both cells can share
    // a block.
    EXPECT_EQ(cells[0].paletteOffset, 8);
    EXPECT_EQ(cells[1].paletteOffset, 0);
    EXPECT_EQ(cells[0].block, cells[1].block) << "one character serves both sub-palettes";
    // A spanning character is stored with its values unchanged and gets offset 0.
    EXPECT_EQ(cells[2].paletteOffset, 0);
    EXPECT_EQ(result.characters, 2);
    EXPECT_EQ(result.spanning, 1);
    // The largest value is taken from the stored characters, after the offsets are removed: 5 from
    // the spanning one, not 11 from the picture.
    EXPECT_EQ(result.largest, 5);
    ExpectDrawsThePicture(map, picture);
}

TEST(TileMapConvert, PartialCharactersAtTheEdgesKeepTheirPixels)
{
    // 10 x 9 pixels: the right column and bottom row of characters are cut short, and the
    // bottom-right one lies in the third Megadrive sub-palette.
    CBitmapData picture;
    picture.palette.MakeDefault();
    picture.image.Resize(10, 9, 8);
    // The corner character holds only 33 and 34, and 33 / 16 = 2 gives the offset 2 x 16 = 32. All
    // other pixels are 0-15 and stay in the first sub-palette.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            picture.image.SetPixel(x, y, x >= 8 && y >= 8 ? 33 + x - 8 : (x * 3 + y) % 16);
    CTileMapOptions options;
    options.systemtype = kSystemMegadrive;
    options.blockWidth = options.blockHeight = 2;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK);

    EXPECT_EQ(map.maps[0].sizex, 2);
    EXPECT_EQ(map.maps[0].sizey, 2);
    EXPECT_EQ(map.maps[0].At(1, 1).paletteOffset, 32);
    // The positions outside the picture must not count as colours. Taken as colour 0, they would
    // make the corner character reach from 0 to 34 and span sub-palettes.
    EXPECT_EQ(result.spanning, 0);
    // In the map grid1 is the character size and grid2 the block size, here 2 x 8 = 16. In the
    // character set grid2x is the character's own width, 8.
    EXPECT_EQ(map.grid1x, 8);
    EXPECT_EQ(map.grid2x, 16);
    EXPECT_EQ(map.grid2y, 16);
    EXPECT_EQ(map.systemtype, kSystemMegadrive);
    EXPECT_EQ(ConvertedCharSet(map)->systemtype, kSystemMegadrive);
    EXPECT_EQ(ConvertedCharSet(map)->grid2x, 8);
    EXPECT_EQ(map.palette.count, picture.palette.count);
    ASSERT_NE(map.attributeSource, nullptr) << "attributes show as hex digits";
    ExpectDrawsThePicture(map, picture);
}

TEST(TileMapConvert, TrueColourPictureKeepsItsColours)
{
    CBitmapData picture;
    picture.image.Resize(16, 8, 24);
    // The right half mirrors the left: x = 8 gives 7 + y, as x = 7 does. The highest factor is 14,
    // and 0x102030 * 14 = 0xE1C2A0 still fits in 24 bits.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.image.SetPixel(x, y, x < 8 ? 0x102030 * (x + y) : 0x102030 * (7 - (x - 8) + y));
    CTileMapOptions options;
    options.systemtype = kSystemSuperNES;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK);
    EXPECT_EQ(result.characters, 1);
    EXPECT_EQ(map.maps[0].cells[1].flags, CMapCell::kHFlip);
    // These pixels are colours rather than palette indexes, so no sub-palette offset is taken out,
    // and the stored character keeps the picture's 24 bits.
    EXPECT_EQ(map.maps[0].cells[1].paletteOffset, 0);
    EXPECT_EQ(ConvertedCharSet(map)->characters[0].numplanes, 24);
}

TEST(TileMapConvert, RefusedConversionsSayWhy)
{
    // All three calls share these objects, so the zero width set for the second one lasts until
    // both sides are set to 1 for the third.
    CTileMapOptions options;
    CMapAnimation map;
    CTileMapResult result;
    CBitmapData empty;
    EXPECT_EQ(ConvertToTileMap(empty, options, &map, &result), E_FAIL);
    EXPECT_NE(result.problem.find("empty"), std::string::npos);

    CBitmapData picture = RowOfMotifs({Plain});
    options.charWidth = 0;
    EXPECT_EQ(ConvertToTileMap(picture, options, &map, &result), E_FAIL);
    EXPECT_FALSE(result.problem.empty());

    // 1 x 1 characters of 65537 different colours are more than a set holds.
    CBitmapData many;
    many.image.Resize(257, 256, 24);
    // Each of the 257 x 256 = 65792 pixels gets its own index as its colour, so no two characters
    // match and reuse cannot bring the number down to 65536.
    for (size_t i = 0; i < many.image.PixelCount(); ++i)
        SetAt(many.image, i, int32_t(i));
    options.charWidth = options.charHeight = 1;
    EXPECT_EQ(ConvertToTileMap(many, options, &map, &result), E_FAIL);
    EXPECT_NE(result.problem.find("65536"), std::string::npos) << result.problem;
}

TEST(TileMapConvert, SystemTraitsFollowTheMasks)
{
    struct {
        GUID system;
        bool hflip, vflip;
        // Colours in a sub-palette and the number of sub-palettes. A system whose cells choose
        // none has size 0 and count 1.
        int size, count;
        // How many characters a map cell can name: 0x800 for the Megadrive is 2048, an 11-bit
        // index.
        int64_t blocks;
    } cases[] = {
        {kSystemUnknown, false, false, 0, 1, 0x10000}, {kSystemNES, false, false, 4, 4, 256},
        {kSystemGameboy, true, true, 4, 2, 0x1000},    {kSystemMasterSystem, true, true, 16, 2, 0x200},
        {kSystemMegadrive, true, true, 16, 4, 0x800},  {kSystemSuperNES, true, true, 16, 8, 0x400},
        {kSystemSuperNESMode7, true, true, 0, 1, 0x4000},
    };
    for (const auto& c : cases) {
        const CSystemRecord* record = TypeRegistry().FindSystem(c.system);
        ASSERT_NE(record, nullptr);
        CSystemTraits t = TraitsOf(record);
        EXPECT_EQ(t.hflip, c.hflip) << record->name;
        EXPECT_EQ(t.vflip, c.vflip) << record->name;
        EXPECT_EQ(t.subPaletteSize, c.size) << record->name;
        EXPECT_EQ(t.subPalettes, c.count) << record->name;
        EXPECT_EQ(t.blocks, c.blocks) << record->name;
    }
}

struct TargetCase {
    GUID system;
    const char* set;
    const char* map;
    int charSide, characters, largest;
    const char* problem;  // part of the reason, "" when the files may be written
};

TEST(TileMapConvert, TargetFilesThatWouldLoseTheMapAreNamed)
{
    // The limits are tried on both sides: 256 characters pass and 257 fail, and 2 bits hold 0-3,
    // so a largest value of 3 passes and 4 fails. Writing the map as ".xml" lifts the limit on the
    // cells.
    const TargetCase cases[] = {
        {kSystemNES, "out.set", "out.map", 8, 256, 3, ""},
        {kSystemNES, "out.xml", "out.xml", 16, 5000, 200, ""},
        {kSystemNES, "out.set", "out.map", 8, 257, 3, "cells number only 256"},
        {kSystemNES, "out.set", "out.xml", 8, 257, 3, ""},
        {kSystemNES, "out.set", "out.map", 8, 10, 4, "do not fit the 2 bits"},
        {kSystemNES, "out.sch", "out.map", 8, 10, 3, "reopens as Megadrive; write the set as \".xml\" or as \".set\""},
        {kSystemAmiga, "out.chr", "out.map", 8, 10, 1, "write the set as \".xml\""},
        {kSystemMegadrive, "out.sch", "out.map", 16, 10, 3, "only 8 x 8"},
        {kSystemMegadrive, "out.png", "out.map", 8, 10, 3, "as \".xml\" or as a character-set file"},
    };
    for (const TargetCase& c : cases) {
        CTileMapOptions options;
        options.systemtype = c.system;
        options.charWidth = options.charHeight = c.charSide;
        CTileMapResult result;
        // The counts are filled in by hand, so no conversion runs and no picture is needed.
        result.characters = c.characters;
        result.largest = c.largest;
        CFilePath set(Widen(c.set)), map(Widen(c.map));
        // The first check needs only the options and the set's name, the second also the
        // conversion's result. The second is asked only when the first finds nothing, so a case
        // names the first reason met.
        std::string problem = CharSetTargetProblem(options, set);
        if (problem.empty())
            problem = ConvertedFilesProblem(options, result, set, map);
        // An empty expectation needs its own comparison, because find("") succeeds in every string
        // and would let any problem through.
        if (*c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.set << ": " << problem;
        else
            EXPECT_EQ(problem, "") << c.set;
    }
}

}  // namespace
