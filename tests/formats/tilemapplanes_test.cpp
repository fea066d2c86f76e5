// Gameboy Color map planes: known cells of Pan Docs' tile and attribute bytes, the widths a file
// without one is read at, a missing or short attribute plane, and the maps the files cannot hold.
#include "formats/tilemapplanes.h"

#include <gtest/gtest.h>

#include <string>

#include "model/loaderror.h"
#include "model/map.h"
#include "model/typeregistry.h"
#include "support/bytes.h"
#include "support/scratchdir.h"

using namespace testbytes;

namespace {

TEST(TileMapPlanes, KnownCellsReadAndAreWrittenBackByteForByte)
{
    ScratchDir dir;
    // 64 cells make two rows of 32, so index 33 below is column 1 of row 1. Every other cell stays
    // tile 0 with attribute 0.
    Bytes tiles(64, '\0'), attributes(64, '\0');
    tiles[0] = 5;
    attributes[0] = 0x23;            // palette 3, X flip
    attributes[1] = 0x08;            // bank 1: tile 256
    tiles[33] = char(0xFF);
    attributes[33] = char(0xCF);     // priority, Y flip, bank 1, palette 7: tile 511
    dir.Write("a.tilemap", tiles);
    dir.Write("a.attrmap", attributes);
    CMapAnimation map;
    // The load is given the tile file alone; the attributes come from the file of the same name
    // that ends in .attrmap.
    ASSERT_EQ(map.LoadFile(dir.Path("a.tilemap")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemGameboyColor);
    ASSERT_EQ(map.maps.size(), 1u);
    const CMapData& frame = map.maps[0];
    ASSERT_EQ(frame.sizex, 32);
    ASSERT_EQ(frame.sizey, 2);
    // Palette 3 becomes offset 12, as a palette has four colours; palette 7 below becomes 28.
    EXPECT_EQ(frame.At(0, 0), (CMapCell{5, 12, CMapCell::kHFlip, 0}));
    EXPECT_EQ(frame.At(1, 0), (CMapCell{256, 0, 0, 0}));
    EXPECT_EQ(frame.At(1, 1), (CMapCell{511, 28, CMapCell::kVFlip | CMapCell::kPriority, 0}));
    // Saving under a new name must write both files, b.tilemap and b.attrmap.
    ASSERT_EQ(map.SaveFile(dir.Path("b.tilemap")), S_OK);
    EXPECT_EQ(dir.Read("b.tilemap"), tiles);
    EXPECT_EQ(dir.Read("b.attrmap"), attributes);
}

TEST(TileMapPlanes, WidthsAndAttributePlanes)
{
    const struct {
        size_t cells;
        // 1024 cells are 32 rows of 32 and 360 are 18 rows of 20. 7 fits neither width and becomes
        // a single row.
        int width, height;
    } cases[] = {{1024, 32, 32}, {360, 20, 18}, {7, 7, 1}};
    for (const auto& c : cases) {
        // A new folder for each case keeps the .attrmap of the previous one from being picked up
        // by the first load.
        ScratchDir dir;
        dir.Write("a.tilemap", Bytes(c.cells, char(3)));
        CMapAnimation map;
        ASSERT_EQ(map.LoadFile(dir.Path("a.tilemap")), S_OK) << c.cells;
        EXPECT_EQ(map.maps[0].sizex, c.width);
        EXPECT_EQ(map.maps[0].sizey, c.height);
        EXPECT_EQ(map.maps[0].At(0, 0), (CMapCell{3, 0, 0, 0}));  // no attribute plane: attributes 0
        // One byte more than there are tiles: the two planes must match in size, and the load is
        // refused instead of dropping the extra byte.
        dir.Write("a.attrmap", Bytes(c.cells + 1, '\0'));
        CFileErrorScope scope;
        const HRESULT hr = map.LoadFile(dir.Path("a.tilemap"));
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_NE(scope.Message(hr, FileOperation::Open, dir.Path("a.tilemap")).find("\".attrmap\" file holds"),
                  std::string::npos);
    }
}

TEST(TileMapPlanes, MapsTheFilesCannotHoldAreRefused)
{
    const CSystemRecord* gbc = TypeRegistry().FindSystem(kSystemGameboyColor);
    ASSERT_NE(gbc, nullptr);
    const struct {
        const char* why;
        GUID system;
        int frames;
        // Tile numbers have eight bits and a bank bit, so 511 is the highest and 512 the first
        // that must be refused.
        int32_t block;
    } cases[] = {
        {"hold Gameboy Color maps", kSystemNES, 1, 0},
        {"hold one frame", kSystemGameboyColor, 2, 0},
        {"past the 512", kSystemGameboyColor, 1, 512},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // The old contents are there to show that a refused save leaves the existing file as it
        // was.
        dir.Write("a.tilemap", "old");
        CMapAnimation map;
        map.systemtype = c.system;
        map.maps.resize(size_t(c.frames));
        for (CMapData& frame : map.maps)
            frame.SetSize(2, 2);
        // Block 0 is valid, so in the first two cases the system or the frame count alone causes
        // the refusal.
        map.maps[0].At(1, 1).block = c.block;
        CFileErrorScope scope;
        const HRESULT hr = map.SaveFile(dir.Path("a.tilemap"));
        EXPECT_EQ(hr, E_FAIL) << c.why;
        EXPECT_NE(scope.Message(hr, FileOperation::Save, dir.Path("a.tilemap")).find(c.why), std::string::npos)
            << scope.Message(hr, FileOperation::Save, dir.Path("a.tilemap"));
        EXPECT_EQ(dir.Read("a.tilemap"), "old");
    }
}

}  // namespace
