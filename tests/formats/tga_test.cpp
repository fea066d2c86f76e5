// Tests of the Targa reader and writer: row order, pixel depths, packets and colour maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/tga.h"
#include "support/interop.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "support/casename.h"
#include "support/raster.h"
#include "support/scratchdir.h"
#include "support/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// A Targa file built field by field: Tga(2, 24).Size(2, 2).Pixels({...}).
struct Tga {
    // The Targa header is 18 bytes. Fields that no method sets stay zero, which means no ID, no
    // colour map, and rows stored from the bottom, left to right.
    Bytes header = Bytes(18, 0);
    // These parts follow the header in this order in the file; an empty one adds no bytes.
    Bytes id, map, data;

    // Byte 2 is the image type and byte 16 the bits per pixel. The size starts as 1 x 1, so cases
    // of a single pixel need no call of Size.
    Tga(int type, int bits)
    {
        header[2] = uint8_t(type);
        header[16] = uint8_t(bits);
        Size(1, 1);
    }
    Tga& Size(int w, int h)
    {
        testbytes::SetLe16(header, 12, uint32_t(w));
        testbytes::SetLe16(header, 14, uint32_t(h));
        return *this;
    }
    // Bit 0x20 puts the top row first, and bit 0x10 stores each row from right to left.
    Tga& Descriptor(int d) { header[17] = uint8_t(d); return *this; }
    // The length goes into a single byte, so an ID may have at most 255 characters.
    Tga& Id(const std::string& s)
    {
        id.assign(s.begin(), s.end());
        header[0] = uint8_t(s.size());
        return *this;
    }
    // A colour map of `entries` (entryBits wide each, given as their bytes) starting at index `first`.
    Tga& Map(int first, int entryBits, int entries, Bytes bytes)
    {
        // Byte 1 says that a map is present. The entry count is written as given and not worked
        // out from the bytes, so a case can claim 1000 entries and supply one.
        header[1] = 1;
        testbytes::SetLe16(header, 3, uint32_t(first));
        testbytes::SetLe16(header, 5, uint32_t(entries));
        header[7] = uint8_t(entryBits);
        map = std::move(bytes);
        return *this;
    }
    Tga& Pixels(Bytes b) { data = std::move(b); return *this; }
    // Nothing is checked against the header here, which lets the refusal cases build files whose
    // parts contradict it.
    Bytes File() const
    {
        Bytes f = header;
        for (const Bytes* part : {&id, &map, &data})
            f.insert(f.end(), part->begin(), part->end());
        return f;
    }
};

class TgaTest : public ::testing::Test {
protected:
    // The bytes go through a real file, since LoadTga takes a path. The bitmap is the caller's, so
    // a test can fill it beforehand and see what a failed load leaves.
    HRESULT Load(const Bytes& file, CBitmapData& bitmap)
    {
        WriteBytes(dir / "in.tga", file);
        return LoadTga(bitmap, PathOf(dir / "in.tga"));
    }
    // GoogleTest makes a new fixture object for each test, so every case gets its own folder and
    // can use the same file name.
    ScratchDir dir;
};

// --- Reading

struct ReadCase {
    const char* name;
    Tga file;
    int width, height, planes;
    std::vector<int32_t> pixels;    // expected, rows from the top
    std::vector<uint32_t> palette;  // expected colours; empty: the palette is not set
};

class TgaVariants : public TgaTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TgaVariants, PixelsAndColoursAreRead)
{
    const ReadCase& c = GetParam();
    CBitmapData bitmap;
    ASSERT_EQ(Load(c.file.File(), bitmap), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_EQ(bitmap.image.numplanes, c.planes);
    EXPECT_EQ(bitmap.image.Values(), c.pixels);
    // The count is asserted before the loop, so that the loop stays inside the loaded palette. An
    // empty expected list demands a count of 0.
    ASSERT_EQ(bitmap.palette.count, int(c.palette.size()));
    for (size_t i = 0; i < c.palette.size(); ++i)
        EXPECT_EQ(bitmap.palette.colours[i], c.palette[i]) << i;
}

// Four pixels in file order; the first is pure red.
const Bytes kFour = {0x00, 0x00, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

// Targa stores blue, green, red, so the bytes 04 05 06 read as 0x060504. Sixteen-bit words give
// five bits a channel, shifted left by three: 31 becomes 0xF8, and the top bit of 0x83E0 is
// dropped. In a packet's first byte the high bit marks a repeat and the low seven bits are the
// count less one: 0x83 is one pixel four times, 0x01 two pixels as they stand. A map with origin 2
// leaves entries 0 and 1 at zero. The last case has ten bytes, three whole pixels and one byte
// over, so its fourth pixel stays 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TgaVariants,
    ::testing::Values(
        ReadCase{"BottomRowFirst", Tga(2, 24).Size(2, 2).Pixels(kFour), 2, 2, 24,
                 {0x060504, 0x090807, 0xFF0000, 0x030201}, {}},
        ReadCase{"TopRowFirst", Tga(2, 24).Size(2, 2).Descriptor(0x20).Pixels(kFour), 2, 2, 24,
                 {0xFF0000, 0x030201, 0x060504, 0x090807}, {}},
        ReadCase{"RightToLeft", Tga(2, 24).Size(2, 2).Descriptor(0x30).Pixels(kFour), 2, 2, 24,
                 {0x030201, 0xFF0000, 0x090807, 0x060504}, {}},
        ReadCase{"SixteenBitChannelsShiftedByThree", Tga(2, 16).Size(3, 1).Pixels({0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x83}),
                 3, 1, 24, {0xF8F8F8, 0x0000F8, 0x00F800}, {}},
        ReadCase{"FifteenBitAsSixteen", Tga(2, 15).Pixels({0x00, 0x7C}), 1, 1, 24, {0xF80000}, {}},
        ReadCase{"ThirtyTwoBitDropsAlpha", Tga(2, 32).Pixels({0x10, 0x20, 0x30, 0x80}), 1, 1, 24, {0x302010}, {}},
        ReadCase{"ImageIdIsSkipped", Tga(2, 24).Id("hello").Pixels({1, 2, 3}), 1, 1, 24, {0x030201}, {}},
        ReadCase{"ColourMapOfTrueColourIsSkipped", Tga(2, 24).Map(0, 24, 1, {9, 9, 9}).Pixels({1, 2, 3}), 1, 1, 24,
                 {0x030201}, {}},
        ReadCase{"ColourMappedGivesIndexesAndPalette",
                 Tga(1, 8).Size(2, 1).Map(0, 24, 2, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40}).Pixels({1, 0}), 2, 1, 8,
                 {1, 0}, {0x102030, 0x405060}},
        ReadCase{"ColourMapStartsAtItsOrigin", Tga(1, 8).Map(2, 16, 1, {0x1F, 0x00}).Pixels({2}), 1, 1, 8, {2},
                 {0, 0, 0x0000F8}},
        ReadCase{"GreyBecomesColour", Tga(3, 8).Size(2, 1).Pixels({0x40, 0xFF}), 2, 1, 24, {0x404040, 0xFFFFFF}, {}},
        ReadCase{"GreyWithAlpha", Tga(3, 16).Pixels({0x40, 0x00}), 1, 1, 24, {0x404040}, {}},
        // A repeat packet of 4 fills the bottom row and runs on into the top one.
        ReadCase{"PacketsRunOnIntoTheNextRow",
                 Tga(10, 24).Size(3, 2).Pixels({0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}), 3, 2, 24,
                 {0x030201, 0x060504, 0x090807, 0x030201, 0x030201, 0x030201}, {}},
        ReadCase{"RunLengthColourMapped", Tga(9, 8).Size(3, 1).Descriptor(0x20).Map(0, 24, 2, Bytes(6, 0x11))
                                              .Pixels({0x81, 1, 0x00, 0}),
                 3, 1, 8, {1, 1, 0}, {0x111111, 0x111111}},
        ReadCase{"RunLengthGrey", Tga(11, 8).Size(2, 1).Pixels({0x81, 0x80}), 2, 1, 24, {0x808080, 0x808080}, {}},
        ReadCase{"EndOfDataLeavesTheRestZero", Tga(2, 24).Size(2, 2).Descriptor(0x20).Pixels(Bytes(kFour.begin(), kFour.end() - 2)),
                 2, 2, 24, {0xFF0000, 0x030201, 0x060504, 0}, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

struct BadCase {
    const char* name;
    // Kept as plain bytes and not as a Tga, because a file shorter than the header cannot be made
    // with the builder.
    Bytes file;
};

class TgaRefused : public TgaTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TgaRefused, FileIsRefusedWithAReasonAndTheBitmapKept)
{
    CBitmapData bitmap;
    // The bitmap is given pixels and a palette of its own before the load, so that a reader which
    // writes into it before finding the fault is caught.
    bitmap.image.Resize(2, 1, 8);
    bitmap.image.SetValues(std::vector<int32_t>{3, 4});
    bitmap.palette.SetSize(4);
    // The reason is cleared first, so the one found afterwards must come from this load.
    ClearFileErrorReason();
    EXPECT_EQ(Load(GetParam().file, bitmap), E_FAIL);
    EXPECT_FALSE(FileErrorReason().empty());
    EXPECT_EQ(bitmap.image.Values(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(bitmap.palette.count, 4);
}

// The picture 40000 wide has its full 120000 bytes, so the limit must refuse it and not missing
// data. For the run-length one, 64 bytes hold at most 16 repeat packets of four bytes, 16 * 128 =
// 2048 pixels, against the 400 million claimed. The last case claims 3000 bytes of colour map and
// has three.
INSTANTIATE_TEST_SUITE_P(
    Faults, TgaRefused,
    ::testing::Values(
        BadCase{"ShorterThanItsHeader", Bytes(10, 0)},
        BadCase{"NoPicture", Tga(0, 0).File()},
        BadCase{"HuffmanCoded", Tga(32, 8).Pixels({0, 0}).File()},
        BadCase{"EightBitTrueColour", Tga(2, 8).Pixels({0, 0}).File()},
        BadCase{"SixteenBitIndexes", Tga(1, 16).Map(0, 24, 1, {0, 0, 0}).Pixels({0, 0}).File()},
        BadCase{"ColourMappedWithoutMap", Tga(1, 8).Pixels({0}).File()},
        BadCase{"ZeroWidth", Tga(2, 24).Size(0, 4).Pixels(Bytes(12, 0)).File()},
        BadCase{"PictureTooLargeForTheLimits", Tga(2, 24).Size(40000, 1).Pixels(Bytes(120000, 0)).File()},
        BadCase{"PictureLargerThanTheFileCouldHold", Tga(10, 24).Size(20000, 20000).Pixels(Bytes(64, 0)).File()},
        BadCase{"ColourMapLongerThanTheFile", Tga(1, 8).Map(0, 24, 1000, {1, 2, 3}).File()}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

struct FixtureCase {
    const char* file;
    int width, height, planes;
    std::vector<int32_t> pixels;
    std::vector<uint32_t> palette;  // empty: not set
};

class TgaFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(TgaFixtures, FixtureReads)
{
    const FixtureCase& c = GetParam();
    CBitmapData bitmap;
    // The fixtures are read where they lie, so this suite needs no scratch folder.
    ASSERT_EQ(LoadTga(bitmap, PathOf(fs::path(GESSO_FIXTURES) / "tga" / c.file)), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_EQ(bitmap.image.numplanes, c.planes);
    EXPECT_EQ(bitmap.image.Values(), c.pixels);
    ASSERT_EQ(bitmap.palette.count, int(c.palette.size()));
    for (size_t i = 0; i < c.palette.size(); ++i)
        EXPECT_EQ(bitmap.palette.colours[i], c.palette[i]) << i;
}

// In the last file the first word, 0x001F, is the bottom right pixel, so the expected list, which
// runs from the top left, is the file's order reversed.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaFixtures,
    ::testing::Values(
        // A repeat packet of 4 fills the bottom row and runs on into the top one; a literal packet ends it.
        FixtureCase{"rle-across-rows.tga", 3, 2, 24,
                    {0x030201, 0x060504, 0x090807, 0x030201, 0x030201, 0x030201}, {}},
        // The ID "Gesso" and a map of three 24-bit colours precede four indexes, top row first.
        FixtureCase{"mapped-with-id-top-down.tga", 2, 2, 8, {0, 1, 2, 1}, {0x102030, 0x405060, 0x708090}},
        // Bottom row first, each row right to left: the words 0x001F, 0x03E0, then 0x7C00, 0x7FFF.
        FixtureCase{"right-to-left-16bit.tga", 2, 2, 24, {0xF8F8F8, 0xF80000, 0x00F800, 0x0000F8}, {}}),
    [](const auto& info) { return FileCaseName(info.param.file); });

// --- Writing

TEST_F(TgaTest, TrueColourIsWrittenBottomRowFirstAndReadBack)
{
    // A row is 15 bytes, no multiple of four, so rows padded to four bytes would show in the file
    // size of 18 + 45 = 63.
    const int w = 5, h = 3;
    std::vector<uint32_t> rgb = interop::TestPattern(w, h);
    CBitmapData bitmap;
    bitmap.image.Resize(w, h, 24);
    bitmap.image.SetValues(std::vector<int32_t>(rgb.begin(), rgb.end()));
    ASSERT_EQ(SaveTga(bitmap, PathOf(dir / "out.tga")), S_OK);

    Bytes f = ReadBytes<Bytes>(dir / "out.tga");
    ASSERT_EQ(f.size(), 18u + 3 * w * h);
    // The size fits in the low bytes at 12 and 14. The descriptor of 0 states that the bottom row
    // comes first.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 24, 0}));
    // The bottom row starts at index 5 * 2 = 10, and its first pixel must follow the header
    // directly, blue byte first.
    uint32_t bottomLeft = rgb[size_t(w * (h - 1))];
    EXPECT_EQ(Bytes(f.begin() + 18, f.begin() + 21),
              (Bytes{uint8_t(bottomLeft), uint8_t(bottomLeft >> 8), uint8_t(bottomLeft >> 16)}));

    CBitmapData back;
    ASSERT_EQ(LoadTga(back, PathOf(dir / "out.tga")), S_OK);
    EXPECT_EQ(back.image.Values(), bitmap.image.Values());
}

TEST_F(TgaTest, IndexedPictureIsWrittenAsItsColours)
{
    CBitmapData bitmap;
    bitmap.image.Resize(3, 1, 8);
    // Index 1 must give 0x123456 and index 0 0x00FF00. Index 300 has no entry in a table of two
    // and must give the unset colour rather than read past the end.
    bitmap.image.SetValues(std::vector<int32_t>{1, 0, 300});  // the last lies outside the table
    const uint32_t colours[] = {0x00FF00, 0x123456};
    bitmap.palette.SetColours(2, colours);
    ASSERT_EQ(SaveTga(bitmap, PathOf(dir / "out.tga")), S_OK);

    CBitmapData back;
    ASSERT_EQ(LoadTga(back, PathOf(dir / "out.tga")), S_OK);
    EXPECT_EQ(back.image.numplanes, 24);
    // The unset colour is masked to 24 bits, because the file stores three bytes a pixel and
    // cannot return the top byte.
    EXPECT_EQ(back.image.Values(), (std::vector<int32_t>{0x123456, 0x00FF00, int32_t(CPaletteData::kUnsetColour & 0xFFFFFF)}));
}

TEST_F(TgaTest, EmptyPictureIsNotWritten)
{
    CBitmapData bitmap;
    EXPECT_EQ(SaveTga(bitmap, PathOf(dir / "out.tga")), E_FAIL);
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(dir / "out.tga"));
}

}  // namespace
