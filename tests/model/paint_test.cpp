// Flood fill and Replace All on a raster and on a map frame.
#include "model/paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pictures as rows of characters: a digit is its value, 'W' one that does not fit a byte.
constexpr int32_t kWide = 0x123456;
int32_t ValueOf(char c) { return c == 'W' ? kWide : c - '0'; }

CCharacter Picture(const std::vector<std::string>& rows, int planes = 8)
{
    CCharacter c;
    c.Resize(int(rows[0].size()), int(rows.size()), planes);
    for (int y = 0; y < c.sizey; ++y)
        for (int x = 0; x < c.sizex; ++x)
            c.SetPixel(x, y, ValueOf(rows[size_t(y)][size_t(x)]));
    return c;
}

std::vector<std::string> Rows(const CCharacter& c)
{
    std::vector<std::string> rows;
    for (int y = 0; y < c.sizey; ++y) {
        std::string row;
        for (int x = 0; x < c.sizex; ++x) {
            const int32_t v = c.Pixel(x, y);
            row += v == kWide ? 'W' : v >= 0 && v <= 9 ? char('0' + v) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct FillCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> pattern;
    int x, y;
    std::vector<std::string> after;
    CRect changed;
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, FillsExactlyTheConnectedAreaWithThePatternFromTheOrigin)
{
    const FillCase& c = GetParam();
    // One byte a pixel and four.
    for (const int planes : {8, 24}) {
        CCharacter image = Picture(c.before, planes);
        const CRect r = FloodFill(image, c.x, c.y, Picture(c.pattern));
        EXPECT_EQ(Rows(image), c.after) << planes;
        EXPECT_EQ(r, c.changed) << planes;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Fill,
    ::testing::Values(
        FillCase{"RingInside", {"00000", "01110", "01010", "01110", "00000"}, {"7"}, 2, 2,
                 {"00000", "01110", "01710", "01110", "00000"}, {2, 2, 3, 3}},
        FillCase{"RingOutside", {"00000", "01110", "01010", "01110", "00000"}, {"7"}, 0, 0,
                 {"77777", "71117", "71017", "71117", "77777"}, {0, 0, 5, 5}},
        FillCase{"RingItself", {"00000", "01110", "01010", "01110", "00000"}, {"7"}, 1, 1,
                 {"00000", "07770", "07070", "07770", "00000"}, {1, 1, 4, 4}},
        // Diagonal neighbours are not connected.
        FillCase{"Checkerboard", {"0101", "1010", "0101"}, {"7"}, 1, 1, {"0101", "1710", "0101"}, {1, 1, 2, 2}},
        // A U shape open at the bottom edge: the fill runs round it and back up the middle.
        FillCase{"TouchingTheEdges", {"0000", "0110", "0100", "0101"}, {"7"}, 2, 3,
                 {"7777", "7117", "7177", "7171"}, {0, 0, 4, 4}},
        // The pattern is anchored at the picture's origin, not at the click.
        FillCase{"PatternFromOrigin", {"111", "111", "222"}, {"34", "56"}, 2, 1, {"343", "565", "222"}, {0, 0, 3, 2}},
        // A pattern holding the area's own value ends all the same and leaves those pixels.
        FillCase{"PatternWithTheAreasValue", {"000", "000"}, {"01"}, 0, 0, {"010", "010"}, {0, 0, 3, 2}},
        // A colour past a byte goes into one-byte storage uncut.
        FillCase{"ValueWiderThanAByte", {"00", "01"}, {"W"}, 0, 0, {"WW", "W1"}, {0, 0, 2, 2}},
        FillCase{"OutsideThePicture", {"00", "00"}, {"7"}, 2, 0, {"00", "00"}, {}},
        FillCase{"NegativePoint", {"00", "00"}, {"7"}, -1, 0, {"00", "00"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fill, EmptyPatternChangesNothing)
{
    CCharacter image = Picture({"00", "00"});
    CCharacter empty;
    EXPECT_TRUE(FloodFill(image, 0, 0, empty).IsRectEmpty());
    EXPECT_EQ(Rows(image), (std::vector<std::string>{"00", "00"}));
}

TEST(Fill, LongSnakeFillsWithoutRecursion)
{
    // One path winding through every other row: deep for a recursive fill.
    constexpr int w = 301, h = 301;
    CCharacter image;
    image.Resize(w, h, 8);
    for (int y = 1; y < h; y += 2)
        for (int x = 0; x < w; ++x)
            if (!(y % 4 == 1 ? x == w - 1 : x == 0))
                image.SetPixel(x, y, 1);
    CCharacter pattern;
    pattern.Resize(1, 1, 8);
    pattern.SetPixel(0, 0, 2);
    EXPECT_EQ(FloodFill(image, 0, 0, pattern), CRect(0, 0, w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_NE(image.Pixel(x, y), 0) << x << "," << y;
}

TEST(ReplaceAll, ChangesEveryEqualPixelAndNothingElse)
{
    CCharacter image = Picture({"1021", "0000", "2010"});
    EXPECT_EQ(ReplaceAll(image, 3, 0, kWide), CRect(0, 0, 4, 3));
    EXPECT_EQ(Rows(image), (std::vector<std::string>{"W02W", "0000", "20W0"}));
    EXPECT_TRUE(ReplaceAll(image, 4, 0, 5).IsRectEmpty());
    EXPECT_EQ(Rows(image), (std::vector<std::string>{"W02W", "0000", "20W0"}));
}

// Maps as rows of cells: block, then 'h'/'v' for a flip, 'a' for attribute 1.
CMapCell CellOf(const std::string& s)
{
    CMapCell c;
    c.block = s[0] - '0';
    for (char f : s.substr(1)) {
        if (f == 'h') c.flags |= CMapCell::kHFlip;
        if (f == 'v') c.flags |= CMapCell::kVFlip;
        if (f == 'p') c.flags |= CMapCell::kPriority;
        if (f == 'o') c.paletteOffset = 16;
        if (f == 'a') c.attribute = 1;
    }
    return c;
}

CMapData Map(const std::vector<std::vector<std::string>>& rows)
{
    CMapData m;
    m.SetSize(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < m.sizey; ++y)
        for (int x = 0; x < m.sizex; ++x)
            m.At(x, y) = CellOf(rows[size_t(y)][size_t(x)]);
    return m;
}

struct MapCase {
    const char* name;
    std::vector<std::vector<std::string>> before;
    bool attributes;
    bool fill;   // else Replace All
    int x, y;
    std::vector<std::vector<std::string>> after;
};

class MapPaint : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapPaint, ChangesTheMatchingCellsOnly)
{
    const MapCase& c = GetParam();
    CMapData map = Map(c.before);
    CMapData brush = Map({{"9a"}});
    const CRect r = c.fill ? FloodFill(map, c.x, c.y, brush, c.attributes)
                           : ReplaceAll(map, c.x, c.y, brush.At(0, 0), c.attributes);
    const CMapData want = Map(c.after);
    const CMapData before = Map(c.before);
    EXPECT_FALSE(r.IsRectEmpty());
    for (int y = 0; y < map.sizey; ++y)
        for (int x = 0; x < map.sizex; ++x) {
            EXPECT_EQ(map.At(x, y), want.At(x, y)) << x << "," << y;
            if (!(map.At(x, y) == before.At(x, y))) {
                EXPECT_TRUE(r.PtInRect({x, y})) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MapPaint,
    ::testing::Values(
        // Flipped cells of the same block, and one of another palette, bound the area; the
        // priority bit does not.
        MapCase{"FillMixedFlips",
                {{"1", "1h", "1"}, {"1p", "1v", "1"}, {"1hv", "1", "1o"}}, false, true, 0, 0,
                {{"9a", "1h", "1"}, {"9a", "1v", "1"}, {"1hv", "1", "1o"}}},
        // With Attributes on the attribute bounds the area too, and only it is written.
        MapCase{"FillAttributes",
                {{"1", "1", "1a"}, {"1a", "1", "1"}}, true, true, 1, 1,
                {{"1a", "1a", "1a"}, {"1a", "1a", "1a"}}},
        MapCase{"ReplaceAllMixedFlips",
                {{"1", "1h", "1"}, {"2", "1h", "1"}}, false, false, 1, 0,
                {{"1", "9a", "1"}, {"2", "9a", "1"}}},
        MapCase{"ReplaceAllAttributes",
                {{"1", "2", "1a"}, {"1h", "1", "1"}}, true, false, 0, 0,
                {{"1a", "2", "1a"}, {"1h", "1a", "1a"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
