// Tests of packing a map cell into one number by each target system's masks.
#include "model/mapcell.h"

#include <gtest/gtest.h>

#include "model/typeregistry.h"

namespace {

// Checks CMapCell against the system records that TypeRegistry looks up by GUID. Each PackCase row
// takes a packed value through Unpack, compares the fields, then sends the same cell through Pack
// and expects the value again, so one row holds both directions to the same layout. The plain
// tests further down cover what the rows do not: fields too large for the layout, a tile number
// split over two places, and a null system.
struct PackCase {
    const char* system;
    GUID systemGuid;
    uint32_t value;
    // paletteOffset counts colours, not palettes: the single palette bit of Gameboy gives 4, and
    // one palette step on Megadrive gives 16.
    int32_t block, paletteOffset, flags;
};

class MapCellPacking : public testing::TestWithParam<PackCase> {};

TEST_P(MapCellPacking, UnpackGivesTheFieldsAndPackGivesTheValueBack)
{
    const PackCase& c = GetParam();
    const CSystemRecord* system = TypeRegistry().FindSystem(c.systemGuid);
    ASSERT_NE(system, nullptr);
    CMapCell cell;
    cell.flags = CMapCell::kTransparent;  // cleared by Unpack
    cell.attribute = 77;                  // not touched by Unpack
    cell.Unpack(c.value, system);
    EXPECT_EQ(cell.block, c.block);
    EXPECT_EQ(cell.paletteOffset, c.paletteOffset);
    EXPECT_EQ(cell.flags, c.flags);
    EXPECT_EQ(cell.attribute, 77);
    // The attribute is still 77 here, so this comparison also shows that Pack leaves it out of the
    // value.
    EXPECT_EQ(cell.Pack(system), c.value);
}

// In the second row 0xC9FF splits into block 0x1FF (bits 0 to 10), flag 2 (bit 11), palette 2
// times 16 colours (bits 13 and 14) and flag 4 (bit 15), which makes flags 6.
INSTANTIATE_TEST_SUITE_P(
    EverySystemWithMasks, MapCellPacking,
    testing::Values(PackCase{"Megadrive", kSystemMegadrive, 0x2805, 5, 16, 2},
                    PackCase{"Megadrive", kSystemMegadrive, 0xC9FF, 0x1FF, 32, 6},
                    PackCase{"Megadrive", kSystemMegadrive, 0x1A05, 0x205, 0, 3},
                    PackCase{"MasterSystem", kSystemMasterSystem, 0x1E05, 5, 16, 7},
                    PackCase{"MasterSystem", kSystemMasterSystem, 0x0123, 0x123, 0, 0},
                    PackCase{"GameGear", kSystemGameGear, 0x0A10, 0x10, 16, 2},
                    PackCase{"Gameboy", kSystemGameboy, 0xF123, 0x123, 4, 7},
                    PackCase{"Gameboy", kSystemGameboy, 0x5ABC, 0xABC, 4, 1},
                    PackCase{"SuperNES", kSystemSuperNES, 0xE7FF, 0x3FF, 16, 7},
                    PackCase{"SuperNES", kSystemSuperNES, 0x1801, 1, 96, 0},
                    PackCase{"SuperNESMode7", kSystemSuperNESMode7, 0x8123, 0x123, 0, 1},
                    PackCase{"SuperNESMode7", kSystemSuperNESMode7, 0x7FFF, 0x3FFF, 0, 2},
                    PackCase{"NES", kSystemNES, 0x03A5, 0xA5, 12, 0},
                    PackCase{"Commodore64", kSystemCommodore64, 0x01FF, 0xFF, 4, 0},
                    // Pan Docs: the attribute byte (palette 0-2, bank 3, X flip 5, Y flip 6,
                    // priority 7) above the tile byte; bank 1 holds tiles 256 to 511.
                    PackCase{"GameboyColor", kSystemGameboyColor, 0x2305, 5, 12, 2},
                    PackCase{"GameboyColor", kSystemGameboyColor, 0x0800, 256, 0, 0},
                    PackCase{"GameboyColor", kSystemGameboyColor, 0xCFFF, 511, 28, 5},
                    PackCase{"GameboyColor", kSystemGameboyColor, 0x4010, 16, 0, 1},
                    // GBATEK: tile 0-9, H flip 10, V flip 11, palette 12-15.
                    PackCase{"GameboyAdvance", kSystemGameboyAdvance, 0x0C05, 5, 0, 3},
                    PackCase{"GameboyAdvance", kSystemGameboyAdvance, 0xF3FF, 1023, 240, 0},
                    PackCase{"GameboyAdvance", kSystemGameboyAdvance, 0x1400, 0, 16, 2},
                    PackCase{"GameboyAdvance8bit", kSystemGameboyAdvance8, 0x0801, 1, 0, 1},
                    // HuC6270 BAT: character 0-11, palette 12-15.
                    PackCase{"PCEngine", kSystemPCEngine, 0x5ABC, 0xABC, 80, 0},
                    PackCase{"PCEngine", kSystemPCEngine, 0xFFFF, 0xFFF, 240, 0}),
    [](const testing::TestParamInfo<PackCase>& info) {
        // GoogleTest needs unique names made of letters, digits and underscores; systems repeat in
        // the table, so the index tells their rows apart.
        return std::string(info.param.system) + "_" + std::to_string(info.index);
    });

TEST(MapCell, PackDropsWhatTheSystemCannotHold)
{
    const CSystemRecord* megadrive = TypeRegistry().FindSystem(kSystemMegadrive);
    CMapCell cell{0x905, 80, CMapCell::kTransparent, 3};  // block beyond 11 bits, palette beyond 2 bits
    // 0x905 loses bit 11 and becomes 0x105. Offset 80 is palette 5, of which two bits leave 1, so
    // 0xA000 is masked to 0x2000 and the whole value is 0x2105. kTransparent and the attribute add
    // nothing.
    EXPECT_EQ(cell.Pack(megadrive), 0x105u | (80u << 9 & 0x6000u));
}

// The Color's tile number lies in two places: past 511 it keeps its low 9 bits, as any system's.
TEST(MapCell, GameboyColorBlocksPastTwoBanksKeepTheirLowBits)
{
    const CSystemRecord* gbc = TypeRegistry().FindSystem(kSystemGameboyColor);
    ASSERT_NE(gbc, nullptr);
    EXPECT_EQ(gbc->Characters(), 512);
    // Block 769 is 0x301; its low 9 bits are 0x101, which part into tile byte 0x01 and bank bit
    // 0x0800.
    EXPECT_EQ((CMapCell{512 + 257, 0, 0, 0}.Pack(gbc)), 0x0801u);
    EXPECT_EQ((CMapCell{3, 4, 0, 0}.Pack(gbc)), 0x0103u);  // palette 1
}

TEST(MapCell, WithoutASystemOnlyTheBlockTravels)
{
    CMapCell cell{1, 2, 3, 4};
    cell.Unpack(0x12345, nullptr);
    EXPECT_EQ(cell, (CMapCell{0x12345, 2, 3, 4}));
    EXPECT_EQ(cell.Pack(nullptr), 0x12345u);
}

}  // namespace
