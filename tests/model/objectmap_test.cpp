// Tests of the object-map model: its XML, file dispatch, sprite definitions, selection and hit-testing.
#include "model/objectmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/objectmapfile.h"
#include "model/bitmap.h"
#include "model/loadguard.h"
#include "model/mapcell.h"
#include "model/savewarnings.h"
#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "support/bytes.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace {

using namespace testbytes;

// Builds small sprite files, pictures and XML texts, checks how CAnimation loads and saves them,
// and then works on CFrame objects directly. Image is the input of PxpFile, whose bytes reach the
// model through spriteFiles; LoadFile and LoadSpriteDefinitions turn those entries into
// definitions and a palette. The frame tests build on MakeBox and OneDefinition, pass the
// definitions into hit tests and edits, and steer the result through the selected flags. Edits of
// a frame's objects answer with the rectangle they touched, which is empty when nothing changed.
struct Image {
    int w, h, hotx, hoty;
    Bytes pixels;
};

// A sprite file: a two-colour CMAP and a BODY of images.
Bytes PxpFile(const std::vector<Image>& images)
{
    // The body opens with the number of images. An image carries its size but no byte count, so
    // pixels must hold exactly w * h bytes or the next image would start at the wrong place.
    Bytes body = Be16(uint32_t(images.size())) + Be16(8) + Be16(0);
    for (const Image& i : images)
        body += Be16(i.w) + Be16(i.h) + Be16(i.hotx) + Be16(i.hoty) + i.pixels;
    // Three bytes a colour: colour 0 is black and colour 1 is 0x123456, the value the round-trip
    // test looks for in the palette.
    Bytes cmap = {'\0', '\0', '\0', char(0x12), char(0x34), char(0x56)};
    return Chunk("FORM", "PXXP" + Chunk("CMAP", cmap) + Chunk("BODY", body));
}

// A 32 x 16 picture: two tiles on the grid of 16 a picture file brings, the second with pixel 1 at
// its corner; colour 1 is 0xABCDEF.
CFilePath WritePicture(const ScratchDir& dir, const std::string& name)
{
    CBitmapData picture;
    picture.image.Resize(32, 16, 8);
    SetAt(picture.image, 16, 1);
    uint32_t colours[2] = {0x000000, 0xABCDEF};
    picture.palette.SetColours(2, colours);
    CFilePath path = dir.Path(name);
    // ASSERT_EQ cannot stand here: on failure it returns without a value, and this function has to
    // return a path.
    EXPECT_EQ(picture.SaveFile(path), S_OK);
    return path;
}

// The sprite-file reader answers every file with S_OK once it is there.
bool SpriteFilesAreRead()
{
    CCharSet probe;
    // Only E_NOTIMPL counts as "no reader"; with any other answer, success or failure, the tests
    // that need sprite files run.
    return LoadPxpFile(probe, CFilePath(u"/nonexistent/probe.pxp"), nullptr, false) != E_NOTIMPL;
}

// Calls ReadXml on the text directly, without a file behind it. The object may already hold data,
// which lets a test check that reading replaces old lists.
template <class T>
void ReadFromText(T& object, const std::string& xml)
{
    CMemoryStream in(xml);
    CXmlReader reader(in);
    object.ReadXml(reader);
}

// Sets only the position and size in the plane. Tests that compare areas or step the type rely on
// the offsets and type that a new CBox starts with.
CBox MakeBox(int x, int y, int w, int h)
{
    CBox b;
    b.x = x;
    b.y = y;
    b.sizex = w;
    b.sizey = h;
    return b;
}

// One definition of 4 x 2 with its hot spot at (1, 1); only the pixel at column 0, row 0 is 0.
CCharSet OneDefinition()
{
    CCharSet set;
    set.characters.resize(1);
    CCharacter& c = set.characters[0];
    c.Resize(4, 2, 8);
    c.offsetx = 1;
    c.offsety = 1;
    c.Fill(5);
    // Cleared after Fill, which would overwrite it. Hit-testing looks through a pixel of value 0,
    // so this one corner shows which way a sprite is turned.
    c.SetPixel(0, 0, 0);
    return set;
}

// A path is stored as the UTF-8 text of its name, not its bytes encoded a second time, so other
// programs read "über" and a file they write naming "über" in plain UTF-8 finds it.
TEST(ObjectMapXml, NonAsciiPathsAreStoredAsTheirUtf8Text)
{
    ScratchDir dir;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "be" of "ber" would become part of \xBC.
    CFilePath sprites = PathOf(dir.Write("\xC3\xBC" "ber.pxp", PxpFile({{1, 1, 0, 0, "\x01"}})));
    CAnimation a;
    a.background = dir.Path("\xC3\xA9t\xC3\xA9.bmp");
    a.spriteFiles = {sprites};
    CFilePath file = dir.Path("map.xml");
    ASSERT_EQ(a.SaveFile(file), S_OK);
    const Bytes xml = dir.Read("map.xml");
    // Only the end of the path is searched for, since the folder in front of it belongs to the
    // scratch directory.
    EXPECT_NE(xml.find("\xC3\xBC" "ber.pxp</spritefile>"), Bytes::npos) << xml;
    EXPECT_NE(xml.find("\xC3\xA9t\xC3\xA9.bmp</background>"), Bytes::npos) << xml;

    CAnimation back;
    ASSERT_EQ(back.LoadFile(file), S_OK);
    // This test writes no such picture: the background path must come back the same even though
    // there is no file to find.
    EXPECT_EQ(back.background.Join(), a.background.Join());
    ASSERT_EQ(back.spriteFiles.size(), 1u);
    EXPECT_EQ(back.spriteFiles[0].Join(), sprites.Join());
    EXPECT_EQ(back.definitions.characters.size(), 1u);

    // A file that stored the name's bytes encoded a second time ("\xC3\x83\xC2\xBC" for ü) finds it too.
    CAnimation old;
    // The two UTF-8 bytes of ü, C3 and BC, are taken as the characters U+00C3 and U+00BC and
    // encoded again, giving C3 83 and C2 BC.
    const std::string twice = "\xC3\x83\xC2\xBC" "ber.pxp";
    ReadFromText(old, "<Animation><SpriteDefnFiles Count=\"1\"><spritefile>" + Narrow(dir.Path(twice).Join()) +
                          "</spritefile></SpriteDefnFiles></Animation>");
    ASSERT_EQ(old.spriteFiles.size(), 1u);
    // The path comes back as the file on disk, not as the text in the XML, so the name has been
    // put right while reading.
    EXPECT_EQ(old.spriteFiles[0].Join(), sprites.Join());
}

// Sprite files and background named relative to the object map (by hand or by another tool) are
// found from its folder.
TEST(ObjectMapXml, RelativePathsAreTakenFromTheObjectMapsFolder)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "sprites");
    std::filesystem::create_directories(dir / "level");
    const CFilePath sprites = PathOf(dir.Write("sprites/hero.pxp", PxpFile({{1, 1, 0, 0, "\x01"}, {1, 1, 0, 0, "\x02"}})));
    const std::string file = dir.Write("level/one.xml", "<?xml version=\"1.0\"?><Animation><background>back.bmp"
                                                        "</background><SpriteDefnFiles Count=\"1\"><spritefile>"
                                                        "../sprites/hero.pxp</spritefile></SpriteDefnFiles></Animation>");
    CAnimation back;
    ASSERT_EQ(back.LoadFile(PathOf(file)), S_OK);
    ASSERT_EQ(back.spriteFiles.size(), 1u);
    // The ".." in the text must be folded away, because the expected path leads straight into the
    // sprites folder without passing through level.
    EXPECT_EQ(back.spriteFiles[0].Join(), sprites.Join());
    EXPECT_EQ(back.definitions.characters.size(), 2u);
    // The background is resolved in the same way as the sprite files, though no back.bmp is
    // written.
    EXPECT_EQ(back.background.Join(), dir.Path("level/back.bmp").Join());
}

TEST(ObjectMapXml, AnimationRoundTripKeepsFramesObjectsAndRebuildsDefinitions)
{
    ScratchDir dir;
    CFilePath first = WritePicture(dir, "first.bmp");
    CFilePath second = PathOf(dir.Write("second.pxp", PxpFile({{1, 2, 1, 1, "\x04\x05"}})));

    CAnimation a;
    a.gridx = 16;
    a.gridy = 4;
    a.speed = 12.5;
    a.background = dir.Path("back.bmp");
    // The picture has to come first: a picture is read on the first entry only, while a sprite
    // file may follow it.
    a.spriteFiles = {first, second};
    a.frames.resize(1);
    CSprite s;
    // Both texts hold characters that XML reserves, < and &, so they come back whole only if
    // writer and reader agree on escaping.
    s.comment = u"a < b & c";
    s.script = u"if (x<3 && y) go();";
    s.x = -7;
    s.y = 9;
    s.z = 2;
    s.objdefn = 2;
    s.paletteoffset = 16;
    s.special = 3;
    s.attribute = 42;
    a.frames[0].sprites.push_back(s);
    CBox b = MakeBox(1, 2, 30, 40);
    b.z = 3;
    b.sizez = 5;
    b.offsetx = 6;
    b.offsety = 7;
    b.offsetz = 8;
    b.type = 9;
    b.shape = 2;
    a.frames[0].boxes.push_back(b);
    CFilePath file = dir.Path("map.xml");
    ASSERT_EQ(a.SaveFile(file), S_OK);

    CAnimation back;
    ASSERT_EQ(back.LoadFile(file), S_OK);
    EXPECT_EQ(back.gridx, 16);
    EXPECT_EQ(back.gridy, 4);
    EXPECT_DOUBLE_EQ(back.speed, 12.5);
    EXPECT_EQ(back.background.Join(), a.background.Join());
    ASSERT_EQ(back.spriteFiles.size(), 2u);
    EXPECT_EQ(back.spriteFiles[0].Join(), first.Join());
    EXPECT_EQ(back.spriteFiles[1].Join(), second.Join());
    ASSERT_EQ(back.frames.size(), 1u);
    ASSERT_EQ(back.frames[0].sprites.size(), 1u);
    const CSprite& rs = back.frames[0].sprites[0];
    EXPECT_EQ(rs.comment, s.comment);
    EXPECT_EQ(rs.script, s.script);
    // The fields hold different values wherever a mix-up could hide, except z and objdefn, which
    // are both 2.
    EXPECT_EQ((std::vector{rs.x, rs.y, rs.z, rs.objdefn, rs.paletteoffset, rs.special, rs.attribute}),
              (std::vector{-7, 9, 2, 2, 16, 3, 42}));
    ASSERT_EQ(back.frames[0].boxes.size(), 1u);
    const CBox& rb = back.frames[0].boxes[0];
    EXPECT_EQ((std::vector{rb.x, rb.y, rb.z, rb.sizex, rb.sizey, rb.sizez, rb.offsetx, rb.offsety, rb.offsetz,
                           rb.type, rb.shape}),
              (std::vector{1, 2, 3, 30, 40, 5, 6, 7, 8, 9, 2}));
    EXPECT_TRUE(back.frames[0].paths.empty());

    // The picture's two tiles, then the sprite file's image appended.
    ASSERT_GE(back.definitions.characters.size(), 2u);
    EXPECT_EQ(back.definitions.characters[1].Pixel(0, 0), 1);
    // The checks on the picture's tiles stand above this line so that they still run when the
    // sprite-file part is skipped.
    if (!SpriteFilesAreRead())
        GTEST_SKIP() << "sprite files are not read yet";
    ASSERT_EQ(back.definitions.characters.size(), 3u);
    EXPECT_EQ(back.definitions.characters[2].offsetx, 1);
    // An image 1 wide and 2 high gives its values from top to bottom.
    EXPECT_EQ(back.definitions.characters[2].Values(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(back.palette.ColourAt(1), 0x123456u);  // the sprite file's colours came last
}

// The colours belong to the sprite files: the map's XML holds them only once they are edited
// here, and then they are read back over the sprite files' colours.
TEST(ObjectMapXml, ColoursEditedInTheMapAreSavedAndReadOverTheSpriteFiles)
{
    ScratchDir dir;
    CAnimation a;
    a.spriteFiles = {WritePicture(dir, "sprites.bmp")};
    // Loaded before the first save so that the palette is the one the sprite files give; this is
    // the state that counts as unedited.
    ASSERT_EQ(a.LoadSpriteDefinitions(), S_OK);
    const CFilePath file = dir.Path("map.xml");
    auto text = [&] { return dir.Read("map.xml"); };
    // The unedited pass must come first, because the edit made in the second pass is never undone.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as the sprite files give them");
        if (edited)
            a.palette.colours[1] = 0x123456;
        ASSERT_EQ(a.SaveFile(file), S_OK);
        EXPECT_EQ(text().find("<Palette>") != std::string::npos, edited);
        CAnimation back;
        ASSERT_EQ(back.LoadFile(file), S_OK);
        EXPECT_EQ(back.palette.ColourAt(1), edited ? 0x123456u : 0xABCDEFu);
        EXPECT_EQ(back.palette.count, a.palette.count);
        // Saved again unchanged, the edit stays in the file.
        ASSERT_EQ(back.SaveFile(file), S_OK);
        // The object just loaded must still know its colours as edited; otherwise the second save
        // would drop the Palette element and lose them.
        EXPECT_EQ(text().find("<Palette>") != std::string::npos, edited);
    }
}

// Saving edited colours where they cannot be kept is warned of before anything is written.
TEST(ObjectMapFiles, SavingEditedColoursWhereTheyAreNotKeptWarns)
{
    ScratchDir dir;
    CAnimation a;
    a.spriteFiles = {WritePicture(dir, "sprites.bmp")};
    ASSERT_EQ(a.LoadSpriteDefinitions(), S_OK);
    const struct {
        const char* file;
        bool edited;
        const char* warning;   // null: none about colours
    } cases[] = {
        {"out.frk", false, nullptr},
        {"out.box", false, nullptr},
        {"out.xml", true, nullptr},
        {"out.frk", true, "the colours edited here are not kept: a \".frk\" file takes its colours from its sprite files"},
        {"out.box", true, "the colours edited here are not kept: a \".box\" file keeps no colours"},
    };
    const uint32_t original = a.palette.colours[1];
    for (const auto& c : cases) {
        // All rows share one animation, so each sets colour 1 afresh, back to the original or to
        // the edited value.
        a.palette.colours[1] = c.edited ? 0x123456 : original;
        const std::vector<std::string> warnings = SaveWarnings(a, dir.Path(c.file));
        // Matches on a phrase, because other warnings may be in the list and do not concern this
        // test.
        const bool told = std::any_of(warnings.begin(), warnings.end(),
                                      [](const std::string& w) { return w.find("colours edited") != std::string::npos; });
        EXPECT_EQ(told, c.warning != nullptr) << c.file << " " << c.edited;
        if (c.warning) {
            // Here one entry must equal the whole expected text, not merely contain it.
            EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end()) << c.file;
        }
    }
}

// A script of 70,000 "A"s is text like any other, however much it looks like a block of pixels.
TEST(ObjectMapXml, LongScriptOfBlockCharactersReadsBackWhole)
{
    ScratchDir dir;
    CAnimation a;
    a.frames.resize(1);
    CSprite s;
    s.script = WString(70000, u'A');
    // XML parsers commonly turn a carriage return and line feed into a line feed alone, so the
    // ending checks that both survive. The "==" looks like the padding of a base64 block.
    s.comment = WString(70000, u'B') + u"\r\n==";
    a.frames[0].sprites.push_back(s);
    CFilePath file = dir.Path("map.xml");
    ASSERT_EQ(a.SaveFile(file), S_OK);
    CAnimation back;
    ASSERT_EQ(back.LoadFile(file), S_OK);
    ASSERT_EQ(back.frames.size(), 1u);
    ASSERT_EQ(back.frames[0].sprites.size(), 1u);
    EXPECT_EQ(back.frames[0].sprites[0].script.size(), 70000u);
    EXPECT_EQ(back.frames[0].sprites[0].script, s.script);
    EXPECT_EQ(back.frames[0].sprites[0].comment, s.comment);
}

TEST(ObjectMapXml, PathIsReadWhateverTheCaseOfItsNames)
{
    CPath p;
    ReadFromText(p, "<PATH><Type>4</Type><ObjDefn>3</ObjDefn><Speed>1.5</Speed>"
                    "<POINTS Count=\"2\"><point><X>1</X><Y>-2</Y><Z>3</Z></point>"
                    "<Point><x>4</x><y>5</y><z>6</z></Point></POINTS></PATH>");
    EXPECT_EQ(p.type, 4);
    EXPECT_EQ(p.objdefn, 3);
    EXPECT_DOUBLE_EQ(p.speed, 1.5);
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_EQ((std::vector{p.points[0].x, p.points[0].y, p.points[0].z}), (std::vector{1, -2, 3}));
    EXPECT_EQ((std::vector{p.points[1].x, p.points[1].y, p.points[1].z}), (std::vector{4, 5, 6}));
}

TEST(ObjectMapXml, ListCountsComeFromTheChildrenNotTheCountAttribute)
{
    CAnimation a;
    // Both lists start with five entries, so the single entries expected below also show that
    // reading replaces a list and does not add to it.
    a.spriteFiles.resize(5);
    a.frames.resize(5);
    // The counts are far too large, negative or zero while children are present. Taken at their
    // word they would ask for billions of entries, or drop the one path under Count="0".
    ReadFromText(a, "<Animation><SpriteDefnFiles Count=\"2147483647\"><spritefile>A.PXP</spritefile>"
                    "</SpriteDefnFiles><Frames Count=\"-5\"><Frame><Sprites Count=\"999999999\"><Sprite></Sprite>"
                    "</Sprites><Boxes Count=\"-1\"><Box></Box><Box></Box></Boxes><Paths Count=\"0\"><Path>"
                    "<Points Count=\"100000000\"></Points></Path></Paths></Frame></Frames></Animation>");
    ASSERT_EQ(a.spriteFiles.size(), 1u);
    EXPECT_EQ(a.spriteFiles[0].Join(), u"A.PXP");
    ASSERT_EQ(a.frames.size(), 1u);
    EXPECT_EQ(a.frames[0].sprites.size(), 1u);
    EXPECT_EQ(a.frames[0].boxes.size(), 2u);
    ASSERT_EQ(a.frames[0].paths.size(), 1u);
    EXPECT_TRUE(a.frames[0].paths[0].points.empty());
}

TEST(ObjectMapXml, AnimationWithoutSpriteFilesHasNoDefinitions)
{
    ScratchDir dir;
    // The stream is a temporary that is destroyed at the end of this statement, which writes and
    // closes the file before LoadFile opens it.
    std::ofstream(Narrow(dir.Path("bare.xml").Join()))
        << "<?xml version=\"1.0\" ?><Animation><gridx>8</gridx><Frames Count=\"1\"><Frame></Frame></Frames></Animation>";
    CAnimation a;
    a.spriteFiles.resize(1);
    // Leftover definitions must go even though the file names no sprite file that could replace
    // them.
    a.definitions.characters.resize(3);
    ASSERT_EQ(a.LoadFile(dir.Path("bare.xml")), S_OK);
    EXPECT_TRUE(a.spriteFiles.empty());
    EXPECT_TRUE(a.definitions.characters.empty());
    EXPECT_EQ(a.frames.size(), 1u);
}

TEST(ObjectMapFiles, ExtensionsChooseTheFormat)
{
    struct Case {
        const char16_t* path;
        bool objectMap;
    };
    // Case does not matter, "box" without a dot has no extension, and ".xml" answers false
    // although CAnimation loads and saves it by another way.
    for (const Case& c : {Case{u"a.box", true}, Case{u"A.FRK", true}, Case{u"a.Box", true}, Case{u"a.xml", false},
                          Case{u"a.pxp", false}, Case{u"a.bmp", false}, Case{u"box", false}})
        EXPECT_EQ(IsObjectMapExtension(CFilePath(c.path)), c.objectMap) << Narrow(c.path);

    CAnimation a;
    // An extension without a reader or writer is refused before filePath is touched, unlike a
    // reader that starts and then fails, which leaves the path set.
    EXPECT_EQ(a.SaveFile(CFilePath(u"/tmp/map.txt")), E_NOTIMPL);
    EXPECT_TRUE(a.filePath.IsEmpty());
    EXPECT_EQ(a.LoadFile(CFilePath(u"/tmp/map.pxp")), E_NOTIMPL);
    EXPECT_TRUE(a.filePath.IsEmpty());
}

TEST(ObjectMapFiles, FailedReaderKeepsThePathItTried)
{
    ScratchDir dir;
    for (const char* name : {"missing.box", "missing.FRK", "missing.xml"}) {
        CAnimation a;
        EXPECT_TRUE(FAILED(a.LoadFile(dir.Path(name)))) << name;
        EXPECT_EQ(a.filePath.Join(), dir.Path(name).Join()) << name;
    }
}

TEST(SpriteDefinitions, PictureOnFirstEntryIsCutOnItsGridWithItsColours)
{
    ScratchDir dir;
    CAnimation a;
    // Both pictures exist and hold two tiles each, so reading the second as well would give four
    // definitions.
    a.spriteFiles = {WritePicture(dir, "sprites.bmp"), WritePicture(dir, "later.bmp")};
    EXPECT_EQ(a.LoadSpriteDefinitions(), S_OK);
    // Two tiles from the picture; a picture after the first entry is not read.
    ASSERT_EQ(a.definitions.characters.size(), 2u);
    EXPECT_EQ(a.definitions.characters[1].Pixel(0, 0), 1);
    EXPECT_EQ(a.palette.ColourAt(1), 0xABCDEFu);
}

TEST(SpriteDefinitions, FilesThatCannotBeReadLeaveFewerDefinitions)
{
    ScratchDir dir;
    CFilePath picture = WritePicture(dir, "sprites.bmp");
    struct Case {
        std::vector<std::string> names;
        size_t definitions;
    };
    const Case cases[] = {
        {{"missing.bmp"}, 0},
        {{"notes.txt", "sprites.bmp"}, 0},  // a picture counts on the first entry only
        {{"sprites.bmp", "notes.txt", "missing.pxp", "missing.box"}, 2},
    };
    for (const Case& c : cases) {
        CAnimation a;
        for (const std::string& name : c.names)
            a.spriteFiles.push_back(dir.Path(name));
        // The five old definitions must not survive, even in rows where nothing can be read and
        // the answer is still S_OK.
        a.definitions.characters.resize(5);
        EXPECT_EQ(a.LoadSpriteDefinitions(), S_OK);
        EXPECT_EQ(a.definitions.characters.size(), c.definitions) << c.names.front();
    }
}

TEST(SpriteDefinitions, FileAlreadyBeingLoadedIsNotFollowed)
{
    ScratchDir dir;
    CAnimation a;
    a.spriteFiles = {WritePicture(dir, "sprites.bmp")};
    {
        // As when the sprite file is itself further up the chain of files being loaded.
        CLoadGuard loading(a.spriteFiles[0]);
        ASSERT_TRUE(loading.Entered());
        EXPECT_EQ(a.LoadSpriteDefinitions(), S_OK);
        EXPECT_TRUE(a.definitions.characters.empty());
    }
    // The guard is gone by now, so the same entry is read normally and gives its two tiles.
    a.LoadSpriteDefinitions();
    EXPECT_EQ(a.definitions.characters.size(), 2u);
}

TEST(SpriteDefinitions, SpriteFilesAfterTheFirstAreAppended)
{
    if (!SpriteFilesAreRead())
        GTEST_SKIP() << "sprite files are not read yet";
    ScratchDir dir;
    CAnimation a;
    a.spriteFiles = {PathOf(dir.Write("a.pxp", PxpFile({{2, 1, 0, 0, "\x01\x02"}, {1, 1, 0, 0, "\x03"}}))),
                     PathOf(dir.Write("b.pxp", PxpFile({{1, 1, 0, 0, "\x07"}})))};
    a.LoadSpriteDefinitions();
    ASSERT_EQ(a.definitions.characters.size(), 3u);
    // Numbers run on across files in list order: a.pxp supplies definitions 0 and 1, b.pxp
    // supplies 2. A sprite's objdefn depends on this order.
    EXPECT_EQ(a.definitions.characters[1].Values(), std::vector<int32_t>{3});
    EXPECT_EQ(a.definitions.characters[2].Values(), std::vector<int32_t>{7});
}

TEST(FrameHitTest, OverlappingBoxesCycleWithRepeatedClicks)
{
    CFrame f;
    f.boxes = {MakeBox(0, 0, 10, 10), MakeBox(5, 5, 10, 10), MakeBox(50, 50, 2, 2)};
    CCharSet none;
    // These point into the vector, so boxes must not grow or shrink while they are in use.
    CDataObject* a = &f.boxes[0];
    CDataObject* b = &f.boxes[1];
    // Point (6, 6) lies in the first two boxes. With nothing selected the first one wins; once
    // that is selected, the next click gets the one behind it.
    EXPECT_EQ(f.HitTest(none, 6, 6, true), a);
    f.boxes[0].selected = true;
    EXPECT_EQ(f.HitTest(none, 6, 6, true), b);
    f.SetSelection(false, false, false);
    f.boxes[1].selected = true;
    EXPECT_EQ(f.HitTest(none, 6, 6, true), a);
    // A selected box away from the point ranks both boxes under it alike: the first wins.
    f.SetSelection(false, false, false);
    f.boxes[2].selected = true;
    EXPECT_EQ(f.HitTest(none, 6, 6, true), a);
    // Right and bottom edges lie outside a box.
    EXPECT_EQ(f.HitTest(none, 15, 6, true), nullptr);
}

TEST(FrameHitTest, SpritesAreHitOnTheirVisiblePixels)
{
    CCharSet defs = OneDefinition();  // drawn from (x - 1, y - 1), 4 x 2, pixel (0, 0) clear
    struct Case {
        int special, px, py;
        bool hit;
    };
    // The sprite at (10, 20) covers columns 9 to 12 and rows 19 and 20. Turning it keeps that
    // rectangle and moves only the pixels: with special 2 the clear one goes from column 9 to
    // column 12.
    const Case cases[] = {
        {0, 9, 19, false},  // the clear pixel
        {0, 10, 19, true},
        {0, 12, 20, true},  // bottom-right pixel
        {0, 13, 20, false}, // just past the right edge
        {0, 9, 21, false},  // just below
        {2, 12, 19, false}, // mirrored: the clear pixel is now top right
        {2, 9, 19, true},
        {1, 9, 20, false},  // flipped: the clear pixel is now bottom left
        {3, 12, 20, false}, // both: bottom right
    };
    for (const Case& c : cases) {
        CFrame f;
        CSprite s;
        s.x = 10;
        s.y = 20;
        s.special = c.special;
        f.sprites.push_back(s);
        EXPECT_EQ(f.HitTest(defs, c.px, c.py, false) != nullptr, c.hit)
            << "special " << c.special << " at " << c.px << "," << c.py;
        // The last argument limits the test to boxes, so even a visible sprite pixel gives null.
        EXPECT_EQ(f.HitTest(defs, c.px, c.py, true), nullptr);
    }

    CFrame f;
    CSprite unknown;
    unknown.objdefn = 1;  // beyond the definitions
    f.sprites.push_back(unknown);
    // The sprite stands exactly at the tested point, but without a definition it has no pixels to
    // hit.
    EXPECT_EQ(f.HitTest(defs, 0, 0, false), nullptr);
}

TEST(FrameHitTest, BoxWinsOverSpriteUnlessTheSpriteIsSelected)
{
    CCharSet defs = OneDefinition();
    CFrame f;
    f.boxes.push_back(MakeBox(0, 0, 100, 100));
    CSprite s;
    s.x = 10;
    s.y = 20;
    f.sprites = {s, s};
    // Point (11, 20) is column 2, row 1 of both sprites, a visible pixel, yet the box under it is
    // preferred while no sprite is selected.
    EXPECT_EQ(f.HitTest(defs, 11, 20, false), &f.boxes[0]);
    // A selected sprite moves on to the next sprite under the point, then back to the first.
    f.sprites[0].selected = true;
    EXPECT_EQ(f.HitTest(defs, 11, 20, false), &f.sprites[1]);
    f.SetSelection(false, false, false);
    f.sprites[1].selected = true;
    EXPECT_EQ(f.HitTest(defs, 11, 20, false), &f.sprites[0]);
}

TEST(FrameSelection, NextAndPreviousWrapWithinTheSelectedKind)
{
    CFrame f;
    EXPECT_EQ(f.SelectNext(), nullptr);
    f.boxes.resize(3);
    f.paths.resize(2);
    EXPECT_EQ(f.SelectNext(), &f.boxes[0]);  // nothing selected: the first of the first kind there is
    // The first box again, not the last. It also shows that SelectNext only returns an object: had
    // it selected box 0, the previous one would be box 2.
    EXPECT_EQ(f.SelectPrevious(), &f.boxes[0]);
    f.boxes[2].selected = true;
    EXPECT_EQ(f.SelectNext(), &f.boxes[0]);
    EXPECT_EQ(f.SelectPrevious(), &f.boxes[1]);
    f.SetSelection(false, true, false);
    // Leaves box 0 as the only one selected, so going back wraps to box 2 and going on gives box
    // 1.
    f.boxes[1].selected = f.boxes[2].selected = false;
    EXPECT_EQ(f.SelectPrevious(), &f.boxes[2]);
    EXPECT_EQ(f.SelectNext(), &f.boxes[1]);
    f.SetSelection(false, false, true);
    EXPECT_EQ(f.FirstSelected(), &f.paths[0]);
    // With both paths selected the step starts from the first selected one; from the last it would
    // wrap to path 0.
    EXPECT_EQ(f.SelectNext(), &f.paths[1]);
}

TEST(FrameSelection, BoundsHoldEverySelectedPointInclusive)
{
    CFrame f;
    EXPECT_TRUE(f.SelectionBounds().IsRectNull());
    CSprite s;
    s.x = 3;
    s.y = 4;
    f.sprites = {s, s};
    f.sprites[1].x = 1000;  // not selected
    CBox b = MakeBox(10, 20, 5, 5);
    b.offsetx = 2;
    b.offsety = 3;
    f.boxes.push_back(b);
    CPath p;
    p.points.resize(2);
    p.points[0].x = -1;
    p.points[0].y = 5;
    p.points[1].x = 4;
    p.points[1].y = 30;
    f.paths.push_back(p);
    EXPECT_TRUE(f.SelectionBounds().IsRectNull());

    f.sprites[0].selected = true;
    // A sprite counts with its point alone, so the rectangle has no width or height. It is empty
    // but not null, and null is the mark of no selection.
    EXPECT_EQ(f.SelectionBounds(), CRect(3, 4, 3, 4));
    f.boxes[0].selected = true;
    // A box counts with its reference point, position plus offset: (10 + 2, 20 + 3) is (12, 23).
    // Its size plays no part.
    EXPECT_EQ(f.SelectionBounds(), CRect(3, 4, 12, 23));
    f.paths[0].selected = true;
    // Selecting the path brings in all its points, though none of them is selected itself: x runs
    // from -1 to 4 and y from 5 to 30.
    EXPECT_EQ(f.SelectionBounds(), CRect(-1, 4, 12, 30));
}

TEST(FrameEdits, MoveGivesTheAreaBeforeAndAfter)
{
    const CCharSet defs = OneDefinition();  // a sprite at (10, 20) covers (9, 19) to (13, 21)
    CFrame f;
    CSprite s;
    s.x = 10;
    s.y = 20;
    f.sprites = {s};
    EXPECT_TRUE(f.MoveSelection(defs, 5, 0).IsRectEmpty()) << "nothing selected";
    f.sprites[0].selected = true;
    EXPECT_TRUE(f.MoveSelection(defs, 0, 0).IsRectEmpty());
    // The union of (9, 19, 13, 21) before and (14, 19, 18, 21) after, which a caller can use to
    // repaint both places.
    EXPECT_EQ(f.MoveSelection(defs, 5, 0), CRect(9, 19, 18, 21));
    EXPECT_EQ(f.sprites[0].x, 15);
    // A box takes in its edges, which are drawn.
    f.boxes = {MakeBox(0, 0, 4, 4)};
    f.boxes[0].selected = true;
    f.sprites[0].selected = false;
    // With its edges the box covers (0, 0, 5, 5) before and (0, -2, 5, 3) after the move.
    EXPECT_EQ(f.MoveSelection(defs, 0, -2), CRect(0, -2, 5, 5));
    EXPECT_EQ(f.boxes[0].y, -2);
}

TEST(FrameEdits, MirrorAndFlipAreOneEditWithAnAxis)
{
    struct Case {
        Axis axis;
        int spriteX, spriteY, special;   // the sprite after
        int boxX, boxY, offsetX, offsetY;  // the box after
    };
    // Selection bounds (10, 20) to (32, 21): the sprite's point and the box's reference point.
    const Case cases[] = {
        {Axis::LeftRight, 32, 20, CMapCell::kHFlip, 2, 20, 8, 1},
        {Axis::TopBottom, 10, 21, CMapCell::kVFlip, 30, 16, 2, 4},
    };
    const CCharSet defs = OneDefinition();
    for (const Case& c : cases) {
        CFrame f;
        CSprite s;
        s.x = 10;
        s.y = 20;
        f.sprites = {s};
        CBox b = MakeBox(30, 20, 10, 5);
        b.offsetx = 2;
        b.offsety = 1;
        f.boxes = {b};
        EXPECT_TRUE(f.MirrorSelection(defs, c.axis).IsRectEmpty()) << "nothing selected, nothing mirrored";
        EXPECT_EQ(f.sprites[0].x, 10);
        f.SetSelection(true, true, true);
        const CRect area = f.MirrorSelection(defs, c.axis);
        EXPECT_FALSE(area.IsRectEmpty());
        // A point is reflected within the selection bounds: 10 + 32 - 10 gives 32 for x, and 20 +
        // 21 - 20 gives 21 for y.
        EXPECT_EQ(f.sprites[0].x, c.spriteX);
        EXPECT_EQ(f.sprites[0].y, c.spriteY);
        EXPECT_EQ(f.sprites[0].special, c.special);
        // The reference point is reflected and the offset is measured from the other side. Left to
        // right, 32 becomes 10, the offset 10 - 2 = 8, and so x is 10 - 8 = 2.
        EXPECT_EQ(f.boxes[0].x, c.boxX);
        EXPECT_EQ(f.boxes[0].y, c.boxY);
        EXPECT_EQ(f.boxes[0].offsetx, c.offsetX);
        EXPECT_EQ(f.boxes[0].offsety, c.offsetY);
        // The area takes in where the objects were and where they are.
        EXPECT_LE(area.left, std::min(9, c.spriteX - 1));
        // The box reached from 30 to 40 before the edit, and its drawn right edge adds one.
        EXPECT_GE(area.right, 41);
        // Twice gives the frame back.
        f.MirrorSelection(defs, c.axis);
        EXPECT_EQ(f.sprites[0].x, 10);
        // The flip flag is toggled, not set, so the second mirroring clears it. The objects stay
        // selected in between, and the bounds stay the same.
        EXPECT_EQ(f.sprites[0].special, 0);
        EXPECT_EQ(f.boxes[0].offsetx, 2);
    }
}

TEST(FrameEdits, DeleteRemovesSelectedObjectsAndSelectedPoints)
{
    const CCharSet defs = OneDefinition();
    CFrame f;
    f.boxes = {MakeBox(0, 0, 2, 2), MakeBox(100, 100, 2, 2)};
    CPath p;
    p.points.resize(3);
    for (int i = 0; i < 3; ++i) {
        p.points[size_t(i)].x = 50 + i;
        p.points[size_t(i)].y = 60;
    }
    f.paths = {p};
    EXPECT_TRUE(f.DeleteSelection(defs).IsRectEmpty());
    f.boxes[0].selected = true;
    f.paths[0].points[1].selected = true;   // a point alone, its path not selected
    // The box gives (0, 0, 3, 3). The path counts whole, with points from x 50 to 52, which makes
    // the right side 53; the deleted point alone would end at 52.
    EXPECT_EQ(f.DeleteSelection(defs), CRect(0, 0, 53, 61));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].x, 100);
    ASSERT_EQ(f.paths.size(), 1u);
    EXPECT_EQ(f.paths[0].points.size(), 2u);
}

TEST(FrameEdits, NumbersStepNeverBelowZeroAndOnlyChangesCount)
{
    const CCharSet defs = OneDefinition();
    CFrame f;
    f.boxes = {MakeBox(0, 0, 2, 2)};
    f.boxes[0].selected = true;
    EXPECT_TRUE(f.StepSelectedNumbers(defs, -1).IsRectEmpty()) << "type 0 stays 0";
    // The type goes from 0 to 3. The box does not move, so the area is simply the box with its
    // edges.
    EXPECT_EQ(f.StepSelectedNumbers(defs, 3), CRect(0, 0, 3, 3));
    EXPECT_EQ(f.boxes[0].type, 3);
    CSprite s;
    s.x = 10;
    s.y = 20;
    s.selected = true;
    f.sprites = {s};
    f.boxes[0].selected = false;
    // Definition 1 does not exist: the sprite shrinks to its point, and both areas count.
    EXPECT_EQ(f.StepSelectedNumbers(defs, 1), CRect(9, 19, 13, 21));
    // The number has no upper limit at the count of definitions, so a sprite may name one that
    // does not exist.
    EXPECT_EQ(f.sprites[0].objdefn, 1);
}

TEST(FrameEdits, SelectInRectAndAddingObjects)
{
    const CCharSet defs = OneDefinition();
    CFrame f;
    f.boxes = {MakeBox(0, 0, 4, 4), MakeBox(2, 2, 10, 10)};
    // Box 0 with its edges fills (0, 0, 5, 5) exactly and still counts as inside. The answer
    // covers only what became selected by this call.
    EXPECT_EQ(f.SelectInRect(defs, CRect(0, 0, 5, 5)), CRect(0, 0, 5, 5));
    EXPECT_TRUE(f.boxes[0].selected);
    EXPECT_FALSE(f.boxes[1].selected) << "only what lies wholly inside";
    EXPECT_TRUE(f.SelectInRect(defs, CRect(0, 0, 5, 5)).IsRectEmpty()) << "already selected";

    CSprite s;
    s.x = 10;
    s.y = 20;
    EXPECT_EQ(f.AddSprite(defs, s), CRect(0, 0, 13, 21)) << "the old selection and the new sprite";
    ASSERT_EQ(f.sprites.size(), 1u);
    EXPECT_TRUE(f.sprites[0].selected);
    EXPECT_FALSE(f.boxes[0].selected);
    // Adding moves the selection to the new object: the sprite's old area (9, 19, 13, 21) joined
    // with the box's (40, 40, 42, 42).
    EXPECT_EQ(f.AddBox(defs, MakeBox(40, 40, 1, 1)), CRect(9, 19, 42, 42));
    EXPECT_TRUE(f.boxes[2].selected);
    EXPECT_FALSE(f.sprites[0].selected);
}

TEST(FrameEdits, FramesAreInsertedAndDeletedWhereTheyExist)
{
    struct Case {
        int frames;
        bool insert;
        int at;
        int answer;  // the index given back
        int after;   // frames afterwards
    };
    const Case cases[] = {
        {0, true, 0, 0, 1},    // a map without frames gets a first one
        {2, true, 1, 1, 3},
        {2, true, 2, -1, 2},   // past the last frame
        {2, true, -1, -1, 2},
        {3, false, 2, 1, 2},   // the last frame: the one before becomes current
        {3, false, 0, 0, 2},
        {1, false, 0, 0, 0},
        {0, false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        CAnimation a;
        a.frames.resize(size_t(c.frames));
        // An answer of -1 means the index was refused and the frames are unchanged. Deleting the
        // only frame answers 0 although no frame is left, so callers must check the count before
        // using the index.
        EXPECT_EQ(c.insert ? a.InsertFrame(c.at) : a.DeleteFrame(c.at), c.answer) << c.frames << " at " << c.at;
        EXPECT_EQ(int(a.frames.size()), c.after);
    }
}

}  // namespace
