// Tiled-map files: the header, cell packing per system, references to block files, malformed files.
#include "formats/mapfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/typeregistry.h"
#include "support/casename.h"

using namespace testbytes;

namespace {

// The chunks directly inside the FORM of a file, in order.
std::vector<std::pair<std::string, Bytes>> Chunks(const Bytes& file)
{
    std::vector<std::pair<std::string, Bytes>> chunks;
    // Skips the FORM id, its length and the form type, 4 bytes each. The FORM's length is not
    // read: the walk ends where fewer than 8 bytes are left.
    size_t p = 12;
    while (p + 8 <= file.size()) {
        // The length is big-endian. The cast to uint8_t keeps a byte from 0x80 up from being
        // sign-extended into the higher bits.
        uint32_t n = uint32_t(uint8_t(file[p + 4])) << 24 | uint32_t(uint8_t(file[p + 5])) << 16 |
                     uint32_t(uint8_t(file[p + 6])) << 8 | uint8_t(file[p + 7]);
        chunks.emplace_back(file.substr(p, 4), file.substr(p + 8, n));
        // A body of odd length is followed by a pad byte that n leaves out: for n = 3 the step is
        // 8 + 3 + 1 = 12.
        p += 8 + n + (n & 1);
    }
    return chunks;
}

// Gives the first chunk with this id. A missing chunk marks the test as failed but does not stop
// it; the caller goes on with an empty body.
Bytes ChunkBody(const Bytes& file, const std::string& id)
{
    for (auto& [cid, body] : Chunks(file))
        if (cid == id)
            return body;
    ADD_FAILURE() << "no " << id << " chunk";
    return {};
}

// A THDR body without frame count and speed. w and h count the map's cells, bw and bh the
// characters in a block, so 3 x 2 goes with a block grid of 24 x 16 over characters of 8 x 8.
Bytes Thdr(int w, int h, int bw, int bh) { return Be16(w) + Be16(h) + Be16(bw) + Be16(bh) + B({2, 0}); }

CFilePath Fixture(const std::string& name)
{
    return CFilePath(Widen(std::string(GESSO_FIXTURES) + "/map/" + name));
}

// A character set of `count` blank 8 x 8 characters saved at path.
void WriteCharSet(const CFilePath& path, int count)
{
    CCharSet set;
    set.characters.resize(size_t(count));
    for (CCharacter& c : set.characters)
        c.Resize(8, 8, 4);
    // The extension in the path matters to the callers, whose maps take their system from it. A
    // failing ASSERT leaves this helper and not the test.
    ASSERT_EQ(set.SaveFile(path), S_OK);
}

void MakeFrames(CMapAnimation& map, int frames, int w, int h)
{
    map.maps.resize(size_t(frames));
    for (CMapData& frame : map.maps)
        frame.SetSize(w, h);
}

struct HeaderCase {
    int frames;
    double speed;
    Bytes thdr;
    double speedRead;  // into a map whose speed was 7.5
};

TEST(MapFile, HeaderHoldsFrameCountAndSpeedOnlyForAnimatedMaps)
{
    // Speed is stored as speed * 40: 15.0 gives 600, and 2.99 gives 119.6, cut to 119 and read
    // back as 2.975. A single frame writes neither word, so the reading map keeps its own speed.
    const HeaderCase cases[] = {
        {1, 15.0, Thdr(2, 1, 3, 2), 7.5},
        {3, 15.0, Thdr(2, 1, 3, 2) + Be16(3) + Be16(600), 15.0},
        {2, 2.99, Thdr(2, 1, 3, 2) + Be16(2) + Be16(119), 119 / 40.0},  // truncated, not rounded
    };
    ScratchDir dir;
    for (const HeaderCase& c : cases) {
        CMapAnimation map;
        map.grid1x = map.grid1y = 8;
        map.grid2x = 24;
        map.grid2y = 16;
        map.speed = c.speed;
        MakeFrames(map, c.frames, 2, 1);
        ASSERT_EQ(map.SaveFile(dir.Path("a.map")), S_OK);
        EXPECT_EQ(ChunkBody(dir.Read("a.map"), "THDR"), c.thdr) << c.frames;

        CMapAnimation back;
        // Differs from the speeds that are saved, so a speed left alone can be told from one that
        // was read.
        back.speed = 7.5;
        ASSERT_EQ(back.LoadFile(dir.Path("a.map")), S_OK);
        EXPECT_EQ(back.maps.size(), size_t(c.frames));
        EXPECT_DOUBLE_EQ(back.speed, c.speedRead);
    }
}

TEST(MapFile, WritesItsChunksInOrderWithEmptyReferences)
{
    ScratchDir dir;
    CMapAnimation map;
    const uint32_t colours[] = {0x00FF8000u, 0x000000FFu};
    map.palette.SetColours(2, colours);
    map.palette.ranges.push_back({1, 5, 4096, 1});
    MakeFrames(map, 1, 3, 2);
    ASSERT_EQ(map.SaveFile(dir.Path("a.blk")), S_OK);

    Bytes file = dir.Read("a.blk");
    std::vector<std::string> ids;
    for (auto& [id, body] : Chunks(file))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"THDR", "CMAP", "CRNG", "KIDS", "GRID", "OFST", "BODY", "ATTR", "COLR"}));
    // Three references, each ended by 13 and here all empty, then a closing 0.
    EXPECT_EQ(ChunkBody(file, "KIDS"), B({13, 13, 13, 0}));  // no block set: the text starts with 13
    EXPECT_EQ(ChunkBody(file, "GRID"), Be16(0) + Be16(2) + Be16(8) + Be16(8) + Be16(16) + Be16(16));
    EXPECT_EQ(ChunkBody(file, "OFST"), Be16(24) + Be16(16) + Be16(0) + Be16(0));
}

struct PackCase {
    const char* blockFile;  // extension of a character set beside the map, or none
    GUID system;            // the map's system when there is no block file
    CMapCell cell;
    uint32_t body;          // the BODY word
    int colr;               // the COLR byte
    CMapCell readBack;
    GUID systemRead;
};
void PrintTo(const PackCase& c, std::ostream* os)
{
    *os << (c.blockFile ? c.blockFile : "no block file") << " block " << c.cell.block << " colr " << c.colr;
}

class MapPacking : public testing::TestWithParam<PackCase> {};

TEST_P(MapPacking, CellsArePackedForTheSystemOfTheBlockSet)
{
    const PackCase& c = GetParam();
    ScratchDir dir;
    CMapAnimation map;
    if (c.blockFile) {
        CFilePath blocks = dir.Path(std::string("font") + c.blockFile);
        // One character is enough though the cells name blocks such as 0x205: block numbers are
        // kept whether the set has them or not.
        WriteCharSet(blocks, 1);
        map.BuildFromFiles(blocks, CFilePath(), 2, 2);
    } else {
        map.systemtype = c.system;
    }
    MakeFrames(map, 1, 1, 1);
    map.maps[0].At(0, 0) = c.cell;
    ASSERT_EQ(map.SaveFile(dir.Path("level.map")), S_OK);
    Bytes file = dir.Read("level.map");
    EXPECT_EQ(ChunkBody(file, "BODY"), Be16(c.body));
    EXPECT_EQ(ChunkBody(file, "COLR"), B({c.colr}));

    CMapAnimation back;
    // Nothing is told to the fresh map; it has to find the system through the block file that the
    // saved map refers to.
    ASSERT_EQ(back.LoadFile(dir.Path("level.map")), S_OK);
    EXPECT_EQ(back.systemtype, c.systemRead);
    ASSERT_EQ(back.maps.size(), 1u);
    ASSERT_EQ(back.maps[0].sizex, 1);
    EXPECT_EQ(back.maps[0].At(0, 0), c.readBack);
}

constexpr GUID kNoSystem{};

// For .sch, 0x2805 is block 5, flag 2 as 0x0800 and 16 as 0x2000; 0xC9FF is block 0x1FF, flags 2
// and 4 as 0x0800 and 0x8000, and 32 as 0x4000. For .mch, 0x0A05 is block 5, flag 2 as 0x0200 and
// 16 as 0x0800, so the same bit means something else under another system. A cell's fourth number
// is in neither BODY nor COLR, yet it comes back, as 9 and 200 show.
INSTANTIATE_TEST_SUITE_P(
    Systems, MapPacking,
    testing::Values(
        PackCase{".sch", kNoSystem, {5, 16, 2, 9}, 0x2805, 0, {5, 16, 2, 9}, kSystemMegadrive},
        PackCase{".sch", kNoSystem, {0x1FF, 32, 6, 0}, 0xC9FF, 0, {0x1FF, 32, 6, 0}, kSystemMegadrive},
        PackCase{".sch", kNoSystem, {0x205, 0, 3, 0}, 0x1A05, 0, {0x205, 0, 3, 0}, kSystemMegadrive},
        PackCase{".mch", kNoSystem, {5, 16, 2, 200}, 0x0A05, 0, {5, 16, 2, 200}, kSystemMasterSystem},
        PackCase{".chr", kNoSystem, {0x42, 8, 0, 0}, 0x0242, 0, {0x42, 8, 0, 0}, kSystemCommodore64},
        // Without a block set the file says nothing of the system: values come back whole as blocks.
        PackCase{nullptr, kSystemMasterSystem, {5, 16, 2, 0}, 0x0A05, 0, {0x0A05, 0, 0, 0}, kSystemUnknown},
        PackCase{nullptr, kSystemUnknown, {0x12345, 0, 0, 0}, 0x2345, 0, {0x2345, 0, 0, 0}, kSystemUnknown},
        // A system the registry does not know packs unmasked: bits 16 to 23 travel in COLR.
        PackCase{nullptr, kNoSystem, {0x12345, 0, 0, 0}, 0x2345, 1, {0x12345, 0, 0, 0}, kSystemUnknown}),
    PrintedCaseName());

struct ReferenceCase {
    const char* map;         // where the map lies in the scratch directory
    const char* blocks;      // where its character set lies, as the disk spells it
    const char* stored;      // the reference as an old file stores it
    const char* written;     // the reference as this program writes it back
};
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.stored; }

class MapReference : public testing::TestWithParam<ReferenceCase> {};

// Stored references are relative and upper case; the files on this file system are not.
TEST_P(MapReference, UpperCaseRelativeReferencesFindTheFilesBesideTheMap)
{
    const ReferenceCase& c = GetParam();
    ScratchDir dir;
    std::filesystem::path mapPath = dir.Name(c.map);
    std::filesystem::create_directories(mapPath.parent_path());
    std::filesystem::create_directories(std::filesystem::path(dir.Name(c.blocks)).parent_path());
    WriteCharSet(dir.Path(c.blocks), 1);
    // Two characters here and one in the block set, so the counts below show which file was loaded
    // into which source.
    WriteCharSet(CFilePath(Widen((mapPath.parent_path() / "attr.chr").string())), 2);
    // KIDS holds the block set, an extra file and the attribute set, in that order. EXTRA.BIN is
    // not on disk, so it is written back as spelled here, while ATTR.CHR is found and becomes
    // attr.chr.
    dir.Write(c.map, Form("TMAP", Chunk("THDR", Thdr(1, 1, 2, 3)) +
                                      Chunk("KIDS", Bytes(c.stored) + "\rEXTRA.BIN\rATTR.CHR\r" + B({0})) +
                                      Chunk("BODY", Be16(0x0A05))));

    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path(c.map)), S_OK);
    ASSERT_TRUE(map.blockSource);
    EXPECT_EQ(static_cast<CCharSet&>(*map.blockSource).characters.size(), 1u);
    EXPECT_EQ(map.systemtype, kSystemMasterSystem);
    EXPECT_EQ(map.grid1x, 8);
    EXPECT_EQ(map.grid2x, 16);  // 2 cells across, from THDR
    EXPECT_EQ(map.grid2y, 24);
    ASSERT_EQ(map.maps.size(), 1u);
    // 0x0A05 unpacked for .mch: block 5, 0x0800 as 16 and 0x0200 as flag 2. The file has no ATTR
    // chunk, and the last number is 0.
    EXPECT_EQ(map.maps[0].At(0, 0), (CMapCell{5, 16, 2, 0}));
    ASSERT_TRUE(map.attributeSource);
    EXPECT_EQ(static_cast<CCharSet&>(*map.attributeSource).characters.size(), 2u);
    EXPECT_EQ(ToUpper(map.extraFilePath.Join()), ToUpper(Widen((mapPath.parent_path() / "EXTRA.BIN").string())));

    ASSERT_EQ(map.SaveFile(dir.Path(c.map)), S_OK);
    EXPECT_EQ(ChunkBody(dir.Read(c.map), "KIDS"), Bytes(c.written) + "\rEXTRA.BIN\rattr.chr\r" + B({0}));
    CMapAnimation again;
    ASSERT_EQ(again.LoadFile(dir.Path(c.map)), S_OK);
    ASSERT_TRUE(again.blockSource);
    EXPECT_EQ(again.systemtype, kSystemMasterSystem);
    EXPECT_EQ(again.maps[0].At(0, 0), (CMapCell{5, 16, 2, 0}));
}

// In the second case # stands for the map's own name without its extension: beside level.map,
// #.MCH is level.mch, and the # is kept when written back. The literals are split after the byte
// escapes because a hexadecimal escape runs on as long as hexadecimal digits follow, and the b and
// e of "ber" are such digits.
INSTANTIATE_TEST_SUITE_P(
    Paths, MapReference,
    testing::Values(ReferenceCase{"maps/level.map", "maps/font.mch", "FONT.MCH", "font.mch"},
                    ReferenceCase{"maps/level.map", "maps/level.mch", "#.MCH", "#.mch"},
                    ReferenceCase{"maps/level.map", "tiles/font.mch", "..\\TILES\\FONT.MCH", "..\\tiles\\font.mch"},
                    ReferenceCase{"Maps/Deep/level.map", "Tiles/Font.mch", "..\\..\\TILES\\FONT.MCH",
                                  "..\\..\\Tiles\\Font.mch"},
                    // "über.mch" as UTF-8, as another program's Latin-1, and upper-cased over
                    // Unicode: each finds the file and is written back as its UTF-8 name.
                    ReferenceCase{"utf8/level.map", "utf8/\xC3\xBC" "ber.mch", "\xC3\xBC" "BER.MCH", "\xC3\xBC" "ber.mch"},
                    ReferenceCase{"latin1/level.map", "latin1/\xC3\xBC" "ber.mch", "\xFC" "BER.MCH", "\xC3\xBC" "ber.mch"},
                    ReferenceCase{"upper/level.map", "upper/\xC3\xBC" "ber.mch", "\xC3\x9C" "BER.MCH", "\xC3\xBC" "ber.mch"}),
    [](const auto& info) { return CaseName(std::string(info.param.map) + " to " + info.param.blocks); });

// Paths given relative to the working folder, as on gesso-cli's command line.
TEST(MapFile, RelativePathsAreReferencedAsTheFullPathsTheyStandFor)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.Name("maps"));
    std::filesystem::create_directories(dir.Name("tiles"));
    WriteCharSet(dir.Path("tiles/font.mch"), 1);
    dir.Write("maps/level.map", Form("TMAP", Chunk("THDR", Thdr(1, 1, 2, 2)) +
                                                 Chunk("KIDS", Bytes("..\\TILES\\FONT.MCH\r\r\r") + B({0})) +
                                                 Chunk("BODY", Be16(1))));
    // The working folder belongs to the whole process. It is set back before the first ASSERT, and
    // both results are kept until then, so that a failed load or save cannot leave later tests in
    // the scratch directory.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Name(""));
    CMapAnimation map;
    HRESULT loaded = map.LoadFile(CFilePath(u"maps/level.map"));
    HRESULT saved = map.SaveFile(CFilePath(u"maps/copy.blk"));
    std::filesystem::current_path(before);

    ASSERT_EQ(loaded, S_OK);
    EXPECT_EQ(map.systemtype, kSystemMasterSystem);
    ASSERT_EQ(saved, S_OK);
    EXPECT_EQ(ChunkBody(dir.Read("maps/copy.blk"), "KIDS"), Bytes("..\\tiles\\font.mch\r\r\r") + B({0}));
}

TEST(MapFile, FramesOfDifferentSizesComeBackAtTheLargestSizeWithZeroCells)
{
    ScratchDir dir;
    CMapAnimation map;
    const uint32_t colours[] = {0x00102030u, 0x00FFFFFFu, 0x00000080u};
    map.palette.SetColours(3, colours);
    map.palette.ranges.push_back({0, 2, 100, 0});
    map.maps.resize(2);
    map.maps[0].SetSize(3, 2);
    // Blocks 0x0001, 0x0101 up to 0x0501 and fourth numbers 10 to 15: exchanged bytes or a cell
    // out of place would show.
    for (int i = 0; i < 6; ++i)
        map.maps[0].cells[size_t(i)] = CMapCell{0x100 * i + 1, 0, 0, 10 + i};
    map.maps[1].SetSize(1, 1);
    map.maps[1].At(0, 0) = CMapCell{0xFFFF, 0, 0, 255};
    ASSERT_EQ(map.SaveFile(dir.Path("a.map")), S_OK);

    CMapAnimation back;
    ASSERT_EQ(back.LoadFile(dir.Path("a.map")), S_OK);
    ASSERT_EQ(back.maps.size(), 2u);
    EXPECT_EQ(back.maps[0].cells, map.maps[0].cells);
    // The file holds one size for its frames. Here it is 3 x 2, so the 1 x 1 frame comes back with
    // its cell in the top left corner and zeros elsewhere.
    ASSERT_EQ(back.maps[1].sizex, 3);
    ASSERT_EQ(back.maps[1].sizey, 2);
    std::vector<CMapCell> second(6);
    second[0] = CMapCell{0xFFFF, 0, 0, 255};
    EXPECT_EQ(back.maps[1].cells, second);
    ASSERT_EQ(back.palette.count, 3);
    EXPECT_EQ(std::vector<uint32_t>(back.palette.colours.get(), back.palette.colours.get() + 3),
              std::vector<uint32_t>(colours, colours + 3));
    EXPECT_EQ(back.palette.ranges, map.palette.ranges);
}

TEST(MapFile, OneByteCellsTakeColrAsTheBlockHighByte)
{
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(Fixture("cell-size-1.map")), S_OK);
    ASSERT_EQ(map.maps.size(), 1u);
    // COLR gives the 0x02 above the cell's own byte 0x10. With cells of two bytes COLR holds bits
    // 16 to 23 instead.
    EXPECT_EQ(map.maps[0].At(0, 0), (CMapCell{0x0210, 0, 0, 7}));
}

class MalformedMap : public testing::TestWithParam<const char*> {};

TEST_P(MalformedMap, IsRefusedAndLeavesNoFrames)
{
    CMapAnimation map;
    // The map has frames and a system to begin with, so that it shows when a refused file clears
    // both. A refused object map, by contrast, keeps what it had.
    map.systemtype = kSystemGameboy;
    MakeFrames(map, 2, 1, 1);
    // A reason left by an earlier failure would satisfy the last check.
    ClearFileErrorReason();
    EXPECT_EQ(map.LoadFile(Fixture(GetParam())), E_FAIL);
    EXPECT_TRUE(map.maps.empty());
    EXPECT_EQ(map.systemtype, kSystemUnknown);
    EXPECT_FALSE(FileErrorReason().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedMap,
                         testing::Values("not-tmap.map", "not-iff.map", "short-thdr.map", "oversized.map",
                                         "truncated-body.map", "short-colr.map"),
                         PrintedCaseName());

}  // namespace
