// Tests of the bitmap model: its XML element, the sheet of a character set and the file dispatch.
#include "model/bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "model/charset.h"
#include "model/loaderror.h"
#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace {

// Checks a bitmap picture on its way into and out of files, and as the sheet on which a character
// set is laid out. Round trips write to a scratch directory, load into a second object and compare
// it with the first. Character sets that cannot be used are given to a picture that already has
// pixels, so that a failure can be seen to leave it alone. Filled makes one-value characters, from
// which the sheet tests tell which character landed where.
TEST(Bitmap, XmlFileRoundTripKeepsGridPaletteAndPixels)
{
    ScratchDir dir;
    // Eight planes go with values up to 255, and 32 planes with one value that no byte can hold,
    // so both kinds of pixel pass through the file.
    for (int planes : {8, 32}) {
        CBitmapData b;
        b.gridx = 12;
        b.gridy = 6;
        b.palette.MakeDefault();
        b.palette.ranges = {{2, 9, 100, 1}};
        b.image.Resize(3, 2, planes);
        b.image.SetValues(std::vector<int32_t>{0, 1, 2, 200, 254, 255});
        if (planes > 8)
            SetAt(b.image, 5, 0x00FEDCBA);
        b.image.offsetx = 1;

        // The upper-case extension must choose the XML format all the same.
        std::string path = dir.Name("picture.XML");
        ASSERT_EQ(b.SaveFile(PathOf(path)), S_OK);
        CBitmapData back;
        ASSERT_EQ(back.LoadFile(PathOf(path)), S_OK);
        unlink(path.c_str());
        EXPECT_EQ(back.gridx, 12);
        EXPECT_EQ(back.gridy, 6);
        EXPECT_EQ(back.palette.count, 256);
        EXPECT_EQ(back.palette.colours[255], 0x00D1853Bu);
        EXPECT_EQ(back.palette.ranges, b.palette.ranges);
        EXPECT_EQ(back.image.numplanes, planes);
        EXPECT_EQ(back.image.offsetx, 1);
        EXPECT_EQ(back.image.Values(), b.image.Values());
    }
}

TEST(Bitmap, MissingGridReadsAsZero)
{
    CBitmapData b;
    CMemoryStream in("<Bitmap><gridy>4</gridy></Bitmap>");
    CXmlReader r(in);
    b.ReadXml(r);
    EXPECT_EQ(b.gridx, 0);
    EXPECT_EQ(b.gridy, 4);
}

// The value may be more than four planes can number, as 17 is in the next test; it is kept uncut.
CCharacter Filled(int w, int h, int value)
{
    CCharacter c;
    c.Resize(w, h, 4);
    c.Fill(value);
    return c;
}

TEST(Bitmap, CharacterSheetIsSixteenCharactersWide)
{
    CCharSet set;
    // Sixteen characters fill the first row and the seventeenth forces a second, which makes the
    // sheet 16 * 8 = 128 wide and 2 * 8 = 16 high.
    for (int i = 0; i < 17; ++i)
        set.characters.push_back(Filled(8, 8, i + 1));
    CBitmapData b;
    ASSERT_EQ(b.LayOutCharSet(set), S_OK);
    ASSERT_EQ(b.image.sizex, 128);
    ASSERT_EQ(b.image.sizey, 16);
    EXPECT_EQ(b.image.numplanes, 4);
    EXPECT_EQ(b.palette.count, 256);
    EXPECT_EQ(b.palette.colours[1], 0x002F7BC5u);
    EXPECT_EQ(b.image.Pixel(0, 0), 1);
    EXPECT_EQ(b.image.Pixel(127, 7), 16);
    EXPECT_EQ(b.image.Pixel(0, 8), 17);   // the 17th character opens the second row
    EXPECT_EQ(b.image.Pixel(7, 15), 17);
    EXPECT_EQ(b.image.Pixel(8, 8), 0);    // the rest of that row stays empty
    EXPECT_EQ(b.image.Pixel(127, 15), 0);
}

TEST(Bitmap, CharacterOfAnotherSizeGivesWhatOverlapsItsCell)
{
    CCharSet set;
    // The first character gives the cell size, here 4 x 4, so the sheet is 16 * 4 = 64 wide
    // although only three cells are used.
    set.characters.push_back(Filled(4, 4, 1));
    CCharacter small;
    small.Resize(2, 3, 4);
    small.SetValues(std::vector<int32_t>{1, 2, 3, 4, 5, 6});
    set.characters.push_back(small);
    set.characters.push_back(Filled(6, 5, 9));  // larger than a cell: its top-left 4 x 4
    CBitmapData b;
    ASSERT_EQ(b.LayOutCharSet(set), S_OK);
    ASSERT_EQ(b.image.sizex, 64);
    ASSERT_EQ(b.image.sizey, 4);
    // Columns 4 and 5 hold the 2 x 3 character, with 0 where it does not cover its cell; columns 8
    // to 11 hold the nines cut to 4 x 4, and 12 to 15 a cell without a character.
    const char* rows[4] = {"1111120099990000", "1111340099990000", "1111560099990000", "1111000099990000"};
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x)
            row += char('0' + b.image.Pixel(x, y));
        EXPECT_EQ(row, rows[y]) << "row " << y;
    }
}

TEST(Bitmap, EmptyOrOversizedCharacterSetLeavesThePictureAlone)
{
    CCharSet none;
    CCharSet huge;
    huge.characters.push_back(Filled(1, 30000, 1));
    huge.characters.resize(17);  // two rows of 30000 exceed the highest picture
    for (const CCharSet* set : {&none, &huge}) {
        CBitmapData b;
        b.image.Resize(2, 2, 8);
        // The refusal has to come before the picture is resized or given a palette, which the next
        // two checks show.
        EXPECT_EQ(b.LayOutCharSet(*set), E_FAIL);
        EXPECT_EQ(b.image.sizex, 2);
        EXPECT_EQ(b.palette.count, 0);
    }
}

TEST(Bitmap, ExtensionsChooseAFormatAndCharacterSetsOnlyLoad)
{
    CBitmapData b;
    // A path set beforehand shows that a refused save clears it.
    b.filePath = PathOf("/a/old.xml");
    EXPECT_EQ(b.SaveFile(PathOf("/a/TILES.CHR")), E_NOTIMPL);
    EXPECT_TRUE(b.filePath.IsEmpty());
    EXPECT_EQ(b.LoadFile(PathOf("/a/picture.gif")), E_NOTIMPL);
    EXPECT_TRUE(b.filePath.IsEmpty());
    for (const char* name : {"a.lbm", "a.PBM", "a.bbm", "a.IFF", "a.ilbm", "a.pcx", "a.tga", "a.bmp", "a.Png"})
        EXPECT_TRUE(IsBitmapExtension(PathOf(name))) << name;
    // XML is left out here although LoadFile and SaveFile accept it: the function tells picture
    // formats, not every extension that opens.
    for (const char* name : {"a.xml", "a.gif", "a.chr", "a"})
        EXPECT_FALSE(IsBitmapExtension(PathOf(name))) << name;
}

// Amiga pictures are mostly named .iff: they open and save as ILBM; a .iff of another form is
// refused with the form's name.
TEST(Bitmap, IffExtensionIsAnIlbmPicture)
{
    ScratchDir dir;
    CBitmapData b;
    ASSERT_EQ(b.LoadFile(PathOf(GESSO_FIXTURES "/iff/amiga-picture.iff")), S_OK);
    EXPECT_EQ(b.image.sizex, 2);
    EXPECT_EQ(b.image.Values(), (std::vector<int32_t>{1, 0}));
    for (const char* name : {"saved.iff", "saved.ILBM"}) {
        const std::string path = dir.Name(name);
        ASSERT_EQ(b.SaveFile(PathOf(path)), S_OK);
        // An IFF file begins with FORM and a four-byte length, so the form's type stands in bytes
        // 8 to 11.
        EXPECT_EQ(ReadBytes(path).substr(8, 4), "ILBM") << name;
        CBitmapData back;
        ASSERT_EQ(back.LoadFile(PathOf(path)), S_OK);
        EXPECT_EQ(back.image.Values(), b.image.Values());
        unlink(path.c_str());
    }

    CBitmapData sound;
    // The reason for a failure is kept outside the bitmap, so an earlier one is cleared before the
    // load whose message is checked.
    ClearFileErrorReason();
    const CFilePath path = PathOf(GESSO_FIXTURES "/iff/sound-8svx.iff");
    const HRESULT hr = sound.LoadFile(path);
    EXPECT_EQ(LoadErrorMessage(hr, FileOperation::Open, path),
              "Cannot open \"" + std::string(GESSO_FIXTURES) + "/iff/sound-8svx.iff\": an IFF FORM of type \"8SVX\" is not a picture.");
}

TEST(Bitmap, CharacterSetThatCannotBeReadLeavesThePictureAlone)
{
    ScratchDir dir;
    CBitmapData b;
    b.image.Resize(2, 2, 8);
    EXPECT_TRUE(FAILED(b.LoadFile(PathOf(dir.Name("missing.chr")))));
    EXPECT_EQ(b.image.sizex, 2);
    EXPECT_EQ(b.palette.count, 0);
}

}  // namespace
