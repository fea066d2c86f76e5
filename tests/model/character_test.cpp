// The storage of a raster: one byte a pixel while every value fits, four bytes once one does not,
// and no value cut whichever way it is set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/character.h"

namespace {

// A 4 x 3 raster of planes, values 0..11 row by row.
CCharacter Counted(int planes)
{
    CCharacter c;
    c.Resize(4, 3, planes);
    for (int i = 0; i < 12; ++i)
        c.SetPixel(i % 4, i / 4, i);
    return c;
}

std::vector<int32_t> Counting() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }

}  // namespace

TEST(CharacterStorage, StartsCompactUpToEightPlanesAndWideAbove)
{
    for (int planes : {1, 4, 8}) {
        CCharacter c = Counted(planes);
        EXPECT_TRUE(c.IsCompact()) << planes;
        EXPECT_EQ(c.Values(), Counting()) << planes;
    }
    CCharacter colours = Counted(24);
    EXPECT_FALSE(colours.IsCompact());
    CCharacter none;
    EXPECT_FALSE(none.HasPixels());
    EXPECT_EQ(none.PixelCount(), 0u);
}

// Every way a value reaches the raster widens it first when the value needs more than a byte.
TEST(CharacterStorage, AValueThatDoesNotFitAByteWidensItFirstWhicheverWayItComes)
{
    struct Case {
        const char* name;
        int32_t value;
        std::function<void(CCharacter&, int32_t)> set;   // sets pixel (1, 2) to value, the rest kept
    } cases[] = {
        {"SetPixel", 300, [](CCharacter& c, int32_t v) { c.SetPixel(1, 2, v); }},
        {"Negative", -1, [](CCharacter& c, int32_t v) { c.SetPixel(1, 2, v); }},
        {"Colour", 0x123456, [](CCharacter& c, int32_t v) { c.SetPixel(1, 2, v); }},
        {"WriteRow", 256, [](CCharacter& c, int32_t v) {
             const int32_t row[4] = {8, v, 10, 11};
             c.WriteRow(2, row);
         }},
        {"SetValues", 1000, [](CCharacter& c, int32_t v) {
             std::vector<int32_t> all = Counting();
             all[9] = v;
             c.SetValues(all);
         }},
        {"CopyBlock", 70000, [](CCharacter& c, int32_t v) {
             CCharacter brush;
             brush.Resize(1, 1, 8);
             brush.SetPixel(0, 0, v);
             c.CopyBlock(brush, 0, 0, 1, 1, 1, 2);
         }},
    };
    for (const Case& k : cases) {
        CCharacter c = Counted(8);
        ASSERT_TRUE(c.IsCompact()) << k.name;
        k.set(c, k.value);
        EXPECT_FALSE(c.IsCompact()) << k.name;
        std::vector<int32_t> want = Counting();
        want[9] = k.value;
        EXPECT_EQ(c.Values(), want) << k.name;
        EXPECT_EQ(c.numplanes, 8) << k.name;
        // A copy keeps them, and so does reading a row back.
        CCharacter copy = c;
        EXPECT_EQ(copy.Values(), want) << k.name;
        int32_t row[4];
        copy.ReadRow(2, row);
        EXPECT_EQ(row[1], k.value) << k.name;
    }
    // A value that fits leaves the raster compact.
    CCharacter c = Counted(8);
    c.SetPixel(3, 0, 255);
    c.Fill(0);
    EXPECT_TRUE(c.IsCompact());
    c.Fill(256);
    EXPECT_FALSE(c.IsCompact());
    EXPECT_EQ(c.Values(), std::vector<int32_t>(12, 256));
}

// A new size keeps the overlapping top-left part whatever the storage, growing and shrinking.
TEST(CharacterStorage, ResizingKeepingWorksBothWaysForBothStorages)
{
    for (bool wide : {false, true}) {
        CCharacter c = Counted(8);
        if (wide)
            c.SetPixel(0, 0, 4096);
        c.ResizeKeeping(6, 5);
        EXPECT_EQ(c.IsCompact(), !wide);
        EXPECT_EQ(c.Pixel(0, 0), wide ? 4096 : 0);
        EXPECT_EQ(c.Pixel(3, 2), 11);
        EXPECT_EQ(c.Pixel(5, 4), 0);
        c.ResizeKeeping(2, 2);
        std::vector<int32_t> want{wide ? 4096 : 0, 1, 4, 5};
        EXPECT_EQ(c.Values(), want) << wide;
    }
}

// The planes say what the values mean; changing them, either way, changes no value.
TEST(CharacterStorage, ChangingThePlanesKeepsEveryValue)
{
    CCharacter c = Counted(8);
    c.numplanes = 24;
    EXPECT_TRUE(c.HoldsColours());
    EXPECT_EQ(c.Values(), Counting());
    c.SetPixel(2, 0, 0xABCDEF);
    c.numplanes = 8;
    std::vector<int32_t> want = Counting();
    want[2] = 0xABCDEF;
    EXPECT_EQ(c.Values(), want);
}

TEST(CharacterStorage, CopyBlockClipsToBothRastersAndCopiesOverlapsWithinOne)
{
    CCharacter c = Counted(8);
    CCharacter big;
    big.Resize(10, 10, 24);
    big.Fill(0x00FF00);
    // Far outside on every side: nothing changes.
    c.CopyBlock(big, -100, -100, 5, 5, 0, 0);
    c.CopyBlock(big, 0, 0, 5, 5, 4, 0);
    EXPECT_TRUE(c.IsCompact());
    EXPECT_EQ(c.Values(), Counting());
    // Rows 0..1 onto rows 1..2 of the same raster.
    c.CopyBlock(c, 0, 0, 4, 2, 0, 1);
    EXPECT_EQ(c.Values(), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7}));
    // Cut at the raster's right edge: one column lands.
    c.CopyBlock(big, 0, 0, 3, 1, 3, 0);
    EXPECT_EQ(c.Pixel(3, 0), 0x00FF00);
    EXPECT_EQ(c.Pixel(2, 0), 2);
}
