// Object-map files (.box, .frk) and sprite files (.pxp).
#include "formats/objectmapfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "io/hostfile.h"
#include "model/loaderror.h"
#include "model/objectmap.h"
#include "support/casename.h"

using namespace testbytes;

namespace {

CFilePath Fixture(const std::string& name)
{
    return CFilePath(Widen(std::string(GESSO_FIXTURES) + "/objectmap/" + name));
}

// A list header: count, record size, no spare bytes.
Bytes Records(uint32_t count, uint32_t size) { return Be16(count) + Be16(size) + Be16(0); }
// Each value becomes one big-endian word; a negative number is given as its 16-bit pattern, so -1
// is 0xFFFF.
Bytes Words(std::initializer_list<uint32_t> v)
{
    Bytes s;
    for (uint32_t w : v)
        s += Be16(w);
    return s;
}

// One line per frame and object, so that a whole object map compares in one expectation.
std::vector<std::string> Describe(const CAnimation& a)
{
    // Sprites come first, then boxes, then paths, whatever their order in the file. What is not
    // printed is not compared: a box's z, sizez and shape, or a sprite's paletteoffset, special,
    // attribute and comment.
    std::vector<std::string> lines;
    for (const CFrame& f : a.frames) {
        lines.push_back("frame");
        for (const CSprite& s : f.sprites) {
            std::ostringstream o;
            o << "sprite " << s.objdefn << " at " << s.x << "," << s.y << "," << s.z << " '" << WideToUtf8(s.script)
              << "'";
            lines.push_back(o.str());
        }
        for (const CBox& b : f.boxes) {
            std::ostringstream o;
            o << "box " << b.x << "," << b.y << " " << b.sizex << "x" << b.sizey << " type " << b.type << " offset "
              << b.offsetx << "," << b.offsety << " '" << WideToUtf8(b.script) << "'";
            lines.push_back(o.str());
        }
        for (const CPath& p : f.paths) {
            std::ostringstream o;
            o << "path type " << p.type << " defn " << p.objdefn << " speed " << p.speed;
            if (!p.points.empty())
                o << " ";
            for (const CPathPoint& pt : p.points)
                o << "(" << pt.x << "," << pt.y << "," << pt.z << ")";
            o << " '" << WideToUtf8(p.script) << "'";
            lines.push_back(o.str());
        }
    }
    return lines;
}

CBox MakeBox(int x, int y, int w, int h, int type, int ox, int oy, const char16_t* name = u"")
{
    CBox b;
    b.x = x, b.y = y, b.sizex = w, b.sizey = h, b.type = type, b.offsetx = ox, b.offsety = oy;
    b.script = name;
    return b;
}

CSprite MakeSprite(int defn, int x, int y, int z, const char16_t* name)
{
    CSprite s;
    s.objdefn = defn, s.x = x, s.y = y, s.z = z;
    s.script = name;
    return s;
}

// One z serves the whole path, since a PATH record has one word for it and its points hold just x
// and y.
CPath MakePath(int type, int defn, double speed, std::vector<std::pair<int, int>> points, int z,
               const char16_t* name)
{
    CPath p;
    p.type = type, p.objdefn = defn, p.speed = speed;
    for (auto [x, y] : points) {
        p.points.emplace_back();
        p.points.back().x = x, p.points.back().y = y, p.points.back().z = z;
    }
    p.script = name;
    return p;
}

struct Image {
    uint32_t w, h, hotx, hoty;
    Bytes pixels;
};

// A sprite file: a PHDR the reader ignores, the colours and the images.
Bytes Pxp(const std::vector<uint32_t>& colours, const std::vector<Image>& images, const Bytes& spare = "")
{
    Bytes cmap;
    // The top byte of a colour is dropped: 0x102030 becomes the bytes 10, 20 and 30 in
    // hexadecimal.
    for (uint32_t c : colours)
        cmap += B({int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF});
    // BODY starts with the number of images, the size 8 of an image header and the length of the
    // spare bytes. The pixels are appended as given; nothing here checks that there are w * h of
    // them.
    Bytes body = Words({uint32_t(images.size()), 8, uint32_t(spare.size())}) + spare;
    for (const Image& i : images)
        body += Words({i.w, i.h, i.hotx, i.hoty}) + i.pixels;
    return Form("PXXP", Chunk("PHDR", Words({1, 2, 3})) + Chunk("CMAP", cmap) + Chunk("BODY", body));
}

// The body of the first chunk with this id inside the file's FORM.
Bytes ChunkBody(const Bytes& file, const std::string& id)
{
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t n = uint32_t(uint8_t(file[at + 4])) << 24 | uint32_t(uint8_t(file[at + 5])) << 16 |
                           uint32_t(uint8_t(file[at + 6])) << 8 | uint8_t(file[at + 7]);
        if (file.compare(at, 4, id) == 0)
            return file.substr(at + 8, n);
        at += 8 + n + (n & 1);
    }
    // Gives text instead of failing, so that the comparison using it fails and names the missing
    // chunk.
    return "(no " + id + ")";
}

TEST(ObjectMapFile, BoxFileHoldsBoxesAndPathsInItsRecords)
{
    ScratchDir dir;
    CAnimation a;
    a.gridx = 16, a.gridy = 12;
    a.frames.emplace_back();
    a.frames[0].boxes.push_back(MakeBox(10, 0, 6, 4, 2, -1, 3, u"dropped: a .box has no box names"));
    a.frames[0].paths.push_back(MakePath(1, 4, 1.5, {{-2, 5}}, 7, u"ab"));
    ASSERT_EQ(a.SaveFile(dir.Path("a.box")), S_OK);

    // The box's far corner x + width is 16; its offset -1 is 65535; speed 1.5 is stored as 60.
    const Bytes expected = Form(
        "BOXS", Chunk("KIDS", B({0})) + Chunk("GRID", Words({0, 3, 1, 1, 16, 12, 0, 0})) +
                    Chunk("POSN", Records(1, 14) + Words({10, 0, 16, 4, 2, 0xFFFF, 3})) +
                    Chunk("PATH", Records(1, 12) + Words({1, 1, 3, 7, 4, 60}) + Words({0xFFFE, 5}) + "ab" + B({0})));
    EXPECT_EQ(dir.Read("a.box"), expected);

    CAnimation back;
    ASSERT_EQ(back.LoadFile(dir.Path("a.box")), S_OK);
    EXPECT_EQ(Describe(back), (std::vector<std::string>{"frame", "box 10,0 6x4 type 2 offset -1,3 ''",
                                                        "path type 1 defn 4 speed 1.5 (-2,5,7) 'ab'"}));
    EXPECT_EQ(back.gridx, 16);
    EXPECT_EQ(back.gridy, 12);
    EXPECT_TRUE(back.background.IsEmpty());
}

TEST(ObjectMapFile, FrkFileRoundTripsFramesReferencesAndSpriteFiles)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.Name("Maps"));
    std::filesystem::create_directories(dir.Name("Gfx"));
    dir.Write("Gfx/Back.bmp", "not read here");
    // Two images here and one in the next file make the three definitions expected after loading.
    // Each file has two colours, where the object map's own palette has five.
    dir.Write("Gfx/Men.pxp", Pxp({0x102030, 0x405060}, {{1, 1, 0, 0, B({1})}, {2, 1, 1, 0, B({1, 0})}}));
    dir.Write("Gfx/More.pxp", Pxp({0x708090, 0xA0B0C0}, {{1, 1, 0, 0, B({1})}}));

    CAnimation a;
    a.background = dir.Path("Gfx/Back.bmp");
    a.spriteFiles = {dir.Path("Gfx/Men.pxp"), dir.Path("Gfx/More.pxp")};
    a.speed = 2.5;
    a.gridx = a.gridy = 16;
    const uint32_t colours[] = {1, 2, 3, 4, 5};
    a.palette.SetColours(5, colours);  // written for other tools; the sprite files' colours are read
    a.frames.resize(2);
    a.frames[0].sprites = {MakeSprite(1, 65535, 2, 9, u"ab"), MakeSprite(0, 0, 0, 0, u""),
                           MakeSprite(2, 3, 4, 0, u"caf\u00e9")};
    a.frames[0].boxes = {MakeBox(-1, 5, 6, 7, 3, -2, 1, u"Door"), MakeBox(0, 0, 8, 8, 0, 0, 0)};
    a.frames[0].paths = {MakePath(2, 1, 6.0, {{1, 2}, {-3, 4}}, 5, u""), MakePath(0, 0, 1.0, {}, 0, u"none")};
    ASSERT_EQ(a.SaveFile(dir.Path("Maps/Level.frk")), S_OK);

    const Bytes file = dir.Read("Maps/Level.frk");
    EXPECT_EQ(ChunkBody(file, "KIDS"), "..\\Gfx\\Back.bmp" + B({0}));
    // 13 stands between two names and 0 closes the list; in a .map file's KIDS a 13 follows the
    // last name too.
    EXPECT_EQ(ChunkBody(file, "DKID"), "..\\Gfx\\Men.pxp" + B({13}) + "..\\Gfx\\More.pxp" + B({0}));
    // The last two words are the 2 frames and the speed, 2.5 * 40 = 100.
    EXPECT_EQ(ChunkBody(file, "ANIM"), Words({0, 6, 2, 100}));
    EXPECT_EQ(ChunkBody(file, "CMAP").size(), 15u);
    // Sprite "ab" has name length 3 and the bytes a, b, 0; the nameless one the single byte 0.
    EXPECT_EQ(ChunkBody(file, "POSN").substr(0, 6 + 13), Records(3, 10) + Words({1, 65535, 2, 3, 9}) + "ab" + B({0}));
    // A box's empty name takes no bytes.
    EXPECT_EQ(ChunkBody(file, "BOXS").substr(6 + 16 + 5, 16), Words({0, 0, 8, 8, 0, 0, 0, 0}));

    CAnimation back;
    ASSERT_EQ(back.LoadFile(dir.Path("MAPS/LEVEL.FRK")), S_OK);
    // References come back resolved to the files as the disk spells them.
    EXPECT_EQ(back.background.Join(), a.background.Join());
    ASSERT_EQ(back.spriteFiles.size(), 2u);
    EXPECT_EQ(back.spriteFiles[0].Join(), a.spriteFiles[0].Join());
    EXPECT_EQ(back.spriteFiles[1].Join(), a.spriteFiles[1].Join());
    EXPECT_EQ(back.definitions.characters.size(), 3u);
    // 2 and not 5: the colours in the file's own CMAP are not the ones taken.
    EXPECT_EQ(back.palette.count, 2);
    EXPECT_EQ(back.speed, 2.5);
    EXPECT_EQ(back.gridx, 16);
    // A box at -1 comes back at 65535 with its width; the sprite name in UTF-8 comes back whole.
    EXPECT_EQ(Describe(back), (std::vector<std::string>{
                                  "frame",
                                  "sprite 1 at 65535,2,9 'ab'",
                                  "sprite 0 at 0,0,0 ''",
                                  "sprite 2 at 3,4,0 'caf\u00e9'",
                                  "box 65535,5 6x7 type 3 offset -2,1 'Door'",
                                  "box 0,0 8x8 type 0 offset 0,0 ''",
                                  "path type 2 defn 1 speed 6 (1,2,5)(-3,4,5) ''",
                                  "path type 0 defn 0 speed 1 'none'",
                                  "frame",
                              }));
}

struct RecordCase {
    const char* label;
    const char* extension;
    Bytes chunks;
    std::vector<std::string> expected;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.label; }

class ObjectMapRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(ObjectMapRecords, FieldsBeyondTheRecordSizeKeepTheirDefaults)
{
    const RecordCase& c = GetParam();
    ScratchDir dir;
    const std::string name = std::string("a") + c.extension;
    // The FORM type goes with the extension. Making one side of the comparison a std::string
    // compares the characters and not two pointers.
    dir.Write(name, Form(c.extension == std::string(".box") ? "BOXS" : "FRAK", c.chunks));
    CAnimation a;
    ASSERT_EQ(a.LoadFile(dir.Path(name)), S_OK);
    EXPECT_EQ(Describe(a), c.expected);
}

// A POSN chunk opens a frame even with no records in it, which the cases below use to give paths
// and boxes a frame to belong to. In a .box file its records are boxes, here of 14 bytes, and in a
// .frk file sprites, here of 10.
const Bytes kNoBoxes = Chunk("POSN", Records(0, 14));
const Bytes kNoSprites = Chunk("POSN", Records(0, 10));

// The reader must step by the record size in the list header, not by the size it knows. The box
// 10, 20, 16, 30 is 16 - 10 wide and 30 - 20 high, so 6x10. In the 20-byte boxes the eighth word
// is the name length: 3 puts "ab" and its 0 after the record, while 0 puts nothing there. A path's
// speed word 80 is 80 / 40 = 2. A LINE record is two points, a type and a name length, and becomes
// a path with speed 6 and z 0.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectMapRecords, testing::Values(
    RecordCase{"box of 8 bytes: no type, no offsets", ".box",
               Chunk("POSN", Records(1, 8) + Words({10, 20, 16, 30})),
               {"frame", "box 10,20 6x10 type 0 offset 0,0 ''"}},
    RecordCase{"box of 4 bytes: the default size", ".box",
               Chunk("POSN", Records(1, 4) + Words({1, 2})),
               {"frame", "box 1,2 16x16 type 0 offset 0,0 ''"}},
    // Two spare bytes before the records, and 4 unknown bytes in each record before its name.
    RecordCase{"boxes of 20 bytes with names", ".box",
               Chunk("POSN", Words({2, 20, 2}) + B({0xEE, 0xEE}) +
                                 Words({1, 2, 4, 6, 7, 0xFFFF, 1, 3, 0xEEEE, 0xEEEE}) + "ab" + B({0}) +
                                 Words({5, 5, 6, 6, 0, 0, 0, 0, 0xEEEE, 0xEEEE})),
               {"frame", "box 1,2 3x4 type 7 offset -1,1 'ab'", "box 5,5 1x1 type 0 offset 0,0 ''"}},
    RecordCase{"sprite of 6 bytes: no name, no z", ".frk",
               Chunk("POSN", Records(1, 6) + Words({3, 4, 5})),
               {"frame", "sprite 3 at 4,5,0 ''"}},
    RecordCase{"sprite of 14 bytes", ".frk",
               Chunk("POSN", Records(1, 14) + Words({1, 2, 3, 3, 9, 0xEEEE, 0xEEEE}) + "ab" + B({0})),
               {"frame", "sprite 1 at 2,3,9 'ab'"}},
    RecordCase{"name in 8-bit text", ".frk",
               Chunk("POSN", Records(1, 10) + Words({0, 0, 0, 3, 0}) + B({'e', 0xE9, 0})),
               {"frame", "sprite 0 at 0,0,0 'e\u00e9'"}},
    RecordCase{"path of 10 bytes: the default speed", ".box",
               kNoBoxes + Chunk("PATH", Records(1, 10) + Words({1, 2, 1, 7, 3}) + Words({0xFFFF, 4}) + B({0})),
               {"frame", "path type 2 defn 3 speed 60 (-1,4,7) ''"}},
    RecordCase{"lines are added to the paths", ".box",
               kNoBoxes + Chunk("PATH", Records(1, 12) + Words({0, 1, 1, 0, 0, 80}) + B({0})) +
                   Chunk("LINE", Records(1, 12) + Words({1, 2, 3, 4, 5, 3}) + "ab" + B({0})),
               {"frame", "path type 1 defn 0 speed 2 ''", "path type 5 defn 0 speed 6 (1,2,0)(3,4,0) 'ab'"}},
    RecordCase{"boxes of a .frk frame", ".frk",
               kNoSprites + Chunk("BOXS", Records(1, 16) + Words({1, 1, 3, 3, 0, 0, 0, 5}) + "Door" + B({0})),
               {"frame", "box 1,1 2x2 type 0 offset 0,0 'Door'"}},
    RecordCase{"paths and boxes before the first frame belong to none", ".frk",
               Chunk("PATH", Records(1, 12) + Words({0, 0, 1, 0, 0, 0}) + B({0})) +
                   Chunk("BOXS", Records(1, 16) + Words({1, 1, 3, 3, 0, 0, 0, 0})) + kNoSprites,
               {"frame"}}),
    PrintedCaseName());

// A box's size is an unsigned word: 40000 wide reads back 40000 wide, not -25536, also where its
// far corner passes 65535.
TEST(ObjectMapFile, BoxSizesAreUnsignedWords)
{
    ScratchDir dir;
    CAnimation a;
    a.frames.resize(1);
    // The second box's far corner is 30000 + 40000 = 70000, which a word keeps as 70000 - 65536 =
    // 4464. Reading gives 4464 - 30000 = -25536, and that as an unsigned word is 40000 again.
    a.frames[0].boxes = {MakeBox(0, 0, 40000, 65535, 0, 0, 0), MakeBox(30000, 5, 40000, 1, 0, -3, 0)};
    for (const char* name : {"a.box", "a.frk"}) {
        ASSERT_EQ(a.SaveFile(dir.Path(name)), S_OK);
        CAnimation back;
        ASSERT_EQ(back.LoadFile(dir.Path(name)), S_OK) << name;
        EXPECT_EQ(Describe(back), (std::vector<std::string>{"frame", "box 0,0 40000x65535 type 0 offset 0,0 ''",
                                                            "box 30000,5 40000x1 type 0 offset -3,0 ''"}))
            << name;
    }
}

// Other programs name files in 8-bit text: a .box whose background is "ÉT.BMP" in Latin-1 finds
// the file, and a .frk naming its sprite file in UTF-8 finds it too; both are written back in UTF-8.
TEST(ObjectMapFile, Latin1AndUtf8ReferencesFindTheirFiles)
{
    ScratchDir dir;
    dir.Write("\xC3\x89T.BMP", "not read here");
    dir.Write("\xC3\xBC" "ber.pxp", Pxp({0x102030}, {{1, 1, 0, 0, B({1})}}));
    // The byte 0xC9 is É in Latin-1, but followed by T it is not valid UTF-8, which lets the two
    // encodings be told apart.
    dir.Write("level.box", Form("BOXS", Chunk("KIDS", "\xC9T.BMP" + B({0})) + Chunk("POSN", Records(0, 14))));
    // This name is also in capitals while the file's is not, so the search has to match Ü with ü.
    dir.Write("level.frk", Form("FRAK", Chunk("DKID", "\xC3\x9C" "BER.PXP" + B({0})) + Chunk("POSN", Records(0, 10))));

    CAnimation boxes;
    ASSERT_EQ(boxes.LoadFile(dir.Path("level.box")), S_OK);
    EXPECT_EQ(boxes.background.Join(), dir.Path("\xC3\x89T.BMP").Join());
    ASSERT_EQ(boxes.SaveFile(dir.Path("level.box")), S_OK);
    EXPECT_EQ(ChunkBody(dir.Read("level.box"), "KIDS"), "\xC3\x89T.BMP" + B({0}));

    CAnimation frames;
    ASSERT_EQ(frames.LoadFile(dir.Path("level.frk")), S_OK);
    ASSERT_EQ(frames.spriteFiles.size(), 1u);
    EXPECT_EQ(frames.spriteFiles[0].Join(), dir.Path("\xC3\xBC" "ber.pxp").Join());
    EXPECT_EQ(frames.definitions.characters.size(), 1u);
    ASSERT_EQ(frames.SaveFile(dir.Path("level.frk")), S_OK);
    EXPECT_EQ(ChunkBody(dir.Read("level.frk"), "DKID"), "\xC3\xBC" "ber.pxp" + B({0}));
}

// Paths given relative to the working folder, as on gesso-cli's command line, mixed with full ones.
TEST(ObjectMapFile, RelativePathsAreReferencedAsTheFullPathsTheyStandFor)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.Name("maps"));
    std::filesystem::create_directories(dir.Name("gfx"));
    CAnimation a;
    a.background = dir.Path("gfx/back.bmp");
    // Neither of the two files exists, just the folders: a reference can be written for a file
    // that is not there.
    a.spriteFiles = {CFilePath(u"gfx/men.pxp")};
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Name(""));
    HRESULT saved = a.SaveFile(CFilePath(u"maps/level.frk"));
    // Set back before the ASSERT: the working folder is shared by the whole process, and a test
    // that returns early must not leave it changed.
    std::filesystem::current_path(before);

    ASSERT_EQ(saved, S_OK);
    const Bytes file = dir.Read("maps/level.frk");
    EXPECT_EQ(ChunkBody(file, "KIDS"), "..\\gfx\\back.bmp" + B({0}));
    EXPECT_EQ(ChunkBody(file, "DKID"), "..\\gfx\\men.pxp" + B({0}));
}

TEST(ObjectMapFile, AFrameThatCannotBeWrittenIsRefused)
{
    ScratchDir dir;
    CAnimation a;
    a.frames.emplace_back();
    a.frames[0].sprites.push_back(MakeSprite(0, 0, 0, 0, u""));
    a.frames[0].sprites[0].script.assign(70000, u'x');  // its length would not fit the name's word
    ClearFileErrorReason();
    EXPECT_EQ(a.SaveFile(dir.Path("a.frk")), E_FAIL);
    EXPECT_NE(FileErrorReason(), "");
    // A refused save must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Name("a.frk")));
}

class BadObjectMap : public testing::TestWithParam<const char*> {};

TEST_P(BadObjectMap, IsRefusedAndLeavesTheObjectMapAsItWas)
{
    // The object map is given a frame and a box first, so that the comparison after the failed
    // load can show that nothing was added, cleared or replaced.
    CAnimation a;
    a.frames.emplace_back();
    a.frames[0].boxes.push_back(MakeBox(1, 2, 3, 4, 5, 6, 7));
    ClearFileErrorReason();
    EXPECT_EQ(a.LoadFile(Fixture(GetParam())), E_FAIL);
    EXPECT_EQ(Describe(a), (std::vector<std::string>{"frame", "box 1,2 3x4 type 5 offset 6,7 ''"}));
    EXPECT_NE(FileErrorReason(), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadObjectMap, testing::Values(
    "posn-beyond-file.box", "count-beyond-chunk.box", "empty-records.frk", "name-beyond-chunk.frk",
    "record-after-long-name.frk", "points-beyond-chunk.box", "spare-beyond-chunk.box", "frak-form.box", "not-iff.box"),
    PrintedCaseName());

TEST(ObjectMapFile, MoreObjectsThanAnyObjectMapHoldsAreRefused)
{
    // Records of one byte: each costs the file a byte and the object map a whole box.
    ScratchDir dir;
    // Five lists of 65535 records ask for 327675 boxes in all. Several lists are needed because
    // the count is a word and cannot go higher in one.
    Bytes frames;
    for (int i = 0; i < 5; ++i)
        frames += Chunk("POSN", Records(0xFFFF, 1) + Bytes(0xFFFF, '\1'));
    dir.Write("a.box", Form("BOXS", frames));
    CAnimation a;
    EXPECT_EQ(a.LoadFile(dir.Path("a.box")), E_FAIL);
    EXPECT_TRUE(a.frames.empty());
}

TEST(ObjectMapFile, MissingFileGivesTheOpenFailure)
{
    ScratchDir dir;
    CAnimation a;
    // Any failure code will do: an HRESULT below zero is a failure, and the test does not tie
    // itself to one reason for the file not opening.
    EXPECT_LT(a.LoadFile(dir.Path("none.frk")), 0);
}

TEST(ObjectMapFile, FilesThatNameEachOtherAreNotFollowedRound)
{
    ScratchDir dir;
    CAnimation boxes;
    // boxes.box names level.frk as its background, and level.frk names itself and boxes.box as
    // sprite files, which makes a loop of one file and a loop of two. Loading has to come to an
    // end, and with success.
    boxes.background = dir.Path("level.frk");
    boxes.frames.emplace_back();
    boxes.frames[0].boxes.push_back(MakeBox(0, 0, 2, 2, 0, 0, 0));
    ASSERT_EQ(boxes.SaveFile(dir.Path("boxes.box")), S_OK);
    CAnimation level;
    level.spriteFiles = {dir.Path("level.frk"), dir.Path("boxes.box")};
    ASSERT_EQ(level.SaveFile(dir.Path("level.frk")), S_OK);

    CAnimation back;
    ASSERT_EQ(back.LoadFile(dir.Path("level.frk")), S_OK);
    EXPECT_EQ(back.spriteFiles.size(), 2u);
    EXPECT_TRUE(back.definitions.characters.empty());
}

TEST(SpriteFile, ImagesAreAppendedAfterTheSetOrReplaceIt)
{
    ScratchDir dir;
    // The third image has no pixels but still has a hot spot, 3 and 4, and counts as an image. The
    // two spare bytes must be skipped before the first image header.
    dir.Write("men.pxp", Pxp({0xFF0000, 0x00FF00}, {{2, 1, 1, 0, B({5, 6})}, {1, 2, 0, 1, B({7, 8})}, {0, 0, 3, 4, ""}},
                             B({0xEE, 0xEE})));
    CCharSet set;
    set.characters.resize(2);
    CPaletteData palette;
    // With true the images go behind the 2 characters already there, which puts them at 2 to 4;
    // with false, as in the second load, they replace the set.
    ASSERT_EQ(LoadPxpFile(set, dir.Path("men.pxp"), &palette, true), S_OK);
    ASSERT_EQ(set.characters.size(), 5u);
    // This refers into the set and must not be used after the second load, which replaces the
    // characters.
    const CCharacter& first = set.characters[2];
    EXPECT_EQ(std::vector<int>({first.sizex, first.sizey, first.offsetx, first.offsety, first.numplanes}),
              std::vector<int>({2, 1, 1, 0, 8}));
    EXPECT_EQ(first.Values(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(set.characters[3].Values(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(set.characters[4].offsety, 4);
    EXPECT_EQ(palette.count, 2);
    EXPECT_EQ(palette.colours[1], 0x00FF00u);

    // The palette may be null when the colours are not wanted.
    ASSERT_EQ(LoadPxpFile(set, dir.Path("men.pxp"), nullptr, false), S_OK);
    EXPECT_EQ(set.characters.size(), 3u);
}

class BadSpriteFile : public testing::TestWithParam<const char*> {};

TEST_P(BadSpriteFile, AddsNoImagesAndNoColours)
{
    // The set and the palette are filled beforehand, so that both a file that adds something
    // before it is refused and one that clears what was there would change the counts.
    CCharSet set;
    set.characters.resize(2);
    CPaletteData palette;
    const uint32_t colour = 0x123456;
    palette.SetColours(1, &colour);
    EXPECT_LT(LoadPxpFile(set, Fixture(GetParam()), &palette, true), 0);
    EXPECT_EQ(set.characters.size(), 2u);
    EXPECT_EQ(palette.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadSpriteFile, testing::Values(
    "image-beyond-body.pxp", "image-too-wide.pxp", "count-beyond-body.pxp", "not-iff.box"),
    PrintedCaseName());

}  // namespace
