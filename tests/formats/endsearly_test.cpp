// Pictures whose file ends before their pixels do: they open with the rows they hold, and the load
// context says which rows are blank.
#include <gtest/gtest.h>

#include <string>

#include "support/casename.h"
#include "model/bitmap.h"
#include "model/loadcontext.h"

namespace {

struct EndsEarlyCase {
    const char* file;  // under the fixtures
    int width, height;
    int firstHeldRow;  // a row the file holds, which is not blank
    int blankRow;      // a row it does not hold
    const char* reason;  // empty: the file is whole
};
void PrintTo(const EndsEarlyCase& c, std::ostream* os) { *os << c.file; }

class EndsEarly : public testing::TestWithParam<EndsEarlyCase> {};

TEST_P(EndsEarly, OpensWithTheRowsItHoldsAndSaysWhichAreBlank)
{
    const EndsEarlyCase& c = GetParam();
    const CFilePath path(Widen(std::string(GESSO_FIXTURES) + "/" + c.file));
    CLoadContext context;
    CBitmapData bitmap;
    ASSERT_EQ(bitmap.LoadFile(path), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_NE(bitmap.image.Pixel(0, c.firstHeldRow), 0);
    if (c.blankRow >= 0) {
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(bitmap.image.Pixel(x, c.blankRow), 0) << x;
    }
    EXPECT_EQ(context.EndsEarlyReason(path), c.reason);
    EXPECT_EQ(context.endsEarly.size(), *c.reason ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EndsEarly,
    testing::Values(
        // Stored bottom row first: the rows missing are the top ones.
        EndsEarlyCase{"bmp/truncated-rows.bmp", 4, 4, 3, 1, "the file ends before its pixels do; rows 0 to 1 are blank"},
        EndsEarlyCase{"bmp/rle8-ends-early.bmp", 4, 4, 2, 1, "the file ends before its pixels do; rows 0 to 1 are blank"},
        EndsEarlyCase{"tga/truncated-rows.tga", 4, 4, 3, 1, "the file ends before its pixels do; rows 0 to 1 are blank"},
        // Stored top row first; the row where the data ends is partly there.
        EndsEarlyCase{"pcx/truncated-rows.pcx", 4, 3, 0, 2, "the file ends before its pixels do; rows 1 to 2 are blank"},
        EndsEarlyCase{"png/truncated-rows.png", 4, 4, 1, 2, "the file ends before its pixels do; rows 2 to 3 are blank"},
        EndsEarlyCase{"iff/body-cut-short.lbm", 16, 3, 0, 1, "the file ends before its pixels do; rows 1 to 2 are blank"},
        EndsEarlyCase{"iff/body-beyond-form.lbm", 1, 2, 0, 1, "the file ends before its pixels do; row 1 is blank"},
        // The pixels are whole; the colour table at the end is cut.
        EndsEarlyCase{"pcx/palette-cut-short.pcx", 4, 2, 1, -1,
                      "the file ends inside its colour table, so the picture has no colours"},
        // A run-length picture whose last run jumps far past its top is whole: it says so itself.
        EndsEarlyCase{"bmp/rle8-runs-past-edges.bmp", 5, 4, 3, -1, ""}),
    PrintedCaseName());

// Without a context (a picture read as a map's blocks by a caller that makes none) the picture still
// opens; nothing is kept.
TEST(EndsEarly, NothingIsKeptWithoutAContext)
{
    CBitmapData bitmap;
    EXPECT_EQ(bitmap.LoadFile(CFilePath(Widen(GESSO_FIXTURES "/tga/truncated-rows.tga"))), S_OK);
    EXPECT_EQ(CLoadContext::Current(), nullptr);
}

}  // namespace
