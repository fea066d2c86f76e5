// Tests of the PCX reader and writer: run-length coding and the layouts real files use.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "support/interop.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "support/casename.h"
#include "support/scratchdir.h"
#include "support/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Header fields, set one by one: Fields().Width(3).Planes(3).
struct Fields {
    int version = 5;
    int encoding = 1;
    int bitsPerPixel = 8;
    int planes = 1;
    int width = 1;
    int height = 1;
    int bytesPerLine = 0;  // 0: what the width needs, made even
    int xmin = 0;
    int ymin = 0;
    std::vector<uint32_t> colours;  // of the header, up to 16

    // The setters return the object itself, so a chain can start from a temporary and be passed
    // straight to Header() or copied into a ReadCase.
    Fields& Version(int v) { version = v; return *this; }
    Fields& Encoding(int v) { encoding = v; return *this; }
    Fields& Bits(int v) { bitsPerPixel = v; return *this; }
    Fields& Planes(int v) { planes = v; return *this; }
    Fields& Width(int v) { width = v; return *this; }
    Fields& Height(int v) { height = v; return *this; }
    Fields& BytesPerLine(int v) { bytesPerLine = v; return *this; }
    Fields& Origin(int x, int y) { xmin = x; ymin = y; return *this; }
    Fields& Colours(std::vector<uint32_t> v) { colours = std::move(v); return *this; }
};

using testbytes::SetLe16;

// Builds the 128 header bytes; those not set here stay zero. Values are cut to their field width
// without a check, so a test can describe a picture that the reader must refuse.
Bytes Header(const Fields& f)
{
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = uint8_t(f.version);
    b[2] = uint8_t(f.encoding);
    b[3] = uint8_t(f.bitsPerPixel);
    SetLe16(b, 4, uint32_t(f.xmin));
    SetLe16(b, 6, uint32_t(f.ymin));
    // The right and bottom edges are inclusive: width 2 at origin 10 gives xmax 11, and width 1
    // gives xmax equal to xmin.
    SetLe16(b, 8, uint32_t(f.xmin + f.width - 1));
    SetLe16(b, 10, uint32_t(f.ymin + f.height - 1));
    // The triples start at byte 16 and 16 of them end at byte 63. A 17th would run into bytes 64
    // to 66, where the planes and the line length belong.
    for (size_t i = 0; i < f.colours.size(); ++i) {
        b[16 + 3 * i] = uint8_t(f.colours[i] >> 16);
        b[17 + 3 * i] = uint8_t(f.colours[i] >> 8);
        b[18 + 3 * i] = uint8_t(f.colours[i]);
    }
    b[65] = uint8_t(f.planes);
    // Rounds the bits up to whole bytes, then the bytes up to an even number. Width 3 at 8 bits
    // needs 3 bytes and gets 4; width 10 at 1 bit needs 2 and keeps 2. The figure is for one
    // plane.
    int bpl = f.bytesPerLine ? f.bytesPerLine : ((f.width * f.bitsPerPixel + 7) / 8 + 1) & ~1;
    SetLe16(b, 66, uint32_t(bpl));
    return b;
}

// Bytes as run-length data without runs: a byte that looks like a count goes as a run of 1.
Bytes Literal(const Bytes& bytes)
{
    Bytes out;
    for (uint8_t v : bytes) {
        // Without the 0xC1 in front, a pixel byte 0xC6 would be read as a count of 6 for the byte
        // after it.
        if ((v & 0xC0) == 0xC0)
            out.push_back(0xC1);
        out.push_back(v);
    }
    return out;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The block is one mark byte, 12, and 256 triples in the order red, green, blue: 1 + 768 = 769
// bytes, the number the tests count back from the end of a file. Colours not given are filled up
// with black.
Bytes EndPalette(const std::vector<uint32_t>& colours)
{
    Bytes b{12};
    for (int i = 0; i < 256; ++i) {
        uint32_t c = i < int(colours.size()) ? colours[size_t(i)] : 0;
        b.insert(b.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    return b;
}

class PcxTest : public ::testing::Test {
protected:
    // Returns the result unchecked, so that tests of refused files can use it as well as those of
    // good ones.
    HRESULT Load(const Bytes& file, CBitmapData& bitmap)
    {
        WriteBytes(dir / "in.pcx", file);
        return LoadPcx(bitmap, PathOf(dir / "in.pcx"));
    }
    // Saves and gives the file's bytes.
    Bytes Save(const CBitmapData& bitmap)
    {
        // A fatal ASSERT needs a function that returns void, so a failed save is recorded here and
        // the file is read all the same.
        EXPECT_EQ(SavePcx(bitmap, PathOf(dir / "out.pcx")), S_OK);
        return ReadBytes<Bytes>(dir / "out.pcx");
    }
    ScratchDir dir;
};

// Makes an 8-bit picture whose palette entries all differ, so a shifted or swapped entry shows up.
// Entry 0 is 0x102030 and entry 1 is 0x112233. Entry 255 would be 0x111212D, and the mask brings
// it back to 24 bits as 0x11212D.
CBitmapData Indexed(int w, int h, const std::vector<int32_t>& pixels, int colours = 256)
{
    CBitmapData b;
    b.image.Resize(w, h, 8);
    b.image.SetValues(pixels);
    b.palette.SetSize(colours);
    for (int i = 0; i < colours; ++i)
        b.palette.colours[size_t(i)] = uint32_t(i * 0x010203 + 0x102030) & 0xFFFFFF;
    return b;
}

// --- Writing

struct RowCase {
    const char* name;
    std::vector<int32_t> row;  // one row; its length is the width
    Bytes coded;               // the row as the file holds it
};

// Takes the scratch directory and the load and save helpers from PcxTest and adds the parameter.
class PcxRowCoding : public PcxTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PcxRowCoding, RowIsCodedAndReadBack)
{
    const RowCase& c = GetParam();
    int w = int(c.row.size());
    std::vector<int32_t> twoRows = c.row;
    // The same row twice shows that runs stop at the end of a row: ten sevens must give CA 07 CA
    // 07, not one run of 20.
    twoRows.insert(twoRows.end(), c.row.begin(), c.row.end());
    CBitmapData bitmap = Indexed(w, 2, twoRows);
    Bytes file = Save(bitmap);
    // Header, two coded rows and end palette, with nothing between them. For the run of ten this
    // is 128 + 2 * 2 + 769 = 901. It must hold before the data is cut out below, as the iterators
    // rely on the file being that long.
    ASSERT_EQ(file.size(), 128 + 2 * c.coded.size() + 769);
    Bytes data(file.begin() + 128, file.end() - 769);
    EXPECT_EQ(data, Cat(c.coded, c.coded));

    CBitmapData back;
    ASSERT_EQ(LoadPcx(back, PathOf(dir / "out.pcx")), S_OK);
    ASSERT_EQ(back.image.sizex, w);
    ASSERT_EQ(back.image.sizey, 2);
    // Looks at the second row, which comes out right only if the first was decoded to its exact
    // length, pad byte included. The mask is there because a file byte holds 8 bits: 0x105 comes
    // back as 5.
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(back.image.Pixel(x, 1), c.row[size_t(x)] & 0xFF) << x;
}

// A count byte is 0xC0 plus a length of up to 63. So 10 gives 0xCA, and 100 is split into 63
// (0xFF) and 37 (0xE5). Rows are coded with their pad byte: {4, 0, 0} is padded to four bytes, and
// its three zeros become C3 00.
INSTANTIATE_TEST_SUITE_P(
    Rows, PcxRowCoding,
    ::testing::Values(
        RowCase{"RunOfTen", std::vector<int32_t>(10, 7), {0xCA, 0x07}},
        RowCase{"LoneCountLookingByteIsARunOfOne", {0xC5, 0x3F}, {0xC1, 0xC5, 0x3F}},
        RowCase{"OddWidthGetsPadByteZero", {1, 2, 3}, {0x01, 0x02, 0x03, 0x00}},
        RowCase{"PadJoinsARunOfZeros", {4, 0, 0}, {0x04, 0xC3, 0x00}},
        RowCase{"HundredSplitIntoRunsOf63And37", std::vector<int32_t>(100, 5), {0xFF, 0x05, 0xE5, 0x05}},
        RowCase{"RunOf64CountBytesEndsWithARunOfOne", std::vector<int32_t>(64, 0xC0), {0xFF, 0xC0, 0xC1, 0xC0}},
        RowCase{"IndexAbove255KeepsItsLowByte", {0x105, 0x105}, {0xC2, 0x05}}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// Rows of random runs (short and long, across every 64-byte step of the encoder, bytes that look
// like counts among them) are coded as a plain byte-by-byte encoder codes them.
TEST_F(PcxTest, RandomRunsAreCodedAsAPlainEncoderCodesThem)
{
    // The reference encoder: it counts equal bytes up to 63, the most that six bits hold, and
    // leaves out the count for a single byte below 0xC0. It sees one row at a time, so no run can
    // leave the row.
    auto plain = [](const std::vector<uint8_t>& row) {
        Bytes coded;
        for (size_t i = 0; i < row.size();) {
            size_t run = 1;
            while (i + run < row.size() && run < 63 && row[i + run] == row[i])
                ++run;
            if (run > 1 || (row[i] & 0xC0) == 0xC0)
                coded.push_back(uint8_t(0xC0 | run));
            coded.push_back(row[i]);
            i += run;
        }
        return coded;
    };
    // A fixed seed gives the same pixels each time, so a failure can be repeated.
    uint32_t noise = 5;
    auto next = [&noise](uint32_t range) {
        noise = noise * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken.
        return (noise >> 8) % range;
    };
    // Even widths: no pad byte.
    for (const int w : {2, 62, 64, 66, 128, 130, 200, 642}) {
        std::vector<int32_t> pixels;
        while (pixels.size() < size_t(w) * 3) {
            // About one draw in four may reach 150 pixels, which needs three count bytes (63 + 63
            // + 24); the others stay between 1 and 5.
            const uint32_t run = next(4) == 0 ? 1 + next(150) : 1 + next(5);
            // A third of the values lie between 0xC0 and 0xFF and need a count even when alone.
            // The rest are 0 to 3, so neighbouring draws often match and join into a longer run.
            const int32_t v = int32_t(next(3) == 0 ? 0xC0 + next(64) : next(4));
            pixels.insert(pixels.end(), run, v);
        }
        // The last run may overshoot; it is cut to exactly three rows. The runs were laid down
        // without regard to row ends, so some can cross them and must be split by the writer.
        pixels.resize(size_t(w) * 3);
        const Bytes file = Save(Indexed(w, 3, pixels));
        Bytes expected;
        for (int y = 0; y < 3; ++y)
        {
            const Bytes row = plain(std::vector<uint8_t>(pixels.begin() + y * w, pixels.begin() + (y + 1) * w));
            expected.insert(expected.end(), row.begin(), row.end());
        }
        ASSERT_EQ(Bytes(file.begin() + 128, file.end() - 769), expected) << "width " << w;
    }
}

TEST_F(PcxTest, HeaderAndEndPaletteOfAnIndexedPicture)
{
    CBitmapData bitmap = Indexed(3, 2, {1, 2, 3, 4, 5, 6}, 300);  // more colours than the end palette holds
    Bytes f = Save(bitmap);
    ASSERT_GE(f.size(), 128u + 769u);
    EXPECT_EQ(f[0], 10);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[3], 8);
    // Inclusive edges again: 3 x 2 pixels give 2 and 1.
    EXPECT_EQ(f[8] | f[9] << 8, 2);    // xmax
    EXPECT_EQ(f[10] | f[11] << 8, 1);  // ymax
    EXPECT_EQ(f[65], 1);
    EXPECT_EQ(f[66] | f[67] << 8, 4);  // bytes per line: even
    // The first colours are written to the header too; entry 1 sits at bytes 19 to 21.
    EXPECT_EQ(uint32_t(f[16 + 3]) << 16 | uint32_t(f[17 + 3]) << 8 | f[18 + 3], bitmap.palette.colours[1]);
    size_t end = f.size() - 769;
    EXPECT_EQ(f[end], 12);
    EXPECT_EQ(f.size(), 128 + 2 * 4 + 769u);  // 256 triples exactly
    // The last triple must be entry 255, although the picture's palette goes on to 299.
    const uint8_t* last = &f[f.size() - 3];
    EXPECT_EQ(uint32_t(last[0]) << 16 | uint32_t(last[1]) << 8 | last[2], bitmap.palette.colours[255]);

    CBitmapData back;
    // Starts with two entries, so that the count of 256 shows the palette was replaced and not
    // just filled in.
    back.palette.SetSize(2);
    ASSERT_EQ(LoadPcx(back, PathOf(dir / "out.pcx")), S_OK);
    EXPECT_EQ(back.palette.count, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(back.palette.colours[size_t(i)], bitmap.palette.colours[size_t(i)]) << i;
}

TEST_F(PcxTest, FewColoursAreFollowedByBlackInTheEndPalette)
{
    CBitmapData bitmap = Indexed(2, 1, {0, 1}, 2);
    Bytes f = Save(bitmap);
    // Skips the mark byte and the two triples that are set; 769 - 1 - 6 leaves 762 bytes, which is
    // 254 * 3.
    size_t third = f.size() - 769 + 1 + 2 * 3;
    EXPECT_EQ(Bytes(f.begin() + std::ptrdiff_t(third), f.end()), Bytes(254 * 3, 0));
}

TEST_F(PcxTest, TrueColourIsWrittenAsThreePlanesAndReadBack)
{
    CBitmapData bitmap;
    std::vector<uint32_t> rgb = interop::TestPattern(5, 3);
    bitmap.image.Resize(5, 3, 24);
    bitmap.image.SetValues(std::vector<int32_t>(rgb.begin(), rgb.end()));
    Bytes f = Save(bitmap);
    EXPECT_EQ(f[3], 8);
    EXPECT_EQ(f[65], 3);
    // The line length is that of one plane: 5 bytes made even, not 15 for the three together.
    EXPECT_EQ(f[66] | f[67] << 8, 6);

    CBitmapData back;
    ASSERT_EQ(LoadPcx(back, PathOf(dir / "out.pcx")), S_OK);
    EXPECT_EQ(back.image.numplanes, 24);
    EXPECT_EQ(back.image.Values(), bitmap.image.Values());
}

TEST_F(PcxTest, EmptyPictureIsNotWritten)
{
    CBitmapData bitmap;
    EXPECT_EQ(SavePcx(bitmap, PathOf(dir / "out.pcx")), E_FAIL);
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(dir / "out.pcx"));
}

// --- Reading

struct ReadCase {
    const char* name;
    Fields header;
    Bytes data;                   // after the header
    std::vector<int32_t> pixels;  // expected, rows from the top
    int planes;                   // expected numplanes
    std::vector<uint32_t> palette;  // expected first colours; empty: the palette is not set
};

class PcxVariants : public PcxTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PcxVariants, PixelsAndColoursAreRead)
{
    const ReadCase& c = GetParam();
    CBitmapData bitmap;
    ASSERT_EQ(Load(Cat(Header(c.header), c.data), bitmap), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.header.width);
    EXPECT_EQ(bitmap.image.sizey, c.header.height);
    EXPECT_EQ(bitmap.image.numplanes, c.planes);
    EXPECT_EQ(bitmap.image.offsetx, c.header.xmin);
    EXPECT_EQ(bitmap.image.Values(), c.pixels);
    // No expected colours means that the load must leave the count of this fresh bitmap at 0, not
    // that the palette goes unchecked.
    if (c.palette.empty()) {
        EXPECT_EQ(bitmap.palette.count, 0);
    } else {
        // The palette may be longer than the list, as with an end palette of 256 entries of which
        // two are checked. The check is fatal because the loop indexes by the length of the list.
        ASSERT_GE(bitmap.palette.count, int(c.palette.size()));
        for (size_t i = 0; i < c.palette.size(); ++i)
            EXPECT_EQ(bitmap.palette.colours[i], c.palette[i]) << i;
    }
}

const std::vector<uint32_t> kTwoColours = {0x102030, 0xA0B0C0};
// Serves two ends: the two-bit case writes these colours into its header, while the four-bit cases
// leave the header blank and expect them as the reader's own default.
const std::vector<uint32_t> kEga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA};

// Packed pixels start at the high bits: 0b00011011 gives 0, 1, 2, 3. With planes, a row holds all
// bytes of plane 0, then those of plane 1 and so on, plane 0 being the lowest bit. So 0x55, 0x33,
// 0x0F and 0x00 give the pixels 0 to 7, and the ninth has bits in planes 0 and 3, which makes 9.
// The nines in the first case are filler beyond the width and must not reach the picture.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PcxVariants,
    ::testing::Values(
        ReadCase{"EightBitRowsLongerThanTheWidth", Fields().Width(3).Height(2).BytesPerLine(6),
                 Literal({1, 2, 3, 9, 9, 9, 4, 5, 0xC6, 9, 9, 9}), {1, 2, 3, 4, 5, 0xC6}, 8, {}},
        ReadCase{"EightBitWithEndPalette", Fields().Width(2),
                 Cat(Literal({1, 0}), EndPalette(kTwoColours)), {1, 0}, 8, kTwoColours},
        ReadCase{"OneBitWithBlankHeaderIsBlackAndWhite", Fields().Version(2).Bits(1).Width(10),
                 Literal({0b10110000, 0b01000000}), {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}, 1, {0x000000, 0xFFFFFF}},
        // One bit in one plane is black and white whatever the header holds.
        ReadCase{"OneBitIgnoresItsHeaderColours", Fields().Version(2).Bits(1).Width(2).Colours(kTwoColours),
                 Literal({0b01000000, 0}), {0, 1}, 1, {0x000000, 0xFFFFFF}},
        ReadCase{"TwoBitPacked", Fields().Version(2).Bits(2).Width(5).Colours(kEga),
                 Literal({0b00011011, 0b11000000}), {0, 1, 2, 3, 3}, 2, kEga},
        ReadCase{"FourBitPacked", Fields().Version(3).Bits(4).Width(3),
                 Literal({0x12, 0x3F}), {1, 2, 3}, 4, kEga},
        ReadCase{"FourPlanesOfOneBit", Fields().Version(3).Bits(1).Planes(4).Width(9),
                 Literal({0x55, 0x80, 0x33, 0x00, 0x0F, 0x00, 0x00, 0x80}), {0, 1, 2, 3, 4, 5, 6, 7, 9}, 4, kEga},
        ReadCase{"ThreePlanesOfEightBits", Fields().Planes(3).Width(2),
                 Literal({0x11, 0x44, 0x22, 0x55, 0x33, 0x66}), {0x112233, 0x445566}, 24, {}},
        ReadCase{"FourPlanesDropAlpha", Fields().Planes(4).Width(2),
                 Literal({0x11, 0x44, 0x22, 0x55, 0x33, 0x66, 0x80, 0xFF}), {0x112233, 0x445566}, 24, {}},
        ReadCase{"UncodedRows", Fields().Encoding(0).Width(2), {0xC5, 0xC1}, {0xC5, 0xC1}, 8, {}},
        ReadCase{"RunGoesOnIntoTheNextRow", Fields().Width(2).Height(2), {0xC4, 0x07}, {7, 7, 7, 7}, 8, {}},
        ReadCase{"EndOfDataLeavesTheRestZero", Fields().Width(2).Height(2), {0x05, 0x06, 0x07}, {5, 6, 7, 0}, 8, {}},
        ReadCase{"WindowKeepsItsOriginAsOffset", Fields().Width(2).Origin(10, 4), {0x01, 0x02}, {1, 2}, 8, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST_F(PcxTest, VersionFiveWithoutPaletteMarkKeepsThePalette)
{
    Bytes data = Cat(Literal({1, 2}), EndPalette(kTwoColours));
    // Changes the mark byte from 12 to 13 and leaves the 768 colour bytes in place, so the missing
    // mark alone decides.
    data[data.size() - 769] = 13;
    CBitmapData bitmap;
    // One colour that is not the first of the block, so a palette read in spite of the mark would
    // differ in count and in entry 0.
    bitmap.palette.SetColours(1, &kTwoColours[1]);
    ASSERT_EQ(Load(Cat(Header(Fields().Width(2)), data), bitmap), S_OK);
    EXPECT_EQ(bitmap.palette.count, 1);
    EXPECT_EQ(bitmap.palette.colours[0], kTwoColours[1]);
    EXPECT_EQ(bitmap.image.Pixel(1, 0), 2);
}

struct BadCase {
    const char* name;
    Bytes file;
};

class PcxRefused : public PcxTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PcxRefused, FileIsRefusedWithAReasonAndTheBitmapKept)
{
    // The bitmap starts with a size, pixels and a palette of its own, so that a reader which
    // changes any of them before it refuses the file is caught.
    CBitmapData bitmap = Indexed(2, 1, {3, 4}, 4);
    // The reason outlives a single load, so an old one has to go first or the check below could
    // pass on it.
    ClearFileErrorReason();
    EXPECT_EQ(Load(GetParam().file, bitmap), E_FAIL);
    EXPECT_FALSE(FileErrorReason().empty());
    EXPECT_EQ(bitmap.image.sizex, 2);
    EXPECT_EQ(bitmap.image.Values(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(bitmap.palette.count, 4);
}

// Takes the bytes by value, so kGood itself stays unchanged from case to case.
Bytes WithByte(Bytes b, size_t at, uint8_t v)
{
    b[at] = v;
    return b;
}

// A picture of 2 x 1 pixels with one byte each; both values are below 0xC0 and stand for
// themselves. Most of the faults below spoil one byte of it.
const Bytes kGood = Cat(Header(Fields().Width(2)), {1, 2});

// Setting byte 4 to 9 puts xmin after the xmax of 1. The picture 32769 wide claims only 2 bytes a
// line, so its data is no reason to refuse it. In the last case 64 bytes can hold at most 32 runs
// of 63, or 2016 bytes, against the 900 million claimed.
INSTANTIATE_TEST_SUITE_P(
    Faults, PcxRefused,
    ::testing::Values(
        BadCase{"NotAPcxFile", WithByte(kGood, 0, 'B')},
        BadCase{"UnknownEncoding", WithByte(kGood, 2, 2)},
        BadCase{"EightBitsInTwoPlanes", WithByte(kGood, 65, 2)},
        BadCase{"ShorterThanItsHeader", Bytes(kGood.begin(), kGood.begin() + 60)},
        BadCase{"XMaxBeforeXMin", WithByte(kGood, 4, 9)},
        BadCase{"PictureTooLargeForTheLimits", Cat(Header(Fields().Width(32769).BytesPerLine(2)), Bytes(4096, 0))},
        BadCase{"PictureLargerThanTheFileCouldHold", Cat(Header(Fields().Width(30000).Height(30000)), Bytes(64, 0))}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

struct FixtureCase {
    const char* file;
    int width, height, planes;
    std::vector<int32_t> pixels;
    std::vector<uint32_t> palette;  // the first colours expected
};

class PcxFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(PcxFixtures, FixtureReads)
{
    const FixtureCase& c = GetParam();
    CBitmapData bitmap;
    ASSERT_EQ(LoadPcx(bitmap, PathOf(fs::path(GESSO_FIXTURES) / "pcx" / c.file)), S_OK);
    EXPECT_EQ(bitmap.image.sizex, c.width);
    EXPECT_EQ(bitmap.image.sizey, c.height);
    EXPECT_EQ(bitmap.image.numplanes, c.planes);
    EXPECT_EQ(bitmap.image.Values(), c.pixels);
    // Compares just the colours listed; an empty list leaves the palette unchecked.
    for (size_t i = 0; i < c.palette.size(); ++i)
        EXPECT_EQ(bitmap.palette.ColourAt(int64_t(i)), c.palette[i]) << i;
}

// Gives 0 to n - 1, which for 16 pixels in rows of 8 is x + 8y.
std::vector<int32_t> Ramp(int n)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PcxFixtures,
    ::testing::Values(
        // One count byte of 8 covers both rows of 4; the end palette follows.
        FixtureCase{"run-across-rows.pcx", 4, 2, 8, std::vector<int32_t>(8, 7), {0x102030, 0xFFEEDD, 0, 0, 0, 0, 0, 0x405060}},
        // Four bit planes, two bytes a line each; pixel (x, y) = x + 8y; header colours (16i, 255 - 16i, 8i).
        FixtureCase{"planar-16-colours.pcx", 8, 2, 4, Ramp(16), {0x00FF00, 0x10EF08, 0x20DF10}},
        // Three rows promised, one and a half given.
        FixtureCase{"truncated-rows.pcx", 4, 3, 8, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}, {}}),
    [](const auto& info) { return FileCaseName(info.param.file); });

// A 640 x 200 CGA picture of 1 bit in 1 plane is black and white, whether its header holds another
// picture's colours (red, black) or none at all (version 3): as Pillow shows it.
TEST_F(PcxTest, OneBitOnePlaneIsBlackAndWhiteWhateverTheHeaderHolds)
{
    for (const char* name : {"cga-1bit-leftover-palette.pcx", "version3-1bit-no-palette.pcx"}) {
        // Adds the file name to failures inside this pass, as the loop gives them no name of their
        // own.
        SCOPED_TRACE(name);
        const fs::path file = fs::path(GESSO_FIXTURES) / "pcx" / name;
        CBitmapData bitmap;
        ASSERT_EQ(LoadPcx(bitmap, PathOf(file)), S_OK);
        ASSERT_EQ(bitmap.image.sizex, 640);
        ASSERT_EQ(bitmap.image.sizey, 200);
        EXPECT_EQ(bitmap.palette.count, 2);
        EXPECT_EQ(bitmap.palette.ColourAt(0), 0x000000u);
        EXPECT_EQ(bitmap.palette.ColourAt(1), 0xFFFFFFu);
        // The last bit of the first byte and the first bit of the next, in the bottom row: a wrong
        // bit order or a slipped row would show here.
        EXPECT_EQ(bitmap.image.Pixel(7, 199), 1);
        EXPECT_EQ(bitmap.image.Pixel(8, 199), 0);
        // Without Pillow the checks above still count, and the loop goes on to the second file.
        if (interop::Pillow().empty())
            continue;
        interop::RgbaImage theirs;
        ASSERT_EQ(interop::PillowToRaw(file, dir / "pillow.raw"), 0);
        ASSERT_TRUE(interop::ReadRawRgba(dir / "pillow.raw", theirs));
        // Compares the colours as shown, after the palette has been applied, so the two programs
        // may number their entries differently.
        EXPECT_EQ(interop::ShownColours(bitmap), theirs.Rgb());
    }
}

}  // namespace
