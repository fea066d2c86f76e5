// The check against a target system: the systems' limits and colours, and pictures, sets and
// maps that fit exactly, that hold one character too many, one character over two sub-palettes,
// one colour the machine cannot show, one flip it lacks; and the check of one changed rectangle.
#include "model/systemcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"
#include "support/raster.h"

namespace {

// Looks a system up by its GUID in the shared type registry. The reference is to the record
// FindSystem points at, not to a copy.
const CSystemRecord& System(const GUID& guid)
{
    const CSystemRecord* s = TypeRegistry().FindSystem(guid);
    EXPECT_NE(s, nullptr);
    return *s;
}

TEST(SystemColours, NearestColourTable)
{
    // Each gun goes to its nearest level by itself, and of two levels equally near the lower wins.
    // With 3 bits, 0x12 = 18 lies midway between 0 and 36 and gives 0; with 5 bits, 0x56 = 86 lies
    // midway between 82 and 90 and gives 82 = 0x52. The Game Gear row straddles a boundary: 127 is
    // nearer to 119 (0x77), 128 nearer to 136 (0x88). Systems with a fixed list of colours answer
    // with one from that list.
    const struct {
        GUID system;
        uint32_t colour, nearest;
    } cases[] = {
        {kSystemAmiga, 0x123456, 0x113355},        // 4 bits a gun: levels 17 apart
        {kSystemMasterSystem, 0x123456, 0x005555},  // 2 bits: 0, 85, 170, 255
        {kSystemAtariST, 0x123456, 0x002449},       // 3 bits: 0, 36, 73, ...
        {kSystemMegadrive, 0xFFFFFF, 0xFFFFFF},
        {kSystemSuperNES, 0x123456, 0x103152},      // 5 bits
        {kSystemGameGear, 0x7F8081, 0x778888},
        {kSystemSinclairQL, 0x70FF90, 0x00FFFF},
        {kSystemPC, 0x123456, 0x123456},
        {kSystemUnknown, 0xABCDEF, 0xABCDEF},
        {kSystemNES, 0xF83800, 0xF83800},           // one of its own
        {kSystemNES, 0xFA3A04, 0xF83800},
        {kSystemNES, 0x000010, 0x000000},
        {kSystemCommodore64, 0x6A382C, 0x68372B},  // brown-red is colour 2
        {kSystemCommodore64, 0xFEFEFE, 0xFFFFFF},
        {kSystemGameboy, 0x808080, 0xAAAAAA},       // 42 from light grey, 43 from dark
        {kSystemGameboy, 0x102000, 0x000000},
        {kSystemGameboyColor, 0x123456, 0x103152},    // 5 bits a gun
        {kSystemGameboyAdvance, 0x123456, 0x103152},
        {kSystemPCEngine, 0x123456, 0x002449},        // 3 bits a gun
        {kSystemZXSpectrum, 0xD0D0D0, 0xD8D8D8},      // white
        {kSystemZXSpectrum, 0xFE0101, 0xFF0000},      // bright red
        {kSystemZXSpectrum, 0x101010, 0x000000},
    };
    for (const auto& c : cases) {
        const CColourSpace& space = System(c.system).limits.colours;
        EXPECT_EQ(space.Nearest(c.colour), c.nearest) << System(c.system).name << " " << std::hex << c.colour;
        // A space holds a colour exactly when the colour is its own nearest, and what Nearest
        // returns must itself be held. A rounding that differs between the two methods fails here.
        EXPECT_EQ(space.Holds(c.colour), c.colour == c.nearest) << System(c.system).name;
        EXPECT_TRUE(space.Holds(c.nearest)) << System(c.system).name;
    }
    EXPECT_EQ(PerceptualDistance(0x123456, 0x123456), 0);
    EXPECT_GT(PerceptualDistance(0x000000, 0xFFFFFF), 700);
    // Green weighs more than blue, as the eye sees it.
    EXPECT_GT(PerceptualDistance(0x000000, 0x004000), PerceptualDistance(0x000000, 0x000040));
}

// The palette edit: every colour in use to its system's nearest, the unused entries untouched.
TEST(SystemColours, ReduceAPaletteToEachSystem)
{
    // The same five colours go to each system. White is among them because most systems keep it,
    // while the NES list has 0xFCFCFC as its closest.
    const uint32_t in[] = {0x123456, 0xFA3A04, 0x6A382C, 0x808080, 0xFFFFFF};
    const struct {
        GUID system;
        uint32_t out[5];
    } cases[] = {
        {kSystemAmiga, {0x113355, 0xFF3300, 0x663333, 0x888888, 0xFFFFFF}},
        {kSystemMasterSystem, {0x005555, 0xFF5500, 0x555555, 0xAAAAAA, 0xFFFFFF}},
        {kSystemAtariST, {0x002449, 0xFF4900, 0x6D4924, 0x929292, 0xFFFFFF}},
        {kSystemSuperNES, {0x103152, 0xF73A00, 0x6B3A29, 0x848484, 0xFFFFFF}},
        {kSystemNES, {0x004058, 0xF83800, 0x503000, 0x7C7C7C, 0xFCFCFC}},
        {kSystemCommodore64, {0x352879, 0x9A6759, 0x68372B, 0x6C6C6C, 0xFFFFFF}},
        {kSystemGameboy, {0x555555, 0x555555, 0x555555, 0xAAAAAA, 0xFFFFFF}},
        {kSystemPC, {0x123456, 0xFA3A04, 0x6A382C, 0x808080, 0xFFFFFF}},
        {kSystemGameboyColor, {0x103152, 0xF73A00, 0x6B3A29, 0x848484, 0xFFFFFF}},
        {kSystemPCEngine, {0x002449, 0xFF4900, 0x6D4924, 0x929292, 0xFFFFFF}},
        {kSystemZXSpectrum, {0x000000, 0xFF0000, 0x000000, 0xD8D8D8, 0xFFFFFF}},
    };
    for (const auto& c : cases) {
        const CSystemRecord& system = System(c.system);
        // The reduction works in place, so each system needs a fresh palette.
        CPaletteData palette;
        palette.SetColours(5, in);
        int changed = 0;
        for (int i = 0; i < 5; ++i)
            changed += c.out[i] != in[i];
        // The return value counts the entries that changed, not those visited: 0 for the PC, 4 for
        // the Spectrum, which keeps white, and 5 for the NES.
        EXPECT_EQ(ReduceToColourSpace(palette, system.limits.colours), changed) << system.name;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(palette.colours[i], c.out[i]) << system.name << " colour " << i;
        // Entry 5 is the first one past the count. Its unset colour would be moved to a neighbour
        // on many systems if the reduction ran over the whole table.
        EXPECT_EQ(palette.colours[5], CPaletteData::kUnsetColour) << system.name;
        EXPECT_EQ(palette.count, 5);
        // A reduced palette is the system's own: a second pass changes nothing.
        EXPECT_EQ(ReduceToColourSpace(palette, system.limits.colours), 0) << system.name;
    }
}

TEST(SystemLimits, EveryRowAgreesWithItsMasks)
{
    for (const CSystemRecord* s : TypeRegistry().Systems()) {
        // The traits are compared with the limits held in the same record, so that the two
        // descriptions of a system cannot drift apart when one of them is edited.
        const CSystemTraits t = TraitsOf(s);
        EXPECT_EQ(s->limits.subPaletteSize, t.subPaletteSize) << s->name;
        // A system without sub-palettes has a size of 0 in its limits, while its traits count its
        // whole palette as one sub-palette.
        EXPECT_EQ(s->limits.subPaletteSize ? s->limits.subPalettes : 1, t.subPalettes) << s->name;
        EXPECT_EQ(s->Characters(), t.blocks) << s->name;
        // All sub-palettes together must fit the palette; a palette may be larger than that. The
        // product is formed in 64 bits so that it cannot overflow.
        EXPECT_GE(s->limits.paletteSize, int64_t(s->limits.subPaletteSize) * s->limits.subPalettes) << s->name;
        // A character width of 0 marks a system without characters. It must go together with cells
        // that have no palette bits, no horizontal flip bit and all 16 bits for the tile number,
        // and the comparison demands this in both directions.
        EXPECT_EQ(s->limits.charWidth == 0, s->paletteMask == 0 && s->hflipMask == 0 && s->tileMask == 0xFFFF)
            << s->name;
        const CColourSpace& space = s->limits.colours;
        for (uint32_t c : space.fixed)
            EXPECT_TRUE(space.Holds(c)) << s->name;
    }
    const CSystemLimits& nes = System(kSystemNES).limits;
    // The loop over fixed colours passes on an empty list too, so the sizes of the lists are
    // checked by themselves.
    EXPECT_EQ(nes.colours.fixed.size(), 64u);
    EXPECT_EQ(System(kSystemCommodore64).limits.colours.fixed.size(), 16u);
    EXPECT_EQ(System(kSystemGameboy).limits.colours.fixed.size(), 4u);
    EXPECT_EQ(System(kSystemZXSpectrum).limits.colours.fixed.size(), 16u);
    EXPECT_EQ(System(kSystemAmiga).limits.colours.bits[1], 4);
}

// A palette of `count` colours the system shows.
CPaletteData SystemPalette(const CSystemRecord& system, int count)
{
    std::vector<uint32_t> colours(static_cast<size_t>(count));
    // Multiples of one constant spread over the colour cube and are then moved to colours the
    // system can show, so a picture with this palette breaks no colour rule until a test breaks
    // it. Colours can repeat: more than four entries on a Gameboy must.
    for (int i = 0; i < count; ++i)
        colours[size_t(i)] = system.limits.colours.Nearest(uint32_t(i) * 0x2F7B45u);
    CPaletteData p;
    p.SetColours(count, colours.data());
    return p;
}

// Character n: a 2 in its top-left corner (so that no mirror image of it is another character's
// plain form) and n in binary, 1 bit a pixel, from the second row on. Values 0 to 2.
void DrawNumbered(CCharacter& image, int left, int top, int n)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bits 0 to 30 of n fill the rows from the second on: n = 5 sets the pixels at x = 0
            // and x = 2 of row 1. In row 0 this index is negative, but the test for y == 0 comes
            // first, so it is never used as a shift; the limit of 31 keeps the shift within an
            // int.
            const int bit = (y - 1) * 8 + x;
            image.SetPixel(left + x, top + y, y == 0 ? (x == 0 ? 2 : 0) : bit < 31 ? (n >> bit) & 1 : 0);
        }
}

// A picture of `count` different characters, 32 to a row.
CBitmapData NumberedPicture(const CSystemRecord& system, int count)
{
    CBitmapData b;
    // The image has 8 bits a pixel, so entries past 256 could not be drawn even where a system's
    // palette is larger.
    b.palette = SystemPalette(system, std::min(system.limits.paletteSize, 256));
    // The number of rows is rounded up, and the places left over in the last row repeat the last
    // character. A count of 40 gives 64 places, of which 39 to 63 all show character 39, so the
    // number of different characters is still the count asked for.
    const int columns = 32, rows = (count + columns - 1) / columns;
    b.image.Resize(columns * 8, rows * 8, 8);
    for (int i = 0; i < columns * rows; ++i)
        DrawNumbered(b.image, i % columns * 8, i / columns * 8, std::min(i, count - 1));
    return b;
}

// Reduces a list of problems to its kinds in their order. Comparing the result with an expected
// list checks the number and the order of the problems at once.
std::vector<CheckProblemKind> Kinds(const std::vector<CCheckProblem>& problems)
{
    std::vector<CheckProblemKind> kinds;
    for (const CCheckProblem& p : problems)
        kinds.push_back(p.kind);
    return kinds;
}

// What the tests expect of one system, written out in the list at the end rather than read from
// the system's record, so that a wrong record shows as a failure.
struct SystemCase {
    GUID system;
    // Whether a mirrored character counts as the same one, and whether a map cell may be flipped
    // horizontally.
    bool flips;
    // Colours in one sub-palette, and how many sub-palettes there are.
    int subSize, subPalettes;
};

class CheckPerSystem : public testing::TestWithParam<SystemCase> {};

TEST_P(CheckPerSystem, PictureThatFitsExactly)
{
    const CSystemRecord& system = System(GetParam().system);
    const int n = int(system.Characters());
    // As many different characters as a cell can address: the largest picture that must still
    // pass.
    CBitmapData picture = NumberedPicture(system, n);
    CSystemCheck check(system);
    check.Check(picture);
    const CCheckBudget b = check.Budget();
    EXPECT_EQ(b.characters, n);
    EXPECT_EQ(b.addressable, n);
    // Problems is asked for one entry at most, and its text goes into the failure message; the
    // test for empty avoids indexing a list without entries.
    EXPECT_EQ(b.problems, 0) << (check.Problems(1).empty() ? "" : check.Problems(1)[0].text);
    // The characters are drawn with values 0 to 2, which lie in the first sub-palette even where
    // it holds just four colours.
    EXPECT_EQ(b.palettes, 1);
    EXPECT_EQ(b.subPalettes, GetParam().subPalettes);
}

TEST_P(CheckPerSystem, OneCharacterTooManyIsPlacedWhereItFirstAppears)
{
    const CSystemRecord& system = System(GetParam().system);
    const int n = int(system.Characters());
    // Character n opens a new row, whose other 31 places repeat it. The limit is passed by one
    // character and must be reported once, not once for each place.
    CBitmapData picture = NumberedPicture(system, n + 1);
    CSystemCheck check(system);
    check.Check(picture);
    const auto problems = check.Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, CheckProblemKind::TooManyCharacters);
    EXPECT_EQ(problems[0].value, n + 1);
    EXPECT_EQ(problems[0].limit, n);
    // The problem lies at the first place that shows the character too many. On the NES n is 256,
    // which gives cell (0, 8) and pixels (0, 64) to (8, 72).
    EXPECT_EQ(problems[0].cell, CPoint(n % 32, n / 32));
    EXPECT_EQ(problems[0].pixels, CRect(n % 32 * 8, n / 32 * 8, n % 32 * 8 + 8, n / 32 * 8 + 8));
    EXPECT_NE(problems[0].text.find(system.name + " cells address " + std::to_string(n)), std::string::npos);
}

TEST_P(CheckPerSystem, CharacterOverTwoSubPalettes)
{
    const CSystemRecord& system = System(GetParam().system);
    const int size = GetParam().subSize;
    // Forty characters fill the first row and eight places of the second, so cell (4, 1) shows
    // number 32 + 4 = 36, which is also the index expected below.
    CBitmapData picture = NumberedPicture(system, 40);
    picture.image.SetPixel(37, 11, size);  // character (4, 1) now takes colour 0 and colour `size`
    CSystemCheck check(system);
    check.Check(picture);
    const auto problems = check.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::SpansSubPalettes});
    EXPECT_EQ(problems[0].cell, CPoint(4, 1));
    EXPECT_EQ(problems[0].pixels, CRect(32, 8, 40, 16));
    EXPECT_EQ(problems[0].index, 36);
    // The same character wholly in the second sub-palette fits, and counts as the same character.
    for (int y = 8; y < 16; ++y)
        for (int x = 32; x < 40; ++x)
            picture.image.SetPixel(x, y, picture.image.Pixel(x - 8, y) + size);
    // The cell now holds its left neighbour, character 35, with each value raised by one
    // sub-palette. Values from size to size + 2 lie in the second sub-palette alone, so the
    // earlier problem must disappear when just this cell is checked again.
    check.Update(picture, CRect(32, 8, 40, 16));
    // On a machine of attribute areas the character's area now takes two sub-palettes.
    const int areas = system.limits.attributeArea > 0 ? 1 : 0;
    EXPECT_EQ(check.Budget().problems, areas);
    if (areas) {
        EXPECT_EQ(Kinds(check.Problems()), std::vector<CheckProblemKind>{CheckProblemKind::AttributeArea});
    }
    EXPECT_EQ(check.Budget().palettes, 2);
    // Character 36 was shown nowhere else and is gone. Number 35 in another sub-palette is not a
    // new character, because values are compared within their sub-palette, which leaves 39.
    EXPECT_EQ(check.Budget().characters, 40 - 1);
}

TEST_P(CheckPerSystem, ColourTheMachineCannotShow)
{
    const CSystemRecord& system = System(GetParam().system);
    CBitmapData picture = NumberedPicture(system, 40);
    const uint32_t off = 0x123457;  // on no system of this table
    // The drawn characters use values 0 to 2, so changing entry 3 alone harms nothing. The one
    // pixel set next is its first use, and the problem must be placed there.
    picture.palette.colours[3] = off;
    picture.image.SetPixel(70, 12, 3);  // character (8, 1)
    CSystemCheck check(system);
    check.Check(picture);
    const auto problems = check.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::ColourOffSystem});
    EXPECT_EQ(problems[0].cell, CPoint(8, 1));
    // The value is the colour's number in the palette, while colour and nearest are the RGB values
    // behind it.
    EXPECT_EQ(problems[0].value, 3);
    EXPECT_EQ(problems[0].colour, off);
    EXPECT_EQ(problems[0].nearest, system.limits.colours.Nearest(off));
    EXPECT_EQ(problems[0].distance, PerceptualDistance(off, problems[0].nearest));
    EXPECT_GT(problems[0].distance, 0);
}

TEST_P(CheckPerSystem, MapCellFlippedAsTheSystemAllows)
{
    const CSystemRecord& system = System(GetParam().system);
    // Of the 64 places, 62 and 63 both show character 62, so the last one can be overwritten
    // without losing a character.
    CBitmapData picture = NumberedPicture(system, 63);  // 64 places, the last two alike
    // Character 5 again, mirrored, at the end: a second character unless the system flips.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.image.SetPixel(31 * 8 + x, 8 + y, picture.image.Pixel(5 * 8 + 7 - x, y));
    CSystemCheck pictureCheck(system);
    pictureCheck.Check(picture);
    // The mirrored copy of 5 matches another character only if flips are allowed: 63 with them, 64
    // without. The exact count ignores flips, so it is 64 on each system.
    EXPECT_EQ(pictureCheck.Budget().characters, GetParam().flips ? 63 : 64);
    EXPECT_EQ(pictureCheck.Budget().charactersExact, 64);

    CTileMapOptions options;
    options.systemtype = system.guid;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(NumberedPicture(system, 64), options, &map, &result), S_OK);
    CSystemCheck check(system);
    check.Check(map, 0);
    EXPECT_EQ(check.Budget().problems, 0);
    EXPECT_EQ(check.Budget().characters, 64);
    // Just the flag changes; the cell keeps its character. The rectangle passed to Update is in
    // pixels, so cell (3, 1) is 24 to 32 across and 8 to 16 down.
    map.maps[0].At(3, 1).flags = CMapCell::kHFlip;
    check.Update(map, 0, CRect(24, 8, 32, 16));
    const auto problems = check.Problems();
    if (GetParam().flips) {
        EXPECT_TRUE(problems.empty());
    } else {
        ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::Flip});
        EXPECT_EQ(problems[0].cell, CPoint(3, 1));
        EXPECT_EQ(problems[0].pixels, CRect(24, 8, 32, 16));
        // The text names what the cell asks for and what the system lacks, so a message without
        // the system's name fails too.
        EXPECT_EQ(problems[0].text, "flipped horizontally: " + system.name + " cells have no horizontal flip bit");
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, CheckPerSystem,
                         testing::Values(SystemCase{kSystemNES, false, 4, 4}, SystemCase{kSystemMasterSystem, true, 16, 2},
                                         SystemCase{kSystemMegadrive, true, 16, 4},
                                         SystemCase{kSystemSuperNES, true, 16, 8},
                                         SystemCase{kSystemGameboy, true, 4, 2},
                                         SystemCase{kSystemCommodore64, false, 4, 4},
                                         SystemCase{kSystemGameboyColor, true, 4, 8},
                                         SystemCase{kSystemGameboyAdvance, true, 16, 16},
                                         SystemCase{kSystemPCEngine, false, 16, 16}),
                         [](const testing::TestParamInfo<SystemCase>& info) {
                             std::string name = System(info.param.system).name;
                             // GoogleTest accepts letters, digits and underscores in the name of a
                             // parameterised test, so the spaces in system names are taken out.
                             std::erase(name, ' ');
                             return name;
                         });

// A screen of the Spectrum's 16 colours: black ink on white paper in every cell.
CBitmapData SpectrumScreen()
{
    // The pattern puts black and white into each 8 x 8 cell, two colours of the basic set, so the
    // screen as a whole fits. An edit to one cell then gives at most one problem.
    CBitmapData b;
    b.palette.SetColours(16, ZxSpectrumColours().data());
    b.image.Resize(256, 192, 4);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            b.image.SetPixel(x, y, (x + y) % 3 == 0 ? 0 : 7);
    return b;
}

// Replaces one colour number with another inside a single cell and leaves other values alone, so
// edits can be combined: a pixel set to 8 beforehand survives a change of 7 to 15.
void FillCell(CBitmapData& b, int column, int row, int from, int to)
{
    for (int y = row * 8; y < row * 8 + 8; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x)
            if (b.image.Pixel(x, y) == from)
                b.image.SetPixel(x, y, to);
}

// The colour clash: two colours a cell, of one brightness, black being either; each break once, in
// cell (5, 3).
TEST(SystemCheck, ColourClashIsPlacedAtItsCell)
{
    const CSystemRecord& spectrum = System(kSystemZXSpectrum);
    // Pixel (45, 26) lies in cell (5, 3) and is white at first, so a 2 there makes the colours 0,
    // 7 and 2. The case of black and bright black ends with the numbers 0, 8 and 15 and still
    // fits, because the two blacks count as one colour.
    const struct {
        const char* name;
        void (*edit)(CBitmapData&);
        const char* text;  // of the one problem; null: it fits
    } cases[] = {
        {"a third colour", [](CBitmapData& b) { b.image.SetPixel(45, 26, 2); },
         "3 colours in one 8 x 8 cell; ZX Spectrum shows two a cell"},
        {"white and bright blue", [](CBitmapData& b) { FillCell(b, 5, 3, 0, 9); },
         "a bright and a basic colour in one 8 x 8 cell; ZX Spectrum shows two of one brightness"},
        {"bright white and black", [](CBitmapData& b) { FillCell(b, 5, 3, 7, 15); }, nullptr},
        {"black and bright black", [](CBitmapData& b) { b.image.SetPixel(45, 26, 8); FillCell(b, 5, 3, 7, 15); },
         nullptr},
        {"one colour", [](CBitmapData& b) { FillCell(b, 5, 3, 0, 7); }, nullptr},
    };
    for (const auto& c : cases) {
        CBitmapData picture = SpectrumScreen();
        CSystemCheck check(spectrum);
        check.Check(picture);
        // The screen must pass before the edit, so that a problem found afterwards comes from the
        // edit.
        EXPECT_EQ(check.Budget().problems, 0) << c.name;
        EXPECT_FALSE(check.Budget().characterMode);
        c.edit(picture);
        check.Update(picture, CRect(40, 24, 48, 32));
        const auto problems = check.Problems();
        if (!c.text) {
            EXPECT_TRUE(problems.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::ColourClash}) << c.name;
        EXPECT_EQ(problems[0].cell, CPoint(5, 3));
        // The index counts cells row by row, 32 to a row of 256 pixels: cell (5, 3) is 101.
        EXPECT_EQ(problems[0].index, 3 * 32 + 5);
        EXPECT_EQ(problems[0].pixels, CRect(40, 24, 48, 32));
        EXPECT_EQ(problems[0].text, c.text);
        // The Spectrum is not checked in character mode, so the budget leaves out characters and
        // palettes and gives the number of problems alone.
        EXPECT_EQ(check.Budget().Text(), "1 problem");
        // The whole check finds the same, and true colour clashes as the colour numbers do.
        CSystemCheck whole(spectrum);
        whole.Check(picture);
        EXPECT_EQ(whole.Problems().size(), 1u) << c.name;
        CBitmapData trueColour;
        trueColour.image.Resize(256, 192, 24);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 256; ++x)
                trueColour.image.SetPixel(x, y, int32_t(picture.palette.ColourAt(picture.image.Pixel(x, y)) & 0xFFFFFF));
        // The same checker is used again: a whole check starts afresh, so the clash found in the
        // first picture is not counted with this one. The masked values carry the colour itself,
        // with no palette behind them.
        whole.Check(trueColour);
        const auto colours = whole.Problems();
        ASSERT_EQ(Kinds(colours), std::vector<CheckProblemKind>{CheckProblemKind::ColourClash}) << c.name;
        EXPECT_EQ(colours[0].cell, CPoint(5, 3));
    }
}

// The NES's attribute areas: 2 x 2 characters of one sub-palette, a character of colour 0 alone
// agreeing with any; broken once, in area (2, 1).
TEST(SystemCheck, AttributeAreaIsPlacedAtItsArea)
{
    const CSystemRecord& nes = System(kSystemNES);
    CBitmapData picture = NumberedPicture(nes, 128);
    // Moves a character into the sub-palette that starts at value by. The remainder by 4 first
    // brings each pixel back to its place within a sub-palette, so a character can be moved from
    // any of them: value 2 moved by 8 becomes 10, in sub-palette 2.
    auto move = [&](int column, int row, int by) {
        for (int y = row * 8; y < row * 8 + 8; ++y)
            for (int x = column * 8; x < column * 8 + 8; ++x)
                picture.image.SetPixel(x, y, picture.image.Pixel(x, y) % 4 + by);
    };
    // Area (0, 0): three characters in sub-palette 2 and one of the backdrop alone.
    for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}})
        move(x, y, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            picture.image.SetPixel(x, y, 0);
    // Character (5, 3) lies in area (5 / 2, 3 / 2) = (2, 1), whose other three characters stay in
    // sub-palette 0.
    move(5, 3, 4);
    CSystemCheck check(nes);
    check.Check(picture);
    auto problems = check.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::AttributeArea});
    EXPECT_EQ(problems[0].place, "attribute area (2, 1)");
    // An area is placed by its top left character: (4, 2), index 2 x 32 + 4 = 68, with pixels
    // covering 2 x 2 characters, or 16 x 16.
    EXPECT_EQ(problems[0].cell, CPoint(4, 2));
    EXPECT_EQ(problems[0].index, 2 * 32 + 4);
    EXPECT_EQ(problems[0].pixels, CRect(32, 16, 48, 32));
    EXPECT_EQ(problems[0].text, "characters of sub-palettes 0 and 1 in one area of 2 x 2; NES gives an area one sub-palette");
    EXPECT_EQ(check.Marks(10), std::vector<CRect>{CRect(32, 16, 48, 32)});
    // Three sub-palettes are in use: 2 in area (0, 0), 1 at character (5, 3) and 0 elsewhere. The
    // count of characters stays at 128, since moving them does not change their shapes and the
    // blank one is a shape of its own.
    EXPECT_EQ(check.Budget().Text(), "128/256 chars · 3/4 palettes · 1 problem");
    // The rest of the area in sub-palette 1 too: it agrees, each edit checked alone.
    for (auto [x, y] : {std::pair{4, 2}, {5, 2}, {4, 3}}) {
        move(x, y, 4);
        // One character alone is passed, yet its whole area has to be judged again: the area still
        // mixes sub-palettes after the first two edits and agrees after the third.
        check.Update(picture, CRect(x * 8, y * 8, x * 8 + 8, y * 8 + 8));
    }
    EXPECT_EQ(check.Budget().problems, 0);

    // A map's cells: their palette offsets are their sub-palettes.
    CTileMapOptions options;
    options.systemtype = nes.guid;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(NumberedPicture(nes, 64), options, &map, &result), S_OK);
    // An offset of 12 is sub-palette 12 / 4 = 3. Cell (3, 1) lies in area (1, 0), whose other
    // cells keep sub-palette 0.
    map.maps[0].At(3, 1).paletteOffset = 12;
    CSystemCheck cells(nes);
    cells.Check(map, 0);
    problems = cells.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::AttributeArea});
    EXPECT_EQ(problems[0].place, "attribute area (1, 0)");
    EXPECT_EQ(problems[0].pixels, CRect(16, 0, 32, 16));
    EXPECT_EQ(problems[0].text, "cells of sub-palettes 0 and 3 in one area of 2 x 2; NES gives an area one sub-palette");
}

TEST(SystemCheck, MapCellsTheSystemCannotPack)
{
    const CSystemRecord& nes = System(kSystemNES);
    CTileMapOptions options;
    options.systemtype = nes.guid;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(NumberedPicture(nes, 64), options, &map, &result), S_OK);
    CMapData& cells = map.maps[0];
    cells.At(0, 0).flags = CMapCell::kPriority;
    cells.At(1, 0).paletteOffset = 6;    // not a multiple of 4
    cells.At(2, 0).paletteOffset = 16;   // a fifth sub-palette
    cells.At(3, 0).block = 300;          // past 256, and past the set
    cells.At(4, 0).block = 70;           // in what cells address, past the set
    cells.At(5, 0).flags = CMapCell::kTransparent;  // not a bit of the packed cell: no problem
    CSystemCheck check(nes);
    check.Check(map, 0);
    const auto problems = check.Problems();
    // Six problems come from five cells: block 300 breaks two rules at once, the range a cell
    // addresses and the size of the set, while block 70 breaks the second alone.
    const std::vector<CheckProblemKind> expected = {
        CheckProblemKind::Priority,       CheckProblemKind::PaletteOffset, CheckProblemKind::PaletteOffset,
        CheckProblemKind::BlockPastCells, CheckProblemKind::MissingBlock,  CheckProblemKind::MissingBlock,
    };
    ASSERT_EQ(Kinds(problems), expected);
    EXPECT_EQ(problems[0].cell, CPoint(0, 0));
    EXPECT_EQ(problems[2].cell, CPoint(2, 0));
    EXPECT_EQ(problems[2].text, "palette offset 16: NES cells take multiples of 4 up to 12");
    // The highest offset follows from the last of four sub-palettes, 3 x 4 = 12. An offset of 6 is
    // refused for falling between two sub-palettes, 16 for lying past the last.
    EXPECT_EQ(problems[3].text, "block 300 is past the 256 a NES cell addresses");
    EXPECT_EQ(problems[5].cell, CPoint(4, 0));
    EXPECT_EQ(check.Budget().problems, 6);
    EXPECT_EQ(check.Budget().characters, 64 - 2);  // two cells no longer show a character of the set
}

TEST(SystemCheck, ValuesPastThePlanesOfPictureAndSet)
{
    const CSystemRecord& amiga = System(kSystemAmiga);
    CBitmapData picture;
    picture.palette = SystemPalette(amiga, 16);
    // A grid of 16 cuts the 40 x 20 picture into three columns and two rows. The last column is 8
    // pixels wide and the last row 4 high, which is why the marked rectangle is 8 x 4.
    picture.gridx = picture.gridy = 16;
    picture.image.Resize(40, 20, 4);
    picture.image.SetPixel(33, 17, 20);  // past 15, and past the 16 colours of the palette too
    CSystemCheck check(amiga);
    check.Check(picture);
    const auto problems = check.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::ValueBeyondPlanes});
    EXPECT_EQ(problems[0].cell, CPoint(2, 1));                // the picture's own grid: the Amiga has no characters
    EXPECT_EQ(problems[0].pixels, CRect(32, 16, 40, 20));     // cut at the picture's edge
    EXPECT_EQ(problems[0].value, 20);
    // The limit is the number of values four planes hold, 2 to the power of 4.
    EXPECT_EQ(problems[0].limit, 16);
    EXPECT_EQ(check.Budget().Text(), "1 problem");

    picture.image.SetPixel(33, 17, 40);  // past the Amiga's 32 colours as well
    // The rectangle is the one pixel that changed; the check must widen it to the grid cell around
    // it. The old value 20 then no longer counts, and 40 breaks two rules instead of one.
    check.Update(picture, CRect(33, 17, 34, 18));
    EXPECT_EQ(Kinds(check.Problems()),
              (std::vector<CheckProblemKind>{CheckProblemKind::ColourPastPalette, CheckProblemKind::ValueBeyondPlanes}));

    CCharSet set;
    set.characters.resize(20);
    for (CCharacter& c : set.characters)
        c.Resize(8, 8, 2);
    SetAt(set.characters[17], 9, 4);
    // The first pixel gives the 20 characters four different shapes, 0 to 3. Character 17 has the
    // value 4 in addition and becomes a fifth, which is the count expected at the end.
    for (int i = 0; i < 20; ++i)
        SetAt(set.characters[size_t(i)], 0, i % 4);
    CSystemCheck setCheck(System(kSystemGameboy));
    // The set is checked without a palette, so the problems here rest on the values of its pixels
    // alone.
    setCheck.Check(set, nullptr);
    const auto setProblems = setCheck.Problems();
    ASSERT_EQ(setProblems.size(), 2u);  // 4 needs 3 bits, and lies past the 4 colours of a sub-palette
    EXPECT_EQ(setProblems[0].kind, CheckProblemKind::SpansSubPalettes);
    EXPECT_EQ(setProblems[1].kind, CheckProblemKind::ValueBeyondPlanes);
    EXPECT_EQ(setProblems[1].index, 17);
    EXPECT_EQ(setProblems[1].cell, CPoint(1, 1));  // 16 characters a row, as the sheet shows them
    EXPECT_EQ(setCheck.Budget().characters, 5);
}

TEST(SystemCheck, PaletteAndTrueColourAgainstTheMachine)
{
    // A palette longer than the machine's counts only where a pixel uses what lies past it.
    const CSystemRecord& st = System(kSystemAtariST);
    CBitmapData picture;
    picture.palette = SystemPalette(st, 256);
    picture.image.Resize(32, 16, 8);
    CSystemCheck check(st);
    // The palette is 256 colours long where the machine shows 16, but no pixel uses a value past
    // those, so its length alone is no problem.
    check.Check(picture);
    EXPECT_TRUE(check.Problems().empty());
    picture.image.SetPixel(20, 3, 17);
    check.Update(picture, CRect(20, 3, 21, 4));
    auto problems = check.Problems();
    ASSERT_EQ(Kinds(problems), std::vector<CheckProblemKind>{CheckProblemKind::ColourPastPalette});
    EXPECT_EQ(problems[0].text, "colour 17 is past the 16 colours Atari ST shows");
    EXPECT_EQ(problems[0].cell, CPoint(1, 0));  // the picture's grid of 16

    const CSystemRecord& md = System(kSystemMegadrive);
    CBitmapData colours;
    colours.image.Resize(16, 8, 24);
    // The left character has four greys, which fit. In the right one red and green share eight
    // levels and blue takes three values for each, 24 combinations in all. The levels come from
    // ChannelLevel with 3 bits, so the Megadrive shows them, and the single pixel set afterwards
    // is the one colour off the system.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            colours.image.SetPixel(x, y, x < 8 ? ChannelLevel(3, x % 4) * 0x10101 : ChannelLevel(3, x % 8) * 0x10100 + ChannelLevel(3, (x + y % 3) % 8));
    colours.image.SetPixel(12, 3, 0x010203);
    CSystemCheck trueColour(md);
    trueColour.Check(colours);
    problems = trueColour.Problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, CheckProblemKind::CharacterColours);  // 8 greys x 3 blues past 16
    EXPECT_EQ(problems[0].cell, CPoint(1, 0));
    EXPECT_EQ(problems[1].kind, CheckProblemKind::ColourOffSystem);
    EXPECT_EQ(problems[1].colour, 0x010203u);
    EXPECT_EQ(problems[1].nearest, 0x000000u);
}

// After any run of edits the incremental check agrees with a whole check of the result.
TEST(SystemCheck, UpdatesAgreeWithWholeChecks)
{
    const CSystemRecord& sms = System(kSystemMasterSystem);
    CBitmapData picture = NumberedPicture(sms, 500);
    CTileMapOptions options;
    options.systemtype = sms.guid;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK);
    // These two checkers live through the whole run and are told of single edits, so an error in
    // their bookkeeping at one step is carried on and can show at a later one.
    CSystemCheck pictureCheck(sms), mapCheck(sms);
    pictureCheck.Check(picture);
    mapCheck.Check(map, 0);
    uint32_t seed = 7;
    // A generator with a fixed seed, so a failing step can be repeated. The unsigned arithmetic
    // wraps by definition, and the lowest 8 bits are dropped because they repeat after short
    // periods.
    auto next = [&](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 8) % uint32_t(n)); };
    for (int step = 0; step < 60; ++step) {
        const int x = next(picture.image.sizex), y = next(picture.image.sizey);
        // Values reach 39, past the two sub-palettes of 16, so the edits make problems as well as
        // remove them.
        picture.image.SetPixel(x, y, next(40));
        pictureCheck.Update(picture, CRect(x, y, x + 1, y + 1));
        CMapData& cells = map.maps[0];
        const int cx = next(cells.sizex), cy = next(cells.sizey);
        CMapCell& cell = cells.At(cx, cy);
        // Blocks reach 599, past the roughly 500 characters of the set, and the offsets 0, 16 and
        // 32 include a third sub-palette that the Master System does not have.
        cell.block = next(600);
        cell.flags = next(8);
        cell.paletteOffset = next(3) * 16;
        mapCheck.Update(map, 0, CRect(cx * 8, cy * 8, cx * 8 + 8, cy * 8 + 8));

        // Fresh checkers look at the whole picture and map after each edit and give the result
        // that the long-lived ones have to match.
        CSystemCheck wholePicture(sms), wholeMap(sms);
        wholePicture.Check(picture);
        wholeMap.Check(map, 0);
        for (auto [ours, whole] : {std::pair{&pictureCheck, &wholePicture}, std::pair{&mapCheck, &wholeMap}}) {
            ASSERT_EQ(ours->Budget().Text(), whole->Budget().Text()) << "step " << step;
            // The exact count of characters does not appear in the budget's text, so it is
            // compared separately. The problems are then compared one by one, which requires both
            // ways of checking to list them in the same order.
            ASSERT_EQ(ours->Budget().charactersExact, whole->Budget().charactersExact);
            const auto a = ours->Problems(), b = whole->Problems();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i].text + " " + std::to_string(a[i].index), b[i].text + " " + std::to_string(b[i].index));
        }
    }
    // Makes sure the edits to the map left real problems behind; two checkers that found nothing
    // would have agreed as well.
    EXPECT_GT(mapCheck.Budget().problems, 0);
}

TEST(SystemCheck, BudgetText)
{
    CCheckBudget b;
    b.characters = 312;
    b.addressable = 512;
    b.palettes = 3;
    b.subPalettes = 4;
    b.problems = 2;
    EXPECT_EQ(b.Text(), "312/512 chars · 3/4 palettes · 2 problems");
    // Without sub-palettes the part about palettes is left out although palettes is still 3, and a
    // single problem is written in the singular.
    b.subPalettes = 0;
    b.problems = 1;
    EXPECT_EQ(b.Text(), "312/512 chars · 1 problem");
}

}  // namespace
