// Windows bitmaps: header variants, row padding, run-length escapes, refusals and the writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/bmp.h"
#include "support/interop.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "support/raster.h"
#include "support/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testbytes::PutLe16;
using testbytes::PutLe32;

constexpr uint32_t kUsePaletteSize = 0xFFFFFFFFu;

// A bitmap file as a writer of that header size lays it out. Masks go inside headers of 108 bytes
// and more, after a 40-byte one.
struct BmpFile {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    int bpp = 8;
    uint32_t compression = 0;
    std::vector<uint32_t> palette{};  // 0xRRGGBB
    Bytes pixels{};
    std::vector<uint32_t> masks{};
    uint32_t coloursUsed = kUsePaletteSize;

    Bytes Build() const
    {
        const int entryBytes = headerSize == 12 ? 3 : 4;
        const uint32_t masksAfter = headerSize == 40 ? uint32_t(masks.size()) * 4 : 0;
        const uint32_t offset = 14 + headerSize + masksAfter + uint32_t(palette.size()) * entryBytes;
        Bytes b = {'B', 'M'};
        PutLe32(b, offset + uint32_t(pixels.size()));
        PutLe32(b, 0);
        PutLe32(b, offset);
        PutLe32(b, headerSize);
        if (headerSize == 12) {
            PutLe16(b, uint32_t(width));
            PutLe16(b, uint32_t(height));
            PutLe16(b, 1);
            PutLe16(b, uint32_t(bpp));
        } else {
            PutLe32(b, uint32_t(width));
            PutLe32(b, uint32_t(height));
            PutLe16(b, 1);
            PutLe16(b, uint32_t(bpp));
            PutLe32(b, compression);
            PutLe32(b, uint32_t(pixels.size()));
            PutLe32(b, 2835);
            PutLe32(b, 2835);
            PutLe32(b, coloursUsed == kUsePaletteSize ? uint32_t(palette.size()) : coloursUsed);
            PutLe32(b, 0);
            for (uint32_t m : masks)
                PutLe32(b, m);
            while (b.size() < 14 + headerSize)
                b.push_back(0);
        }
        for (uint32_t c : palette) {
            b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            if (entryBytes == 4)
                b.push_back(0);
        }
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

class BmpTest : public ::testing::Test {
protected:
    CFilePath Write(const Bytes& bytes, const std::string& name = "pic.bmp") { return PathOf(dir.Write(name, bytes)); }

    ScratchDir dir;
};

// The colours of palette entries, for cases given as index grids.
std::vector<uint32_t> Lookup(const std::vector<uint32_t>& palette, const std::vector<int>& indexes)
{
    std::vector<uint32_t> out;
    for (int i : indexes)
        out.push_back(palette[size_t(i)]);
    return out;
}

using interop::kSixteen;

struct DecodeCase {
    const char* name;
    BmpFile file;
    int width;
    int height;
    std::vector<uint32_t> colours;  // shown colours, top row first
};

class BmpDecode : public BmpTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(BmpDecode, GivesThePixelsOfTheFile)
{
    const DecodeCase& c = GetParam();
    CBitmapData bitmap;
    ASSERT_EQ(LoadBmp(bitmap, Write(c.file.Build())), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_EQ(interop::ShownColours(bitmap), c.colours);
}

// Three by two pixels, red green blue over white black grey, in each layout; indexed cases use
// the sixteen-colour palette.
INSTANTIATE_TEST_SUITE_P(
    Variants, BmpDecode,
    ::testing::Values(
        DecodeCase{"Info40TrueColourBottomRowFirst",
                   {.width = 3, .height = 2, .bpp = 24,
                    .pixels = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0,
                               0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"NegativeHeightIsTopRowFirst",
                   {.width = 3, .height = -2, .bpp = 24,
                    .pixels = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0,
                               0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"Core12HasThreeByteColours",
                   {.headerSize = 12, .width = 3, .height = 2, .bpp = 8, .palette = kSixteen,
                    .pixels = {15, 0, 8, 0, 9, 10, 12, 0}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"Info108BitfieldsInHeader",
                   {.headerSize = 108, .width = 3, .height = 2, .bpp = 32, .compression = 3,
                    .pixels = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0,
                               0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0},
                    .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"Info124ThirtyTwoBitsIgnoresAlpha",
                   {.headerSize = 124, .width = 3, .height = 2, .bpp = 32,
                    .pixels = {0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0x11, 0x80, 0x80, 0x80, 0xFF,
                               0, 0, 0xFF, 0x7F, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"SixteenBitsAreFiveFiveFive",
                   // 0x7FFF white, 0 black, 0x4210 (16,16,16) grey; red 0x7C00, green 0x03E0, blue 0x001F.
                   {.width = 3, .height = 2, .bpp = 16,
                    .pixels = {0xFF, 0x7F, 0, 0, 0x10, 0x42, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848484}},
        DecodeCase{"SixteenBitBitfieldsFollowInfo40",
                   // 565: white 0xFFFF, black, (16,32,16) 0x8410; red 0xF800, green 0x07E0, blue 0x001F.
                   {.width = 3, .height = 2, .bpp = 16, .compression = 3,
                    .pixels = {0xFF, 0xFF, 0, 0, 0x10, 0x84, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0},
                    .masks = {0xF800, 0x07E0, 0x001F}},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848284}},
        DecodeCase{"FourBitsTakeSixteenColoursWhenCountIsZero",
                   {.width = 3, .height = 2, .bpp = 4, .palette = kSixteen,
                    .pixels = {0xF0, 0x80, 0, 0, 0x9A, 0xC0, 0, 0}, .coloursUsed = 0},
                   3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080}},
        DecodeCase{"EightBitRowsOfTenSkipTheirPadding",
                   {.width = 10, .height = 2, .bpp = 8, .palette = kSixteen,
                    .pixels = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xEE, 0xEE,
                               0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE}},
                   10, 2, Lookup(kSixteen, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
        DecodeCase{"OneBitRowsAreFourBytes",
                   {.width = 10, .height = 2, .bpp = 1, .palette = {0x000000, 0xFFFFFF},
                    .pixels = {0xCC, 0xC0, 0xEE, 0xEE, 0xAA, 0x80, 0xEE, 0xEE}},
                   10, 2, Lookup({0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1})}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST_F(BmpTest, KeepsIndexesPlanesAndPalette)
{
    BmpFile f{.width = 3, .height = 1, .bpp = 4, .palette = {0x102030, 0x405060, 0x708090}, .pixels = {0x12, 0x00, 0, 0}};
    CBitmapData bitmap;
    ASSERT_EQ(LoadBmp(bitmap, Write(f.Build())), S_OK);
    EXPECT_EQ(bitmap.image.numplanes, 4);
    EXPECT_EQ(bitmap.image.Values(), (std::vector<int32_t>{1, 2, 0}));
    ASSERT_EQ(bitmap.palette.count, 3);
    EXPECT_EQ(bitmap.palette.colours[2], 0x708090u);
}

TEST_F(BmpTest, PaletteStopsAtThePixelsAndAt256)
{
    // The header claims 300 colours; only 2 entries lie before the pixels.
    BmpFile f{.width = 1, .height = 1, .bpp = 8, .palette = {0x010203, 0x040506}, .pixels = {1, 0, 0, 0}, .coloursUsed = 300};
    CBitmapData bitmap;
    ASSERT_EQ(LoadBmp(bitmap, Write(f.Build())), S_OK);
    EXPECT_EQ(bitmap.palette.count, 2);
    EXPECT_EQ(interop::ShownColours(bitmap), std::vector<uint32_t>{0x040506});

    std::vector<uint32_t> many(300, 0x112233);
    BmpFile g{.width = 1, .height = 1, .bpp = 8, .palette = many, .pixels = {1, 0, 0, 0}};
    ASSERT_EQ(LoadBmp(bitmap, Write(g.Build())), S_OK);
    EXPECT_EQ(bitmap.palette.count, 256);
}

// --- Run-length data: six by three, 8 bits unless stated; pixel values in picture rows, top first.

struct RleCase {
    const char* name;
    int bpp;
    Bytes data;
    std::vector<int32_t> pixels;
};

class BmpRle : public BmpTest, public ::testing::WithParamInterface<RleCase> {};

TEST_P(BmpRle, DecodesInsideThePicture)
{
    const RleCase& c = GetParam();
    BmpFile f{.width = 6, .height = 3, .bpp = c.bpp, .compression = uint32_t(c.bpp == 8 ? 1 : 2),
              .palette = kSixteen, .pixels = c.data};
    CBitmapData bitmap;
    ASSERT_EQ(LoadBmp(bitmap, Write(f.Build())), S_OK);
    EXPECT_EQ(bitmap.image.Values(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, BmpRle,
    ::testing::Values(
        // Two 5s, jump 3 right and 1 up (one row further in file order), one 7.
        RleCase{"JumpMovesRightAndOneRowOn", 8, {2, 5, 0, 2, 3, 1, 1, 7, 0, 0, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 7,
                 5, 5, 0, 0, 0, 0}},
        // A literal run of three is followed by a pad byte (0xEE) that is not a pixel.
        RleCase{"OddLiteralRunSkipsItsPadByte", 8, {0, 3, 1, 2, 3, 0xEE, 3, 9, 0, 0, 0, 4, 1, 2, 3, 4, 2, 8, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 1, 2, 3, 4, 8, 8,
                 1, 2, 3, 9, 9, 9}},
        // A run of ten in a row of six loses its last four; the end of line still ends that row.
        RleCase{"RunPastRowEndIsClipped", 8, {10, 4, 0, 0, 1, 2, 0, 0, 6, 3, 0, 1},
                {3, 3, 3, 3, 3, 3,
                 2, 0, 0, 0, 0, 0,
                 4, 4, 4, 4, 4, 4}},
        RleCase{"LiteralPastRowEndIsClipped", 8, {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 1, 9, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 9, 0, 0, 0, 0, 0,
                 1, 2, 3, 4, 5, 6}},
        RleCase{"JumpPastPictureEndsDecoding", 8, {1, 1, 0, 2, 0, 200, 6, 6, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0,
                 1, 0, 0, 0, 0, 0}},
        RleCase{"PixelsAfterJumpPastRowEndAreDropped", 8, {0, 2, 250, 0, 1, 5, 0, 0, 1, 6, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 6, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0}},
        // Rows padded with a run up to a whole word, as ImageMagick writes them: the padding is dropped.
        RleCase{"PaddingRunAfterFullRowIsDropped", 8, {6, 1, 2, 0, 0, 0, 6, 2, 2, 0, 0, 0, 0, 1},
                {0, 0, 0, 0, 0, 0,
                 2, 2, 2, 2, 2, 2,
                 1, 1, 1, 1, 1, 1}},
        RleCase{"DataEndingMidRunKeepsWhatCame", 8, {3, 2, 0, 0, 0},
                {0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0,
                 2, 2, 2, 0, 0, 0}},
        // Four bits: runs alternate the two nibbles; a literal of 3 nibbles takes 2 bytes, no pad.
        RleCase{"FourBitRunsAlternateNibbles", 4, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0xEE, 0, 1},
                {0xA, 0xB, 0xC, 0xD, 0xE, 0,
                 3, 4, 5, 0, 0, 0,
                 1, 2, 1, 2, 1, 0}}),
    [](const ::testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });

// --- Files that are refused, leaving the bitmap as it was.

struct RefusedCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the reason left for the message, or "" for none in particular
};

Bytes ReadFixture(const char* name) { return ReadBytes<Bytes>(std::string(GESSO_FIXTURES "/bmp/") + name); }

Bytes WithByte(Bytes b, size_t at, uint8_t v)
{
    b[at] = v;
    return b;
}

const Bytes kTwoByTwo24 = BmpFile{.width = 2, .height = 2, .bpp = 24, .pixels = Bytes(16, 0x55)}.Build();

class BmpRefused : public BmpTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BmpRefused, FailsAndLeavesTheBitmap)
{
    const RefusedCase& c = GetParam();
    CBitmapData bitmap;
    bitmap.image.Resize(1, 1, 8);
    SetAt(bitmap.image, 0, 7);
    uint32_t colours[3] = {1, 2, 3};
    bitmap.palette.SetColours(3, colours);
    ClearFileErrorReason();

    EXPECT_EQ(LoadBmp(bitmap, Write(c.bytes)), E_FAIL);
    EXPECT_EQ(bitmap.image.sizex, 1);
    EXPECT_EQ(bitmap.image.Values(), std::vector<int32_t>{7});
    EXPECT_EQ(bitmap.palette.count, 3);
    EXPECT_NE(FileErrorReason().find(c.reason), std::string::npos) << FileErrorReason();
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, BmpRefused,
    ::testing::Values(
        RefusedCase{"NotStartingWithBM", WithByte(kTwoByTwo24, 1, 'A'), ""},
        RefusedCase{"EmptyFile", {}, ""},
        RefusedCase{"HeaderOfEightBytes", WithByte(kTwoByTwo24, 14, 8), "header of 8 bytes"},
        RefusedCase{"HeaderLongerThanFile", WithByte(kTwoByTwo24, 17, 0x7F), "ends inside its header"},
        RefusedCase{"ZeroWidth", BmpFile{.width = 0, .height = 2, .bpp = 24, .pixels = Bytes(8, 0)}.Build(), "no pixels"},
        RefusedCase{"WiderThanTheLimit", BmpFile{.width = 40000, .height = 1, .bpp = 8, .pixels = Bytes(4, 0)}.Build(), "larger"},
        RefusedCase{"TooManyPixels", BmpFile{.width = 32768, .height = -32768, .bpp = 1, .pixels = Bytes(4, 0)}.Build(), "larger"},
        RefusedCase{"HardlyAnyRowsThere", BmpFile{.width = 2048, .height = 64, .bpp = 8, .palette = {0}, .pixels = Bytes(100, 0)}.Build(), "ends before its pixels"},
        RefusedCase{"Os2RunLength24", ReadFixture("os2-rle24.bmp"), "OS/2 BMP with 24-bit run-length compression is not read"},
        RefusedCase{"Os2Huffman", ReadFixture("os2-huffman-1bit.bmp"), "OS/2 BMP with Huffman compression is not read"},
        RefusedCase{"HuffmanAfterAWindowsHeader", BmpFile{.width = 8, .height = 1, .bpp = 1, .compression = 3, .palette = {0, 0xFFFFFF}, .pixels = Bytes(4, 0)}.Build(), "OS/2 BMP with Huffman"},
        RefusedCase{"JpegInside", BmpFile{.width = 2, .height = 2, .bpp = 24, .compression = 4, .pixels = Bytes(16, 0)}.Build(), "JPEG"},
        RefusedCase{"RunLengthAtSixteenBits", BmpFile{.width = 2, .height = 2, .bpp = 16, .compression = 1, .pixels = Bytes(8, 0)}.Build(), "16-bit"},
        RefusedCase{"TwelveBitsAPixel", BmpFile{.width = 2, .height = 2, .bpp = 12, .pixels = Bytes(8, 0)}.Build(), "12-bit"},
        RefusedCase{"RunLengthWithoutData", BmpFile{.width = 2, .height = 2, .bpp = 8, .compression = 1, .palette = {0}}.Build(), "ends before"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(BmpTest, RunLengthDataPastTheEndOfTheFileIsRefused)
{
    CBitmapData bitmap;
    EXPECT_EQ(bitmap.LoadFile(CFilePath(Widen(GESSO_FIXTURES "/bmp/rle8-offset-past-end.bmp"))), E_FAIL);
}

TEST_F(BmpTest, FixtureWithRunsAndJumpsBeyondThePictureLoads)
{
    CBitmapData bitmap;
    ASSERT_EQ(bitmap.LoadFile(CFilePath(Widen(GESSO_FIXTURES "/bmp/rle8-runs-past-edges.bmp"))), S_OK);
    EXPECT_EQ(bitmap.image.sizex, 5);
    EXPECT_EQ(bitmap.image.sizey, 4);
    // Bottom row: a run of 200 clipped to five; then a jump far past the top ends decoding.
    const std::vector<int32_t> values = bitmap.image.Values();
    EXPECT_EQ(std::vector<int32_t>(values.begin() + 15, values.begin() + 20), (std::vector<int32_t>(5, 1)));
    EXPECT_EQ(std::vector<int32_t>(values.begin() + 10, values.begin() + 15), (std::vector<int32_t>{2, 0, 0, 0, 0}));
}

// --- The writer.

TEST_F(BmpTest, TrueColourRowsArePaddedAndStoredBottomRowFirst)
{
    CBitmapData bitmap;
    bitmap.image.Resize(3, 2, 24);
    bitmap.image.SetValues(std::vector<int32_t>{0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112});
    CFilePath path = dir.Path("out.bmp");
    ASSERT_EQ(SaveBmp(bitmap, path), S_OK);

    Bytes b = ReadBytes<Bytes>(dir / "out.bmp");
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b[10], 54);  // pixel offset
    EXPECT_EQ(b[14], 40);  // header size
    EXPECT_EQ(b[28], 24);  // bits per pixel
    EXPECT_EQ(b[34], 24);  // image size: two rows of 12
    Bytes rows(b.begin() + 54, b.end());
    EXPECT_EQ(rows, (Bytes{0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                           0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0}));

    CBitmapData back;
    ASSERT_EQ(LoadBmp(back, path), S_OK);
    EXPECT_EQ(back.image.Values(), bitmap.image.Values());
    EXPECT_TRUE(back.image.HoldsColours());
}

TEST_F(BmpTest, IndexedImageWritesEightBitsWithItsWholePalette)
{
    CBitmapData bitmap;
    bitmap.palette.SetColours(16, kSixteen.data());
    bitmap.image.Resize(5, 3, 4);
    for (size_t i = 0; i < bitmap.image.PixelCount(); ++i)
        SetAt(bitmap.image, i, int32_t(i % 16));
    CFilePath path = dir.Path("out.bmp");
    ASSERT_EQ(SaveBmp(bitmap, path), S_OK);

    Bytes b = ReadBytes<Bytes>(dir / "out.bmp");
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(b[46], 16);  // colours used
    EXPECT_EQ(b.size(), 54u + 16 * 4 + 3 * 8);

    CBitmapData back;
    ASSERT_EQ(LoadBmp(back, path), S_OK);
    EXPECT_EQ(back.image.sizex, 5);
    EXPECT_EQ(back.image.Values(), bitmap.image.Values());
    ASSERT_EQ(back.palette.count, 16);
    EXPECT_EQ(std::vector<uint32_t>(back.palette.colours.get(), back.palette.colours.get() + 16), kSixteen);
}

TEST_F(BmpTest, WrittenPaletteCoversEveryIndexAndAtMost256)
{
    struct Case { int paletteSize; int32_t highest; uint8_t written; } cases[] = {
        {2, 5, 6}, {300, 3, 0 /* 256 */}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        CBitmapData bitmap;
        bitmap.palette.SetSize(c.paletteSize);
        bitmap.image.Resize(2, 1, 8);
        bitmap.image.SetValues(std::vector<int32_t>{0, c.highest});
        ASSERT_EQ(SaveBmp(bitmap, dir.Path("out.bmp")), S_OK);
        Bytes b = ReadBytes<Bytes>(dir / "out.bmp");
        EXPECT_EQ(b[46] | b[47] << 8, c.written ? c.written : 256) << c.paletteSize;
    }
}

// A file cut inside its colour table holds none of its pixels: it is refused, saying where it ends.
TEST_F(BmpTest, FileCutInsideItsColourTableSaysSo)
{
    BmpFile file;
    file.width = 4;
    file.height = 2;
    file.palette = std::vector<uint32_t>(16, 0x123456);
    file.pixels = Bytes(8, 1);
    Bytes bytes = file.Build();
    bytes.resize(14 + 40 + 5 * 4 + 2);   // five entries and half of the sixth
    const CFilePath path = Write(bytes);
    CBitmapData bitmap;
    CFileErrorScope scope;
    ASSERT_EQ(LoadBmp(bitmap, path), E_FAIL);
    EXPECT_NE(scope.Message(E_FAIL, FileOperation::Open, path).find("the file ends inside its colour table, before its pixels"),
              std::string::npos)
        << scope.Message(E_FAIL, FileOperation::Open, path);
    // Cut where its colour table ends, it says only that the pixels are missing.
    bytes = file.Build();
    bytes.resize(14 + 40 + 16 * 4);
    CFileErrorScope after;
    ASSERT_EQ(LoadBmp(bitmap, Write(bytes, "after.bmp")), E_FAIL);
    EXPECT_NE(after.Message(E_FAIL, FileOperation::Open, path).find("the file ends before its pixels do"), std::string::npos)
        << after.Message(E_FAIL, FileOperation::Open, path);
}

TEST_F(BmpTest, EmptyImageIsNotWritten)
{
    CBitmapData bitmap;
    EXPECT_EQ(SaveBmp(bitmap, dir.Path("empty.bmp")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bmp"));
}

}  // namespace
