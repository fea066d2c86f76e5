// Tests of characters and character sets: XML, sizes from files, cutting pictures, drawing, hex digits.
#include "model/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "model/bitmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"
#include "support/scratchdir.h"

namespace {

// Checks characters and character sets from their storage in XML to the pixels they draw.
// Character and ReadXmlText build the objects, and SavePicture writes pictures with a known pixel
// formula, from which the cutting tests work out every tile. The drawing tests then build on each
// other: DrawBlock is first compared with canvases written out by hand and with a plain per-pixel
// calculation, and after that serves as the reference for the sprite painter and the row painter.
// UseCharacterRowWay changes a setting that lasts beyond the call, so the tests that go through
// the ways finish by selecting the last one.
CCharacter Character(int w, int h, int planes, std::vector<int32_t> values)
{
    CCharacter c;
    c.Resize(w, h, planes);
    c.SetValues(std::move(values));
    return c;
}

// Reads straight from memory, so no file extension or path takes part and malformed text can be
// tried directly.
void ReadXmlText(CDataObject& object, const std::string& text)
{
    CMemoryStream in(text);
    CXmlReader r(in);
    object.ReadXml(r);
}

TEST(CharSet, XmlFileRoundTripKeepsEveryCharacter)
{
    ScratchDir dir;
    CCharSet set;
    set.systemtype = kSystemMegadrive;
    set.grid1x = 1, set.grid1y = 2, set.grid2x = 8, set.grid2y = 16;
    // 255 is more than four planes can number; it must come back whole, not cut to 15.
    set.characters.push_back(Character(3, 2, 4, {0, 1, 2, 13, 14, 255}));
    set.characters.back().offsetx = -3;
    set.characters.back().offsety = 7;
    // The second value has its top byte set, so it is negative as int32_t; the cast is needed
    // because a braced list does not allow the narrowing from unsigned.
    set.characters.push_back(Character(2, 1, 24, {0x00123456, int32_t(0xFFABCDEF)}));

    std::string path = dir.Name("set.xml");
    ASSERT_EQ(set.SaveFile(PathOf(path)), S_OK);
    CCharSet back;
    // The five characters already there must be replaced by the two in the file, not added to.
    back.characters.resize(5);
    ASSERT_EQ(back.LoadFile(PathOf(path)), S_OK);
    unlink(path.c_str());

    EXPECT_EQ(back.systemtype, kSystemMegadrive);
    EXPECT_EQ(back.grid1y, 2);
    EXPECT_EQ(back.grid2y, 16);
    ASSERT_EQ(back.characters.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CCharacter &a = set.characters[i], &b = back.characters[i];
        EXPECT_EQ(b.sizex, a.sizex);
        EXPECT_EQ(b.sizey, a.sizey);
        EXPECT_EQ(b.numplanes, a.numplanes);
        EXPECT_EQ(b.offsetx, a.offsetx);
        EXPECT_EQ(b.offsety, a.offsety);
        EXPECT_EQ(b.Values(), a.Values());
    }
}

TEST(Character, ValuesThatDoNotFitAByteAreKeptBelowNinePlanes)
{
    // Indexes go as bytes; values a byte cannot hold go as the four-byte block, read back exactly.
    struct {
        // The values decide the block, not the planes: 255 still fits a byte, while 256 or -1
        // sends the whole character to the four-byte form.
        std::vector<int32_t> values;
        const char* block;
    } cases[] = {{{0xFF, 0, 7}, "<data1>"}, {{0x1FF, -1, 7}, "<data4>"}, {{256, 3, 0x123456}, "<data4>"}};
    for (const auto& c : cases) {
        CCharacter picture = Character(3, 1, 8, c.values);
        EXPECT_EQ(picture.Values(), c.values);
        CMemoryStream out;
        CXmlWriter w(out);
        picture.WriteXml(w);
        // Looks for the opening tag in the written text, since reading back alone would not show
        // which form was used.
        EXPECT_NE(out.bytes.find(c.block), std::string::npos) << c.block;
        CCharacter back;
        ReadXmlText(back, out.bytes);
        EXPECT_EQ(back.numplanes, 8);
        EXPECT_EQ(back.Values(), c.values) << c.block;
    }
}

TEST(Character, DataBlockFillsOnlyWhenItFits)
{
    // "AQID" is the bytes 1 2 3. The size is believed only with a block of data: without one (or
    // with only a block of the other kind) the character gets no pixels, however large it says it is.
    struct {
        // Three bytes into four pixels leave the last at 0. Three bytes into two pixels are too
        // many, so none is copied, but the size stays. A one-byte block with 32 planes is of the
        // other kind and leaves no pixels.
        const char* xml;
        std::vector<int32_t> pixels;
        int sizex;
    } cases[] = {
        {"<Character><sizex>2</sizex><sizey>2</sizey><numplanes>8</numplanes><data1>AQID</data1></Character>",
         {1, 2, 3, 0}, 2},
        {"<Character><sizex>1</sizex><sizey>2</sizey><numplanes>8</numplanes><data1>AQID</data1></Character>",
         {0, 0}, 1},
        {"<Character><sizex>2</sizex><sizey>1</sizey><numplanes>32</numplanes><data1>AQID</data1></Character>",
         {}, 0},
        {"<Character><sizex>16384</sizex><sizey>16384</sizey><numplanes>8</numplanes></Character>", {}, 0},
        {"<Character><sizex>16384</sizex><sizey>16384</sizey><numplanes>24</numplanes></Character>", {}, 0},
    };
    // The two cases of 16384 x 16384 ask for 268435456 pixels without any data; allocating by the
    // stated size alone would take a gigabyte at four bytes a pixel.
    for (const auto& c : cases) {
        CCharacter ch;
        ReadXmlText(ch, c.xml);
        EXPECT_EQ(ch.Values(), c.pixels) << c.xml;
        EXPECT_EQ(ch.sizex, c.sizex) << c.xml;
    }
}

TEST(Character, SizesBeyondTheLimitsLeaveItEmpty)
{
    // Each pair fails for its own reason: -1 x -1 has a positive product, so the sides must be
    // checked too; 20000 x 20000 is too large only as an area; 2147483647 x 2 overflows 32 bits
    // when multiplied, and 99999999999 does not fit them at all.
    const char* sizes[][2] = {{"-1", "-1"}, {"-3", "5"}, {"40000", "1"}, {"20000", "20000"}, {"2147483647", "2"},
                              {"99999999999", "1"}};
    for (const auto& s : sizes) {
        // Starting with four pixels shows that a bad size empties the character instead of leaving
        // the old picture.
        CCharacter c = Character(2, 2, 8, {1, 2, 3, 4});
        ReadXmlText(c, std::string("<Character><sizex>") + s[0] + "</sizex><sizey>" + s[1] +
                           "</sizey><numplanes>8</numplanes><data1>AQID</data1></Character>");
        EXPECT_EQ(c.sizex, 0) << s[0] << " x " << s[1];
        EXPECT_EQ(c.sizey, 0) << s[0] << " x " << s[1];
        EXPECT_TRUE(!c.HasPixels()) << s[0] << " x " << s[1];
    }
}

TEST(CharSet, MoreCharactersThanASetMayHoldLeaveItEmpty)
{
    std::string many;
    // One more than 65536, the most a set may hold.
    for (int i = 0; i < 65537; ++i)
        many += "<Character></Character>";
    CCharSet set;
    set.characters.resize(2);
    ReadXmlText(set, "<Font><grid2x>8</grid2x><Characters>" + many + "</Characters></Font>");
    // Neither the two characters from before nor the first 65536 read may remain; the grid, read
    // from the same element, is still kept.
    EXPECT_TRUE(set.characters.empty());
    EXPECT_EQ(set.grid2x, 8);
}

TEST(Character, ResizeKeepingKeepsTheOverlappingTopLeft)
{
    CCharacter c = Character(3, 2, 4, {1, 2, 3, 4, 5, 6});
    c.offsetx = 5;
    // Going from 3 x 2 to 2 x 3 drops the third column, and with it 3 and 6, and adds a bottom row
    // of zeros.
    c.ResizeKeeping(2, 3);
    EXPECT_EQ(c.Values(), (std::vector<int32_t>{1, 2, 4, 5, 0, 0}));
    EXPECT_EQ(c.numplanes, 4);
    EXPECT_EQ(c.offsetx, 5);
}

// Saves a w x h picture with grid g x g whose pixel (x, y) is (7x + 3y) mod 256.
std::string SavePicture(const ScratchDir& dir, const std::string& name, int w, int h, int g)
{
    CBitmapData picture;
    picture.gridx = picture.gridy = g;
    // The temporary vector lives until the end of the full statement, so its pointer is valid
    // throughout the call.
    picture.palette.SetColours(3, std::vector<uint32_t>{0x10, 0x20, 0x30}.data());
    picture.image.Resize(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.image.SetPixel(x, y, (7 * x + 3 * y) % 256);
    std::string path = dir.Name(name);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // string, so a failed save is only recorded here and the path is still returned.
    EXPECT_EQ(picture.SaveFile(PathOf(path)), S_OK);
    return path;
}

TEST(CharSet, LoadFromBitmapCutsWholeTilesLeftToRightThenDown)
{
    ScratchDir dir;
    struct {
        // Only whole tiles count: 32 x 24 gives 4 * 3 = 12, 20 x 8 gives 2 with four columns left
        // over, and 23 x 15 gives 2 * 1 = 2 with a remainder on both sides.
        int w, h, count;
    } cases[] = {{32, 24, 12}, {20, 8, 2}, {23, 15, 2}};
    for (const auto& c : cases) {
        std::string path = SavePicture(dir, "tiles.xml", c.w, c.h, 8);
        CCharSet set;
        CPaletteData colours;
        ASSERT_EQ(set.LoadFromBitmap(PathOf(path), &colours, false), S_OK);
        unlink(path.c_str());
        ASSERT_EQ(int(set.characters.size()), c.count) << c.w << " x " << c.h;
        EXPECT_EQ(set.grid2x, 8);
        EXPECT_EQ(set.grid2y, 8);
        EXPECT_EQ(colours.count, 3);
        // Character i comes from tile column i % cols and tile row i / cols. In the 32 x 24
        // picture cols is 4, so character 5 starts at pixel (8, 8), whose value is 7 * 8 + 3 * 8 =
        // 80.
        int cols = c.w / 8;
        for (int i = 0; i < c.count; ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(set.characters[i].Pixel(x, y), (7 * (i % cols * 8 + x) + 3 * (i / cols * 8 + y)) % 256)
                        << "character " << i;
    }
}

TEST(CharSet, APictureInMemoryIsCutAsItsFileIs)
{
    ScratchDir dir;
    // 23 x 15 is not a multiple of the grid, so both ways in must drop the same remainder.
    const std::string path = SavePicture(dir, "memory.xml", 23, 15, 8);
    CCharSet fromFile;
    ASSERT_EQ(fromFile.LoadFromBitmap(PathOf(path), nullptr, false), S_OK);
    CBitmapData picture;
    ASSERT_EQ(picture.LoadFile(PathOf(path)), S_OK);
    unlink(path.c_str());
    CCharSet fromMemory;
    // Set beforehand, so that cutting a picture in memory can be seen not to change it.
    fromMemory.filePath = PathOf(dir.Name("kept.chr"));
    CPaletteData colours;
    ASSERT_EQ(fromMemory.LoadFromBitmap(picture, &colours, false), S_OK);
    EXPECT_EQ(fromMemory.filePath.Join(), PathOf(dir.Name("kept.chr")).Join()) << "the set's own path stays";
    EXPECT_EQ(colours.count, 3);
    ASSERT_EQ(fromMemory.characters.size(), fromFile.characters.size());
    for (size_t i = 0; i < fromFile.characters.size(); ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(fromMemory.characters[i].Pixel(x, y), fromFile.characters[i].Pixel(x, y)) << i;
    // A tile of width 0 can never be cut, so a zero grid must be refused rather than divided by.
    picture.gridx = 0;
    EXPECT_EQ(fromMemory.LoadFromBitmap(picture, nullptr, false), E_FAIL);
}

TEST(CharSet, LoadFromBitmapAppendsAfterTheExistingCharacters)
{
    ScratchDir dir;
    std::string path = SavePicture(dir, "append.xml", 16, 8, 8);
    CCharSet set;
    set.MakeHexDigits();
    // The last argument asks for appending, and the null palette pointer means that the picture's
    // colours are not wanted.
    ASSERT_EQ(set.LoadFromBitmap(PathOf(path), nullptr, true), S_OK);
    unlink(path.c_str());
    // The 256 hex digits come first, then the two tiles of the 16 x 8 picture. The second tile
    // starts at pixel (8, 0), whose value is 7 * 8 = 56.
    ASSERT_EQ(set.characters.size(), 258u);
    EXPECT_EQ(set.characters[255].numplanes, 1);
    EXPECT_EQ(set.characters[257].Pixel(0, 0), 56);
}

TEST(CharSet, LoadFromBitmapRefusesAGridOrPictureThatGivesNoTile)
{
    ScratchDir dir;
    struct {
        // A zero grid, a negative one, a picture narrower than one tile and a picture without
        // pixels all give no tile.
        int w, h, grid;
    } cases[] = {{32, 24, 0}, {32, 24, -8}, {4, 24, 8}, {0, 0, 8}};
    for (const auto& c : cases) {
        std::string path = SavePicture(dir, "nogrid.xml", c.w, c.h, c.grid);
        CCharSet set;
        // The three characters must outlast the refusal even though the call asks to replace them,
        // so the grid and picture have to be checked before the set is changed.
        set.characters.resize(3);
        EXPECT_EQ(set.LoadFromBitmap(PathOf(path), nullptr, false), E_FAIL) << c.w << " grid " << c.grid;
        EXPECT_EQ(set.characters.size(), 3u);
        EXPECT_EQ(set.grid2x, 8);
        unlink(path.c_str());
    }
    CCharSet set;
    EXPECT_TRUE(FAILED(set.LoadFromBitmap(PathOf(dir.Name("missing.bmp")), nullptr, false)));
}

TEST(CharSet, MakeHexDigitsShowsEachNumberInTwoDigits)
{
    CCharSet set;
    set.MakeHexDigits();
    EXPECT_EQ(set.systemtype, kSystemCommodore64);
    ASSERT_EQ(set.characters.size(), 256u);
    // Number 0 is the exception: it is left blank instead of showing two zeros.
    EXPECT_EQ(set.characters[0].Values(), std::vector<int32_t>(64, 0));
    // The 3 stands in columns 0 to 2 and the A in columns 4 to 6. Columns 3 and 7 and the top row
    // are blank, which keeps neighbouring characters apart.
    const char* rows[8] = {"00000000", "11101110", "10101010", "00101010",
                           "01001110", "00101010", "10101010", "11101010"};
    const CCharacter& c = set.characters[0x3A];
    EXPECT_EQ(c.numplanes, 1);
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x)
            row += char('0' + c.Pixel(x, y));
        EXPECT_EQ(row, rows[y]) << "row " << y;
    }
}

TEST(CharSet, ExtensionsOutsideTheTablesAreRefused)
{
    CCharSet set;
    set.filePath = PathOf("/a/old.xml");
    EXPECT_EQ(set.LoadFile(PathOf("/a/tiles.txt")), E_NOTIMPL);
    // A refused load forgets the earlier path as well.
    EXPECT_TRUE(set.filePath.IsEmpty());
    EXPECT_EQ(set.SaveFile(PathOf("/a/tiles.bmp")), E_NOTIMPL);
    EXPECT_EQ(set.SaveFile(PathOf("/a/tiles.box")), E_NOTIMPL);
    for (const char* name : {"a.chr", "a.SET", "a.gbc", "a.sf2", "a.sf4", "a.mch", "a.gch", "a.sch", "a.sf8", "a.sfb",
                             "a.cgb", "a.4bpp", "a.8BPP", "a.pct"})
        EXPECT_TRUE(IsCharSetExtension(PathOf(name))) << name;
    // In a.chr.txt only the last extension counts, so the .chr before it does not make it a
    // character set.
    for (const char* name : {"a.xml", "a.box", "a.bmp", "a.chr.txt"})
        EXPECT_FALSE(IsCharSetExtension(PathOf(name))) << name;
}

// Drawing: a 4 x 4 character whose values are 0 to 15 row by row, drawn into an 8 x 8 canvas with a
// palette of 256 colours. Expected canvases are written one character per pixel: '.' the canvas's
// grey, '0' to 'F' palette colours 0 to 15, 'w' to 'z' colours 252 to 255, 'M' magenta.
constexpr uint32_t kGrey = 0x808080;
// The low byte is the index itself, so a wrong pixel in a failure message shows which palette
// entry was drawn.
uint32_t PaletteColour(int i) { return 0x00A00000u + uint32_t(i); }

// Turns one letter of an expected canvas into its colour. The special letters are tested first,
// because the last line takes whatever is left for a hex digit and would make M index 22.
uint32_t Expected(char ch)
{
    if (ch == '.')
        return kGrey;
    if (ch == 'M')
        return CPaletteData::kUnsetColour;
    if (ch >= 'w' && ch <= 'z')
        return PaletteColour(252 + (ch - 'w'));
    // Gives 7 for '7' and 12 for 'C'.
    return PaletteColour(ch <= '9' ? ch - '0' : ch - 'A' + 10);
}

struct DrawCase {
    const char* name;
    int num, den;
    // Where the character stands before zooming: x = 2 begins at canvas column 4 at 2/1 and at
    // column 1 at 1/2.
    int x, y;
    // In order the block, the palette offset, the flags and the attribute. Flag 1 flips
    // vertically, 2 horizontally, and 8 leaves pixels of value 0 undrawn.
    CMapCell cell;
    // The part shown, in zoomed pixels; its top-left corner falls on canvas pixel (0, 0).
    CRect view;
    const char* canvas[8];
};

class CharSetDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(CharSetDrawing, DrawsTheCharacterWhereAndAsTheCellSays)
{
    const DrawCase& d = GetParam();
    CCharSet set;
    // Every value occurs once, so each canvas pixel tells which pixel of the character it came
    // from.
    set.characters.push_back(Character(4, 4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    CPaletteData palette;
    palette.SetSize(256);
    for (int i = 0; i < 256; ++i)
        palette.colours[i] = PaletteColour(i);
    CCanvas canvas;
    canvas.Create(8, 8);
    canvas.SetZoom(d.num, d.den);

    set.DrawBlock(canvas, d.view.left, d.view.top, d.view.right, d.view.bottom, d.x, d.y, d.cell, palette);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.GetBits()[y * 8 + x], Expected(d.canvas[y][x])) << "pixel " << x << ", " << y;
}

constexpr CRect kWhole{0, 0, 8, 8};

// A pixel's colour is the palette entry at offset plus value: offset 252 reaches 255 with value 3,
// and value 4 gives 256, past the table, hence magenta. Offset -1 sends only value 0 outside.
// Flipping comes before zooming out: the row 0123 flipped is 3210, and every second pixel of it is
// 3 and 1. With the view starting at (2, 1), a character at (1, 1) loses its first column and
// begins with 1.
INSTANTIATE_TEST_SUITE_P(
    ZoomFlipsAndColours, CharSetDrawing,
    testing::Values(
        DrawCase{"Plain", 1, 1, 1, 1, {}, kWhole,
                 {"........", ".0123...", ".4567...", ".89AB...", ".CDEF...", "........", "........", "........"}},
        DrawCase{"BothFlipsTurnItHalfway", 1, 1, 0, 0, {0, 0, 3, 0}, kWhole,
                 {"FEDC....", "BA98....", "7654....", "3210....", "........", "........", "........", "........"}},
        DrawCase{"VerticalFlip", 1, 1, 0, 0, {0, 0, 1, 0}, kWhole,
                 {"CDEF....", "89AB....", "4567....", "0123....", "........", "........", "........", "........"}},
        DrawCase{"ZeroIsClear", 1, 1, 0, 0, {0, 0, 8, 0}, kWhole,
                 {".123....", "4567....", "89AB....", "CDEF....", "........", "........", "........", "........"}},
        DrawCase{"ZoomInClipsAtTheRight", 2, 1, 2, 0, {}, kWhole,
                 {"....0011", "....0011", "....4455", "....4455", "....8899", "....8899", "....CCDD", "....CCDD"}},
        DrawCase{"ZoomInLeavesZeroClear", 2, 1, 0, 0, {0, 0, 8, 0}, kWhole,
                 {"..112233", "..112233", "44556677", "44556677", "8899AABB", "8899AABB", "CCDDEEFF", "CCDDEEFF"}},
        DrawCase{"ZoomOutLeavesZeroClear", 1, 2, 2, 2, {0, 0, 8, 0}, kWhole,
                 {"........", "..2.....", ".8A.....", "........", "........", "........", "........", "........"}},
        DrawCase{"ZoomOutTakesEverySecondPixel", 1, 2, 2, 2, {}, kWhole,
                 {"........", ".02.....", ".8A.....", "........", "........", "........", "........", "........"}},
        DrawCase{"ZoomOutWithHorizontalFlip", 1, 2, 2, 2, {0, 0, 2, 0}, kWhole,
                 {"........", ".31.....", ".B9.....", "........", "........", "........", "........", "........"}},
        DrawCase{"ViewRectangleShiftsAndClips", 1, 1, 1, 1, {}, CRect{2, 1, 10, 9},
                 {"123.....", "567.....", "9AB.....", "DEF.....", "........", "........", "........", "........"}},
        DrawCase{"SmallViewRectangleClips", 1, 1, 0, 0, {}, CRect{0, 0, 3, 2},
                 {"012.....", "456.....", "........", "........", "........", "........", "........", "........"}},
        DrawCase{"IndexBelowTheTableIsMagenta", 1, 1, 0, 0, {0, -1, 0, 0}, kWhole,
                 {"M012....", "3456....", "789A....", "BCDE....", "........", "........", "........", "........"}},
        DrawCase{"IndexBeyondTheTableIsMagenta", 1, 1, 0, 0, {0, 252, 0, 0}, kWhole,
                 {"wxyz....", "MMMM....", "MMMM....", "MMMM....", "........", "........", "........", "........"}},
        DrawCase{"BlockBeyondTheSetDrawsNothing", 1, 1, 0, 0, {1, 0, 0, 0}, kWhole,
                 {"........", "........", "........", "........", "........", "........", "........", "........"}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// The palette and the w x 3 characters the ways of drawing rows are tried with: more colours than a
// byte reaches, and bytes of every kind with 0 among them.
CPaletteData RowWaysPalette()
{
    CPaletteData palette;
    // With 300 colours, offset 44 is the last at which every byte finds an entry, since 44 + 255 =
    // 299.
    palette.SetSize(300);
    for (int i = 0; i < 300; ++i)
        palette.colours[i] = 0x00100000u + uint32_t(i) * 0x10203u;
    return palette;
}

// Every seventh value, starting with the first, is 0, so clear pixels fall at changing places in a
// row; the others run through the byte range, such as 94 at index 1 and 183 at index 2.
std::vector<int32_t> RowWaysValues(int w)
{
    std::vector<int32_t> values(size_t(w) * 3);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int32_t(i * 37 % 7 == 0 ? 0 : (i * 89 + 5) & 0xFF);
    return values;
}

// Each way of drawing rows gives, pixel for pixel, the character laid over the canvas as the cell
// says: characters about the wide ways' widths and their remainders, flipped either way, with 0
// clear or drawn, cut by each side of the window, through a table that holds every byte or not.
TEST(CharSet, EveryWayOfDrawingRowsGivesTheCharacterPixelForPixel)
{
    constexpr int kSide = 48;
    const CPaletteData palette = RowWaysPalette();
    // Windows that hold the character whole, cut it at the left and top, at the right and bottom.
    const CRect windows[] = {{-10, 0, kSide - 10, kSide}, {5, 22, 5 + kSide, 22 + kSide},
                             {-43, -25, kSide - 43, kSide - 25}};
    const std::vector<const char*> ways = CharacterRowWays();
    for (int w : {1, 5, 16, 17, 33}) {
        CCharSet set;
        const std::vector<int32_t> values = RowWaysValues(w);
        set.characters.push_back(Character(w, 3, 8, values));
        for (size_t way = 0; way < ways.size(); ++way) {
            UseCharacterRowWay(way);
            for (int flags : {0, 1, 2, 3, 8, 9, 10, 11})
                for (int offset : {0, 44, 100})   // from 45 on the table does not hold every byte
                    for (const CRect& view : windows) {
                        const CMapCell cell{0, offset, flags, 0};
                        CCanvas canvas;
                        canvas.Create(kSide, kSide);
                        // The character stands at (3, 21). The first window puts it whole at
                        // canvas column 13, row 21; the second at column -2, row -1, which cuts
                        // the left and top; the third at column 46, row 46, where two columns and
                        // two rows at most are left.
                        set.DrawBlock(canvas, view.left, view.top, view.right, view.bottom, 3, 21, cell, palette);
                        // Differences are counted and checked once for each canvas, so a fault
                        // gives one message naming the case and not up to 2304 of them.
                        int wrong = 0;
                        for (int y = 0; y < kSide; ++y)
                            for (int x = 0; x < kSide; ++x) {
                                // Goes back from a canvas pixel to the character's own: with the
                                // window's left at -10, canvas column 13 gives 13 - 10 - 3 = 0.
                                const int sx = x + view.left - 3, sy = y + view.top - 21;
                                uint32_t expected = kGrey;
                                if (sx >= 0 && sx < w && sy >= 0 && sy < 3) {
                                    // With width 5 and flag 2, the leftmost column shown is the
                                    // character's column 4; with flag 1, the top row shown is its
                                    // row 2.
                                    const int row = flags & 1 ? 2 - sy : sy, column = flags & 2 ? w - 1 - sx : sx;
                                    const int32_t v = values[size_t(row * w + column)];
                                    // Under flag 8 a value of 0 leaves the canvas grey. The test
                                    // is on the value before the offset is added, so offset 100
                                    // does not make it visible.
                                    if (v != 0 || !(flags & 8))
                                        expected = palette.ColourAt(int64_t(offset) + v);
                                }
                                wrong += canvas.GetBits()[y * kSide + x] != expected;
                            }
                        EXPECT_EQ(wrong, 0) << ways[way] << ", width " << w << ", flags " << flags << ", offset "
                                            << offset << ", window at " << view.left << " " << view.top;
                    }
        }
    }
    // The way stays selected for later drawing, so the loop must not leave the choice wherever it
    // happened to stop.
    UseCharacterRowWay(ways.size() - 1);
}

// The sprite painter gives the set's own pixels however often a character comes back: in each way,
// at each zoom, for characters of several widths, a true-colour one and one too big to keep, each
// drawn three times over others (flipped, clear or not, at offsets whose table holds every byte
// or not) in windows that cut them on every side.
TEST(CharSetSpritePainter, GivesThePixelsOfDrawBlockSpriteBySprite)
{
    constexpr int kSide = 64;
    const CPaletteData palette = RowWaysPalette();
    CCharSet set;
    for (int w : {1, 5, 16, 17, 33})
        set.characters.push_back(Character(w, 3, 8, RowWaysValues(w)));
    // At 24 planes the values are colours themselves, so neither the palette nor the offset may
    // change them.
    set.characters.push_back(Character(2, 2, 24, {0x00123456, 0, 0x00ABCDEF, 0x00010203}));
    // One pixel more than the painter keeps, so this character takes the path of one that is drawn
    // without being stored.
    std::vector<int32_t> line(size_t(CCharSetSpritePainter::kMaxKeptPixels) + 1);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = int32_t(i % 5);
    set.characters.push_back(Character(int(line.size()), 1, 8, line));
    const std::vector<const char*> ways = CharacterRowWays();
    for (size_t way = 0; way < ways.size(); ++way) {
        UseCharacterRowWay(way);
        for (auto [num, den] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
            // The second window is 40 x 44 on a canvas of 64 x 64, so drawing must stop at the
            // window's edge and not at the canvas's.
            for (const CRect& view : {CRect{0, 0, kSide, kSide}, CRect{9, 11, 9 + 40, 11 + 44}}) {
                CCanvas painted, direct;
                for (CCanvas* canvas : {&painted, &direct}) {
                    canvas->SetZoom(num, den);
                    canvas->Create(kSide, kSide);
                }
                // A new painter for each way, zoom and window, so nothing kept under one setting
                // is drawn under the next.
                CCharSetSpritePainter painter(set, palette);
                int n = 0;
                // The rounds are the outer loop, so each character comes back after all the others
                // have been drawn, when the painter may already hold it.
                for (int time = 0; time < 3; ++time)
                    for (int32_t block = 0; block < int32_t(set.characters.size()); ++block)
                        for (int flags : {0, 3, 8, 10})
                            for (int offset : {0, 100}) {   // from 45 on the table does not hold every byte
                                const CMapCell cell{block, offset, flags, 0};
                                // x runs from -10 to 73 and y from -5 to 68, so sprites hang over
                                // every side and some miss the smaller window altogether. The
                                // first stands at (-10, -5), the second at (19, 8).
                                const int x = (n * 29 + time * 7) % (kSide + 20) - 10;
                                const int y = (n * 13 + time * 5) % (kSide + 10) - 5;
                                ++n;
                                // Both canvases get the same sprites in the same order; they
                                // overlap, so another order would give other pixels.
                                painter.DrawBlock(painted, view.left, view.top, view.right, view.bottom, x, y, cell);
                                set.DrawBlock(direct, view.left, view.top, view.right, view.bottom, x, y, cell,
                                              palette);
                            }
                int differ = 0;
                // Compares the whole canvas, including the part outside the smaller window, which
                // both must leave alone.
                for (int i = 0; i < kSide * kSide; ++i)
                    differ += painted.GetBits()[i] != direct.GetBits()[i];
                EXPECT_EQ(differ, 0) << ways[way] << ", zoom " << num << "/" << den << ", window at " << view.left;
            }
        }
    }
    // Selects the last way again, as the test of the single ways does.
    UseCharacterRowWay(ways.size() - 1);
}

TEST(CharSet, TrueColourValuesAreDrawnAsColoursWhateverThePalette)
{
    CCharSet set;
    set.characters.push_back(Character(2, 1, 24, {0x00123456, 0}));  // a true-colour character
    set.characters.push_back(Character(2, 1, 8, {0x05, 0}));        // indexes
    CPaletteData rich, poor;
    rich.MakeDefault();
    poor.SetColours(1, std::vector<uint32_t>{0x777777}.data());
    struct {
        int block;
        // A reference to one of the two palettes above, which stay alive for the whole loop.
        const CPaletteData& palette;
        uint32_t first, second;
    } cases[] = {
        {0, rich, 0x00123456, 0},         // values as colours, and 0 is black even with flag 8
        {0, poor, 0x00123456, 0},
        {1, poor, 0x05, 0},               // too few colours: the values themselves
        {1, rich, rich.colours[5], kGrey},  // indexes, with 0 clear under flag 8
    };
    for (const auto& c : cases) {
        CCanvas canvas;
        canvas.Create(2, 1);
        // All cases ask for 0 to be clear, yet it stays grey only where values are used as
        // indexes; where they are taken as colours, 0 is drawn as black.
        set.DrawBlock(canvas, 0, 0, 2, 1, 0, 0, CMapCell{c.block, 0, CMapCell::kTransparent, 0}, c.palette);
        EXPECT_EQ(canvas.GetBits()[0], c.first) << "block " << c.block;
        EXPECT_EQ(canvas.GetBits()[1], c.second) << "block " << c.block;
    }
}

// The row painter must give exactly the pixels of DrawBlock called cell by cell: characters
// smaller and larger than the grid, flips, palette offsets past the table, true colour, cells cut
// by the window's edges, at 100 % and zoomed out.
struct RowCase {
    const char* name;
    // The zoom is 1/den; the view below is measured in pixels after zooming.
    int den;
    CRect view;
};

class CharSetRowPainting : public testing::TestWithParam<RowCase> {};

TEST_P(CharSetRowPainting, GivesThePixelsOfDrawBlockCellByCell)
{
    const RowCase& d = GetParam();
    // A fixed seed gives the same characters and cells on each run, so a failure can be repeated.
    uint32_t noise = 12345;
    auto next = [&noise](uint32_t range) {
        // Unsigned arithmetic wraps by definition. The shift in the next line drops the lowest
        // bits, which repeat after very few steps in a generator of this kind.
        noise = noise * 1103515245u + 12345u;
        return int32_t((noise >> 8) % range);
    };
    // Up to eight planes the values are 0 to 3, so about one pixel in four can be clear; from nine
    // planes on they are colours.
    auto makeCharacter = [&next](int w, int h, int planes) {
        CCharacter c;
        c.Resize(w, h, planes);
        std::vector<int32_t> values = c.Values();
        for (int32_t& v : values)
            v = planes >= 9 ? int32_t(0x00102030 + next(1000)) : next(4);
        c.SetValues(values);
        return c;
    };
    CCharSet blocks, attributes;
    // Beside the plain 8 x 8 character there are smaller ones, one larger than the grid, one in
    // true colour and one without any pixels.
    blocks.characters = {makeCharacter(8, 8, 2), makeCharacter(5, 3, 2), makeCharacter(10, 9, 2),
                         makeCharacter(8, 8, 24), CCharacter(), makeCharacter(7, 8, 2)};
    attributes.MakeHexDigits();
    attributes.characters[3] = makeCharacter(9, 6, 2);  // an attribute wider than its cell
    CPaletteData palette, attributePalette;
    palette.MakeDefault();
    attributePalette.MakeDefault();

    constexpr int kColumns = 9, kRows = 5, kGrid = 8;
    std::vector<CMapCell> cells(kColumns * kRows);
    // Block 6 lies past the six characters and attributes from 256 on past the hex digits, so
    // cells that draw nothing occur too. Offset 254 with a value of 2 gives 256, outside the 256
    // colours. Attribute 3, the wide character, is picked more often than chance would. The braced
    // list is evaluated left to right, which keeps the sequence of numbers fixed.
    for (CMapCell& c : cells)
        c = {next(7), next(8) == 0 ? 254 : next(3), next(16), next(8) == 0 ? 3 : next(300)};

    CCanvas expected, painted;
    for (CCanvas* canvas : {&expected, &painted}) {
        canvas->SetZoom(1, d.den);
        canvas->Create(d.view.Width(), d.view.Height());
    }
    CCharSetRowPainter painter(blocks, palette, &attributes, &attributePalette);
    const CRect& v = d.view;
    for (int j = 0; j < kRows; ++j) {
        const CMapCell* row = &cells[size_t(j * kColumns)];
        for (int i = 0; i < kColumns; ++i) {
            // The attribute is a character of the second set, drawn without offset or flips and
            // with 0 clear, so that the block shows through.
            CMapCell shown;
            shown.block = row[i].attribute;
            shown.flags = CMapCell::kTransparent;
            // The order matters: each attribute goes over its own block, and the next cell over
            // whatever sticks out of this one. The row painter has to end with the same pixel on
            // top.
            blocks.DrawBlock(expected, v.left, v.top, v.right, v.bottom, i * kGrid, j * kGrid, row[i], palette);
            attributes.DrawBlock(expected, v.left, v.top, v.right, v.bottom, i * kGrid, j * kGrid, shown,
                                 attributePalette);
        }
        // The painter gets the whole row at once, starting at x = 0 with cells 8 apart, and finds
        // out for itself which cells the window cuts.
        painter.DrawRow(painted, v.left, v.top, v.right, v.bottom, 0, kGrid, j * kGrid, row, kColumns);
    }
    const size_t n = size_t(v.Width()) * size_t(v.Height());
    // Stops at the first wrong pixel and names its column and row: with a width of 80, pixel 165
    // is column 5 of row 2.
    for (size_t k = 0; k < n; ++k)
        ASSERT_EQ(painted.GetBits()[k], expected.GetBits()[k])
            << "pixel " << k % size_t(v.Width()) << ", " << k / size_t(v.Width());
}

// The map is 9 * 8 = 72 by 5 * 8 = 40 pixels, so the first window leaves a margin around its right
// and bottom. At half size it is 36 x 20, and the window from (3, 1) to (33, 19) cuts all four
// sides. At a third a cell is 8 / 3 pixels wide, no whole number, so neighbours can meet in one
// canvas pixel.
INSTANTIATE_TEST_SUITE_P(
    ZoomsAndWindows, CharSetRowPainting,
    testing::Values(RowCase{"Whole", 1, CRect{0, 0, 80, 48}},
                    RowCase{"CutOnAllSides", 1, CRect{3, 5, 61, 30}},
                    RowCase{"HalfCutAtTheEdges", 2, CRect{3, 1, 33, 19}},
                    RowCase{"ThirdOverlapsNeighbours", 3, CRect{1, 2, 24, 14}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

}  // namespace
