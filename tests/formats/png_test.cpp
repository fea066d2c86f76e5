// PNG: every colour type read into indexed or true colour, the writer's choice and damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
    ASSERT_GT(b.size(), 30u);
    b.erase(b.end() - 30, b.end());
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

// A palette that is the grey ramp of its depth is written as grey, with no palette to carry, and
// reads back as the same indexes over the same ramp; one entry off the ramp keeps the palette.
TEST(PngTest, GreyRampIsWrittenAsGrey)
{
    for (bool offRamp : {false, true}) {
        ScratchDir dir;
        CBitmapData bitmap;
        std::vector<uint32_t> ramp;
        for (uint32_t i = 0; i < 16; ++i)
            ramp.push_back(i * 17 * 0x010101u);
        if (offRamp)
            ramp[5] ^= 1;
        bitmap.palette.SetColours(16, ramp.data());
        bitmap.image.Resize(6, 3, 4);
        for (size_t i = 0; i < 18; ++i)
            SetAt(bitmap.image, i, int32_t(i * 7 % 16));
        ASSERT_EQ(SavePng(bitmap, dir.Path("grey.png")), S_OK);
        const Bytes b = ReadBytes<Bytes>(dir / "grey.png");
        EXPECT_EQ(b[24], 4);
        EXPECT_EQ(b[25], offRamp ? 3 : 0);
        CBitmapData back;
        ASSERT_EQ(LoadPng(back, dir.Path("grey.png")), S_OK);
        EXPECT_EQ(back.image.Values(), bitmap.image.Values());
        EXPECT_EQ(interop::ShownColours(back), interop::ShownColours(bitmap));
    }
}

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


// --- The writer's blocks: deflated apart on the thread pool, joined into one zlib stream.

namespace blocks {

// The header's size and colour type, and the zlib stream of the IDAT chunks joined.
struct ImageData {
    int width = 0, height = 0, colourType = 0;
    Bytes zlib;
};

uint32_t U32(const Bytes& b, size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; }

ImageData ReadImageData(const Bytes& file)
{
    ImageData d;
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t n = U32(file, at);
        const std::string type(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8));
        if (type == "IHDR") {
            d.width = int(U32(file, at + 8));
            d.height = int(U32(file, at + 12));
            d.colourType = file[at + 17];
        } else if (type == "IDAT") {
            d.zlib.insert(d.zlib.end(), file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + n));
        }
        at += 12 + n;
    }
    return d;
}

Bytes Inflate(const Bytes& z, size_t size)
{
    Bytes out(size);
    uLongf n = uLongf(size);
    EXPECT_EQ(uncompress(out.data(), &n, z.data(), uLong(z.size())), Z_OK);
    EXPECT_EQ(n, size);
    return out;
}

// The smaller of the rows deflated in one stream at the writer's level, either strategy.
size_t OneStream(const Bytes& rows)
{
    size_t best = SIZE_MAX;
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15, 8, strategy);
        Bytes out(deflateBound(&z, uLong(rows.size())));
        z.next_in = const_cast<uint8_t*>(rows.data());
        z.avail_in = uInt(rows.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        best = std::min<size_t>(best, z.total_out);
        deflateEnd(&z);
    }
    return best;
}

class PngBlocks : public ::testing::TestWithParam<bool> {};

// A picture of many blocks, over more than one wave of them, with rows that want each way: it reads
// back whole, most tile rows unfiltered and the gradient's filtered, within a hundredth of one stream.
TEST_P(PngBlocks, JoinIntoOneStreamThatReadsBack)
{
    const bool indexed = GetParam();
    const int w = 700, h = indexed ? 1800 : 2400;
    const CBitmapData bitmap = MixedPicture(w, h, indexed);
    ScratchDir dir;
    ASSERT_EQ(SavePng(bitmap, dir.Path("mixed.png")), S_OK);
    CBitmapData back;
    ASSERT_EQ(LoadPng(back, dir.Path("mixed.png")), S_OK);
    EXPECT_EQ(interop::ShownColours(back), interop::ShownColours(bitmap));

    const ImageData d = ReadImageData(ReadBytes<Bytes>(dir / "mixed.png"));
    ASSERT_EQ(d.height, h);
    const size_t stride = size_t(w) * (indexed ? 1 : 3) + 1;
    const Bytes rows = Inflate(d.zlib, stride * size_t(h));
    int unfilteredTiles = 0, filteredGradient = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t filter = rows[size_t(y) * stride];
        unfilteredTiles += y < h * 2 / 5 && filter == 0;
        filteredGradient += y >= h * 2 / 5 && y < h * 4 / 5 && filter != 0;
    }
    // Blocks are cut by row count: the one across the bands' edge takes one way for both.
    EXPECT_GT(unfilteredTiles, h / 4);
    if (!indexed) {
        EXPECT_GT(filteredGradient, h / 4);
    }
    EXPECT_LE(double(d.zlib.size()), 1.01 * double(OneStream(rows)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngBlocks, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Indexed" : "TrueColour"); });

// Every file at most 1.02 x the size Pillow writes for the same pixels at its defaults.
TEST(PngBlocks, NoLargerThanPillowWrites)
{
    INTEROP_REQUIRE(interop::Pillow(), "Pillow");
    ScratchDir dir;
    CBitmapData flat;
    flat.image.Resize(1500, 1500, 24);
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 1500; ++x)
            flat.image.SetPixel(x, y, 0x102030);
    const CBitmapData pictures[] = {MixedPicture(640, 1200, true), MixedPicture(640, 1200, false), flat};
    for (const CBitmapData& picture : pictures) {
        ASSERT_EQ(SavePng(picture, dir.Path("ours.png")), S_OK);
        ASSERT_EQ(interop::RunPillow("Image.open(sys.argv[1]).save(sys.argv[2])",
                                     {(dir / "ours.png").string(), (dir / "pillow.png").string()}),
                  0);
        const auto ours = std::filesystem::file_size(dir / "ours.png");
        const auto pillow = std::filesystem::file_size(dir / "pillow.png");
        EXPECT_LE(double(ours), 1.02 * double(pillow)) << picture.image.numplanes << " planes";
    }
}

}  // namespace blocks

}  // namespace
