// gesso-cli convert end to end: pictures between every pair of picture formats, pictures into
// character sets, and a map whose block file is named in another case than on disk.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "support/clirun.h"
#include "support/scratchdir.h"

namespace {

CliRun Cli(const ScratchDir& dir, const std::vector<std::string>& args) { return RunCliIn(dir, args); }

// Shown colours 0xRRGGBB row by row: Targa keeps colours where the others keep indexes.
std::vector<uint32_t> ShownColours(const CBitmapData& b)
{
    std::vector<uint32_t> shown;
    for (int y = 0; y < b.image.sizey; ++y)
        for (int x = 0; x < b.image.sizex; ++x) {
            const uint32_t v = uint32_t(b.image.Pixel(x, y));
            shown.push_back((b.image.HoldsColours() ? v : b.palette.ColourAt(v)) & 0xFFFFFF);
        }
    return shown;
}

// 13 x 7, an odd width so that every format pads its rows; 8-bit values use colours far up the
// table, true colour gives every pixel its own colour.
CBitmapData Picture(bool trueColour)
{
    CBitmapData b;
    b.image.Resize(13, 7, trueColour ? 24 : 8);
    if (!trueColour) {
        std::vector<uint32_t> colours(256);
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = uint32_t(i * 0x010307 + 0x102030) & 0xFFFFFF;
        b.palette.SetColours(256, colours.data());
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            b.image.SetPixel(x, y, trueColour ? int32_t((x * 19) << 16 | (y * 37) << 8 | (x * y * 3 + 1))
                                           : int32_t((x * 7 + y * 31 + 200) % 256));
    return b;
}

struct PairCase {
    std::string from, to;
    bool trueColour;
};

std::vector<PairCase> AllPairs()
{
    const std::vector<std::string> formats = {".bmp", ".pcx", ".tga", ".lbm", ".pbm", ".png", ".xml"};
    // PBM is chunky 8-bit only.
    // PBM is chunky 8-bit only, and Targa reads every picture back as true colour.
    auto holdsTrueColour = [](const std::string& f) { return f != ".pbm"; };
    std::vector<PairCase> cases;
    for (bool trueColour : {false, true})
        for (const std::string& from : formats)
            for (const std::string& to : formats) {
                const bool readsTrueColour = trueColour || from == ".tga";
                if (from != to && (!readsTrueColour || holdsTrueColour(to)) && (!trueColour || holdsTrueColour(from)))
                    cases.push_back({from, to, trueColour});
            }
    return cases;
}

class ConvertPair : public testing::TestWithParam<PairCase> {};

TEST_P(ConvertPair, KeepsEveryShownColour)
{
    const PairCase& c = GetParam();
    ScratchDir dir;
    CBitmapData picture = Picture(c.trueColour);
    ASSERT_EQ(picture.SaveFile(dir.Path("in" + c.from)), S_OK);
    CliRun run = Cli(dir, {"convert", "in" + c.from, "out" + c.to});
    ASSERT_EQ(run.status, 0) << run.err;
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(dir.Path("out" + c.to)), S_OK);
    ASSERT_EQ(back.image.sizex, 13);
    ASSERT_EQ(back.image.sizey, 7);
    EXPECT_EQ(ShownColours(back), ShownColours(picture));
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertPair, testing::ValuesIn(AllPairs()),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.trueColour ? "TrueColour_" : "Indexed_") +
                                    info.param.from.substr(1) + "_to_" + info.param.to.substr(1);
                         });

struct CharSetCase {
    const char* extension;
    int planes;
};

class ConvertToCharSet : public testing::TestWithParam<CharSetCase> {};

// A 16 x 8 picture cut on an 8 x 8 grid gives two characters of the format's planes.
TEST_P(ConvertToCharSet, CutsThePictureIntoCharactersOfTheFormat)
{
    const CharSetCase& c = GetParam();
    ScratchDir dir;
    CBitmapData picture;
    picture.palette.MakeDefault();
    picture.image.Resize(16, 8, 8);
    const int values = 1 << c.planes;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.image.SetPixel(x, y, (x * 3 + y * 5) % values);
    ASSERT_EQ(picture.SaveFile(dir.Path("tiles.bmp")), S_OK);
    const std::string out = std::string("tiles") + c.extension;
    CliRun run = Cli(dir, {"convert", "--charset", "--grid", "8,8", "tiles.bmp", out});
    ASSERT_EQ(run.status, 0) << run.err;

    CCharSet set;
    ASSERT_EQ(set.LoadFile(dir.Path(out)), S_OK);
    ASSERT_EQ(set.characters.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        const CCharacter& ch = set.characters[n];
        ASSERT_EQ(ch.sizex, 8);
        ASSERT_EQ(ch.sizey, 8);
        EXPECT_EQ(ch.numplanes, c.planes);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(ch.Pixel(x, y), picture.image.Pixel(int(n) * 8 + x, y)) << n << ": " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertToCharSet,
                         testing::Values(CharSetCase{".chr", 1}, CharSetCase{".set", 2}, CharSetCase{".sch", 4}),
                         [](const testing::TestParamInfo<CharSetCase>& info) {
                             return std::string(info.param.extension + 1);
                         });

// Maps from other machines name their block files in upper case with '\'; the files here are in
// lower case, and the map must still find them.
TEST(ConvertMap, UpperCasedRelativeBlockReferenceFindsTheLowerCaseFile)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.Name("gfx"));
    CCharSet blocks;
    blocks.characters.resize(3);
    for (CCharacter& ch : blocks.characters)
        ch.Resize(8, 8, 1);
    blocks.characters[1].SetPixel(3, 2, 1);
    ASSERT_EQ(blocks.SaveFile(dir.Path("gfx/blocks.chr")), S_OK);
    {
        CMapAnimation map;
        map.BuildFromFiles(dir.Path("gfx/blocks.chr"), CFilePath(), 1, 1);
        const uint32_t colours[] = {0x000000, 0xFFFFFF};
        map.palette.SetColours(2, colours);
        map.maps.resize(1);
        map.maps[0].SetSize(2, 2);
        map.maps[0].At(1, 0).block = 1;
        ASSERT_EQ(map.SaveFile(dir.Path("level.map")), S_OK);
    }
    // The reference as the other machine wrote it; nothing exists under this name here.
    std::string bytes = ReadBytes(dir.Name("level.map"));
    const size_t at = bytes.find("gfx\\blocks.chr");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 14, "GFX\\BLOCKS.CHR");
    dir.Write("level.map", bytes);

    CliRun run = Cli(dir, {"info", "level.map"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"characters\": 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"system\": \"Commodore 64\""), std::string::npos) << run.out;

    // Drawn, the cell of block 1 shows its one set pixel.
    run = Cli(dir, {"convert", "level.map", "level.xml"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli(dir, {"render", "level.xml", "level.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    CBitmapData shown;
    ASSERT_EQ(shown.LoadFile(dir.Path("level.png")), S_OK);
    const std::vector<uint32_t> colours = ShownColours(shown);
    ASSERT_EQ(colours.size(), 16u * 16u);
    EXPECT_NE(colours[2 * 16 + 8 + 3], colours[2 * 16 + 8 + 4]);
    EXPECT_EQ(colours[2 * 16 + 3], colours[2 * 16 + 4]);
}

}  // namespace
