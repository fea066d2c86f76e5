// ZX Spectrum screens: a screen made by hand from the machine's documented layout (the display
// file's thirds and interleaved rows, the attributes after it), read back byte for byte, cells that
// keep their attribute and cells that take a new one, and files of the wrong size.
#include "formats/zxscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/loaderror.h"
#include "model/savewarnings.h"
#include "model/systemcolours.h"
#include "support/bytes.h"
#include "support/scratchdir.h"

using namespace testbytes;

namespace {

constexpr size_t kScreen = 6912, kAttributes = 6144;

// The Spectrum manual's layout: row y's bytes at 32 y' where y' takes the bits of y in the order
// third (bits 6-7), pixel row in its character row (0-2), character row in its third (3-5).
Bytes HandMadeScreen()
{
    Bytes s(kScreen, '\0');
    s[0x0000] = char(0x80);          // row 0, pixel 0
    s[0x0100] = char(0x01);          // row 1 (the next 256 bytes on), pixel 7
    s[0x0020] = char(0xFF);          // row 8: the second character row, 32 bytes on
    s[0x0800 + 31] = char(0x01);     // row 64, the second third: pixel 255
    s[0x17FF] = char(0x01);          // row 191, pixel 255: the last byte of the bitmap
    s[kAttributes + 0] = char(0x47);       // cell (0, 0): bright, ink 7, paper 0
    s[kAttributes + 1] = char(0x8A);       // cell (1, 0): flash, ink 2, paper 1
    s[kAttributes + 32] = char(0x16);      // cell (0, 1): ink 6, paper 2
    s[kAttributes + 8 * 32 + 31] = char(0x05);  // cell (31, 8): ink 5, paper 0
    s[kScreen - 1] = char(0x38);           // cell (31, 23): ink 0, paper 7
    return s;
}

TEST(ZxScreen, HandMadeScreenReadsAtItsDocumentedPlacesAndIsWrittenBackByteForByte)
{
    ScratchDir dir;
    const Bytes bytes = HandMadeScreen();
    dir.Write("a.scr", bytes);
    CBitmapData b;
    ASSERT_EQ(b.LoadFile(dir.Path("a.scr")), S_OK);
    ASSERT_EQ(b.image.sizex, 256);
    ASSERT_EQ(b.image.sizey, 192);
    EXPECT_EQ(b.image.numplanes, 4);
    ASSERT_EQ(b.palette.count, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.palette.colours[i] & 0xFFFFFF, ZxSpectrumColours()[size_t(i)]) << i;
    const struct {
        int x, y, colour;
    } pixels[] = {
        {0, 0, 15}, {1, 0, 8}, {7, 1, 15}, {6, 1, 8}, {8, 0, 1}, {0, 8, 6}, {7, 8, 6}, {0, 9, 2},
        {255, 64, 5}, {254, 64, 0}, {255, 191, 0}, {254, 191, 7}, {100, 100, 0},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(b.image.Pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;

    ASSERT_EQ(b.SaveFile(dir.Path("b.scr")), S_OK);
    EXPECT_EQ(dir.Read("b.scr"), bytes);
}

TEST(ZxScreen, EveryByteOfAScreenIsKept)
{
    // Flash, bright black, cells whose ink and paper are one colour: all come back as they were.
    Bytes bytes(kScreen, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    ScratchDir dir;
    dir.Write("a.scr", bytes);
    CBitmapData b;
    ASSERT_EQ(b.LoadFile(dir.Path("a.scr")), S_OK);
    ASSERT_EQ(b.SaveFile(dir.Path("b.scr")), S_OK);
    EXPECT_EQ(dir.Read("b.scr"), bytes);
    // Through a PNG the picture stays, the attributes do not: what saving makes of the pixels alone
    // shows the same picture.
    CBitmapData again;
    ASSERT_EQ(b.SaveFile(dir.Path("b.png")), S_OK);
    ASSERT_EQ(again.LoadFile(dir.Path("b.png")), S_OK);
    EXPECT_EQ(again.keptScreen, nullptr);
    ASSERT_EQ(again.SaveFile(dir.Path("c.scr")), S_OK);
    CBitmapData shown;
    ASSERT_EQ(shown.LoadFile(dir.Path("c.scr")), S_OK);
    for (int y = 0; y < 192; ++y)
        for (int x2 = 0; x2 < 256; ++x2)
            ASSERT_EQ(shown.palette.ColourAt(shown.image.Pixel(x2, y)), b.palette.ColourAt(b.image.Pixel(x2, y)))
                << x2 << ", " << y;
}

TEST(ZxScreen, EditedCellsKeepOrRemakeTheirAttribute)
{
    ScratchDir dir;
    dir.Write("a.scr", HandMadeScreen());
    CBitmapData b;
    ASSERT_EQ(b.LoadFile(dir.Path("a.scr")), S_OK);
    // Cell (1, 0), flash, red on blue: a red pixel more keeps its attribute.
    b.image.SetPixel(12, 3, 2);
    // Cell (2, 0), black on black, now white with a row of bright red: white is the paper (the
    // top-left pixel's), red the ink, of the paper's brightness.
    for (int y = 0; y < 8; ++y)
        for (int x = 16; x < 24; ++x)
            b.image.SetPixel(x, y, y == 4 ? 10 : 7);
    // Cell (3, 0): three colours; the top-left is the paper, the first other the ink.
    b.image.SetPixel(24, 0, 4);
    b.image.SetPixel(25, 0, 3);
    b.image.SetPixel(26, 0, 1);
    ASSERT_EQ(b.SaveFile(dir.Path("b.scr")), S_OK);
    const Bytes out = dir.Read("b.scr");
    EXPECT_EQ(uint8_t(out[kAttributes + 1]), 0x8A);
    EXPECT_EQ(uint8_t(out[0x0300 + 1]), 0x08);   // row 3 of cell (1, 0): pixel 12 is ink
    EXPECT_EQ(uint8_t(out[kAttributes + 2]), 0x3A);  // paper 7, ink 2, not bright
    EXPECT_EQ(uint8_t(out[0x0000 + 2]), 0x00);       // row 0 of cell (2, 0): paper
    EXPECT_EQ(uint8_t(out[0x0400 + 2]), 0xFF);       // row 4: ink
    EXPECT_EQ(uint8_t(out[kAttributes + 3]), 0x23);  // paper 4, ink 3
    EXPECT_EQ(uint8_t(out[0x0000 + 3]), 0x7F);       // row 0: every pixel but the paper's is ink
    EXPECT_EQ(uint8_t(out[0x0100 + 3]), 0xFF);
}

TEST(ZxScreen, NewPictureTakesItsCellsColours)
{
    CBitmapData b;
    b.palette.SetColours(16, ZxSpectrumColours().data());
    b.image.Resize(256, 192, 4);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            b.image.SetPixel(x, y, (x / 8 + y / 8) % 2 ? 9 : ((x + y) % 2 ? 14 : 0));
    ScratchDir dir;
    ASSERT_EQ(b.SaveFile(dir.Path("a.scr")), S_OK);
    const Bytes out = dir.Read("a.scr");
    EXPECT_EQ(uint8_t(out[kAttributes + 0]), 0x46);  // black paper, bright yellow ink
    EXPECT_EQ(uint8_t(out[kAttributes + 1]), 0x48);  // bright blue paper, its default black ink
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(dir.Path("a.scr")), S_OK);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(back.palette.ColourAt(back.image.Pixel(x, y)), b.palette.ColourAt(b.image.Pixel(x, y)));
}

// Said before writing: cells that clash, and colours the Spectrum has not, once each.
TEST(ZxScreen, SaveWarningsNameWhatAScreenLoses)
{
    ScratchDir dir;
    dir.Write("a.scr", HandMadeScreen());
    CBitmapData b;
    ASSERT_EQ(b.LoadFile(dir.Path("a.scr")), S_OK);
    bool loses = true;
    EXPECT_TRUE(SaveWarnings(b, dir.Path("b.scr"), &loses).empty());
    EXPECT_FALSE(loses);
    b.image.SetPixel(45, 26, 2);
    b.image.SetPixel(46, 26, 4);
    b.palette.colours[13] = 0x123456;
    b.image.SetPixel(100, 100, 13);
    const std::vector<std::string> warnings = SaveWarnings(b, dir.Path("b.scr"), &loses);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "1 cell shows more than two colours, or two of different brightness: a screen keeps two "
                            "a cell, the top-left pixel's as paper and the first other as ink",
                            "1 cell shows colours the Spectrum does not have: they become the nearest of its own"}));
    EXPECT_TRUE(loses);
    EXPECT_TRUE(SaveWarnings(b, dir.Path("b.png")).empty());
}

TEST(ZxScreen, WrongSizesAreRefused)
{
    ScratchDir dir;
    for (size_t n : {kScreen - 1, kScreen + 1, size_t(12288)}) {
        dir.Write("a.scr", Bytes(n, '\0'));
        CBitmapData b;
        CFileErrorScope scope;
        const HRESULT hr = b.LoadFile(dir.Path("a.scr"));
        EXPECT_EQ(hr, E_FAIL) << n;
        EXPECT_NE(scope.Message(hr, FileOperation::Open, dir.Path("a.scr"))
                      .find("a ZX Spectrum screen is 6912 bytes, and this file is " + std::to_string(n)),
                  std::string::npos)
            << scope.Message(hr, FileOperation::Open, dir.Path("a.scr"));
    }
    // A picture of another size is not written, and the file there stays.
    dir.Write("b.scr", "old");
    CBitmapData small;
    small.image.Resize(255, 192, 4);
    EXPECT_EQ(small.SaveFile(dir.Path("b.scr")), E_FAIL);
    EXPECT_EQ(dir.Read("b.scr"), "old");
}

}  // namespace
