// gesso-cli tilemap end to end: the files it writes reopen, and render, as the picture it was given.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/typeregistry.h"
#include "support/scratchdir.h"

namespace {

struct CliResult {
    int status = -1;
    std::string out, err;
};

// Runs in the scratch folder, so that the files are named as a build script names them.
CliResult CliIn(const ScratchDir& dir, std::vector<std::string> args)
{
    std::string command = "cd '" + dir.Name("") + "' && '" + std::string(GESSO_BINARY_DIR) + "/gesso-cli'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " >stdout 2>stderr";
    CliResult run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadBytes(dir.Name("stdout"));
    run.err = ReadBytes(dir.Name("stderr"));
    return run;
}

// An 8 x 8 motif that differs mirrored either way, values 0 to 3.
int32_t Motif(int x, int y) { return std::min(x + 2 * y, 3); }

// Characters of the motif, mirrored across where `mirrored` says, the n-th in NES sub-palette n mod 4.
CBitmapData Picture(const std::vector<bool>& mirrored, int columns)
{
    CBitmapData b;
    const uint32_t colours[16] = {0x000000, 0x4040C0, 0x80A0FF, 0xFFFFFF, 0x000000, 0xC04040, 0xFFA080,
                                  0xFFFF00, 0x000000, 0x40C040, 0xA0FF80, 0x00FFFF, 0x000000, 0x808080,
                                  0xC0C0C0, 0xFF00FF};
    b.palette.SetColours(16, colours);
    const int rows = (int(mirrored.size()) + columns - 1) / columns;
    b.image.Resize(columns * 8, rows * 8, 8);
    for (size_t i = 0; i < mirrored.size(); ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b.image.SetPixel(int(i % size_t(columns) * 8 + size_t(x)), int(i) / columns * 8 + y,
                                 int32_t(i % 4 * 4) + Motif(mirrored[i] ? 7 - x : x, y));
    return b;
}

TEST(TileMap, NesMapBesideItsSetReopensAndRendersAsThePicture)
{
    ScratchDir dir;
    CBitmapData picture = Picture({false, true, false, true, true, false, false, true}, 4);
    ASSERT_EQ(picture.SaveFile(dir.Path("level.bmp")), S_OK);

    CliResult run = CliIn(dir, {"tilemap", "level.bmp", "level.set", "level.map"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The NES has no flip bits: the motif and its mirror are two characters in four sub-palettes.
    EXPECT_EQ(run.out, "characters: 2, cells: 8, mirrored: 0\n");

    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("level.map")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemNES);
    ASSERT_EQ(map.maps.size(), 1u);
    EXPECT_EQ(map.maps[0].At(3, 1).paletteOffset, 12);
    EXPECT_EQ(map.maps[0].At(3, 1).block, 1);

    run = CliIn(dir, {"render", "level.map", "shown.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    CBitmapData shown;
    ASSERT_EQ(shown.LoadFile(dir.Path("shown.png")), S_OK);
    ASSERT_EQ(shown.image.sizex, picture.image.sizex);
    ASSERT_EQ(shown.image.sizey, picture.image.sizey);
    for (int y = 0; y < picture.image.sizey; ++y)
        for (int x = 0; x < picture.image.sizex; ++x) {
            uint32_t s = uint32_t(shown.image.Pixel(x, y));
            if (!shown.image.HoldsColours())
                s = shown.palette.ColourAt(s);
            ASSERT_EQ(s & 0xFFFFFF, picture.palette.ColourAt(picture.image.Pixel(x, y)) & 0xFFFFFF)
                << "at " << x << ", " << y;
        }
}

struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    const char* printed;
    int grid2x;  // of the reopened map
};

class Options : public testing::TestWithParam<OptionCase> {};

TEST_P(Options, PrintCharactersCellsAndMirrored)
{
    ScratchDir dir;
    // Four characters in Megadrive's first sub-palette of 16, two of them mirrored.
    CBitmapData picture = Picture({false, false, true, true}, 4);
    std::vector<int32_t> values = picture.image.Values();
    for (int32_t& v : values)
        v %= 4;
    picture.image.SetValues(values);
    ASSERT_EQ(picture.SaveFile(dir.Path("in.bmp")), S_OK);
    std::vector<std::string> args = {"tilemap", "in.bmp", "out.sch", "out.map"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());

    CliResult run = CliIn(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().printed);
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("out.map")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemMegadrive);
    EXPECT_EQ(map.grid2x, GetParam().grid2x);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    testing::Values(OptionCase{"FlipsReuseTheMirrored", {}, "characters: 1, cells: 4, mirrored: 2\n", 8},
                    OptionCase{"NoFlip", {"--no-flip"}, "characters: 2, cells: 4, mirrored: 0\n", 8},
                    OptionCase{"NoDedupe", {"--no-dedupe"}, "characters: 4, cells: 4, mirrored: 0\n", 8},
                    OptionCase{"Blocks", {"--block", "2,1"}, "characters: 1, cells: 4, mirrored: 2\n", 16},
                    OptionCase{"SystemByName", {"--system", "megadrive"}, "characters: 1, cells: 4, mirrored: 2\n",
                               8}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // after "tilemap"
    int status;
    const char* message;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, WritesNothingAndSaysWhy)
{
    ScratchDir dir;
    ASSERT_EQ(Picture({false, true}, 2).SaveFile(dir.Path("in.bmp")), S_OK);
    // 257 different characters: one more than NES cells can number.
    CBitmapData many;
    many.palette.MakeDefault();
    many.image.Resize(8 * 257, 8, 8);
    for (int i = 0; i < 257; ++i)
        for (int k = 0; k < 5; ++k)
            many.image.SetPixel(i * 8 + k % 4, k / 4, (i >> (2 * k)) & 3);
    ASSERT_EQ(many.SaveFile(dir.Path("many.bmp")), S_OK);
    std::vector<std::string> args = {"tilemap"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());

    CliResult run = CliIn(dir, args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.Name("out.map")), "") << "no map written";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    testing::Values(
        RefusalCase{"UnknownSystem", {"in.bmp", "out.xml", "out.map", "--system", "Spectrum"}, 2,
                    "unknown system \"Spectrum\"; the systems are \"Unknown\""},
        RefusalCase{"SetOfAnotherSystem", {"in.bmp", "out.set", "out.map", "--system", "Gameboy"}, 2,
                    "a \".set\" file reopens as NES; write the set as \".xml\" or as \".gbc\""},
        RefusalCase{"SetAsPicture", {"in.bmp", "out.png", "out.map"}, 2, "a character set is written as \".xml\""},
        RefusalCase{"MapAsPicture", {"in.bmp", "out.xml", "out.png"}, 2, "the map is written as"},
        RefusalCase{"BadBlock", {"in.bmp", "out.xml", "out.map", "--block", "0,2"}, 2, "--block takes"},
        RefusalCase{"TwoFiles", {"in.bmp", "out.xml"}, 2, "Usage: gesso-cli tilemap IN OUT-CHARSET OUT-MAP"},
        RefusalCase{"MissingPicture", {"gone.bmp", "out.xml", "out.map"}, 1, "there is no such file"},
        RefusalCase{"MoreCharactersThanCells", {"many.bmp", "out.set", "out.map"}, 1,
                    "it does not fit NES (1 problem):\n  character (256, 0) at pixels 2048,0: 257 different "
                    "characters; NES cells address 256\n"},
        RefusalCase{"ColoursBeyondTheSetFile", {"in.bmp", "out.chr", "out.map"}, 1,
                    "colours up to 3 do not fit the 1 bit per pixel of \".chr\" files"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
