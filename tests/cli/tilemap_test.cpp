// gesso-cli tilemap end to end: the files it writes reopen, and render, as the picture it was given.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/systemcolours.h"
#include "model/typeregistry.h"
#include "support/clirun.h"
#include "support/scratchdir.h"

namespace {

// Runs in the scratch folder, so that the files are named as a build script names them.
CliRun CliIn(const ScratchDir& dir, const std::vector<std::string>& args) { return RunCliIn(dir, args); }

// An 8 x 8 motif that differs mirrored either way, values 0 to 3.
int32_t Motif(int x, int y) { return std::min(x + 2 * y, 3); }

// Characters of the motif, mirrored across where `mirrored` says, the n-th in NES sub-palette n mod 4
// (or, by area, all four of each 2 x 2 area in the area's number mod 4).
CBitmapData Picture(const std::vector<bool>& mirrored, int columns, bool byArea = false)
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
                                 int32_t((byArea ? int(i) % columns / 2 + int(i) / columns / 2 * (columns / 2) : int(i)) % 4 * 4) +
                                     Motif(mirrored[i] ? 7 - x : x, y));
    return b;
}

TEST(TileMap, NesMapBesideItsSetReopensAndRendersAsThePicture)
{
    ScratchDir dir;
    // Each attribute area of 2 x 2 characters in one sub-palette, as the NES requires.
    CBitmapData picture = Picture({false, true, false, true, true, false, false, true}, 4, true);
    ASSERT_EQ(picture.SaveFile(dir.Path("level.bmp")), S_OK);

    CliRun run = CliIn(dir, {"tilemap", "level.bmp", "level.set", "level.map"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The NES has no flip bits: the motif and its mirror are two characters in two sub-palettes.
    EXPECT_EQ(run.out, "characters: 2, cells: 8, mirrored: 0\n");

    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("level.map")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemNES);
    ASSERT_EQ(map.maps.size(), 1u);
    EXPECT_EQ(map.maps[0].At(3, 1).paletteOffset, 4);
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

// n different characters in a row, each of values 0 to 3 in its first six pixels.
CBitmapData ManyCharacters(int n)
{
    CBitmapData many;
    many.palette.MakeDefault();
    many.image.Resize(8 * n, 8, 8);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 6; ++k)
            many.image.SetPixel(i * 8 + k % 4, k / 4, (i >> (2 * k)) & 3);
    return many;
}

struct MachineCase {
    const char* name;
    const char* set;       // the machine's own character-set file
    GUID system;           // that the files reopen as
    const char* printed;
    uint32_t packed[2];    // cells (1, 0) and (0, 1) as the machine's documentation packs them
};

class Machine : public testing::TestWithParam<MachineCase> {};

// Each machine's set and map reopen as it and are written back byte for byte.
TEST_P(Machine, ConvertsAndItsFilesReadBackByteForByte)
{
    const MachineCase& c = GetParam();
    ScratchDir dir;
    ASSERT_EQ(Picture({false, true, false, true, true, false, false, true}, 4).SaveFile(dir.Path("in.bmp")), S_OK);
    const std::string set = std::string("out") + c.set;
    CliRun run = CliIn(dir, {"tilemap", "in.bmp", set, "out.map"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.printed);

    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("out.map")), S_OK);
    EXPECT_EQ(map.systemtype, c.system);
    ASSERT_EQ(map.maps.size(), 1u);
    const CSystemRecord* system = TypeRegistry().FindSystem(c.system);
    EXPECT_EQ(map.maps[0].At(1, 0).Pack(system), c.packed[0]);
    EXPECT_EQ(map.maps[0].At(0, 1).Pack(system), c.packed[1]);
    const std::string mapBytes = ReadBytes(dir.Name("out.map")), setBytes = ReadBytes(dir.Name(set));
    ASSERT_EQ(map.SaveFile(dir.Path("out.map")), S_OK);
    EXPECT_EQ(ReadBytes(dir.Name("out.map")), mapBytes);
    CCharSet chars;
    ASSERT_EQ(chars.LoadFile(dir.Path(set)), S_OK);
    EXPECT_EQ(chars.systemtype, c.system);
    ASSERT_EQ(chars.SaveFile(dir.Path(set)), S_OK);
    EXPECT_EQ(ReadBytes(dir.Name(set)), setBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Machine,
    testing::Values(
        // Sub-palettes of 4 and both flips: one character; attribute bytes 0x21 (palette 1, X flip)
        // and 0x20 (X flip) over tile 0.
        MachineCase{"GameboyColor", ".cgb", kSystemGameboyColor, "characters: 1, cells: 8, mirrored: 4\n",
                    {0x2100, 0x2000}},
        // Sub-palettes of 16: the four colour groups are four characters; the H flip is bit 10.
        MachineCase{"GameboyAdvance", ".4bpp", kSystemGameboyAdvance, "characters: 4, cells: 8, mirrored: 2\n",
                    {0x0001, 0x0400}},
        MachineCase{"GameboyAdvance8bit", ".8bpp", kSystemGameboyAdvance8, "characters: 4, cells: 8, mirrored: 2\n",
                    {0x0001, 0x0400}},
        // No flips: the mirrored motif is a character of its own.
        MachineCase{"PCEngine", ".pct", kSystemPCEngine, "characters: 6, cells: 8, mirrored: 0\n", {0x0001, 0x0004}}),
    [](const testing::TestParamInfo<MachineCase>& info) { return info.param.name; });

// The Spectrum has no character mode of its own: its set is the program's, its map of the screen's
// cells reopens as the Spectrum's, and a cell that clashes is refused where it is.
TEST(TileMap, SpectrumScreenConvertsAndAClashIsRefused)
{
    ScratchDir dir;
    CBitmapData screen;
    screen.palette.SetColours(16, ZxSpectrumColours().data());
    screen.image.Resize(256, 192, 4);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            screen.image.SetPixel(x, y, (x + y) % 3 ? 7 : 1);
    ASSERT_EQ(screen.SaveFile(dir.Path("screen.bmp")), S_OK);
    CliRun run = CliIn(dir, {"tilemap", "screen.bmp", "screen.xml", "screen.map", "--system", "ZX Spectrum"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "characters: 3, cells: 768, mirrored: 0\n");
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("screen.map")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemZXSpectrum);

    screen.image.SetPixel(45, 26, 10);
    ASSERT_EQ(screen.SaveFile(dir.Path("clash.bmp")), S_OK);
    run = CliIn(dir, {"tilemap", "clash.bmp", "clash.xml", "clash.map", "--system", "ZX Spectrum"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("character (5, 3) at pixels 40,24: 3 colours in one 8 x 8 cell; ZX Spectrum shows two a cell"),
              std::string::npos)
        << run.err;
}

// The Color's 257th character is the first of VRAM bank 1: tile byte 0, attribute bit 3.
TEST(TileMap, GameboyColorPutsThe257thCharacterInBankOne)
{
    ScratchDir dir;
    ASSERT_EQ(ManyCharacters(257).SaveFile(dir.Path("many.bmp")), S_OK);
    CliRun run = CliIn(dir, {"tilemap", "many.bmp", "out.cgb", "out.map", "--no-flip"});
    ASSERT_EQ(run.status, 0) << run.err;
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("out.map")), S_OK);
    const CSystemRecord* gbc = TypeRegistry().FindSystem(kSystemGameboyColor);
    EXPECT_EQ(map.maps[0].At(255, 0).Pack(gbc), 0x00FFu);
    EXPECT_EQ(map.maps[0].At(256, 0).Pack(gbc), 0x0800u);
    EXPECT_EQ(map.maps[0].At(256, 0).block, 256);
}

// The Color's two planes as the console converters write them: the tile bytes, and beside them the
// attribute bytes; the map reopens with its set of the same name.
TEST(TileMap, GameboyColorPlanesAreWrittenAsTwoFiles)
{
    ScratchDir dir;
    ASSERT_EQ(Picture({false, true, false, true, true, false, false, true}, 4).SaveFile(dir.Path("in.bmp")), S_OK);
    CliRun run = CliIn(dir, {"tilemap", "in.bmp", "level.cgb", "level.tilemap"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Neither file holds colours, and that is said; the set is the one the map reopens with.
    EXPECT_NE(run.err.find("warning: \"level.tilemap\": its 16 colours are not kept"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("character set"), std::string::npos) << run.err;
    // Sub-palette n mod 4 and the motif mirrored where asked: tile 0 in each cell.
    EXPECT_EQ(ReadBytes(dir.Name("level.tilemap")), std::string(8, '\0'));
    EXPECT_EQ(ReadBytes(dir.Name("level.attrmap")), std::string("\x00\x21\x02\x23\x20\x01\x02\x23", 8));
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("level.tilemap")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemGameboyColor);
    ASSERT_EQ(map.maps.size(), 1u);
    EXPECT_EQ(map.maps[0].sizex, 8);  // no width in the files: 8 cells fill neither rows of 32 nor of 20
    auto* set = dynamic_cast<CCharSet*>(map.blockSource.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->characters.size(), 1u);

    // A set of another name is not the one it reopens with.
    run = CliIn(dir, {"tilemap", "in.bmp", "tiles.cgb", "other.tilemap"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: \"other.tilemap\": it reopens without this map's character set: a \".tilemap\" "
                           "file takes the set \"other.cgb\" beside it"),
              std::string::npos)
        << run.err;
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

    CliRun run = CliIn(dir, args);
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

// Two characters, one the other mirrored, in the first sub-palette: a picture any system takes.
CBitmapData PlainPicture()
{
    CBitmapData picture = Picture({false, true}, 2);
    std::vector<int32_t> values = picture.image.Values();
    for (int32_t& v : values)
        v %= 4;
    picture.image.SetValues(values);
    return picture;
}

// A map written into a folder names its set from that folder, as its reader takes the name: the
// map reopens with its characters, wherever the set lies.
TEST(TileMap, MapInAFolderNamesItsSetFromThatFolder)
{
    ScratchDir dir;
    ASSERT_EQ(PlainPicture().SaveFile(dir.Path("in.bmp")), S_OK);
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    for (const char* set : {"a/s.xml", "b/s.xml", "a/s.set"})
        for (const char* map : {"a/m.xml", "a/m.map"}) {
            const std::string what = std::string(set) + " " + map;
            CliRun run = CliIn(dir, {"tilemap", "in.bmp", set, map, "--system", "NES"});
            ASSERT_EQ(run.status, 0) << what << run.err;
            CMapAnimation back;
            ASSERT_EQ(back.LoadFile(dir.Path(map)), S_OK) << what;
            const auto* chars = dynamic_cast<const CCharSet*>(back.blockSource.get());
            ASSERT_NE(chars, nullptr) << what;
            EXPECT_EQ(chars->characters.size(), 2u) << what;
            EXPECT_EQ(CliIn(dir, {"info", map}).err, "") << what;
        }
}

// The set and the map are written whole before either replaces its file: a map that cannot be
// written leaves the set that was there, and nothing beside it.
TEST(TileMap, MapThatCannotBeWrittenLeavesTheOldSet)
{
    ScratchDir dir;
    ASSERT_EQ(PlainPicture().SaveFile(dir.Path("in.bmp")), S_OK);
    dir.Write("s.xml", "the set that was there");
    std::filesystem::create_directories(dir / "m.map");  // a folder where the map would go
    CliRun run = CliIn(dir, {"tilemap", "in.bmp", "s.xml", "m.map", "--system", "NES"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("m.map"), std::string::npos) << run.err;
    EXPECT_EQ(dir.Read("s.xml"), "the set that was there");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"in.bmp", "m.map", "s.xml", "stderr", "stdout"}));
}

TEST_P(Refusal, WritesNothingAndSaysWhy)
{
    ScratchDir dir;
    ASSERT_EQ(Picture({false, true}, 2).SaveFile(dir.Path("in.bmp")), S_OK);
    ASSERT_EQ(Picture({false, true}, 2).SaveFile(dir.Path("in.xml")), S_OK);
    // 257 different characters: one more than NES cells can number.
    ASSERT_EQ(ManyCharacters(257).SaveFile(dir.Path("many.bmp")), S_OK);
    ASSERT_EQ(ManyCharacters(513).SaveFile(dir.Path("513.bmp")), S_OK);
    ASSERT_EQ(ManyCharacters(1025).SaveFile(dir.Path("1025.bmp")), S_OK);
    std::vector<std::string> args = {"tilemap"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());

    CliRun run = CliIn(dir, args);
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
        RefusalCase{"GameboyColorPastTwoBanks", {"513.bmp", "out.cgb", "out.map", "--no-flip"}, 1,
                    "character (512, 0) at pixels 4096,0: 513 different characters; Gameboy Color cells address 512"},
        RefusalCase{"GameboyAdvancePast1024", {"1025.bmp", "out.4bpp", "out.map", "--no-flip"}, 1,
                    "character (1024, 0) at pixels 8192,0: 1025 different characters; Gameboy Advance cells "
                    "address 1024"},
        RefusalCase{"ColoursBeyondTheSetFile", {"in.bmp", "out.chr", "out.map"}, 1,
                    "colours up to 3 do not fit the 1 bit per pixel of \".chr\" files"},
        RefusalCase{"SetAndMapOneFile", {"in.bmp", "out.xml", "./out.xml"}, 2,
                    "the character set and the map would be the same file"},
        RefusalCase{"PictureWrittenOver", {"in.xml", "in.xml", "out.map"}, 2, "the picture would be written over"},
        RefusalCase{"LineBreakInTheSetsName", {"in.bmp", "a\nb.xml", "out.map"}, 2,
                    "the character set's name holds a line break, which the map's list of files cannot hold"},
        RefusalCase{"CarriageReturnInTheSetsName", {"in.bmp", "a\rb.xml", "out.xml"}, 2,
                    "the character set's name holds a line break"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
