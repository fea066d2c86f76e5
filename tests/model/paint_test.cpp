// The painting edits on a raster and on a map frame: stamp, pattern fill, flood fill, Replace
// All and mirroring a brush of cells.
#include "model/paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include <string>
#include <utility>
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

// Stamp (pattern empty of rows means: stamp at x, y) and the rectangle fill, both clipped.
struct BrushCase {
    const char* name;
    std::vector<std::string> brush;
    bool fill;       // else Stamp at r's top-left
    CRect r;
    std::vector<std::string> after;   // of a 4 x 3 picture of zeros
    CRect changed;
};

class BrushEdit : public ::testing::TestWithParam<BrushCase> {};

TEST_P(BrushEdit, WritesTheBrushAndReturnsTheClippedArea)
{
    const BrushCase& c = GetParam();
    for (const int planes : {8, 24}) {
        CCharacter image = Picture({"0000", "0000", "0000"}, planes);
        const CCharacter brush = Picture(c.brush);
        const CRect r = c.fill ? FillWithPattern(image, c.r, brush) : Stamp(image, brush, c.r.left, c.r.top);
        EXPECT_EQ(Rows(image), c.after) << planes;
        EXPECT_EQ(r, c.changed) << planes;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrushEdit,
    ::testing::Values(
        BrushCase{"Stamp", {"12", "34"}, false, {1, 1, 0, 0}, {"0000", "0120", "0340"}, {1, 1, 3, 3}},
        // Cut at the right and bottom edges.
        BrushCase{"StampAtTheCorner", {"12", "34"}, false, {3, 2, 0, 0}, {"0000", "0000", "0001"}, {3, 2, 4, 3}},
        // A negative position moves to 0 and the whole brush lands there.
        BrushCase{"StampLeftOfThePicture", {"12", "34"}, false, {-3, 1, 0, 0}, {"0000", "1200", "3400"}, {0, 1, 2, 3}},
        BrushCase{"StampPastTheRightEdge", {"12"}, false, {4, 0, 0, 0}, {"0000", "0000", "0000"}, {}},
        BrushCase{"StampWiderThanAByte", {"W"}, false, {0, 0, 0, 0}, {"W000", "0000", "0000"}, {0, 0, 1, 1}},
        // The pattern is anchored at the picture's origin, not at the rectangle's corner.
        BrushCase{"FillFromTheOrigin", {"12", "34"}, true, {1, 1, 4, 3}, {"0000", "0434", "0212"}, {1, 1, 4, 3}},
        BrushCase{"FillClipped", {"5"}, true, {-2, 2, 9, 9}, {"0000", "0000", "5555"}, {0, 2, 4, 3}},
        BrushCase{"FillOutside", {"5"}, true, {4, 0, 6, 2}, {"0000", "0000", "0000"}, {}},
        BrushCase{"FillEmptyRectangle", {"5"}, true, {2, 2, 2, 3}, {"0000", "0000", "0000"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line of stamps on a 7 x 3 picture of zeros.
struct LineCase {
    const char* name;
    std::vector<std::string> brush;
    CPoint from, to;
    CSize step;
    std::vector<std::string> after;
    CRect changed;
};

class StampAlongALine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StampAlongALine, StampsEveryStepBetweenTheEnds)
{
    const LineCase& c = GetParam();
    CCharacter image = Picture({"0000000", "0000000", "0000000"});
    EXPECT_EQ(StampLine(image, Picture(c.brush), c.from, c.to, c.step), c.changed);
    EXPECT_EQ(Rows(image), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StampAlongALine,
    ::testing::Values(
        LineCase{"Across", {"1"}, {1, 1}, {5, 1}, {1, 1}, {"0000000", "0111110", "0000000"}, {1, 1, 6, 2}},
        LineCase{"Backwards", {"1"}, {5, 1}, {1, 1}, {1, 1}, {"0000000", "0111110", "0000000"}, {1, 1, 6, 2}},
        LineCase{"Down", {"1"}, {3, 0}, {3, 2}, {1, 1}, {"0001000", "0001000", "0001000"}, {3, 0, 4, 3}},
        LineCase{"Diagonal", {"1"}, {2, 2}, {0, 0}, {1, 1}, {"1000000", "0100000", "0010000"}, {0, 0, 3, 3}},
        // One pixel in each column, each touching the one before at a side or a corner.
        LineCase{"Shallow", {"1"}, {0, 0}, {6, 2}, {1, 1}, {"1100000", "0011100", "0000011"}, {0, 0, 7, 3}},
        LineCase{"OnePoint", {"1"}, {4, 2}, {4, 2}, {1, 1}, {"0000000", "0000000", "0000100"}, {4, 2, 5, 3}},
        // Each stamp lands over the one before: later steps win where they overlap.
        LineCase{"WideBrush", {"12"}, {0, 0}, {3, 0}, {1, 1}, {"1111200", "0000000", "0000000"}, {0, 0, 5, 1}},
        // In grid steps: a brush the grid's size leaves a solid band, a smaller one a stamp a step.
        LineCase{"GridBand", {"12", "34"}, {0, 0}, {4, 0}, {2, 2}, {"1212120", "3434340", "0000000"}, {0, 0, 6, 2}},
        LineCase{"GridSteps", {"1"}, {0, 0}, {6, 2}, {2, 2}, {"1010000", "0000000", "0000101"}, {0, 0, 7, 3}},
        // Left of the picture the stamps land at 0, as a single stamp does.
        LineCase{"FromLeftOfThePicture", {"1"}, {-4, 0}, {2, 0}, {1, 1}, {"1110000", "0000000", "0000000"}, {0, 0, 3, 1}},
        // Off the picture's right edge nothing lands, inside it every step does.
        LineCase{"IntoThePicture", {"1"}, {9, 2}, {5, 2}, {1, 1}, {"0000000", "0000000", "0000011"}, {5, 2, 7, 3}},
        // An end off the start's grid (the grid changed in between) is stamped all the same.
        LineCase{"EndOffTheGrid", {"1"}, {0, 1}, {5, 1}, {2, 2}, {"0000000", "1010110", "0000000"}, {0, 1, 6, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrushEdit, EmptyBrushOrPictureChangesNothing)
{
    CCharacter image = Picture({"00", "00"});
    CCharacter empty;
    EXPECT_TRUE(Stamp(image, empty, 0, 0).IsRectEmpty());
    EXPECT_TRUE(FillWithPattern(image, {0, 0, 2, 2}, empty).IsRectEmpty());
    EXPECT_TRUE(StampLine(image, empty, {0, 0}, {1, 1}, {1, 1}).IsRectEmpty());
    EXPECT_EQ(Rows(image), (std::vector<std::string>{"00", "00"}));
    EXPECT_TRUE(Stamp(empty, image, 0, 0).IsRectEmpty());
    EXPECT_TRUE(FillWithPattern(empty, {0, 0, 2, 2}, image).IsRectEmpty());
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

// The area by a plain breadth-first walk of 4-neighbours, one pixel at a time.
std::vector<uint8_t> ReferenceArea(const CCharacter& c, int x, int y)
{
    const size_t w = size_t(c.sizex);
    std::vector<uint8_t> in(w * size_t(c.sizey), 0);
    const int32_t target = c.Pixel(x, y);
    std::vector<std::pair<int, int>> queue{{x, y}};
    in[size_t(y) * w + size_t(x)] = 1;
    for (size_t k = 0; k < queue.size(); ++k) {
        const auto [i, j] = queue[k];
        for (const auto& [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int a = i + di, b = j + dj;
            if (a < 0 || b < 0 || a >= c.sizex || b >= c.sizey || in[size_t(b) * w + size_t(a)] || c.Pixel(a, b) != target)
                continue;
            in[size_t(b) * w + size_t(a)] = 1;
            queue.push_back({a, b});
        }
    }
    return in;
}

// Random pictures of few values (mazes, spirals and combs come up at every density), filled from
// random points with patterns with and without the area's own value: the fill must give the
// pixels and the rectangle the plain walk gives.
TEST(Fill, MatchesAPlainWalkOnRandomShapes)
{
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 400; ++round) {
        const int w = 1 + int(next(40)), h = 1 + int(next(40));
        const uint32_t values = 2 + next(3);
        const int planes = round % 3 == 0 ? 24 : 8;
        CCharacter image;
        image.Resize(w, h, planes);
        const uint32_t walls = 20 + next(60);   // percent of pixels not 0
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y, next(100) < walls ? int32_t(1 + next(values - 1)) : 0);
        const int x = int(next(uint32_t(w))), y = int(next(uint32_t(h)));
        const int32_t target = image.Pixel(x, y);
        CCharacter pattern;
        pattern.Resize(1 + int(next(3)), 1 + int(next(3)), 8);
        pattern.Fill(7);
        if (round % 2)
            pattern.SetPixel(int(next(uint32_t(pattern.sizex))), int(next(uint32_t(pattern.sizey))), target);
        const std::vector<uint8_t> area = ReferenceArea(image, x, y);
        CCharacter want = image;
        CRect wantRect;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (area[size_t(j) * size_t(w) + size_t(i)]) {
                    want.SetPixel(i, j, pattern.Pixel(i % pattern.sizex, j % pattern.sizey));
                    wantRect.UnionRect(wantRect, {i, j, i + 1, j + 1});
                }
        const CRect got = FloodFill(image, x, y, pattern);
        ASSERT_EQ(image.Values(), want.Values()) << "round " << round;
        ASSERT_EQ(got, wantRect) << "round " << round;
    }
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

// The map forms of the brush edits: all four fields, or only the attribute.
struct MapBrushCase {
    const char* name;
    bool fill;   // else Stamp at r's top-left
    bool attributes;
    CRect r;
    std::vector<std::vector<std::string>> after;   // of a 3 x 2 map of "1h" cells
    CRect changed;
};

class MapBrushEdit : public ::testing::TestWithParam<MapBrushCase> {};

TEST_P(MapBrushEdit, WritesTheBrushCellsAndReturnsTheClippedCells)
{
    const MapBrushCase& c = GetParam();
    CMapData map = Map({{"1h", "1h", "1h"}, {"1h", "1h", "1h"}});
    const CMapData brush = Map({{"2v", "3a"}});
    const CRect r = c.fill ? FillWithPattern(map, c.r, brush, c.attributes)
                           : Stamp(map, brush, c.r.left, c.r.top, c.attributes);
    EXPECT_EQ(r, c.changed);
    const CMapData want = Map(c.after);
    for (int y = 0; y < map.sizey; ++y)
        for (int x = 0; x < map.sizex; ++x)
            EXPECT_EQ(map.At(x, y), want.At(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapBrushEdit,
    ::testing::Values(
        MapBrushCase{"Stamp", false, false, {1, 1, 0, 0}, {{"1h", "1h", "1h"}, {"1h", "2v", "3a"}}, {1, 1, 3, 2}},
        MapBrushCase{"StampCut", false, false, {2, 0, 0, 0}, {{"1h", "1h", "2v"}, {"1h", "1h", "1h"}}, {2, 0, 3, 1}},
        MapBrushCase{"StampNegative", false, false, {-5, -1, 0, 0}, {{"2v", "3a", "1h"}, {"1h", "1h", "1h"}}, {0, 0, 2, 1}},
        MapBrushCase{"StampAttributesOnly", false, true, {0, 0, 0, 0}, {{"1h", "1ha", "1h"}, {"1h", "1h", "1h"}}, {0, 0, 2, 1}},
        MapBrushCase{"StampBelow", false, false, {0, 2, 0, 0}, {{"1h", "1h", "1h"}, {"1h", "1h", "1h"}}, {}},
        // Anchored at the map's origin: column 1 takes brush column 1.
        MapBrushCase{"Fill", true, false, {1, 0, 9, 2}, {{"1h", "3a", "2v"}, {"1h", "3a", "2v"}}, {1, 0, 3, 2}},
        MapBrushCase{"FillAttributesOnly", true, true, {0, 1, 3, 2}, {{"1h", "1h", "1h"}, {"1h", "1ha", "1h"}}, {0, 1, 3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapBrushEdit, StampLineStampsEveryCellStepBetweenTheEnds)
{
    struct Case {
        CSize step;
        bool attributes;
        std::vector<std::vector<std::string>> after;
    } cases[] = {
        {{1, 1}, false, {{"2va", "1", "1", "1"}, {"1", "2va", "2va", "1"}, {"1", "1", "1", "2va"}}},
        {{3, 2}, false, {{"2va", "1", "1", "1"}, {"1", "1", "1", "1"}, {"1", "1", "1", "2va"}}},
        {{1, 1}, true, {{"1a", "1", "1", "1"}, {"1", "1a", "1a", "1"}, {"1", "1", "1", "1a"}}},
    };
    for (const Case& c : cases) {
        CMapData map = Map({{"1", "1", "1", "1"}, {"1", "1", "1", "1"}, {"1", "1", "1", "1"}});
        EXPECT_EQ(StampLine(map, Map({{"2va"}}), {0, 0}, {3, 2}, c.step, c.attributes), CRect(0, 0, 4, 3));
        EXPECT_EQ(map.cells, Map(c.after).cells) << c.step.cx << " " << c.attributes;
    }
}

TEST(MapBrushEdit, EmptyBrushChangesNothing)
{
    CMapData map = Map({{"1", "1"}});
    const CMapData empty;
    EXPECT_TRUE(Stamp(map, empty, 0, 0, false).IsRectEmpty());
    EXPECT_TRUE(FillWithPattern(map, {0, 0, 2, 1}, empty, false).IsRectEmpty());
    EXPECT_TRUE(StampLine(map, empty, {0, 0}, {1, 0}, {1, 1}, false).IsRectEmpty());
    EXPECT_EQ(map.At(0, 0), CellOf("1"));
}

struct MirrorCase {
    const char* name;
    Axis axis;
    std::vector<std::vector<std::string>> before, after;
};

class MapBrushMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MapBrushMirror, ReversesAlongTheAxisTogglingItsFlipAndTwiceRestores)
{
    const MirrorCase& c = GetParam();
    CMapData brush = Map(c.before);
    const CMapData want = Map(c.after), before = Map(c.before);
    EXPECT_EQ(Mirror(brush, c.axis), CRect(0, 0, brush.sizex, brush.sizey));
    EXPECT_EQ(brush.cells, want.cells);
    Mirror(brush, c.axis);
    EXPECT_EQ(brush.cells, before.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, MapBrushMirror,
    ::testing::Values(
        MirrorCase{"LeftRight", Axis::LeftRight, {{"1", "2h", "3v"}, {"4", "5", "6a"}},
                   {{"3hv", "2", "1h"}, {"6ha", "5h", "4h"}}},
        // Three rows: the middle one stays in place but still toggles.
        MirrorCase{"TopBottom", Axis::TopBottom, {{"1", "2h"}, {"3v", "4"}, {"5", "6a"}},
                   {{"5v", "6va"}, {"3", "4v"}, {"1v", "2hv"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapBrushMirror, EmptyBrushStaysEmpty)
{
    CMapData brush;
    EXPECT_TRUE(Mirror(brush, Axis::LeftRight).IsRectEmpty());
    EXPECT_TRUE(Mirror(brush, Axis::TopBottom).IsRectEmpty());
}

// The same for map cells: a few blocks, flips and attributes at random, and the plain walk by
// SameCell.
TEST(MapPaint, FillMatchesAPlainWalkOnRandomShapes)
{
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + int(next(30)), h = 1 + int(next(30));
        const bool attributes = round % 2;
        CMapData map;
        map.SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                CMapCell& c = map.At(x, y);
                c.block = int32_t(next(100) < 70 ? 0 : 1 + next(2));
                if (next(100) < 15)
                    c.flags |= CMapCell::kHFlip;
                c.attribute = int32_t(next(100) < 20);
            }
        const int x = int(next(uint32_t(w))), y = int(next(uint32_t(h)));
        const CMapCell target = map.At(x, y);
        CMapData brush;
        brush.SetSize(2, 1);
        brush.At(0, 0).block = 9;
        brush.At(1, 0) = target;   // a brush holding the area's own cell ends all the same
        brush.At(0, 0).attribute = brush.At(1, 0).attribute = 5;
        std::vector<uint8_t> in(size_t(w) * size_t(h), 0);
        std::vector<std::pair<int, int>> queue{{x, y}};
        in[size_t(y) * size_t(w) + size_t(x)] = 1;
        for (size_t k = 0; k < queue.size(); ++k)
            for (const auto& [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int a = queue[k].first + di, b = queue[k].second + dj;
                if (a < 0 || b < 0 || a >= w || b >= h || in[size_t(b) * size_t(w) + size_t(a)] ||
                    !SameCell(map.At(a, b), target, attributes))
                    continue;
                in[size_t(b) * size_t(w) + size_t(a)] = 1;
                queue.push_back({a, b});
            }
        CMapData want = map;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (in[size_t(j) * size_t(w) + size_t(i)]) {
                    if (attributes)
                        want.At(i, j).attribute = brush.At(i % 2, 0).attribute;
                    else
                        want.At(i, j) = brush.At(i % 2, 0);
                }
        FloodFill(map, x, y, brush, attributes);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                ASSERT_EQ(map.At(i, j), want.At(i, j)) << "round " << round << " at " << i << "," << j;
    }
}

// Holds an edit to what it says before it writes: at each Touch and at the end every value that
// differs from before lies inside what was declared by then (the whole target after TouchAll).
// Target is a raster or a map; Differs(before, now, x, y) compares one place.
template <class Target>
class CheckedReach : public CEditReach {
public:
    explicit CheckedReach(const Target& target) : m_target(target), m_before(target) {}
    void Touch(const CRect& r) override
    {
        Check();
        m_declared.push_back(r);
    }
    void TouchAll() override
    {
        Check();
        m_all = true;
    }
    // A run must hold its one value when it is told, as the recorder keeps only that.
    void TouchRun(int l, int r, int y, int32_t value) override
    {
        Touch(CRect(l, y, r, y + 1));
        if constexpr (std::is_same_v<Target, CCharacter>)
            for (int x = std::max(l, 0); x < std::min(r, m_target.sizex) && m_outside.x < 0; ++x)
                if (m_target.Pixel(x, y) != value)
                    m_outside = {x, y};
    }
    // The first place written outside the declared area, or (-1, -1).
    CPoint Check()
    {
        if (m_all || m_outside.x >= 0)
            return m_outside;
        for (int y = 0; y < m_target.sizey; ++y)
            for (int x = 0; x < m_target.sizex; ++x)
                if (Differs(m_before, m_target, x, y) &&
                    std::none_of(m_declared.begin(), m_declared.end(), [&](const CRect& r) { return r.PtInRect({x, y}); }))
                    return m_outside = {x, y};
        return m_outside;
    }

private:
    static bool Differs(const CCharacter& a, const CCharacter& b, int x, int y) { return a.Pixel(x, y) != b.Pixel(x, y); }
    static bool Differs(const CMapData& a, const CMapData& b, int x, int y) { return !(a.At(x, y) == b.At(x, y)); }

    const Target& m_target;
    Target m_before;
    std::vector<CRect> m_declared;
    bool m_all = false;
    CPoint m_outside{-1, -1};
};

struct ReachCase {
    const char* name;
    // One random edit of the picture and of the map, told to reach; what a test wants.
    void (*picture)(CCharacter& image, const CCharacter& brush, CPoint a, CPoint b, CEditReach* reach);
    void (*map)(CMapData& map, const CMapData& brush, CPoint a, CPoint b, bool attributes, CEditReach* reach);
    bool writesOutside;   // the checker's own proof: an edit that writes where it did not say
};

const ReachCase kReachCases[] = {
    {"Stamp", [](CCharacter& i, const CCharacter& b, CPoint a, CPoint, CEditReach* r) { Stamp(i, b, a.x, a.y, r); },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint, bool at, CEditReach* r) { Stamp(m, b, a.x, a.y, at, r); }, false},
    {"StampLine",
     [](CCharacter& i, const CCharacter& b, CPoint a, CPoint c, CEditReach* r) { StampLine(i, b, a, c, {2, 1}, r); },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint c, bool at, CEditReach* r) { StampLine(m, b, a, c, {1, 2}, at, r); },
     false},
    {"FillWithPattern",
     [](CCharacter& i, const CCharacter& b, CPoint a, CPoint c, CEditReach* r) { FillWithPattern(i, CRect(a.x, a.y, c.x, c.y), b, r); },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint c, bool at, CEditReach* r) { FillWithPattern(m, CRect(a.x, a.y, c.x, c.y), b, at, r); },
     false},
    {"FloodFill", [](CCharacter& i, const CCharacter& b, CPoint a, CPoint, CEditReach* r) { FloodFill(i, a.x, a.y, b, r); },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint, bool at, CEditReach* r) { FloodFill(m, a.x, a.y, b, at, r); },
     false},
    {"ReplaceAll",
     [](CCharacter& i, const CCharacter& b, CPoint a, CPoint, CEditReach* r) { ReplaceAll(i, a.x, a.y, b.Pixel(0, 0), r); },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint, bool at, CEditReach* r) { ReplaceAll(m, a.x, a.y, b.At(0, 0), at, r); },
     false},
    {"StampToldOneColumnShort",
     [](CCharacter& i, const CCharacter& b, CPoint a, CPoint, CEditReach* r) {
         const CRect at(std::max(a.x, 0), std::max(a.y, 0), std::max(a.x, 0) + b.sizex - 1, std::max(a.y, 0) + b.sizey);
         r->Touch(at);
         Stamp(i, b, a.x, a.y);
     },
     [](CMapData& m, const CMapData& b, CPoint a, CPoint, bool at, CEditReach* r) {
         r->Touch({std::max(a.x, 0), std::max(a.y, 0), std::max(a.x, 0) + b.sizex, std::max(a.y, 0) + b.sizey - 1});
         Stamp(m, b, a.x, a.y, at);
     },
     true},
};

class EditReach : public ::testing::TestWithParam<ReachCase> {};

// Pictures and maps of few values (so that fills reach far), brushes of random size and values
// (a picture's value past a byte widens it), edits at random places, some off the target.
TEST_P(EditReach, EveryEditWritesOnlyWhereItSaidItWould)
{
    const ReachCase& c = GetParam();
    uint32_t seed = 4242;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto point = [&](int w, int h) { return CPoint(int(next(uint32_t(w + 8))) - 4, int(next(uint32_t(h + 8))) - 4); };
    int outside = 0;
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + int(next(40)), h = 1 + int(next(30));
        CCharacter image;
        image.Resize(w, h, 8);
        CMapData map;
        map.SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                image.SetPixel(x, y, int32_t(next(3)));
                map.At(x, y).block = int32_t(next(3));
                map.At(x, y).attribute = int32_t(next(2));
            }
        const int bw = 2 + int(next(4)), bh = 2 + int(next(4));
        CCharacter brush;
        brush.Resize(bw, bh, 8);
        CMapData cells;
        cells.SetSize(bw, bh);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                brush.SetPixel(x, y, round % 7 == 0 && x == 1 ? kWide : int32_t(next(4)));
                cells.At(x, y).block = int32_t(next(4));
                cells.At(x, y).attribute = int32_t(next(3));
            }
        const CPoint a = point(w, h), b = point(w, h);
        CheckedReach<CCharacter> pixels(image);
        c.picture(image, brush, a, b, &pixels);
        CheckedReach<CMapData> mapCells(map);
        c.map(map, cells, a, b, round % 2 == 1, &mapCells);
        const CPoint p = pixels.Check(), q = mapCells.Check();
        if (!c.writesOutside) {
            ASSERT_EQ(p, CPoint(-1, -1)) << "round " << round << ": a pixel written outside what was declared";
            ASSERT_EQ(q, CPoint(-1, -1)) << "round " << round << ": a cell written outside what was declared";
        }
        outside += (p.x >= 0) + (q.x >= 0);
    }
    if (c.writesOutside) {
        EXPECT_GT(outside, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Paint, EditReach, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
