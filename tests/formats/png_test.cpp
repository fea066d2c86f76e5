// PNG: every colour type read into indexed or true colour, the writer's choice and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png.h"
#include "support/interop.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "support/raster.h"
#include "support/casename.h"

namespace {

using Bytes = std::vector<uint8_t>;

CFilePath Fixture(const std::string& name) { return CFilePath(Widen(std::string(GESSO_FIXTURES "/png/") + name)); }

using interop::kSixteen;

// The fixtures' pictures, as their script draws them.
std::vector<uint32_t> Indexed(int w, int h, const std::vector<uint32_t>& palette)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(palette[size_t(x + 2 * y) % palette.size()]);
    return out;
}

std::vector<uint32_t> Grey(int w, int h, int bits)
{
    std::vector<uint32_t> out;
    const uint32_t levels = (1u << bits) - 1;
    for (uint32_t c : interop::TestPattern(w, h)) {
        uint32_t v = (c >> 16) >> (8 - bits);
        out.push_back(v * 255 / levels * 0x010101u);
    }
    return out;
}

struct ReadCase {
    const char* file;
    int width;
    int height;
    int planes;
    int paletteCount;  // 0 for true colour
    std::vector<uint32_t> colours;
};

class PngRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PngRead, GivesThePixelsOfTheFile)
{
    const ReadCase& c = GetParam();
    CBitmapData bitmap;
    ASSERT_EQ(bitmap.LoadFile(Fixture(c.file)), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_EQ(bitmap.image.numplanes, c.planes);
    if (c.paletteCount) {
        EXPECT_EQ(bitmap.palette.count, c.paletteCount);
    }
    EXPECT_EQ(interop::ShownColours(bitmap), c.colours);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngRead,
    ::testing::Values(
        ReadCase{"palette-4bit.png", 5, 3, 4, 16, Indexed(5, 3, kSixteen)},
        ReadCase{"palette-1bit-trns.png", 5, 3, 1, 2, Indexed(5, 3, {0x102030, 0xF0E0D0})},
        ReadCase{"grey-2bit.png", 5, 3, 2, 4, Grey(5, 3, 2)},
        ReadCase{"grey-16bit.png", 5, 3, 8, 256, Grey(5, 3, 8)},
        ReadCase{"grey-alpha.png", 5, 3, 8, 256, Grey(5, 3, 8)},
        ReadCase{"rgb-16bit.png", 5, 3, 24, 0, interop::TestPattern(5, 3)},
        ReadCase{"rgba.png", 5, 3, 24, 0, interop::TestPattern(5, 3)},
        ReadCase{"rgb-interlaced.png", 9, 7, 24, 0, interop::TestPattern(9, 7)}),
    [](const auto& info) { return FileCaseName(info.param.file); });

TEST(PngTest, IndexedPictureKeepsItsIndexes)
{
    CBitmapData bitmap;
    ASSERT_EQ(LoadPng(bitmap, Fixture("palette-4bit.png")), S_OK);
    EXPECT_EQ(bitmap.image.Pixel(4, 2), (4 + 2 * 2) % 16);
}

class PngDamaged : public ::testing::TestWithParam<const char*> {};

TEST_P(PngDamaged, IsRefusedAndLeavesTheBitmap)
{
    CBitmapData bitmap;
    bitmap.image.Resize(1, 1, 8);
    SetAt(bitmap.image, 0, 7);
    uint32_t colours[3] = {1, 2, 3};
    bitmap.palette.SetColours(3, colours);

    EXPECT_EQ(LoadPng(bitmap, Fixture(GetParam())), E_FAIL);
    EXPECT_EQ(bitmap.image.sizex, 1);
    EXPECT_EQ(bitmap.image.Values(), std::vector<int32_t>{7});
    EXPECT_EQ(bitmap.palette.count, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngDamaged,
    ::testing::Values("bad-idat-crc.png", "truncated-idat.png", "holds-too-few-rows.png", "wider-than-limit.png", "too-many-pixels.png", "not-a-png.png"),
    [](const auto& info) { return FileCaseName(info.param); });

TEST(PngTest, DamagedDataLeavesAReason)
{
    CBitmapData bitmap;
    ClearFileErrorReason();
    ASSERT_EQ(LoadPng(bitmap, Fixture("bad-idat-crc.png")), E_FAIL);
    EXPECT_NE(FileErrorReason().find("damaged"), std::string::npos) << FileErrorReason();
    ASSERT_EQ(LoadPng(bitmap, Fixture("too-many-pixels.png")), E_FAIL);
    EXPECT_NE(FileErrorReason().find("30000 x 30000"), std::string::npos) << FileErrorReason();
    ASSERT_EQ(LoadPng(bitmap, Fixture("holds-too-few-rows.png")), E_FAIL);
    EXPECT_EQ(FileErrorReason(), "the file ends before its pixels do");
}

// Rows of an interlaced picture fill in pass after pass: a file cut short holds no whole rows.
TEST(PngTest, InterlacedFileCutShortIsRefused)
{
    ScratchDir dir;
    Bytes b = ReadBytes<Bytes>(std::filesystem::path(GESSO_FIXTURES "/png/rgb-interlaced.png"));
    b.resize(b.size() - 30);
    WriteBytes(dir / "cut.png", b);
    CBitmapData bitmap;
    ClearFileErrorReason();
    EXPECT_EQ(LoadPng(bitmap, dir.Path("cut.png")), E_FAIL);
    EXPECT_EQ(FileErrorReason(), "the file ends before its pixels do");
}

// --- The writer: indexed with its palette below 9 planes and up to 256 colours, true colour otherwise.

struct WriteCase {
    const char* name;
    int planes;
    int paletteCount;
    int32_t highestIndex;
    int depth;       // IHDR bit depth written
    int colourType;  // 3 palette, 2 RGB
};

class PngWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PngWrite, ChoosesTheFormAndReadsBack)
{
    const WriteCase& c = GetParam();
    ScratchDir dir;
    const int w = 7, h = 3;
    CBitmapData bitmap;
    std::vector<uint32_t> palette(size_t(c.paletteCount));
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint32_t(i * 0x0103F7u) & 0xFFFFFFu;
    bitmap.palette.SetColours(c.paletteCount, palette.data());
    bitmap.image.Resize(w, h, c.planes);
    std::vector<uint32_t> pattern = interop::TestPattern(w, h);
    for (size_t i = 0; i < pattern.size(); ++i)
        SetAt(bitmap.image, i, c.planes > 8 ? int32_t(pattern[i]) : int32_t(i * 5 % size_t(c.highestIndex + 1)));
    bitmap.image.SetPixel(bitmap.image.sizex - 1, bitmap.image.sizey - 1, c.planes > 8 ? 0 : c.highestIndex);

    CFilePath path = dir.Path("out.png");
    ASSERT_EQ(SavePng(bitmap, path), S_OK);
    Bytes b = ReadBytes<Bytes>(dir / "out.png");
    ASSERT_GT(b.size(), 26u);
    EXPECT_EQ(b[24], c.depth);
    EXPECT_EQ(b[25], c.colourType);

    CBitmapData back;
    ASSERT_EQ(LoadPng(back, path), S_OK);
    EXPECT_EQ(interop::ShownColours(back), interop::ShownColours(bitmap));
    if (c.colourType == 3) {
        EXPECT_EQ(back.image.Values(), bitmap.image.Values());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PngWrite,
    ::testing::Values(
        WriteCase{"TwoColoursInOneBit", 1, 2, 1, 1, 3},
        WriteCase{"SixteenColoursInFourBits", 4, 16, 15, 4, 3},
        WriteCase{"FullPaletteInEightBits", 8, 256, 255, 8, 3},
        WriteCase{"IndexPastPaletteGetsAnEntry", 8, 3, 20, 8, 3},
        WriteCase{"PaletteOver256IsTrueColour", 8, 300, 255, 8, 2},
        WriteCase{"ColoursAreTrueColour", 24, 0, 0, 8, 2}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(PngTest, EmptyImageIsNotWritten)
{
    ScratchDir dir;
    CBitmapData bitmap;
    EXPECT_EQ(SavePng(bitmap, dir.Path("empty.png")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

// Files go through our stream: a name in other case finds the file, as stored references expect.
TEST(PngTest, OpensANameWrittenInOtherCase)
{
    ScratchDir dir;
    CBitmapData bitmap;
    bitmap.palette.SetColours(16, kSixteen.data());
    bitmap.image.Resize(3, 2, 4);
    bitmap.image.SetValues(std::vector<int32_t>{1, 2, 3, 4, 5, 6});
    ASSERT_EQ(bitmap.SaveFile(dir.Path("Shot.png")), S_OK);
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(dir.Path("SHOT.PNG")), S_OK);
    EXPECT_EQ(back.image.Values(), bitmap.image.Values());
}

}  // namespace
