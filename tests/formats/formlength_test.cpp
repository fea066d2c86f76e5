// Writers in the wild get the FORM's length wrong: every IFF reader takes the chunks up to the end
// of the file, whatever length the FORM declares.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "formats/objectmapfile.h"
#include "support/bytes.h"
#include "support/scratchdir.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"

using namespace testbytes;

namespace {

// The FORM's length field set to `length`, as a careless writer leaves it.
Bytes WithFormLength(Bytes file, uint32_t length)
{
    // The length sits in bytes 4 to 7, after the four-letter FORM id, so only those four bytes
    // change and the file keeps its size. The input must hold at least 8 bytes, or substr throws.
    return file.substr(0, 4) + Be32(length) + file.substr(8);
}

// Turning what was read into text lets readers of different classes be compared by one string
// test. The text "refused" is kept for a failed read.
struct Reader {
    const char* name;
    const char* file;
    // Returns void because ASSERT_EQ needs that. A failed ASSERT_EQ leaves only the lambda, not
    // the test that called it.
    std::function<void(const ScratchDir&)> write;      // writes `file` whole
    std::function<std::string(const CFilePath&)> read;  // what was read, as text
};

// Size, colour count and pixel values all go into the text, so a chunk that was skipped shows up
// as a difference.
std::string ReadPicture(const CFilePath& path)
{
    CBitmapData b;
    if (FAILED(b.LoadFile(path)))
        return "refused";
    std::ostringstream o;
    o << b.image.sizex << "x" << b.image.sizey << " colours " << b.palette.count << ":";
    for (int32_t v : b.image.Values())
        o << " " << v;
    return o.str();
}

// The picture must stay first: FormLongerThanTheFileIsReadToItsEnd uses entry 0 and the name
// a.lbm.
const Reader kReaders[] = {
    {"picture", "a.lbm",
     [](const ScratchDir& dir) {
         // One uncompressed plane, its row padded to a 16-bit word. The top two bits of 0x80 are 1
         // and 0, so the text is "2x1 colours 2: 1 0".
         dir.Write("a.lbm", Form("ILBM", Chunk("BMHD", Be16(2) + Be16(1) + Bytes(4, '\0') + B({1, 0, 0, 0}) + Bytes(8, '\0')) +
                                             Chunk("CMAP", B({0, 0, 0, 255, 255, 255})) + Chunk("BODY", B({0x80, 0}))));
     },
     ReadPicture},
    {"palette", "a.cop",
     [](const ScratchDir& dir) {
         CPaletteData p;
         const uint32_t colours[] = {0x102030, 0x405060, 0x708090};
         p.SetColours(3, colours);
         p.ranges.push_back({1, 2, 300, 1});
         ASSERT_EQ(p.SaveFile(dir.Path("a.cop")), S_OK);
     },
     [](const CFilePath& path) {
         CPaletteData p;
         if (FAILED(p.LoadFile(path)))
             return std::string("refused");
         return std::to_string(p.count) + " colours, " + std::to_string(p.colours[2]) + ", " +
                std::to_string(p.ranges.size()) + " range";
     }},
    {"map", "a.map",
     [](const ScratchDir& dir) {
         CMapAnimation m;
         m.maps.resize(1);
         m.maps[0].SetSize(2, 1);
         // A block set in the second cell tells a map that was read from one that was merely
         // sized.
         m.maps[0].cells[1].block = 7;
         ASSERT_EQ(m.SaveFile(dir.Path("a.map")), S_OK);
     },
     [](const CFilePath& path) {
         CMapAnimation m;
         if (FAILED(m.LoadFile(path)) || m.maps.size() != 1)
             return std::string("refused");
         return std::to_string(m.maps[0].sizex) + "x" + std::to_string(m.maps[0].sizey) + " block " +
                std::to_string(m.maps[0].cells[1].block);
     }},
    {"object map", "a.frk",
     [](const ScratchDir& dir) {
         CAnimation a;
         a.frames.resize(2);
         // The first frame stays empty, so a reader that stops after it is reported as refused.
         a.frames[1].sprites.resize(1);
         a.frames[1].sprites[0].x = 12;
         a.frames[1].boxes.resize(1);
         a.frames[1].boxes[0].sizex = 40000;
         ASSERT_EQ(a.SaveFile(dir.Path("a.frk")), S_OK);
     },
     [](const CFilePath& path) {
         CAnimation a;
         // The frame count is tested before frames[1] is touched, and both lists before their
         // first elements are used below.
         if (FAILED(a.LoadFile(path)) || a.frames.size() != 2 || a.frames[1].sprites.empty() || a.frames[1].boxes.empty())
             return std::string("refused");
         return "sprite at " + std::to_string(a.frames[1].sprites[0].x) + ", box " +
                std::to_string(a.frames[1].boxes[0].sizex) + " wide";
     }},
    {"box file", "a.box",
     [](const ScratchDir& dir) {
         CAnimation a;
         a.frames.resize(1);
         a.frames[0].boxes.resize(1);
         a.frames[0].boxes[0].x = 3;
         // The class is the same as for the object map, but the path ends in .box and the frame
         // has a box and no sprite.
         ASSERT_EQ(a.SaveFile(dir.Path("a.box")), S_OK);
     },
     [](const CFilePath& path) {
         CAnimation a;
         if (FAILED(a.LoadFile(path)) || a.frames.size() != 1 || a.frames[0].boxes.size() != 1)
             return std::string("refused");
         return "box at " + std::to_string(a.frames[0].boxes[0].x);
     }},
    {"sprite file", "a.pxp",
     [](const ScratchDir& dir) {
         // The BODY is seven 16-bit words followed by the pixel bytes 5 and 6. The reader reports
         // the second pixel.
         dir.Write("a.pxp", Form("PXXP", Chunk("CMAP", B({1, 2, 3})) +
                                             Chunk("BODY", Be16(1) + Be16(8) + Be16(0) + Be16(2) + Be16(1) + Be16(0) + Be16(0) + B({5, 6}))));
     },
     [](const CFilePath& path) {
         CCharSet set;
         CPaletteData palette;
         if (FAILED(LoadPxpFile(set, path, &palette, false)) || set.characters.size() != 1)
             return std::string("refused");
         return std::to_string(set.characters[0].sizex) + " wide, pixel " + std::to_string(set.characters[0].Values()[1]) +
                ", colours " + std::to_string(palette.count);
     }},
};

// Each reader is compared with its own result on the undamaged file, so the table needs no
// expected texts.
TEST(FormLength, EveryIffReaderReadsToTheEndOfTheFile)
{
    for (const Reader& r : kReaders) {
        SCOPED_TRACE(r.name);
        ScratchDir dir;
        r.write(dir);
        const std::string whole = r.read(dir.Path(r.file));
        // Without this check a reader that refuses both the whole and the altered file would pass,
        // as "refused" equals "refused".
        ASSERT_NE(whole, "refused");
        // Taken before the loop overwrites the file, so each length is put into the original
        // bytes.
        const Bytes file = dir.Read(r.file);
        // A length of 4 covers just the form type and leaves the chunks outside the FORM; 0 does
        // not cover even the type.
        for (uint32_t length : {4u, 0u}) {
            dir.Write(r.file, WithFormLength(file, length));
            EXPECT_EQ(r.read(dir.Path(r.file)), whole) << "FORM length " << length;
        }
    }
}

// A FORM that claims more than the file holds is read as far as the file goes, as before.
TEST(FormLength, FormLongerThanTheFileIsReadToItsEnd)
{
    ScratchDir dir;
    kReaders[0].write(dir);
    const Bytes file = dir.Read("a.lbm");
    // The file is 64 bytes long, so its true FORM length is 56 and 100000 points far past the end.
    dir.Write("a.lbm", WithFormLength(file, 100000));
    EXPECT_EQ(ReadPicture(dir.Path("a.lbm")), "2x1 colours 2: 1 0");
}

TEST(FormLength, FixturesOfLengthFourAndZeroGiveTheirPixels)
{
    // These files come from the fixtures instead of being patched here, and must give the same
    // text as the picture in kReaders.
    for (const char* name : {"form-length-4.lbm", "form-length-0.lbm"})
        EXPECT_EQ(ReadPicture(CFilePath(Widen(std::string(GESSO_FIXTURES) + "/iff/" + name))), "2x1 colours 2: 1 0") << name;
}

}  // namespace
