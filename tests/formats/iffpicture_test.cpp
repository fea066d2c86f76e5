// IFF ILBM and PBM pictures: plane rows, ByteRun1, deep colour, HAM, malformed files, other tools.
#include "formats/iffpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "support/interop.h"
#include "model/bitmap.h"
#include "support/casename.h"
#include "support/raster.h"

using namespace testbytes;

namespace {

Bytes Bmhd(int w, int h, int planes, int masking = 0, int compression = 0)
{
    return Chunk("BMHD", Be16(w) + Be16(h) + Be16(0) + Be16(0) + B({planes, masking, compression, 0}) + Be16(0) +
                             B({1, 1}) + Be16(320) + Be16(200));
}

std::vector<int32_t> Values(std::initializer_list<int32_t> v) { return v; }

CBitmapData Load(const ScratchDir& dir, const Bytes& bytes, HRESULT expected = S_OK)
{
    dir.Write("in.lbm", bytes);
    CBitmapData b;
    EXPECT_EQ(LoadIffPicture(b, dir.Path("in.lbm")), expected);
    return b;
}

TEST(IffPicture, PlaneRowsGiveTheBitsOfEachPixelAndTheMaskIsSkipped)
{
    ScratchDir dir;
    // 16 x 1, 4 planes and a mask plane; plane p's row says which pixels have bit p.
    Bytes body = B({0xF0, 0x00}) + B({0xCC, 0x00}) + B({0xAA, 0x00}) + B({0x00, 0x01}) + B({0xFF, 0xFF});
    CBitmapData b = Load(dir, Form("ILBM", Bmhd(16, 1, 4, 1) + Chunk("BODY", body)));
    ASSERT_EQ(b.image.sizex, 16);
    EXPECT_EQ(b.image.numplanes, 4);
    EXPECT_EQ(b.image.Values(), Values({7, 3, 5, 1, 6, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
}

TEST(IffPicture, ByteRun1RunsAreClippedToTheRow)
{
    ScratchDir dir;
    Bytes body = B({0x80, 0xFE, 5, 0x00, 9})       // nothing; three 5s; one literal 9
                 + B({0xF9, 7})                    // eight 7s, four of them past the row end
                 + B({0x05, 1, 2, 3, 4, 5, 6})     // six literals, the last two read and dropped
                 + B({0x01, 8});                   // the data ends inside a literal
    CBitmapData b = Load(dir, Form("PBM ", Bmhd(4, 4, 8, 0, 1) + Chunk("BODY", body)));
    EXPECT_EQ(b.image.Values(), Values({5, 5, 5, 9, 7, 7, 7, 7, 1, 2, 3, 4, 8, 0, 0, 0}));
}

TEST(IffPicture, ByteRun1PlaneRowsAreCodedOneByOne)
{
    ScratchDir dir;
    // 16 x 1, 2 planes: a run of 3 in plane 0 stops at its 2-byte row; plane 1 starts afresh.
    Bytes body = B({0xFE, 0xFF}) + B({0x01, 0x00, 0x80});
    CBitmapData b = Load(dir, Form("ILBM", Bmhd(16, 1, 2, 0, 1) + Chunk("BODY", body)));
    std::vector<int32_t> want(16, 1);
    want[8] = 3;
    EXPECT_EQ(b.image.Values(), want);
}

TEST(IffPicture, OddWidthPbmRowsHaveAPadByteUnlessTheBodyHasNone)
{
    ScratchDir dir;
    CBitmapData b = Load(dir, Form("PBM ", Bmhd(3, 2, 8) + Chunk("BODY", B({1, 2, 3, 0xEE, 4, 5, 6, 0xEE}))));
    EXPECT_EQ(b.image.sizex, 3);
    EXPECT_EQ(b.image.Values(), Values({1, 2, 3, 4, 5, 6}));
    // Other tools write one byte per pixel and no pad.
    b = Load(dir, Form("PBM ", Bmhd(3, 2, 8) + Chunk("BODY", B({1, 2, 3, 4, 5, 6}))));
    EXPECT_EQ(b.image.Values(), Values({1, 2, 3, 4, 5, 6}));
    // Compressed rows stop at the width.
    b = Load(dir, Form("PBM ", Bmhd(3, 2, 8, 0, 1) + Chunk("BODY", B({0x02, 1, 2, 3, 0x02, 4, 5, 6}))));
    EXPECT_EQ(b.image.Values(), Values({1, 2, 3, 4, 5, 6}));
}

TEST(IffPicture, DeepPlanesHoldRedThenGreenThenBlue)
{
    ScratchDir dir;
    // 1 x 1, 24 planes of one word each: red 0x81 (planes 0 and 7), green 0x02 (plane 9), blue 0x40 (plane 22).
    Bytes body;
    for (int p = 0; p < 24; ++p)
        body += B({p == 0 || p == 7 || p == 9 || p == 22 ? 0x80 : 0, 0});
    CBitmapData b = Load(dir, Form("ILBM", Bmhd(1, 1, 24) + Chunk("BODY", body)));
    EXPECT_EQ(b.image.numplanes, 24);
    EXPECT_EQ(b.image.Values(), Values({0x810240}));

    ASSERT_EQ(SaveIlbm(b, dir.Path("out.lbm")), S_OK);
    Bytes written = dir.Read("out.lbm");
    EXPECT_NE(written.find(Chunk("BODY", body)), Bytes::npos);
}

TEST(IffPicture, HamPixelsChangeOneChannelOfTheOneBefore)
{
    ScratchDir dir;
    // 8 x 1, HAM6: set colour 1, then red 0xF, green 0x3, blue 0x8, then colour 0.
    Bytes cmap = Chunk("CMAP", B({0x10, 0x20, 0x30, 0x44, 0x55, 0x66}));
    const int values[8] = {0x01, 0x2F, 0x33, 0x18, 0x00, 0x00, 0x00, 0x00};
    Bytes body;
    for (int p = 0; p < 6; ++p) {
        int byte = 0;
        for (int m = 0; m < 8; ++m)
            byte |= ((values[m] >> p) & 1) << (7 - m);
        body += B({byte, 0});
    }
    CBitmapData b = Load(dir, Form("ILBM", Bmhd(8, 1, 6) + Chunk("CAMG", Be32(0x800)) + cmap + Chunk("BODY", body)));
    EXPECT_EQ(b.image.numplanes, 24);
    EXPECT_EQ(b.image.Values(), Values({0x445566, 0xFF5566, 0xFF3366, 0xFF3388, 0x102030, 0x102030, 0x102030, 0x102030}));
}

TEST(IffPicture, ExtraHalfBriteAddsTheDarkerColours)
{
    ScratchDir dir;
    CBitmapData b = Load(dir, Form("ILBM", Bmhd(1, 1, 6) + Chunk("CAMG", Be32(0x80)) + Chunk("CMAP", B({0xFF, 0x81, 0x02}))));
    ASSERT_EQ(b.palette.count, 64);
    EXPECT_EQ(b.palette.colours[0], 0xFF8102u);
    EXPECT_EQ(b.palette.colours[32], 0x7F4001u);
}

struct RoundTrip {
    const char* name;
    const char* extension;
    int width, height, planes;
    int writtenPlanes;
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class IffPictureRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(IffPictureRoundTrip, KeepsSizePixelsPaletteGridAndHotSpot)
{
    const RoundTrip& c = GetParam();
    ScratchDir dir;
    CBitmapData b;
    b.image.Resize(c.width, c.height, c.planes);
    uint32_t mask = c.planes >= 24 ? 0xFFFFFFu : (1u << c.planes) - 1;
    for (size_t i = 0; i < b.image.PixelCount(); ++i)
        SetAt(b.image, i, int32_t((uint32_t(i) * 0x9E3779B1u >> 3) & mask));
    b.image.offsetx = -3;
    b.image.offsety = 7;
    b.gridx = 12;
    b.gridy = 20;
    b.palette.MakeDefault();
    b.palette.ranges.push_back({2, 9, 100, 1});

    CFilePath path = dir.Path(std::string("out") + c.extension);
    ASSERT_EQ(std::string(c.extension) == ".lbm" ? SaveIlbm(b, path) : SavePbm(b, path), S_OK);
    CBitmapData back;
    ASSERT_EQ(LoadIffPicture(back, path), S_OK);
    EXPECT_EQ(back.image.sizex, c.width);
    EXPECT_EQ(back.image.sizey, c.height);
    EXPECT_EQ(back.image.numplanes, c.writtenPlanes);
    EXPECT_EQ(back.image.Values(), b.image.Values());
    EXPECT_EQ(back.image.offsetx, -3);
    EXPECT_EQ(back.image.offsety, 7);
    EXPECT_EQ(back.gridx, 12);
    EXPECT_EQ(back.gridy, 20);
    EXPECT_EQ(back.palette.count, 256);
    EXPECT_EQ(back.palette.colours[255], b.palette.colours[255]);
    EXPECT_EQ(back.palette.ranges, b.palette.ranges);
}

INSTANTIATE_TEST_SUITE_P(Cases, IffPictureRoundTrip, testing::Values(
    RoundTrip{"FourPixelsWideStaysFourWide", ".lbm", 4, 3, 2, 2},
    RoundTrip{"OnePlaneKeepsOnePlane", ".lbm", 33, 3, 1, 1},
    RoundTrip{"SixPlanesKeepSix", ".lbm", 300, 4, 6, 6},
    RoundTrip{"HundredWideIlbm", ".lbm", 100, 5, 8, 8},
    RoundTrip{"TrueColourIlbm", ".lbm", 19, 4, 24, 24},
    RoundTrip{"OddWidthPbm", ".pbm", 9, 4, 8, 8},
    RoundTrip{"ChunkyBbm", ".bbm", 16, 2, 4, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// An indexed ILBM is written as Amiga painters write one: its own planes, each plane's row packed
// with ByteRun1 on its own; PBM and true colour keep 8 or 24 planes without packing.
TEST(IffPicture, IndexedIlbmIsWrittenWithItsOwnPlanesInByteRun1)
{
    ScratchDir dir;
    CBitmapData b;
    b.image.Resize(4, 1, 1);
    b.image.SetValues(std::vector<int32_t>{1, 0, 1, 1});
    ASSERT_EQ(SaveIlbm(b, dir.Path("a.lbm")), S_OK);
    const Bytes file = dir.Read("a.lbm");
    EXPECT_NE(file.find(Bmhd(4, 1, 1, 0, 1)), Bytes::npos);
    EXPECT_NE(file.find(Chunk("BODY", B({0x01, 0xB0, 0x00}))), Bytes::npos) << "one literal of the row's word";

    // A pixel past what the picture's planes hold gets the planes it needs.
    b.image.SetValues(std::vector<int32_t>{1, 0, 5, 1});
    ASSERT_EQ(SaveIlbm(b, dir.Path("b.lbm")), S_OK);
    EXPECT_NE(dir.Read("b.lbm").find(Bmhd(4, 1, 3, 0, 1)), Bytes::npos);
    CBitmapData back;
    ASSERT_EQ(LoadIffPicture(back, dir.Path("b.lbm")), S_OK);
    EXPECT_EQ(back.image.Values(), Values({1, 0, 5, 1}));

    b.image.Resize(4, 1, 24);
    ASSERT_EQ(SaveIlbm(b, dir.Path("deep.lbm")), S_OK);
    EXPECT_NE(dir.Read("deep.lbm").find(Bmhd(4, 1, 24)), Bytes::npos);
    b.image.Resize(4, 1, 4);
    ASSERT_EQ(SavePbm(b, dir.Path("c.pbm")), S_OK);
    EXPECT_NE(dir.Read("c.pbm").find(Bmhd(4, 1, 8)), Bytes::npos);
}

// ByteRun1's edges, each plane row as it is packed: runs of two and of more than 128, literals of
// more than 128, and repeats of two inside literals. Each file reads back to its pixels.
TEST(IffPicture, ByteRun1RowsArePackedAtTheirEdges)
{
    struct Case {
        const char* name;
        Bytes row;     // one plane row: the picture is row.size() * 8 pixels wide, one plane
        Bytes packed;  // what the BODY holds
    };
    Bytes ramp;
    for (int i = 0; i < 130; ++i)
        ramp += char(i * 3 + 1);
    const Case cases[] = {
        {"RunOfTwo", B({7, 7}), B({0xFF, 7})},
        {"RunPast128", Bytes(130, '\x55') + B({1, 2}), B({0x81, 0x55, 0xFF, 0x55, 0x01, 1, 2})},
        {"LiteralPast128", ramp, B({0x7F}) + ramp.substr(0, 128) + B({0x01}) + ramp.substr(128)},
        {"PairInsideALiteral", B({1, 2, 2, 3, 4, 4, 4, 4}), B({0x03, 1, 2, 2, 3, 0xFD, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        CBitmapData b;
        const int w = int(c.row.size()) * 8;
        b.image.Resize(w, 1, 1);
        for (int x = 0; x < w; ++x)
            b.image.SetPixel(x, 0, (uint8_t(c.row[size_t(x / 8)]) >> (7 - x % 8)) & 1);
        ASSERT_EQ(SaveIlbm(b, dir.Path("a.lbm")), S_OK);
        EXPECT_NE(dir.Read("a.lbm").find(Chunk("BODY", c.packed)), Bytes::npos);
        CBitmapData back;
        ASSERT_EQ(LoadIffPicture(back, dir.Path("a.lbm")), S_OK);
        EXPECT_EQ(back.image.Values(), b.image.Values());
    }
}

// The pixel aspect and page a file gives are written again when the picture is saved; a picture
// that came from elsewhere gets 1:1 and 320 x 200.
TEST(IffPicture, AspectAndPageAreKeptFromTheFileRead)
{
    ScratchDir dir;
    const auto header = [](int planes, int compression, int xAspect, int yAspect, int pageW, int pageH) {
        return Chunk("BMHD", Be16(16) + Be16(1) + Be16(0) + Be16(0) + B({planes, 0, compression, 0}) + Be16(0) +
                                 B({xAspect, yAspect}) + Be16(pageW) + Be16(pageH));
    };
    CBitmapData b = Load(dir, Form("ILBM", header(2, 0, 10, 11, 640, 512) + Chunk("BODY", Bytes(4, '\xF0'))));
    EXPECT_EQ((std::vector{b.xAspect, b.yAspect, b.pageWidth, b.pageHeight}), (std::vector{10, 11, 640, 512}));
    ASSERT_EQ(SaveIlbm(b, dir.Path("again.lbm")), S_OK);
    EXPECT_NE(dir.Read("again.lbm").find(header(2, 1, 10, 11, 640, 512)), Bytes::npos);

    CBitmapData fresh;
    fresh.image.Resize(16, 1, 2);
    ASSERT_EQ(SaveIlbm(fresh, dir.Path("fresh.lbm")), S_OK);
    EXPECT_NE(dir.Read("fresh.lbm").find(header(2, 1, 1, 1, 320, 200)), Bytes::npos);
}

TEST(IffPicture, TrueColourPictureIsRefusedAsPbmAndNoFileIsWritten)
{
    ScratchDir dir;
    CBitmapData b;
    b.image.Resize(2, 1, 24);
    b.image.SetValues(std::vector<int32_t>{0x123456, 0xABCDEF});
    EXPECT_EQ(SavePbm(b, dir.Path("a.pbm")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(dir.Name("a.pbm")));
}

struct Malformed {
    const char* file;
    HRESULT result;
    int width, height, colours;
};
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.file; }

class IffPictureMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(IffPictureMalformed, IsRefusedOrReadAsFarAsItGoes)
{
    const Malformed& c = GetParam();
    CBitmapData b;
    b.image.Resize(2, 2, 8);  // what a refused file must leave alone
    HRESULT hr = LoadIffPicture(b, CFilePath(Widen(std::string(GESSO_FIXTURES) + "/iff/" + c.file)));
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(b.image.sizex, c.width);
    EXPECT_EQ(b.image.sizey, c.height);
    EXPECT_EQ(b.palette.count, c.colours);
}

INSTANTIATE_TEST_SUITE_P(Cases, IffPictureMalformed, testing::Values(
    Malformed{"truncated-bmhd.lbm", E_FAIL, 2, 2, 0},
    Malformed{"planes-33.lbm", E_FAIL, 2, 2, 0},
    Malformed{"body-too-short.lbm", E_FAIL, 2, 2, 0},
    Malformed{"compression-2.lbm", E_FAIL, 2, 2, 0},
    Malformed{"form-8svx.lbm", E_FAIL, 2, 2, 0},
    // No BMHD, or one of no pixels: the file is refused as it is read, not when it is saved.
    Malformed{"no-bmhd.lbm", E_FAIL, 2, 2, 0},
    Malformed{"no-pixels.lbm", E_FAIL, 2, 2, 0},
    Malformed{"body-beyond-form.lbm", S_OK, 1, 2, 2},
    Malformed{"length-wraps.lbm", S_OK, 1, 1, 2},
    // Chunks are read to the end of the file, whatever length the FORM declares.
    Malformed{"form-length-4.lbm", S_OK, 2, 1, 2},
    Malformed{"form-length-0.lbm", S_OK, 2, 1, 2},
    // A header without a BODY is a blank picture of its size.
    Malformed{"bmhd-without-body.lbm", S_OK, 3, 2, 2},
    Malformed{"body-cut-short.lbm", S_OK, 16, 3, 2}),
    PrintedCaseName());

// --- Against netpbm

class IffPictureNetpbm : public testing::TestWithParam<const char*> {};

TEST_P(IffPictureNetpbm, PicturesFromPpmtoilbmReadAsIlbmtoppmReadsThem)
{
    std::string to = interop::FindProgram("ppmtoilbm"), from = interop::FindProgram("ilbmtoppm");
    INTEROP_REQUIRE(to, "netpbm's ppmtoilbm");
    INTEROP_REQUIRE(from, "netpbm's ilbmtoppm");
    bool ham = std::string(GetParam()).find("ham") != std::string::npos;
    ScratchDir dir;
    const int w = 13, h = 5;
    std::vector<uint32_t> rgb = interop::TestPattern(w, h);
    interop::WritePpm(dir / "in.ppm", w, h, rgb);
    ASSERT_EQ(interop::Run(interop::Quote(to) + " " + GetParam() + " " + interop::Quote(dir / "in.ppm") + " > " +
                           interop::Quote(dir / "in.lbm")), 0);
    ASSERT_EQ(interop::Run(interop::Quote(from) + " " + interop::Quote(dir / "in.lbm") + " > " +
                           interop::Quote(dir / "back.ppm")), 0);
    interop::RgbaImage theirs;
    ASSERT_TRUE(interop::ReadPnm(dir / "back.ppm", theirs));

    CBitmapData b;
    ASSERT_EQ(LoadIffPicture(b, dir.Path("in.lbm")), S_OK);
    ASSERT_EQ(b.image.sizex, w);
    ASSERT_EQ(b.image.sizey, h);
    if (ham) {
        // A 4-bit HAM level: ours repeats the bits (0x2 gives 0x22, as the display shows it),
        // ilbmtoppm shifts them (0x20), so each channel may differ by less than 16.
        std::vector<uint32_t> ours = interop::ShownColours(b), seen = theirs.Rgb();
        for (size_t i = 0; i < ours.size(); ++i)
            for (int shift : {0, 8, 16})
                EXPECT_LT(std::abs(int(ours[i] >> shift & 0xFF) - int(seen[i] >> shift & 0xFF)), 16) << "pixel " << i;
    } else {
        EXPECT_EQ(interop::ShownColours(b), theirs.Rgb());
        EXPECT_EQ(interop::ShownColours(b), rgb);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, IffPictureNetpbm,
                         testing::Values("", "-nocompress", "-24force", "-24force -nocompress", "-ham6"),
                         [](const auto& info) { return *info.param ? CaseName(info.param + 1) : "plain"; });

struct Export {
    const char* name;
    bool chunky;
    int planes;
};
void PrintTo(const Export& c, std::ostream* os) { *os << c.name; }

class IffPictureToNetpbm : public testing::TestWithParam<Export> {};

TEST_P(IffPictureToNetpbm, IlbmtoppmReadsOurPicturesWithTheirColours)
{
    std::string tool = interop::FindProgram("ilbmtoppm");
    INTEROP_REQUIRE(tool, "netpbm's ilbmtoppm");
    const Export& c = GetParam();
    ScratchDir dir;
    // ilbmtoppm reads odd-width PBM rows without the pad byte that ours carry, so the width is even.
    const int w = c.chunky ? 12 : 11, h = 6;
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(w, h, c.planes);
    std::vector<uint32_t> rgb = interop::TestPattern(w, h);
    for (size_t i = 0; i < rgb.size(); ++i)
        SetAt(b.image, i, int32_t(c.planes == 24 ? rgb[i] : (rgb[i] & ((1u << c.planes) - 1))));
    std::string name = c.chunky ? "out.pbm" : "out.lbm";
    CFilePath path = dir.Path(name);
    ASSERT_EQ(c.chunky ? SavePbm(b, path) : SaveIlbm(b, path), S_OK);
    ASSERT_EQ(interop::Run(interop::Quote(tool) + " " + interop::Quote(dir / name) + " > " +
                           interop::Quote(dir / "out.ppm")), 0);
    interop::RgbaImage seen;
    ASSERT_TRUE(interop::ReadPnm(dir / "out.ppm", seen));
    ASSERT_EQ(seen.width, w);
    ASSERT_EQ(seen.height, h);
    EXPECT_EQ(seen.Rgb(), interop::ShownColours(b));
    // The planes in the file are the picture's own, packed.
    const Bytes file = dir.Read(name);
    EXPECT_EQ(int(uint8_t(file[12 + 8 + 8])), c.chunky ? 8 : c.planes);
    EXPECT_EQ(int(uint8_t(file[12 + 8 + 10])), !c.chunky && c.planes <= 8 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, IffPictureToNetpbm, testing::Values(
    Export{"OnePlane", false, 1}, Export{"TwoPlanes", false, 2}, Export{"ThreePlanes", false, 3},
    Export{"FourPlanes", false, 4}, Export{"FivePlanes", false, 5}, Export{"SixPlanes", false, 6},
    Export{"SevenPlanes", false, 7}, Export{"Indexed", false, 8}, Export{"TrueColour", false, 24},
    Export{"Chunky", true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
