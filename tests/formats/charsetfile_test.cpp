// The consoles' character-set files: bit layouts, systems, writers read back, short and long files.
#include "formats/charsetfile.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/typeregistry.h"
#include "support/casename.h"
#include "support/raster.h"

using namespace testbytes;

namespace {

struct PixelAt {
    int x, y, value;
};

struct LayoutCase {
    const char* extension;
    GUID system;
    int bytes;  // per character
    int planes;
    std::vector<std::pair<int, int>> set;  // byte offset and value; every other byte is 0
    std::vector<PixelAt> pixels;           // pixels that must not be 0; every other pixel is
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.extension; }

const LayoutCase kLayouts[] = {
    {".chr", kSystemCommodore64, 8, 1, {{0, 0x81}}, {{0, 0, 1}, {7, 0, 1}}},
    {".set", kSystemNES, 16, 2, {{0, 0x80}, {8, 0x80}, {15, 0x01}}, {{0, 0, 3}, {7, 7, 2}}},
    {".gbc", kSystemGameboy, 16, 2, {{0, 0x80}, {1, 0x80}, {15, 0x01}}, {{0, 0, 3}, {7, 7, 2}}},
    {".sf2", kSystemSuperNES, 16, 2, {{0, 0x80}, {1, 0x80}, {15, 0x01}}, {{0, 0, 3}, {7, 7, 2}}},
    // Planes 0 and 1 of every row first, then planes 2 and 3.
    {".sf4", kSystemSuperNES, 32, 4, {{1, 0x80}, {16, 0x80}, {31, 0x01}}, {{0, 0, 6}, {7, 7, 8}}},
    {".mch", kSystemMasterSystem, 32, 4, {{0, 0x80}, {3, 0x80}, {30, 0x01}}, {{0, 0, 9}, {7, 7, 4}}},
    {".gch", kSystemGameGear, 32, 4, {{0, 0x80}, {3, 0x80}, {30, 0x01}}, {{0, 0, 9}, {7, 7, 4}}},
    {".sch", kSystemMegadrive, 32, 4, {{0, 0x1F}, {31, 0xA0}}, {{0, 0, 1}, {1, 0, 15}, {6, 7, 10}}},
    // Block b of 16 bytes holds planes 2b and 2b + 1.
    {".sf8", kSystemSuperNES, 64, 8, {{0, 0x80}, {49, 0x01}, {63, 0x01}}, {{0, 0, 1}, {7, 0, 128}, {7, 7, 128}}},
    {".sfb", kSystemSuperNESMode7, 64, 1, {{9, 200}, {63, 255}}, {{1, 1, 200}, {7, 7, 255}}},
    // Pan Docs: a row's low bits, then its high bits, the leftmost pixel in bit 7.
    {".cgb", kSystemGameboyColor, 16, 2, {{0, 0x80}, {1, 0x80}, {15, 0x01}}, {{0, 0, 3}, {7, 7, 2}}},
    // GBATEK: 4 bytes a row, the left pixel of each byte in its low nibble; or a byte a pixel.
    {".4bpp", kSystemGameboyAdvance, 32, 4, {{0, 0x21}, {31, 0xF0}}, {{0, 0, 1}, {1, 0, 2}, {7, 7, 15}}},
    {".8bpp", kSystemGameboyAdvance8, 64, 8, {{9, 200}, {63, 255}}, {{1, 1, 200}, {7, 7, 255}}},
    // HuC6270: row words of planes 0 and 1 (plane 0 the low byte), then those of planes 2 and 3.
    {".pct", kSystemPCEngine, 32, 4, {{1, 0x80}, {16, 0x80}, {31, 0x01}}, {{0, 0, 6}, {7, 7, 8}}},
};

class CharSetLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CharSetLayout, ReadsTheBitsAndWritesTheSameBytesBack)
{
    const LayoutCase& c = GetParam();
    ScratchDir dir;
    // Two characters: the pattern, then one with every bit set.
    Bytes bytes(size_t(c.bytes), '\0');
    for (auto [offset, value] : c.set)
        bytes[size_t(offset)] = char(value);
    bytes += Bytes(size_t(c.bytes), char(0xFF));
    std::string name = std::string("in") + c.extension;
    dir.Write(name, bytes);

    CCharSet set;
    ASSERT_EQ(LoadCharSetFile(set, dir.Path(name)), S_OK);
    EXPECT_EQ(set.systemtype, c.system);
    ASSERT_EQ(set.characters.size(), 2u);
    const CCharacter& ch = set.characters[0];
    ASSERT_EQ(ch.sizex, 8);
    ASSERT_EQ(ch.sizey, 8);
    EXPECT_EQ(ch.numplanes, c.planes);
    std::vector<int32_t> expected(64, 0);
    for (const PixelAt& p : c.pixels)
        expected[size_t(p.y * 8 + p.x)] = p.value;
    EXPECT_EQ(ch.Values(), expected);
    const int full = c.bytes == 64 && c.planes == 1 ? 255 : (1 << c.planes) - 1;  // .sfb holds bytes
    EXPECT_EQ(set.characters[1].Values(), std::vector<int32_t>(64, full));

    std::string out = std::string("out") + c.extension;
    ASSERT_EQ(SaveCharSetFile(set, dir.Path(out)), S_OK);
    EXPECT_EQ(dir.Read(out), bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryExtension, CharSetLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return CaseName(info.param.extension); });

struct LowBitsCase {
    const char* extension;
    int value;
    int readBack;
};

TEST(CharSetFile, WritersKeepTheLowBitsOfValuesThatDoNotFit)
{
    const LowBitsCase cases[] = {
        {".chr", 3, 1}, {".chr", 2, 0},   {".set", 7, 3},       {".gbc", 6, 2},        {".sf4", 0x1E, 0xE},
        {".mch", 0x13, 3}, {".sch", 0x1F, 0xF}, {".sf8", 0x1FF, 0xFF}, {".sfb", 0x1FF, 0xFF},
        {".cgb", 6, 2},    {".4bpp", 0x1E, 0xE}, {".8bpp", 0x1FF, 0xFF}, {".pct", 0x13, 3},
    };
    ScratchDir dir;
    for (const LowBitsCase& c : cases) {
        CCharSet set;
        set.characters.resize(1);
        set.characters[0].Resize(8, 8, 8);
        SetAt(set.characters[0], 9, c.value);
        std::string name = std::string("a") + c.extension;
        ASSERT_EQ(SaveCharSetFile(set, dir.Path(name)), S_OK) << name;
        CCharSet back;
        ASSERT_EQ(LoadCharSetFile(back, dir.Path(name)), S_OK) << name;
        ASSERT_EQ(back.characters.size(), 1u);
        EXPECT_EQ(back.characters[0].Values()[9], c.readBack) << name << " " << c.value;
    }
}

// The tile of Pan Docs' "VRAM Tile Data" example, a "A" of four shades, row by row.
TEST(CharSetFile, GameboyColorReadsThePanDocsExampleTile)
{
    ScratchDir dir;
    const Bytes bytes = {0x3C, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x5E, 0x7E, 0x0A, 0x7C, 0x56, 0x38, 0x7C};
    dir.Write("a.cgb", bytes);
    CCharSet set;
    ASSERT_EQ(LoadCharSetFile(set, dir.Path("a.cgb")), S_OK);
    ASSERT_EQ(set.characters.size(), 1u);
    const std::vector<int32_t> expected = {
        0, 2, 3, 3, 3, 3, 2, 0,  0, 3, 0, 0, 0, 0, 3, 0,  0, 3, 0, 0, 0, 0, 3, 0,  0, 3, 0, 0, 0, 0, 3, 0,
        0, 3, 1, 3, 3, 3, 3, 0,  0, 1, 1, 1, 3, 1, 3, 0,  0, 3, 1, 3, 1, 3, 2, 0,  0, 2, 3, 3, 3, 2, 0, 0,
    };
    EXPECT_EQ(set.characters[0].Values(), expected);
    ASSERT_EQ(SaveCharSetFile(set, dir.Path("b.cgb")), S_OK);
    EXPECT_EQ(dir.Read("b.cgb"), bytes);
}

TEST(CharSetFile, SuperNesTwoPlaneFileIsWrittenAsGameboy)
{
    ScratchDir dir;
    CCharSet set;
    set.characters.resize(3);
    for (size_t i = 0; i < 3; ++i) {
        set.characters[i].Resize(8, 8, 2);
        for (size_t p = 0; p < 64; ++p)
            SetAt(set.characters[i], p, int32_t((p * 7 + i) % 4));
    }
    ASSERT_EQ(set.SaveFile(dir.Path("a.sf2")), S_OK);
    ASSERT_EQ(set.SaveFile(dir.Path("a.gbc")), S_OK);
    EXPECT_EQ(dir.Read("a.sf2"), dir.Read("a.gbc"));
    EXPECT_EQ(dir.Read("a.sf2").size(), 48u);
}

struct LengthCase {
    const char* name;
    size_t length;
    HRESULT result;
    size_t characters;  // after reading into a set of 5
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name << " of " << c.length; }

class CharSetLength : public testing::TestWithParam<LengthCase> {};

// Whole characters are read and trailing bytes ignored; a file without a whole character, or with
// more characters than a set may hold, is refused and leaves the characters as they were.
TEST_P(CharSetLength, ReadsWholeCharactersOnly)
{
    const LengthCase& c = GetParam();
    ScratchDir dir;
    dir.Write(c.name, Bytes(c.length, char(0x55)));
    CCharSet set;
    set.characters.resize(5);
    EXPECT_EQ(set.LoadFile(dir.Path(c.name)), c.result);
    EXPECT_EQ(set.characters.size(), c.characters);
    EXPECT_EQ(set.systemtype, c.name == std::string("a.sfb") ? kSystemSuperNESMode7 : kSystemCommodore64);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CharSetLength,
    testing::Values(LengthCase{"a.chr", 17, S_OK, 2}, LengthCase{"a.chr", 0, E_FAIL, 5},
                    LengthCase{"a.sfb", 63, E_FAIL, 5}, LengthCase{"a.sfb", 130, S_OK, 2},
                    LengthCase{"a.chr", size_t(kMaxCharacters) * 8, S_OK, size_t(kMaxCharacters)},
                    LengthCase{"a.chr", size_t(kMaxCharacters + 1) * 8, E_FAIL, 5}),
    PrintedCaseName());

TEST(CharSetFile, FixtureWithATrailingByteGivesTwoCharacters)
{
    CCharSet set;
    ASSERT_EQ(set.LoadFile(CFilePath(Widen(std::string(GESSO_FIXTURES) + "/charset/trailing-byte.chr"))), S_OK);
    ASSERT_EQ(set.characters.size(), 2u);
    EXPECT_EQ(set.characters[0].Pixel(0, 0), 1);
    EXPECT_EQ(set.characters[0].Pixel(1, 0), 0);
    EXPECT_EQ(set.characters[0].Pixel(7, 0), 1);
}

TEST(CharSetFile, MissingFileFailsButSetsTheSystem)
{
    ScratchDir dir;
    CCharSet set;
    EXPECT_TRUE(FAILED(set.LoadFile(dir.Path("missing.gch"))));
    EXPECT_EQ(set.systemtype, kSystemGameGear);
}

TEST(CharSetFile, CharacterNotEightByEightIsRefusedAndTheOldFileKept)
{
    ScratchDir dir;
    dir.Write("a.chr", Bytes(8, char(0x81)));
    CCharSet set;
    set.characters.resize(2);
    set.characters[0].Resize(8, 8, 1);
    set.characters[1].Resize(16, 8, 1);
    EXPECT_EQ(set.SaveFile(dir.Path("a.chr")), E_FAIL);
    EXPECT_EQ(dir.Read("a.chr"), Bytes(8, char(0x81)));
}

}  // namespace
