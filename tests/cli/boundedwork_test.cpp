// gesso-cli on small files that stand for huge pictures: drawing and cutting them take no more memory
// than the picture needs, and what cannot be done is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/clirun.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "support/scratchdir.h"
#include "support/bytes.h"

namespace {

using testbytes::Le16;
using testbytes::Le32;

// An 8-bit run-length BMP of w x h pixels holding only its end mark: every pixel 0, a few bytes.
std::string BlankRleBmp(int w, int h, uint32_t colour0 = 0)
{
    const std::string palette = Le32(colour0) + Le32(0xFFFFFF);
    const std::string data = {0, 1};
    const uint32_t offset = 14 + 40 + uint32_t(palette.size());
    return "BM" + Le32(offset + 2) + Le32(0) + Le32(offset) + Le32(40) + Le32(uint32_t(w)) + Le32(uint32_t(h)) + Le16(1) +
           Le16(8) + Le32(1) + Le32(2) + Le32(0) + Le32(0) + Le32(2) + Le32(0) + palette + data;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's shadow and quarantine add an eighth and more to every allocation.
constexpr long kPictureKb = 8192L * 8192 * 4 / 1024 * 3 / 2;
constexpr long kToolKb = 160 * 1024;
constexpr double kSlower = 4;  // the sanitizers' checks make the same work several times slower
#else
constexpr long kPictureKb = 8192L * 8192 * 4 / 1024;  // the 8192 x 8192 picture in memory
constexpr long kToolKb = 48 * 1024;                   // the tool itself, beside what it opens
constexpr double kSlower = 1;
#endif

// The grid and the labels are drawn into the picture that is written: the picture opened and the
// one drawn, and no third copy.
TEST(CliBoundedWork, RenderDrawsIntoThePictureItWrites)
{
    ScratchDir dir;
    dir.Write("big.bmp", BlankRleBmp(8192, 8192));
    CliRun run = RunCli(dir, {"render", "--grid", "--text", dir.Name("big.bmp"), dir.Name("out.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.peakKb, 2 * kPictureKb + kToolKb);
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(dir.Path("out.bmp")), S_OK);
    EXPECT_EQ(back.image.sizex, 8192);
}

// A grid that would cut a picture into more characters than a set holds is refused as that, before
// any character is made.
TEST(CliBoundedWork, GridThatCutsTooManyCharactersSaysSo)
{
    ScratchDir dir;
    dir.Write("big.bmp", BlankRleBmp(8192, 8192));
    CliRun run = RunCli(dir, {"convert", "--charset", "--grid", "1,1", dir.Name("big.bmp"), dir.Name("out.chr")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a grid of 1 x 1 pixels cuts it into 67108864 characters; a character set holds at most 65536"),
              std::string::npos) << run.err;
    EXPECT_LT(run.peakKb, kPictureKb + kToolKb);
    EXPECT_LT(run.seconds, 10.0 * kSlower);
}

// A picture in XML without its pixel data gets no pixels, however large it says it is.
TEST(CliBoundedWork, XmlPictureWithoutDataConvertsToAnEmptyOne)
{
    ScratchDir dir;
    dir.Write("nodata.xml", "<?xml version=\"1.0\" ?><Bitmap><gridx>8</gridx><gridy>8</gridy><Character>"
                            "<sizex>16384</sizex><sizey>16384</sizey><numplanes>8</numplanes></Character></Bitmap>");
    CliRun run = RunCli(dir, {"convert", dir.Name("nodata.xml"), dir.Name("out.xml")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.peakKb, kToolKb);
    EXPECT_LT(run.seconds, 2.0 * kSlower);
}

// One pixel whose snapping grid is as wide and high as the file says: nothing bounds a grid.
std::string OnePixelWithGrid(int64_t grid)
{
    const std::string g = std::to_string(grid);
    return "<?xml version=\"1.0\" ?><Bitmap><gridx>" + g + "</gridx><gridy>" + g +
           "</gridy><Palette><colours>AAAAAP///wA=</colours></Palette><Character><sizex>1</sizex><sizey>1</sizey>"
           "<numplanes>8</numplanes><data1>AA==</data1></Character></Bitmap>";
}

// On a system without characters the picture is checked in the cells of its grid, however large
// the grid says they are: no cell is larger than the picture, and a grid of 2^31 - 1 does not abort.
TEST(CliBoundedWork, PictureGridLargerThanThePictureChecksAsThePicture)
{
    ScratchDir dir;
    for (int64_t grid : {int64_t(INT32_MAX), int64_t(32768)})
        for (const char* system : {"Amiga", "PC", "Unknown"}) {
            dir.Write("grid.xml", OnePixelWithGrid(grid));
            const std::string what = std::string(system) + " " + std::to_string(grid);
            CliRun check = RunCli(dir, {"check", "--system", system, dir.Name("grid.xml")});
            EXPECT_EQ(check.status, 0) << what << check.err;
            EXPECT_NE(check.out.find("\"fits\": true"), std::string::npos) << what << check.out;
            EXPECT_LT(check.peakKb, kToolKb) << what;
            EXPECT_LT(check.seconds, 10.0 * kSlower) << what;
            CliRun tilemap = RunCli(dir, {"tilemap", "--system", system, dir.Name("grid.xml"), dir.Name("s.xml"),
                                          dir.Name("m.xml")});
            EXPECT_EQ(tilemap.status, 0) << what << tilemap.err;
            EXPECT_LT(tilemap.peakKb, kToolKb) << what;
        }
}

// Cells of 2^30 pixels a side: the places of their problems stop at the largest coordinate
// instead of overflowing it.
TEST(CliBoundedWork, MapCellsOfAGigapixelSideArePlacedWithinTheCoordinates)
{
    ScratchDir dir;
    // Four cells of block 0 at palette offset 3, which a NES cell cannot take.
    const std::string cells = "AAAAAAMAAAAAAAAAAAAAAAAAAAADAAAAAAAAAAAAAAAAAAAAAwAAAAAAAAAAAAAAAAAAAAMAAAAAAAAAAAAAAA==";
    dir.Write("cells.xml", "<?xml version=\"1.0\" ?><MapAnimation><grid1x>1073741824</grid1x><grid1y>1073741824"
                           "</grid1y><grid2x>8</grid2x><grid2y>8</grid2y><blockfile></blockfile><Maps Count=\"1\"><Map>"
                           "<sizex>2</sizex><sizey>2</sizey><blockbytes>16</blockbytes><Data>" +
                               cells + "</Data></Map></Maps></MapAnimation>");
    CliRun run = RunCli(dir, {"check", "--system", "NES", dir.Name("cells.xml")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("\"problemCount\": 4"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"rect\": [1073741824, 1073741824, 1073741823, 1073741823]"), std::string::npos)
        << run.out;
}

// 16384 x 16384 pixels of a colour the NES cannot show, in 64 bytes: 4,194,304 problems, one a
// character. check lists the first of them and says how many it left out; tilemap warns of five
// and counts the rest. Neither holds the problems.
constexpr long kPositionsKb = 2048L * 2048 * 80 / 1024;  // what the check keeps of each character

TEST(CliBoundedWork, MillionsOfProblemsAreCountedNotHeld)
{
    ScratchDir dir;
    dir.Write("off.bmp", BlankRleBmp(16384, 16384, 0x123457));
    CliRun check = RunCli(dir, {"check", "--system", "NES", dir.Name("off.bmp")});
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.out.find("\"problemCount\": 4194304"), std::string::npos) << check.out.substr(0, 400);
    EXPECT_EQ(check.out.substr(check.out.size() - 33), "], \"problemsNotListed\": 4184304}\n");
    EXPECT_LT(check.out.size(), size_t(4) << 20);
    EXPECT_LT(check.peakKb, kPictureKb + kPositionsKb + kToolKb);
    EXPECT_LT(check.seconds, 10.0 * kSlower);

    // --all lists every one, and the list is then whole.
    dir.Write("small.bmp", BlankRleBmp(1024, 1024, 0x123457));
    for (bool all : {false, true}) {
        std::vector<std::string> args = {"check", "--system", "NES", dir.Name("small.bmp")};
        if (all)
            args.push_back("--all");
        CliRun run = RunCli(dir, args);
        size_t listed = 0;
        for (size_t at = 0; (at = run.out.find("\"kind\": ", at)) != std::string::npos; ++at)
            ++listed;
        EXPECT_EQ(listed, all ? 16384u : 10000u);
        EXPECT_EQ(run.out.find("problemsNotListed\": 6384}") != std::string::npos, !all) << run.out.substr(0, 300);
    }
}

TEST(CliBoundedWork, TileMapCountsMillionsOfProblemsToShowFive)
{
    ScratchDir dir;
    dir.Write("off.bmp", BlankRleBmp(16384, 16384, 0x123457));
    CliRun tilemap = RunCli(dir, {"tilemap", "--system", "NES", dir.Name("off.bmp"), dir.Name("s.xml"), dir.Name("m.map")});
    EXPECT_EQ(tilemap.status, 0) << tilemap.err;
    EXPECT_NE(tilemap.err.find("gesso-cli: warning: and 4194299 more; gesso-cli check --all lists them all\n"),
              std::string::npos) << tilemap.err;
    EXPECT_LT(tilemap.peakKb, kPictureKb + kPositionsKb + kToolKb);
    // About 3 s alone, most of it cutting the picture and filling fresh memory: beside the rest of
    // the suite on a busy machine it has taken 10 s.
    EXPECT_LT(tilemap.seconds, 30.0 * kSlower);
}

// An XML tiled map of the given frames, w x h cells each, every cell 0.
std::string XmlMapOfFrames(const std::vector<std::pair<int, int>>& frames)
{
    std::string xml = "<?xml version=\"1.0\" ?><MapAnimation><grid1x>8</grid1x><grid1y>8</grid1y><grid2x>8</grid2x>"
                      "<grid2y>8</grid2y><blockfile></blockfile><Maps Count=\"" + std::to_string(frames.size()) + "\">";
    for (auto [w, h] : frames) {
        // 16 zero bytes a cell: three cells are 64 characters of base64.
        const size_t cells = size_t(w) * size_t(h);
        std::string data((cells * 16 + 2) / 3 * 4, 'A');
        if (cells * 16 % 3 != 0)
            data.replace(data.size() - (3 - cells * 16 % 3), std::string::npos, 3 - cells * 16 % 3, '=');
        xml += "<Map><sizex>" + std::to_string(w) + "</sizex><sizey>" + std::to_string(h) +
               "</sizey><blockbytes>16</blockbytes><Data>" + data + "</Data></Map>";
    }
    return xml + "</Maps></MapAnimation>";
}

// A ".map" file that could not be opened again is not written: the reader's limits are the
// writer's, said before anything is written. Frames of different sizes are written at the largest
// width and height, which convert warns of.
TEST(CliBoundedWork, MapFileTheReaderWouldRefuseIsNotWritten)
{
    ScratchDir dir;
    struct Case { const char* name; std::vector<std::pair<int, int>> frames; std::string said; } cases[] = {
        {"frames", std::vector<std::pair<int, int>>(65536, {1, 1}),
         "gesso-cli: Cannot write \"" + dir.Name("frames.map") + "\": the map has 65536 frames; the file holds at most 65535.\n"},
        {"sizes", {{16384, 1}, {1, 16384}},
         "gesso-cli: Cannot write \"" + dir.Name("sizes.map") + "\": its frames, each written at the largest width and "
         "height (16384 x 16384 cells), would hold 536870912 cells; the file holds at most 268435456.\n"},
    };
    for (const Case& c : cases) {
        dir.Write(std::string(c.name) + ".xml", XmlMapOfFrames(c.frames));
        const std::string out = dir.Name(std::string(c.name) + ".map");
        CliRun run = RunCli(dir, {"convert", dir.Name(std::string(c.name) + ".xml"), out});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
        EXPECT_LT(run.peakKb, 2 * kToolKb) << c.name;
        EXPECT_LT(run.seconds, 10.0 * kSlower) << c.name;
    }

    dir.Write("padded.xml", XmlMapOfFrames({{2, 1}, {1, 2}}));
    CliRun run = RunCli(dir, {"convert", dir.Name("padded.xml"), dir.Name("padded.map")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "gesso-cli: warning: \"" + dir.Name("padded.map") + "\": 2 frames are smaller than the largest width and height, 2 x 2 cells, at which "
                       "the file writes every frame: they reopen that size, with empty cells beyond their own\n");
    CMapAnimation back;
    ASSERT_EQ(back.LoadFile(dir.Path("padded.map")), S_OK);
    ASSERT_EQ(back.maps.size(), 2u);
    for (const CMapData& frame : back.maps)
        EXPECT_EQ(CSize(frame.sizex, frame.sizey), CSize(2, 2));
}

// level0.xml a set of one 1 x 1 character of colour 1; levelK.xml a 2 x 2 map whose cells all show
// block 0 of level K - 1, the whole of it: each level doubles the side, in a few hundred bytes.
void WriteMapsOfMaps(const ScratchDir& dir, int levels)
{
    dir.Write("level0.xml", "<?xml version=\"1.0\" ?><Font><grid1x>1</grid1x><grid1y>1</grid1y><grid2x>1</grid2x>"
                            "<grid2y>1</grid2y><Characters Count=\"1\"><Character><sizex>1</sizex><sizey>1</sizey>"
                            "<numplanes>8</numplanes><data1>AQ==</data1></Character></Characters></Font>");
    const std::string cells = std::string(86, 'A') + "==";  // four cells of block 0, 64 bytes
    for (int k = 1; k <= levels; ++k)
        dir.Write("level" + std::to_string(k) + ".xml",
                  "<?xml version=\"1.0\" ?><MapAnimation><grid1x>1</grid1x><grid1y>1</grid1y><grid2x>2</grid2x>"
                  "<grid2y>2</grid2y><blockfile>level" + std::to_string(k - 1) + ".xml</blockfile><Palette><colours>"
                  "AAAAAP///wA=</colours></Palette><Maps Count=\"1\"><Map><sizex>2</sizex><sizey>2</sizey><blockbytes>16"
                  "</blockbytes><Data>" + cells + "</Data></Map></Maps></MapAnimation>");
}

// Maps whose blocks are maps are held to a picture's size however many levels the files make, and
// drawing one costs the canvas's pixels, not the blocks': level 14 is 16384 x 16384 pixels of
// 268,435,456 blocks of one pixel, drawn at 1/64 as 256 x 256; level 20 would be 2^20 a side.
TEST(CliBoundedWork, MapsOfMapsAreHeldToAPicturesSizeAndDrawnByTheCanvasPixel)
{
    ScratchDir dir;
    WriteMapsOfMaps(dir, 20);
    CliRun drawn = RunCli(dir, {"render", "--zoom", "1/64", dir.Name("level14.xml"), dir.Name("level14.bmp")});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_LT(drawn.seconds, 2.0);
    EXPECT_LT(drawn.peakKb, kToolKb);
    CBitmapData picture;
    ASSERT_EQ(picture.LoadFile(dir.Path("level14.bmp")), S_OK);
    ASSERT_EQ(CSize(picture.image.sizex, picture.image.sizey), CSize(256, 256));
    ASSERT_TRUE(picture.image.HoldsColours());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(uint32_t(picture.image.Pixel(x, y)) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;

    for (const char* level : {"level15.xml", "level20.xml"}) {
        CliRun refused = RunCli(dir, {"render", "--zoom", "1/64", dir.Name(level), dir.Name("out.bmp")});
        EXPECT_EQ(refused.status, 1) << level;
        EXPECT_NE(refused.err.find("Cannot open \"" + dir.Name(level) + "\": through the maps its blocks are made of, it is "),
                  std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("pixels; a map of maps is at most 32768 a side and 268435456 pixels.\n"),
                  std::string::npos) << refused.err;
        EXPECT_LT(refused.seconds, 2.0) << level;
    }
}

// Without the memory a picture needs, the tool says so and names the file; it is not aborted.
TEST(CliBoundedWork, NotEnoughMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
    ScratchDir dir;
    dir.Write("huge.bmp", BlankRleBmp(16384, 16384));  // 256 MB of pixels at a byte each
    CliRun run = RunCli(dir, {"info", dir.Name("huge.bmp")}, {.addressSpace = rlim_t(192) << 20});
    EXPECT_EQ(run.signal, 0) << "aborted";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gesso-cli: Not enough memory to open \"" + dir.Name("huge.bmp") + "\".\n");
}

}  // namespace
