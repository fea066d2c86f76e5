// Tests of the tiled map: cells, resizing, the XML elements, the block sources and drawing a map as blocks.
#include "model/map.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/charset.h"
#include "model/typeregistry.h"
#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"
#include "support/casename.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace {

// Expected where a cell asks for a block, or a block for a column, that the block map does not
// have. Whole 32-bit values are compared, so the top byte counts: it is set here and zero in the
// grey and in the fixture's colours.
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kGrey = 0x808080;  // a fresh canvas

// The text is taken while the writer still exists, so WriteXml must have put everything into the
// stream by the time it returns.
std::string MapXml(CMapData& map)
{
    CMemoryStream out;
    CXmlWriter w(out);
    map.WriteXml(w);
    return out.bytes;
}

// Reads into the map it is given rather than a new one, so a test can fill the map first and see
// what becomes of the old cells.
void ReadMapXml(CMapData& map, const std::string& text)
{
    CMemoryStream in(text);
    CXmlReader r(in);
    map.ReadXml(r);
}

// Goes past LoadFile, so the map has no file path of its own when it reads the name of its block
// file.
void ReadAnimationXml(CMapAnimation& map, const std::string& text)
{
    CMemoryStream in(text);
    CXmlReader r(in);
    map.ReadXml(r);
}

// The values go in by position and have the same type, so fields reordered in CMapCell could still
// compile and quietly change what the tests expect.
CMapCell Cell(int32_t block, int32_t paletteOffset = 0, int32_t flags = 0, int32_t attribute = 0)
{
    return {block, paletteOffset, flags, attribute};
}

// An 8 x 8 character set saved as XML, the kind of file a map takes its blocks from.
CFilePath WriteFont(const ScratchDir& dir, const std::string& name, const GUID& system, int count)
{
    CCharSet font;
    font.systemtype = system;
    font.characters.resize(size_t(count));
    for (CCharacter& c : font.characters)
        c.Resize(8, 8, 4);
    CFilePath path = dir.Path(name);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a path.
    EXPECT_EQ(font.SaveFile(path), S_OK);
    return path;
}

}  // namespace

TEST(MapData, ResizeKeepsTheTopLeftRegionAndZeroesTheRest)
{
    CMapData map;
    map.SetSize(4, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            map.At(c, r) = Cell(10 * r + c, r, c, 1);
    // One side shrinks while the other grows, so a single call has to cut and to fill. Cell (1, 2)
    // must still hold block 21, while (1, 3), below the old last row, must be a default cell.
    map.Resize(2, 5);
    ASSERT_EQ(map.sizex, 2);
    ASSERT_EQ(map.sizey, 5);
    ASSERT_EQ(map.cells.size(), 10u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(map.At(c, r), r < 3 ? Cell(10 * r + c, r, c, 1) : CMapCell{}) << c << "," << r;
}

TEST(MapData, ResizeBeyondTheLimitsLeavesTheMapAsItWas)
{
    CMapData map;
    map.SetSize(2, 2);
    map.At(1, 1) = Cell(7);
    // A negative side, a row of 40000 cells, and 32768 x 32768, which is 2^30 cells. The same map
    // goes through all three, so each refusal must leave it fit for the next. Only the first pair
    // spells out its type; the others take it from there.
    for (auto [w, h] : {std::pair{-1, 4}, {40000, 1}, {32768, 32768}}) {
        map.Resize(w, h);
        EXPECT_EQ(map.sizex, 2);
        EXPECT_EQ(map.At(1, 1), Cell(7));
    }
}

TEST(MapData, TwoByOneMapWritesThirtyTwoBytesOfDataAndReadsThemBack)
{
    CMapData map;
    map.SetSize(2, 1);
    // The negative numbers and INT_MIN use the sign bit, so a field that was narrowed or read back
    // unsigned on its way through the XML would show.
    map.At(0, 0) = Cell(0x12345678, -1, 3, 9);
    map.At(1, 0) = Cell(-2, 16, 8, INT_MIN);
    std::string xml = MapXml(map);
    EXPECT_NE(xml.find("<blockbytes>16</blockbytes>"), std::string::npos);
    size_t open = xml.find("<Data>"), close = xml.find("</Data>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::string base64 = xml.substr(open + 6, close - open - 6);
    // Line breaks inside the element are not data. Without them the length below does not depend
    // on how the writer wraps its lines.
    std::erase_if(base64, [](char c) { return c == '\r' || c == '\n'; });
    // Two cells of 16 bytes make 32 bytes. Base64 turns each group of 3 bytes into 4 characters
    // and pads the last group, so 11 groups give 44.
    EXPECT_EQ(base64.size(), 44u);
    // The first field of the first cell, lowest byte first.
    EXPECT_EQ(base64.substr(0, 7), "eFY0Ev/");

    CMapData back;
    ReadMapXml(back, xml);
    EXPECT_EQ(back.sizex, 2);
    EXPECT_EQ(back.sizey, 1);
    EXPECT_EQ(back.cells, map.cells);
}

struct SizeCase {
    const char* name;
    std::string xml;
    int sizex, sizey;  // expected
    // Looked at only when the expected size is not zero: true asks for block 1 in the first cell,
    // false for block 0.
    bool cellsRead;
};

class MapDataReadXml : public testing::TestWithParam<SizeCase> {};

TEST_P(MapDataReadXml, UntrustedSizesAndDataAreChecked)
{
    const SizeCase& c = GetParam();
    CMapData map;
    // The map already has 3 x 3 cells, so the cases that expect 0 x 0 also show that refused input
    // clears the old contents and does not just leave them.
    map.SetSize(3, 3);
    ReadMapXml(map, c.xml);
    EXPECT_EQ(map.sizex, c.sizex);
    EXPECT_EQ(map.sizey, c.sizey);
    // Both sides are widened before they are multiplied, so the product is not worked out in int.
    // It ties the two sizes to the number of cells really held.
    ASSERT_EQ(map.cells.size(), size_t(c.sizex) * size_t(c.sizey));
    if (!map.cells.empty()) {
        EXPECT_EQ(map.cells[0].block, c.cellsRead ? 1 : 0);
    }
}

// "AQAAAAAAAAAAAAAAAAAAAA==" is one cell of block 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapDataReadXml,
    testing::Values(
        SizeCase{"OneCell", "<Map><sizex>1</sizex><sizey>1</sizey><blockbytes>16</blockbytes>"
                            "<Data>AQAAAAAAAAAAAAAAAAAAAA==</Data></Map>", 1, 1, true},
        // The size is believed only as far as the data goes: cells come only with data for all of them.
        SizeCase{"ShortDataGivesNoCells", "<Map><sizex>2</sizex><sizey>1</sizey><blockbytes>16</blockbytes>"
                                          "<Data>AQAAAAAAAAAAAAAAAAAAAA==</Data></Map>", 0, 0, false},
        SizeCase{"OtherCellSizeGivesNoCells", "<Map><sizex>1</sizex><sizey>1</sizey><blockbytes>8</blockbytes>"
                                              "<Data>AQAAAAAAAAAAAAAAAAAAAA==</Data></Map>", 0, 0, false},
        SizeCase{"NoDataGivesNoCells", "<Map><sizex>16384</sizex><sizey>16384</sizey></Map>", 0, 0, false},
        SizeCase{"LongerDataGivesTheFirstCells", "<Map><sizex>1</sizex><sizey>1</sizey><blockbytes>16</blockbytes>"
                                                 "<Data>AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=</Data></Map>", 1, 1, true},
        SizeCase{"NegativeSides", "<Map><sizex>-3</sizex><sizey>-2</sizey></Map>", 0, 0, false},
        SizeCase{"OneNegativeSide", "<Map><sizex>-3</sizex><sizey>2</sizey></Map>", 0, 0, false},
        SizeCase{"TooWide", "<Map><sizex>40000</sizex><sizey>1</sizey></Map>", 0, 0, false},
        SizeCase{"TooManyCells", "<Map><sizex>32768</sizex><sizey>32768</sizey></Map>", 0, 0, false},
        SizeCase{"OverflowingProduct", "<Map><sizex>2147483647</sizex><sizey>2147483647</sizey></Map>", 0, 0,
                 false}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(MapData, MegadriveCellsPackBackToTheirValuesThroughTheMap)
{
    const CSystemRecord* megadrive = TypeRegistry().FindSystem(kSystemMegadrive);
    ASSERT_NE(megadrive, nullptr);
    // The low 11 bits are the block, bits 13 and 14 times 16 the palette offset, and bits 11, 12
    // and 15 turn into flags 2, 1 and 4. So 0xC9FF has block 0x1FF, offset 2 * 16 = 32 and flags 2
    // + 4 = 6.
    struct {
        uint32_t value;
        CMapCell cell;
    } cases[] = {
        {0x2805, Cell(5, 16, 2, 7)},
        {0xC9FF, Cell(0x1FF, 32, 6, 7)},
        {0x1A05, Cell(0x205, 0, 3, 7)},
    };
    CMapData map;
    map.SetSize(3, 1);
    for (int i = 0; i < 3; ++i) {
        map.At(i, 0).attribute = 7;  // not a packed field: left alone
        map.At(i, 0).Unpack(cases[i].value, megadrive);
        EXPECT_EQ(map.At(i, 0), cases[i].cell) << i;
    }
    // Packing is checked on cells that have been through the XML, so a field lost there shows as a
    // wrong packed value.
    CMapData back;
    ReadMapXml(back, MapXml(map));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.At(i, 0).Pack(megadrive), cases[i].value) << i;
}

TEST(MapAnimation, RoundTripKeepsFramesCellsAndSettings)
{
    ScratchDir dir;
    CMapAnimation map;
    map.systemtype = kSystemMegadrive;
    // Four different sizes, so that two of them swapped in writing or reading would be noticed.
    map.grid1x = 8;
    map.grid1y = 4;
    map.grid2x = 32;
    map.grid2y = 16;
    // Not a whole number, so a speed cut to an integer would show, yet a binary fraction that a
    // double holds exactly.
    map.speed = 12.5;
    const uint32_t colours[] = {0x000000, 0xFF8000, 0x00FF00};
    map.palette.SetColours(3, colours);
    map.maps.resize(2);
    map.maps[0].SetSize(3, 2);
    // In both frames the cell that is set is the last one, at the far corner, so data cut short or
    // laid out with the wrong width does not pass.
    map.maps[0].At(2, 1) = Cell(-5, 48, 15, 200);
    map.maps[1].SetSize(1, 4);
    map.maps[1].At(0, 3) = Cell(65535, 1, 4, -1);
    const CFilePath path = dir.Path("round.xml");
    ASSERT_EQ(map.SaveFile(path), S_OK);

    CMapAnimation back;
    ASSERT_EQ(back.LoadFile(path), S_OK);
    EXPECT_EQ(back.systemtype, kSystemMegadrive);
    EXPECT_EQ(back.grid1x, 8);
    EXPECT_EQ(back.grid1y, 4);
    EXPECT_EQ(back.grid2x, 32);
    EXPECT_EQ(back.grid2y, 16);
    EXPECT_DOUBLE_EQ(back.speed, 12.5);
    ASSERT_EQ(back.palette.count, 3);
    EXPECT_EQ(back.palette.ColourAt(1), 0xFF8000u);
    ASSERT_EQ(back.maps.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.maps[i].sizex, map.maps[i].sizex);
        EXPECT_EQ(back.maps[i].sizey, map.maps[i].sizey);
        EXPECT_EQ(back.maps[i].cells, map.maps[i].cells) << i;
    }
    // No block file: no blocks, and the hexadecimal attribute blocks.
    EXPECT_EQ(back.blockSource, nullptr);
    EXPECT_NE(back.attributeSource, nullptr);
}

// Frames told apart by their widths.
static std::vector<int> FrameWidths(const CMapAnimation& map)
{
    std::vector<int> widths;
    for (const CMapData& m : map.maps)
        widths.push_back(m.sizex);
    return widths;
}

// InsertFrame duplicates the frame at the index and returns that index: at 2, the widths 1, 2, 3
// become 1, 2, 3, 3. An index equal to the frame count is refused and not taken as an append, so
// an empty map cannot get its first frame this way.
TEST(MapAnimation, InsertFrameCopiesTheFrameBeforeItAndDeleteGivesTheFrameShownAfter)
{
    struct Case {
        bool insert;
        int at;
        int frames;   // 1, 2, ... wide
        // The frame to show afterwards, or -1 when the index names no frame and nothing changes.
        // Deleting the only frame gives 0 as well, so a result of 0 does not promise that a frame
        // is there.
        int result;
        std::vector<int> after;
    } cases[] = {
        {true, 0, 3, 0, {1, 1, 2, 3}},
        {true, 2, 3, 2, {1, 2, 3, 3}},
        {true, 3, 3, -1, {1, 2, 3}},
        {true, -1, 3, -1, {1, 2, 3}},
        {true, 0, 0, -1, {}},
        {false, 0, 3, 0, {2, 3}},
        {false, 1, 3, 1, {1, 3}},
        // The last frame gone, the one before it is shown.
        {false, 2, 3, 1, {1, 2}},
        {false, 0, 1, 0, {}},
        {false, 3, 3, -1, {1, 2, 3}},
        {false, -1, 3, -1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CMapAnimation map;
        for (int i = 0; i < c.frames; ++i) {
            map.maps.emplace_back();
            map.maps.back().SetSize(i + 1, 1);
            map.maps.back().At(i, 0) = Cell(i);
        }
        EXPECT_EQ(c.insert ? map.InsertFrame(c.at) : map.DeleteFrame(c.at), c.result) << c.insert << " " << c.at;
        EXPECT_EQ(FrameWidths(map), c.after) << c.insert << " " << c.at;
        // The copy is a frame of its own, cells and all.
        if (c.insert && c.result >= 0) {
            EXPECT_EQ(map.maps[size_t(c.at)].cells, map.maps[size_t(c.at) + 1].cells);
            // Block 9 is in none of the frames built above, whose blocks are 0 to 2. If the two
            // frames shared their cells, this write would turn up in the neighbour too.
            map.maps[size_t(c.at)].At(0, 0) = Cell(9);
            EXPECT_NE(map.maps[size_t(c.at) + 1].At(0, 0), Cell(9));
        }
    }
}

TEST(MapAnimation, UnknownExtensionIsRefusedAndForgetsThePath)
{
    ScratchDir dir;
    CMapAnimation map;
    EXPECT_EQ(map.SaveFile(dir.Path("map.txt")), E_NOTIMPL);
    EXPECT_TRUE(map.filePath.IsEmpty());
    // No such file was written, yet the answer is about the extension and not about a missing
    // file.
    EXPECT_EQ(map.LoadFile(dir.Path("map.gif")), E_NOTIMPL);
    EXPECT_TRUE(map.filePath.IsEmpty());
    EXPECT_TRUE(IsMapExtension(CFilePath(u"a/b.MAP")));
    EXPECT_TRUE(IsMapExtension(CFilePath(u"b.blk")));
    // Maps are saved to and loaded from .xml in the tests around this one, but character sets are
    // too, so that extension alone does not tell a map.
    EXPECT_FALSE(IsMapExtension(CFilePath(u"b.xml")));
}

TEST(MapAnimation, BuildingOnAnEightByEightCharacterSet)
{
    ScratchDir dir;
    const CFilePath font = WriteFont(dir, "blocks8.xml", kSystemMegadrive, 3);
    CMapAnimation map;
    // The empty second path names no attribute file, which gives the 256-character set checked
    // below. The last two arguments count characters, so the large grid becomes 2 * 8 = 16 pixels
    // each way.
    ASSERT_EQ(map.BuildFromFiles(font, CFilePath(), 2, 2), S_OK);
    auto* blocks = dynamic_cast<const CCharSet*>(map.blockSource.get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->characters.size(), 3u);
    EXPECT_EQ(blocks->filePath.Join(), font.Join());
    EXPECT_EQ(map.systemtype, kSystemMegadrive);
    EXPECT_EQ(map.grid1x, 8);
    EXPECT_EQ(map.grid1y, 8);
    EXPECT_EQ(map.grid2x, 16);
    EXPECT_EQ(map.grid2y, 16);

    auto* attributes = dynamic_cast<const CCharSet*>(map.attributeSource.get());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->characters.size(), 256u);
    // The attribute blocks bring a system of their own, which must not replace the one the map
    // took from its block file.
    EXPECT_EQ(attributes->systemtype, kSystemCommodore64);
    ASSERT_EQ(map.attributePalette.count, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map.attributePalette.ColourAt(i), kAttributeColours[i]) << i;
}

TEST(MapAnimation, BlockFileIsWrittenAndReadBackWithTheMap)
{
    ScratchDir dir;
    const CFilePath font = WriteFont(dir, "blocks-ref.xml", kSystemUnknown, 2);
    CMapAnimation map;
    map.BuildFromFiles(font, CFilePath(), 2, 2);
    map.maps.resize(1);
    map.maps[0].SetSize(2, 2);
    const CFilePath path = dir.Path("with-blocks.xml");
    ASSERT_EQ(map.SaveFile(path), S_OK);

    CMapAnimation back;
    ASSERT_EQ(back.LoadFile(path), S_OK);
    ASSERT_NE(back.blockSource, nullptr);
    EXPECT_EQ(back.blockSource->filePath.Join(), font.Join());
    EXPECT_EQ(back.systemtype, kSystemUnknown);
    // Still 16 pixels. The next test shows that loading turns a 2 in the file into 16, so saving
    // has to write 2 here; a written 16 would come back as 16 * 8 = 128.
    EXPECT_EQ(back.grid2x, 16);
}

TEST(MapAnimation, SmallGridOfZeroCountsAsOne)
{
    ScratchDir dir;
    const CFilePath font = WriteFont(dir, "blocks-grid0.xml", kSystemUnknown, 1);
    CMapAnimation map;
    ReadAnimationXml(map, "<MapAnimation><grid1x>0</grid1x><grid1y>0</grid1y><grid2x>2</grid2x>"
                          "<grid2y>3</grid2y><blockfile>" + Narrow(font.Join()) + "</blockfile></MapAnimation>");
    ASSERT_NE(map.blockSource, nullptr);
    // The 0 is read as 1 and measured in the set's 8-pixel characters, which gives 8. The large
    // grid's 2 and 3 are scaled by the same 8 pixels.
    EXPECT_EQ(map.grid1x, 8);
    EXPECT_EQ(map.grid2x, 2 * 8);
    EXPECT_EQ(map.grid2y, 3 * 8);
}

// A map written by hand or by another tool may name its blocks relative to itself; they are found
// from the map's folder, not from wherever the program was started.
TEST(MapAnimation, RelativeBlockFileIsTakenFromTheMapsFolder)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "gfx");
    std::filesystem::create_directories(dir / "maps");
    const CFilePath font = WriteFont(dir, "gfx/tiles.xml", kSystemUnknown, 5);
    // From the folder maps, the name leads up and over to gfx/tiles.xml. The dot parts must be
    // gone from the path that is kept, because the last check compares it as text with the font's
    // own path.
    const std::string map = dir.Write("maps/level.xml", "<?xml version=\"1.0\"?><MapAnimation><grid2x>8</grid2x>"
                                                        "<grid2y>8</grid2y><blockfile>../gfx/./tiles.xml</blockfile>"
                                                        "</MapAnimation>");
    CMapAnimation back;
    ASSERT_EQ(back.LoadFile(PathOf(map)), S_OK);
    auto* blocks = dynamic_cast<const CCharSet*>(back.blockSource.get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->characters.size(), 5u);
    // Saved again, the map names the blocks by their full path, as it names every file.
    EXPECT_EQ(blocks->filePath.Join(), font.Join());
}

// Blocks made of the cells of another map. The inner blocks are characters of one pixel whose value
// is their own number, so each canvas pixel tells which cell of the block map was drawn.
class MapBlockSource : public testing::Test {
protected:
    // Runs anew for each test on a fresh fixture, so a test may change the grids without
    // disturbing another.
    void SetUp() override
    {
        auto chars = std::make_unique<CCharSet>();
        chars->grid2x = chars->grid2y = 1;
        chars->characters.resize(64);
        for (int i = 0; i < 64; ++i) {
            chars->characters[size_t(i)].Resize(1, 1, 8);
            SetAt(chars->characters[size_t(i)], 0, i);
        }
        blocks.blockSource = std::move(chars);
        blocks.grid1x = blocks.grid1y = 1;  // cells of one pixel
        blocks.grid2x = blocks.grid2y = 2;  // blocks of 2 x 2 cells
        blocks.maps.resize(1);
        // With blocks of 2 x 2 cells, two columns and six rows hold exactly three blocks, one
        // below the other: block n takes rows 2n and 2n + 1. The cells name characters up to 10 *
        // 5 + 1 = 51, all within the 64 made above.
        blocks.maps[0].SetSize(2, 6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 2; ++c)
                blocks.maps[0].At(c, r) = Cell(10 * r + c);
        std::vector<uint32_t> colours(256);
        for (uint32_t i = 0; i < 256; ++i)
            colours[i] = Colour(i);
        palette.SetColours(256, colours.data());
    }

    // The low byte is the palette index itself, so a wrong pixel tells which index was drawn. The
    // base keeps these colours apart from the grey of a fresh canvas and from magenta.
    static uint32_t Colour(uint32_t value) { return 0x00400000 + value; }

    std::vector<uint32_t> Draw(const CMapCell& cell, int width, int height, int num = 1, int den = 1,
                               int left = 0, int top = 0)
    {
        CCanvas canvas;
        canvas.Create(width, height);
        canvas.SetZoom(num, den);
        // The window starts at (left, top) of the zoomed view while the block stays at model (0,
        // 0), so a left above zero cuts off the block's first columns.
        blocks.DrawBlock(canvas, left, top, left + width, top + height, 0, 0, cell, palette);
        // Pointers do not convert to uint32_t, so the braces pick the constructor that copies a
        // range and not a list of two values. The copy is needed because the canvas ends with this
        // call.
        return {canvas.GetBits(), canvas.GetBits() + width * height};
    }

    CMapAnimation blocks;
    CPaletteData palette;
};

TEST_F(MapBlockSource, BlocksAreBandsOfRowsAndFlipsMirrorThem)
{
    const uint32_t G = kGrey, M = kMagenta;
    auto C = [](uint32_t v) { return Colour(v); };
    // The first case traced: block 2 starts at row 2 * 2 = 4, whose cells name characters 40 and
    // 41, with 50 and 51 below. Flipped horizontally, block 1 shows 21 before 20. With the
    // transparent flag, the pixel of value 0 leaves the canvas grey.
    struct {
        const char* name;
        // Columns in a block. The block map stays two cells wide, so 3 asks for a column it does
        // not have, and a horizontal flip brings that column to the front.
        int grid2x;
        CMapCell cell;
        // One column wider than a block of two, so the grey at the end of each row shows that
        // drawing stays inside the block.
        std::vector<uint32_t> pixels;  // 3 x 2
    } cases[] = {
        {"Block2UsesRows4And5", 2, Cell(2), {C(40), C(41), G, C(50), C(51), G}},
        {"Block3LiesBeyondTheMap", 2, Cell(3), {M, M, G, M, M, G}},
        {"NegativeBlockLiesBeyondTheMap", 2, Cell(-1), {M, M, G, M, M, G}},
        {"HorizontalFlipTakesColumn1First", 2, Cell(1, 0, CMapCell::kHFlip), {C(21), C(20), G, C(31), C(30), G}},
        {"BothFlipsTurnTheBlock", 2, Cell(1, 0, 3), {C(31), C(30), G, C(21), C(20), G}},
        {"PaletteOffsetIsAdded", 2, Cell(0, 100), {C(100), C(101), G, C(110), C(111), G}},
        {"TransparencyReachesTheInnerBlocks", 2, Cell(0, 0, CMapCell::kTransparent), {G, C(1), G, C(10), C(11), G}},
        {"ColumnsBeyondTheMapAreMagenta", 3, Cell(0), {C(0), C(1), M, C(10), C(11), M}},
        {"FlippedColumnsBeyondTheMapComeFirst", 3, Cell(0, 0, CMapCell::kHFlip), {M, C(1), C(0), M, C(11), C(10)}},
    };
    for (const auto& c : cases) {
        blocks.grid2x = c.grid2x;
        EXPECT_EQ(Draw(c.cell, 3, 2), c.pixels) << c.name;
    }
}

TEST_F(MapBlockSource, ZoomedBlockLandsOnItsViewPixels)
{
    // At 2/1 the block's second column covers view columns 2 and 3: canvas columns 0 and 1 here.
    const uint32_t G = kGrey, a = Colour(41), b = Colour(51);
    // The zoomed block is 4 view pixels wide, so a window from 2 has it only behind its first two
    // columns and the rest stays grey. Cells 41 and 51 are each two canvas rows high.
    EXPECT_EQ(Draw(Cell(2), 4, 4, 2, 1, 2, 0),
              (std::vector<uint32_t>{a, a, G, G, a, a, G, G, b, b, G, G, b, b, G, G}));
}

TEST_F(MapBlockSource, SmallGridOfZeroCountsAsOneWhenDrawing)
{
    // Dividing the large grid by the small one would otherwise be a division by zero. Counted as
    // 1, it still gives 2 x 2 cells, so block 1 begins at row 2.
    blocks.grid1x = blocks.grid1y = 0;
    EXPECT_EQ(Draw(Cell(1), 2, 2), (std::vector<uint32_t>{Colour(20), Colour(21), Colour(30), Colour(31)}));
}

// Cells smaller than a canvas pixel are drawn one answer a canvas pixel: the pixels drawing every
// block leaves, at every zoom out and position, through flips, palette offsets, clear colour 0,
// blocks past the set or the map, and block columns past the map.
TEST(MapsOfMaps, PixelAnswersDrawWhatDrawingEveryBlockDraws)
{
    auto chars = std::make_shared<CCharSet>();
    chars->grid2x = 3;
    chars->grid2y = 2;
    chars->characters.resize(5);
    for (int i = 0; i < 5; ++i) {
        // The six pixels of a character all differ, so one taken from the wrong place shows. The
        // values run from 0 to 8, and 0 is the one that transparent cells leave undrawn.
        chars->characters[size_t(i)].Resize(3, 2, 8);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                chars->characters[size_t(i)].SetPixel(x, y, (7 * i + x + 3 * y) % 9);
    }
    // Blocks of 3 x 2 cells over a map 2 cells wide: each block's third column lies past the map.
    auto mid = std::make_shared<CMapAnimation>();
    mid->blockSource = chars;
    mid->grid1x = 3;
    mid->grid1y = 2;
    // 9 / 3 gives three cells across and 4 / 2 two down, so the six rows below hold blocks 0 to 2.
    mid->grid2x = 9;
    mid->grid2y = 4;
    mid->maps.resize(1);
    mid->maps[0].SetSize(2, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c)
            mid->maps[0].At(c, r) = Cell((r * 2 + c) % 6, 16 * (c + r % 2), (r + c) % 4);  // block 5 is past the set
    CMapAnimation top;
    top.blockSource = mid;
    // The small grid has to match the block size of the map beneath, 9 x 4. The large one, 18 x 8,
    // then takes 2 x 2 of those blocks.
    top.grid1x = 9;
    top.grid1y = 4;
    top.grid2x = 18;
    top.grid2y = 8;
    top.maps.resize(1);
    top.maps[0].SetSize(2, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c)
            top.maps[0].At(c, r) = Cell((r + c) % 3, 32 * c, (r * 2 + c) % 4 | (r == 3 ? CMapCell::kTransparent : 0));
    // Even the largest offsets of all levels together, 32 + 32 + 16 and a pixel value of 8, make
    // 88 and stay within the 256 colours.
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0x00400000 + i * 0x010203;
    CPaletteData palette;
    palette.SetColours(256, colours.data());

    const CMapCell cells[] = {Cell(0), Cell(1, 16, CMapCell::kHFlip), Cell(2, 0, CMapCell::kVFlip),
                              Cell(0, 8, CMapCell::kHFlip | CMapCell::kVFlip), Cell(1, 0, CMapCell::kTransparent),
                              Cell(3), Cell(-1)};
    // A window from (left, top) of the zoomed model; the block's top-left pixel at model (x, y).
    struct Place { int x, y, left, top; };
    auto draw = [&](bool answers, const CMapCell& cell, int den, const Place& at) {
        // The switch belongs to the class and not to one map, so it also reaches the map nested
        // inside. It is set to true again before returning, or whatever runs next would be left
        // with it off.
        CMapAnimation::UsePixelAnswers(answers);
        CCanvas canvas;
        canvas.Create(40, 30);
        canvas.SetZoom(1, den);
        top.DrawBlock(canvas, at.left, at.top, at.left + 40, at.top + 30, at.x, at.y, cell, palette);
        CMapAnimation::UsePixelAnswers(true);
        return std::vector<uint32_t>(canvas.GetBits(), canvas.GetBits() + 40 * 30);
    };
    // 5 and 7 divide none of the block sizes, so block edges fall inside canvas pixels, and at
    // 1/64 the whole 18 x 8 block is smaller than one pixel. The third place puts the block's
    // corner one pixel inside the window. The fourth starts the window at the pixel that holds the
    // corner, rounded down: 135 / 2 is 67.
    for (int den : {2, 3, 4, 5, 7, 8, 10, 64})
        for (const CMapCell& cell : cells)
            for (const Place& at : {Place{0, 0, 0, 0}, Place{5, 3, 0, 0}, Place{19 * den, 11 * den + 1, 18, 10},
                                    Place{135, 70, 135 / den, 70 / den}}) {
                const std::vector<uint32_t> everyBlock = draw(false, cell, den, at);
                const std::string what = "1/" + std::to_string(den) + " block " + std::to_string(cell.block) +
                                         " flags " + std::to_string(cell.flags) + " at " + std::to_string(at.x) + "," +
                                         std::to_string(at.y);
                // A block past the map is a fill, which is empty where it is less than a pixel high.
                if (cell.block >= 0 && cell.block < 3) {
                    // Two untouched canvases would also compare equal, so the reference must have
                    // at least one pixel that is not grey before the comparison means something.
                    ASSERT_NE(std::count(everyBlock.begin(), everyBlock.end(), kGrey), 40 * 30) << "nothing drawn " << what;
                }
                ASSERT_EQ(draw(true, cell, den, at), everyBlock) << what;
            }
}

// Maps whose block file is a map that leads back to the first: "a" names itself, or "a" names "b"
// which names "a".
class SelfReferencingBlocks : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SelfReferencingBlocks, LoadingStopsAtAFileAlreadyBeingLoaded)
{
    ScratchDir dir;
    const std::vector<std::string>& names = GetParam();
    const size_t n = names.size();
    std::vector<CFilePath> paths;
    for (const std::string& name : names)
        paths.push_back(dir.Path("loop-" + std::to_string(n) + "-" + name + ".xml"));
    for (size_t i = 0; i < n; ++i) {
        CMapAnimation map;
        auto next = std::make_unique<CMapAnimation>();
        // An empty map with nothing but a path is enough to have its name written, so a file can
        // refer to one that is not saved yet. With one name, (0 + 1) % 1 leads back to the file
        // itself.
        next->filePath = paths[(i + 1) % n];
        map.blockSource = std::move(next);
        map.maps.resize(1);
        // The width numbers the file, so the walk below can tell which one was loaded at each
        // level.
        map.maps[0].SetSize(int(i) + 1, 1);
        ASSERT_EQ(map.SaveFile(paths[i]), S_OK);
    }

    CMapAnimation first;
    ASSERT_EQ(first.LoadFile(paths[0]), S_OK);
    // Each file is loaded once; the reference back to the first is kept but not followed.
    const CMapAnimation* level = &first;
    // For "a" and "b" the walk goes from a, 1 wide, to b, 2 wide, and ends at a map that has the
    // path of a but no frames and no blocks.
    for (size_t depth = 0; depth < n; ++depth) {
        ASSERT_EQ(level->maps.size(), 1u) << depth;
        EXPECT_EQ(level->maps[0].sizex, int(depth) + 1);
        level = dynamic_cast<const CMapAnimation*>(level->blockSource.get());
        ASSERT_NE(level, nullptr) << depth;
        EXPECT_EQ(level->filePath.Join(), paths[(depth + 1) % n].Join());
    }
    EXPECT_TRUE(level->maps.empty());
    EXPECT_EQ(level->blockSource, nullptr);

    // Saving the first map again still names its block file.
    ASSERT_EQ(first.SaveFile(paths[0]), S_OK);
    CMapAnimation again;
    ASSERT_EQ(again.LoadFile(paths[0]), S_OK);
    ASSERT_NE(again.blockSource, nullptr);
    EXPECT_EQ(again.blockSource->filePath.Join(), paths[1 % n].Join());
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfReferencingBlocks,
                         testing::Values(std::vector<std::string>{"a"}, std::vector<std::string>{"a", "b"}),
                         PrintedCaseName());
