// The document: the stack a file opens as, the failures it reports, saving, frames and status texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/standin.h"
#include "host/hostservices.h"
#include "model/loadcontext.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "support/casename.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder, a document without windows and host services that answer for
// the user. The services count messages, keep the last one and return preset answers, so a test
// opens, saves or routes a command and then looks at the layer stack, the document's texts and the
// messages. The helpers write the input files with the same model classes that the document loads.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host services are set through one global pointer, and the document's messages and
        // questions reach the test only while it points here.
        AfxSetHostServices(&services);
    }
    void TearDown() override
    {
        // Cleared while the member still exists, so that the global pointer does not outlive it.
        AfxSetHostServices(nullptr);
        // Gives the owner full rights to the scratch folder again, whatever the test did to it, so
        // that its contents can be removed.
        fs::permissions(dir.path(), fs::perms::owner_all);
    }

    // Writes an 8-bit picture whose format follows the extension in the name, and returns its full
    // path. It checks with EXPECT because ASSERT needs a function that returns nothing.
    fs::path Bitmap(const char* name, int w, int h)
    {
        CBitmapData bitmap;
        bitmap.image.Resize(w, h, 8);
        EXPECT_EQ(bitmap.SaveFile(PathOf(dir / name)), S_OK);
        return dir / name;
    }
    // Saves an object map without frames. The background is stored as a name only and need not
    // exist yet, which the test of circular backgrounds uses; an empty path leaves it unset.
    fs::path ObjectMap(const char* name, const fs::path& background)
    {
        CAnimation map;
        if (!background.empty())
            map.background = PathOf(background);
        EXPECT_EQ(map.SaveFile(PathOf(dir / name)), S_OK);
        return dir / name;
    }
    // Lists the layers from the bottom up as "name/state", so one comparison checks order, names
    // and states together. State 0 is hidden, 2 is shown but not active, and 3 is the active
    // layer.
    static std::vector<std::string> Stack(const CGessoDoc& doc)
    {
        std::vector<std::string> names;
        for (const CLayer* layer : doc.m_layers)
            names.push_back(layer->m_strName + "/" + std::to_string(layer->m_nState));
        return names;
    }

    ScratchDir dir;
    CHeadlessServices services;
    CStandInLayers standIns;
    CHeadlessDocument host;
    // Refers into host, so it has to be declared after it.
    CGessoDoc& doc = *host.doc;
};

using Names = std::vector<std::string>;

TEST_F(Document, NewDocumentIsOneDefaultLayerOfSixteenBySixteenWithBlankTexts)
{
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(Stack(doc), (Names{"Default/2"}));
    EXPECT_EQ(doc.m_sizeDocument, CSize(16, 16));
    // The blank texts are a single space, not an empty string; an exact comparison keeps the two
    // apart.
    for (const CString* text : {&doc.m_strLayerText, &doc.m_strFrameText, &doc.m_strPositionText,
                                &doc.m_strTypeText, &doc.m_strZoomText})
        EXPECT_EQ(*text, " ");
}

TEST_F(Document, PictureOpensAsBitmapOverAHiddenDefaultLayer)
{
    const fs::path file = Bitmap("pic.bmp", 320, 200);
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    // The Default layer stays at the bottom of the stack, only hidden, so the picture is layer 1
    // and the name in the status text counts from there.
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/3"}));
    EXPECT_EQ(doc.m_strLayerText, "Layer 1: Bitmap");
    EXPECT_EQ(doc.m_sizeDocument, CSize(320, 200));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(services.m_nMessageCount, 0);
}

TEST_F(Document, ExtensionTestIgnoresTheCaseOfLetters)
{
    const fs::path file = Bitmap("PIC.BMP", 8, 8);
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/3"}));
}

TEST_F(Document, ObjectMapOpensWithItsBackgroundBelowIt)
{
    const fs::path scene = ObjectMap("scene.xml", Bitmap("back.bmp", 64, 48));
    ASSERT_TRUE(doc.OnOpenDocument(scene.c_str()));
    // The object map is not opaque, so the bitmap is what hides the Default layer when drawn.
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/2", "Animation/3"}));
    EXPECT_EQ(doc.m_strLayerText, "Layer 2: Animation");
    // The object map was saved without frames, so the size is that of its background.
    EXPECT_EQ(doc.m_sizeDocument, CSize(64, 48));
}

// The object map opens as before, and one message names every file it could not find.
TEST_F(Document, MissingBackgroundAndSpriteFilesAreToldOnceWhenTheObjectMapOpens)
{
    CAnimation map;
    map.background = PathOf(dir / "missing.bmp");
    // men.pxp is listed twice on purpose: the message below names it once. Sprite files come first
    // in the message and the background last.
    map.spriteFiles = {PathOf(dir / "men.pxp"), PathOf(dir / "men.pxp"), PathOf(dir / "women.pxp")};
    ASSERT_EQ(map.SaveFile(PathOf(dir / "scene.frk")), S_OK);
    ASSERT_TRUE(doc.OnOpenDocument((dir / "scene.frk").c_str()));
    // The missing background still gets its Bitmap layer, so the stack is the same as when the
    // file is there.
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/2", "Animation/3"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(services.m_nMessageCount, 1);
    const std::string d = dir.path().string();
    // The references come back upper-cased: the disk has no file to give their spelling.
    EXPECT_EQ(services.m_strLastMessage, "\"" + d + "/scene.frk\" names files that are not found; it opens without them:\n" +
                                             d + "/MEN.PXP\n" + d + "/WOMEN.PXP\n" + d + "/MISSING.BMP");
}

// A file naming thousands of missing files gives a message of a few lines: the first names and a count.
TEST_F(Document, ManyMissingFilesAreNamedFirstAndThenCounted)
{
    CAnimation map;
    // The files are s100 to s124. The first ten, S100 to S109, are named, and the other 15 are
    // only counted.
    for (int i = 0; i < 25; ++i)
        map.spriteFiles.push_back(PathOf(dir / ("s" + std::to_string(100 + i) + ".pxp")));
    ASSERT_EQ(map.SaveFile(PathOf(dir / "many.frk")), S_OK);
    ASSERT_TRUE(doc.OnOpenDocument((dir / "many.frk").c_str()));
    EXPECT_EQ(services.m_nMessageCount, 1);
    const std::string& m = services.m_strLastMessage;
    // One line break after the opening sentence, nine between the ten names and one before "and 15
    // more" make 11.
    EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 11) << m;
    EXPECT_NE(m.find("/S100.PXP\n"), std::string::npos) << m;
    EXPECT_EQ(m.find("S110.PXP"), std::string::npos) << m;
    EXPECT_TRUE(m.ends_with("\nand 15 more")) << m;
}

// A picture whose file ends early opens with the rows it holds; one message says so.
TEST_F(Document, PictureThatEndsEarlyOpensWithOneMessage)
{
    struct Case {
        const char* file;
        // The rows that come out blank depend on the order in which a format stores them: the BMP
        // and TGA files hold the bottom row first and so lose the top rows, while the PCX and IFF
        // files lose the bottom ones.
        const char* rows;
    } cases[] = {
        {"bmp/truncated-rows.bmp", "rows 0 to 1"},
        {"tga/truncated-rows.tga", "rows 0 to 1"},
        {"pcx/truncated-rows.pcx", "rows 1 to 2"},
        {"iff/body-cut-short.lbm", "rows 1 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(GESSO_FIXTURES) + "/" + c.file;
        // The count runs on through the loop, so each case is measured against its own start.
        const int before = services.m_nMessageCount;
        // The same document opens one file after another; the stack check below also shows that
        // the layers of the previous file are gone.
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/3"}));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(services.m_nMessageCount, before + 1);
        EXPECT_EQ(services.m_strLastMessage, "\"" + path + "\" opens with what it holds: the file ends before its pixels do; " +
                                                 c.rows + " are blank.");
    }
}

// A PNG named .bmp opens as the PNG it is, with one line saying so; saved, it is a BMP.
TEST_F(Document, PictureOfAnotherFormatThanItsNameOpensAndSaysSo)
{
    // Saved under a .png name so that the content is PNG, then renamed, which leaves name and
    // content in disagreement.
    const fs::path png = Bitmap("picture.png", 6, 4);
    const fs::path named = dir / "picture.bmp";
    fs::rename(png, named);
    const int before = services.m_nMessageCount;
    ASSERT_TRUE(doc.OnOpenDocument(named.c_str()));
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Bitmap/3"}));
    EXPECT_EQ(services.m_nMessageCount, before + 1);
    EXPECT_EQ(services.m_strLastMessage, "\"" + named.string() + "\" is a PNG file; opened as PNG.");
    // Loading goes by the content, saving by the name: the same path now receives a BMP, whose
    // first two bytes are "BM".
    ASSERT_TRUE(doc.OnSaveDocument(named.c_str()));
    std::ifstream in(named, std::ios::binary);
    // Zeroed, so a file too short to fill it cannot compare equal to "BM".
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(Document, MapWithoutItsBlockFileOpensAndSaysSo)
{
    // The picture must exist while the map is built from it and saved. Only then is it removed, so
    // the saved map names a file that is gone.
    const fs::path tiles = Bitmap("tiles.bmp", 16, 16);
    CMapAnimation map;
    map.BuildFromFiles(PathOf(tiles), CFilePath(), 1, 1);
    map.maps.resize(1);
    map.maps[0].SetSize(2, 2);
    ASSERT_EQ(map.SaveFile(PathOf(dir / "level.map")), S_OK);
    fs::remove(tiles);
    ASSERT_TRUE(doc.OnOpenDocument((dir / "level.map").c_str()));
    EXPECT_EQ(services.m_nMessageCount, 1);
    // With one missing file the sentence is in the singular ("names a file", "opens without it"),
    // unlike the one for several files.
    EXPECT_EQ(services.m_strLastMessage, "\"" + dir.path().string() + "/level.map\" names a file that is not found; it opens without it:\n" +
                                             dir.path().string() + "/TILES.BMP");
}

TEST_F(Document, BackgroundChainLeadingBackToAnOpenFileStopsThere)
{
    // a.xml names b.xml, which names a.xml again; loop.xml names itself.
    ObjectMap("a.xml", dir / "b.xml");
    // b.xml comes back to a.xml, which is already open, so the chain ends with two Animation
    // layers: b.xml below at state 2 and a.xml on top at state 3. loop.xml gives just one.
    ObjectMap("b.xml", dir / "a.xml");
    ObjectMap("loop.xml", dir / "loop.xml");
    ASSERT_TRUE(doc.OnOpenDocument((dir / "a.xml").c_str()));
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Animation/2", "Animation/3"}));
    ASSERT_TRUE(doc.OnOpenDocument((dir / "loop.xml").c_str()));
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Animation/3"}));
}

// The background is part of the open: one that takes it past its allowance refuses the document,
// and the message names the background.
TEST_F(Document, BackgroundPastTheOpensAllowanceRefusesTheDocument)
{
    const fs::path scene = ObjectMap("scene.xml", Bitmap("back.bmp", 64, 48));
    // Never passed on: while it exists, the open below counts against its allowance, so it has to
    // stay in scope during the call. The background needs 64 * 48 = 3072, more than the 1000
    // allowed.
    CLoadContext outer;
    outer.allowance = 1000;  // the background holds 3072 pixels
    EXPECT_FALSE(doc.OnOpenDocument(scene.c_str()));
    EXPECT_EQ(services.m_nMessageCount, 1);
    // Both names must be in the one message: the document the user asked for and the background
    // that caused the refusal.
    EXPECT_NE(services.m_strLastMessage.find("scene.xml"), std::string::npos) << services.m_strLastMessage;
    EXPECT_NE(services.m_strLastMessage.find("back.bmp"), std::string::npos) << services.m_strLastMessage;
}

TEST_F(Document, FileThatOpensAsNothingIsReportedAndDiscarded)
{
    std::ofstream(dir / "font.xml") << "<?xml version=\"1.0\" ?>\n<Font></Font>\n";
    // The root's name is read as the whole text of its start tag, so this one is Bitmap a="1" and
    // not Bitmap, and it matches no document kind.
    std::ofstream(dir / "attrs.xml") << "<?xml version=\"1.0\" ?>\n<Bitmap a=\"1\"></Bitmap>\n";
    std::ofstream(dir / "sprites.pxp") << "x";
    std::ofstream(dir / "broken.bmp") << "not a picture";
    for (const char* name : {"font.xml", "attrs.xml", "sprites.pxp", "broken.bmp", "missing.bmp"}) {
        SCOPED_TRACE(name);
        // Set back for each file, so the count of 1 below belongs to this open alone.
        services.m_nMessageCount = 0;
        EXPECT_FALSE(doc.OnOpenDocument((dir / name).c_str()));
        EXPECT_EQ(services.m_nMessageCount, 1);
        // rfind() with position 0 can match only at the start, so the message has to begin with
        // this sentence.
        EXPECT_EQ(services.m_strLastMessage.rfind("Gesso could not open this document.", 0), 0u) << services.m_strLastMessage;
        EXPECT_NE(services.m_strLastMessage.find(name), std::string::npos) << services.m_strLastMessage;
    }
}

// The name is everything between the brackets of the start tag, attributes included. Only that tag
// is needed: a.xml has no end tag and still gives its name, and p.xml has its root on the same
// line as the declaration. A file that does not exist gives an empty name.
TEST_F(Document, RootElementNameIsTheTextOfTheRootStartTag)
{
    std::ofstream(dir / "p.xml") << "<?xml version=\"1.0\" ?><Palette><x/></Palette>";
    std::ofstream(dir / "a.xml") << "<?xml version=\"1.0\" ?>\n<Bitmap a=\"1\">";
    EXPECT_EQ(Narrow(CGessoDoc::ReadRootElementName(PathOf(dir / "p.xml"))), "Palette");
    EXPECT_EQ(Narrow(CGessoDoc::ReadRootElementName(PathOf(dir / "a.xml"))), "Bitmap a=\"1\"");
    EXPECT_TRUE(CGessoDoc::ReadRootElementName(PathOf(dir / "none.xml")).empty());
}

TEST_F(Document, SaveWritesTheCurrentLayersModelEvenWhenItWasNeverLoaded)
{
    // As New Bitmap leaves it: a model without a path.
    CStandInLayer* layer = host.AddLayer(DocumentKind::Bitmap);
    // The model's class follows from the kind given to AddLayer(), so the cast must match it:
    // CBitmapData for Bitmap, CAnimation for ObjectMap.
    static_cast<CBitmapData*>(layer->m_pDataObject)->image.Resize(5, 3, 8);
    // Saving writes the model of the active layer, so the layer has to be selected first.
    doc.SelectLayer(layer);
    doc.SetModifiedFlag(true);
    const fs::path out = dir / "new.bmp";
    EXPECT_TRUE(doc.OnSaveDocument(out.c_str()));
    EXPECT_FALSE(doc.IsModified());
    CBitmapData back;
    // Loaded again from disk, because a save that reports success proves nothing about what it
    // wrote; the width of 5 identifies the picture.
    ASSERT_EQ(back.LoadFile(PathOf(out)), S_OK);
    EXPECT_EQ(back.image.sizex, 5);
    EXPECT_EQ(services.m_nMessageCount, 0);
}

// Save As writes the name the user gives: "KEEP.BMP" beside "keep.bmp" is a new file, and the
// document is then that file.
TEST_F(Document, SaveAsWritesTheNameAsGivenBesideOneThatDiffersInCase)
{
    // The two pictures have different sizes, so both the unchanged file size of keep.bmp and the
    // width of 9 read back from KEEP.BMP would show a save that went to the wrong file.
    const fs::path keep = Bitmap("keep.bmp", 4, 4);
    const std::uintmax_t keptSize = fs::file_size(keep);
    ASSERT_TRUE(doc.OnOpenDocument(Bitmap("new.bmp", 9, 7).c_str()));
    const fs::path given = dir / "KEEP.BMP";
    // What the file dialog will answer; it has to be set before DoSave() opens the dialog.
    services.m_strFileAnswer = given.string();
    EXPECT_TRUE(doc.DoSave(nullptr));  // Save As: the dialog answers with the name
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    EXPECT_EQ(fs::file_size(keep), keptSize);
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(PathOf(given)), S_OK);
    EXPECT_EQ(back.image.sizex, 9);
    EXPECT_EQ(doc.GetPathName(), given.string());
}

TEST_F(Document, SaveThatFailsIsToldAndKeepsTheModifiedFlag)
{
    CStandInLayer* layer = host.AddLayer(DocumentKind::Bitmap);
    static_cast<CBitmapData*>(layer->m_pDataObject)->image.Resize(5, 3, 8);
    doc.SelectLayer(layer);
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    // Without the write right the folder can be entered and listed, but no file can be created in
    // it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Each target fails for its own reason: a folder that does not exist, an extension no format
    // has and, below, a folder that cannot be written to.
    std::vector<fs::path> targets = {dir / "no-such-folder" / "out.bmp", dir / "out.unknown"};
    if (geteuid() != 0)   // a read-only folder does not stop the superuser
        targets.push_back(locked / "out.bmp");
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        doc.SetModifiedFlag(true);
        services.m_nMessageCount = 0;
        EXPECT_FALSE(doc.OnSaveDocument(target.c_str()));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(services.m_nMessageCount, 1);
        EXPECT_NE(services.m_strLastMessage.find(target.filename().string()), std::string::npos) << services.m_strLastMessage;
        // A failed save must not leave a partial file under the name it was given.
        EXPECT_FALSE(fs::exists(target));
    }
}

// A save that loses part of the document asks first; once written, the document still holds what
// the file does not, so it stays modified and closing it asks again.
TEST_F(Document, SaveAsFrkAsksFirstWhenSpritesHaveFlips)
{
    CStandInLayer* layer = host.AddLayer(DocumentKind::ObjectMap);
    auto* map = static_cast<CAnimation*>(layer->m_pDataObject);
    map->frames.resize(1);
    // Only the middle one of the three sprites is changed in the loop, so the message has to say
    // "1 sprite".
    map->frames[0].sprites.resize(3);
    doc.SelectLayer(layer);
    const struct {
        // special is the value given to the sprite, and answer is what the user picks if asked. In
        // the first row the answer is Cancel although no question is expected: if one were asked,
        // the save would stop and the row would fail.
        int special, answer;
        int messages;
        bool saved, modified;
    } cases[] = {
        {0, IDCANCEL, 0, true, false},  // nothing lost: no question
        {2, IDOK, 1, true, true},       // flipped: asked, and the user goes on; the flips are only here
        {2, IDCANCEL, 1, false, true},  // or cancels, and nothing is written
    };
    for (const auto& c : cases) {
        map->frames[0].sprites[1].special = c.special;
        const fs::path out = dir / "out.frk";
        // The output of the row before is removed, so the file's existence tells what this save
        // did.
        fs::remove(out);
        services.m_nMessageCount = 0;
        services.m_nAnswer = c.answer;
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.OnSaveDocument(out.c_str()), c.saved) << c.special << " " << c.answer;
        EXPECT_EQ(services.m_nMessageCount, c.messages);
        EXPECT_EQ(fs::exists(out), c.saved);
        // A save that went through but lost the flips returns true and still leaves the document
        // modified. The return value alone does not say that nothing is left to save.
        EXPECT_EQ(doc.IsModified(), c.modified);
        if (c.messages) {
            EXPECT_EQ(services.m_nLastType & MB_OKCANCEL, UINT(MB_OKCANCEL));
            EXPECT_NE(services.m_strLastMessage.find("1 sprite has flips, palette offsets or attributes, which a "
                                                     "\".frk\" file has no field for"),
                      std::string::npos)
                << services.m_strLastMessage;
        }
    }
}

// A warning that changes only the file's form (a 4-bit picture with pixels past 15 written at 8
// bits) loses nothing: once the user goes on, the document is saved.
TEST_F(Document, SaveThatOnlyChangesTheFormIsSavedOnceTheUserGoesOn)
{
    CStandInLayer* layer = host.AddLayer(DocumentKind::Bitmap);
    auto* bitmap = static_cast<CBitmapData*>(layer->m_pDataObject);
    bitmap->image.Resize(2, 1, 4);
    // 20 does not fit in 4 bits, whose highest value is 15, so the file has to use 8 bits. The
    // pixel keeps its value, which is why the modified flag is cleared here but not after a save
    // that drops flips.
    bitmap->image.SetPixel(1, 0, 20);
    bitmap->palette.MakeDefault();
    doc.SelectLayer(layer);
    doc.SetModifiedFlag(true);
    services.m_nMessageCount = 0;
    services.m_nAnswer = IDOK;
    const fs::path out = dir / "wider.pcx";
    EXPECT_TRUE(doc.OnSaveDocument(out.c_str()));
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find("it is written at 8 bits"), std::string::npos) << services.m_strLastMessage;
    EXPECT_FALSE(doc.IsModified());
}

// No layer with a model was added or selected, so there is nothing to write. That counts as a
// failed save: one message, no file, and the flag stays.
TEST_F(Document, SaveWithNothingToSaveIsToldAndKeepsTheModifiedFlag)
{
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument((dir / "x.bmp").c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
}

TEST_F(Document, DocumentSizeIsTheLargestWidthAndHeightOverEveryLayer)
{
    // The expected 400 by 200 belongs to neither layer: the width comes from the palette and the
    // height from the bitmap, so each direction takes its own maximum.
    host.AddLayer(DocumentKind::Palette)->m_size = CSize(400, 50);
    CStandInLayer* bitmap = host.AddLayer(DocumentKind::Bitmap);
    static_cast<CBitmapData*>(bitmap->m_pDataObject)->image.Resize(320, 200, 8);
    bitmap->m_nState = CLayer::Hidden;   // counted whatever its state
    doc.UpdateDocumentSize();
    EXPECT_EQ(doc.m_sizeDocument, CSize(400, 200));

    host.doc->DeleteLayers();
    doc.UpdateDocumentSize();
    // Without layers the size falls to zero; the earlier size is not kept.
    EXPECT_EQ(doc.m_sizeDocument, CSize(0, 0));
}

TEST_F(Document, SelectLayerKeepsOneActiveLayerAndNamesIt)
{
    CStandInLayer* map = host.AddLayer(DocumentKind::Map);
    CStandInLayer* objects = host.AddLayer(DocumentKind::ObjectMap);
    doc.m_layers.front()->m_nState = CLayer::Hidden;
    // Selecting objects and then map shows the hand-over: objects goes from active (3) back to
    // shown (2), while the Default layer, hidden before, stays hidden. The number in the layer
    // text is the place in the stack, with Default as 0.
    doc.SelectLayer(objects);
    doc.SelectLayer(map);
    EXPECT_EQ(Stack(doc), (Names{"Default/0", "Map/3", "Animation/2"}));
    EXPECT_EQ(doc.m_strLayerText, "Layer 1: Map");
}

// The three lists run side by side with one entry per layer: its frame count, its frame before the
// command and its frame after. They must be equally long, since the test indexes all of them by
// the length of counts.
struct FrameCase {
    UINT command;
    std::vector<int> counts;
    std::vector<int> before;
    std::vector<int> after;
};

// gtest finds this by the argument's type and uses it to print a case, for example "Next of 3 1
// from 2 0". The expected frames are left out, as the command, counts and starting frames already
// tell the cases apart.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    switch (c.command) {
    case ID_ANIM_NEXT: *os << "Next"; break;
    case ID_ANIM_PREVIOUS: *os << "Previous"; break;
    case ID_ANIM_FASTFORWARD: *os << "FastForward"; break;
    case ID_ANIM_REWIND: *os << "Rewind"; break;
    default: *os << c.command; break;
    }
    *os << " of";
    for (int n : c.counts)
        *os << " " << n;
    *os << " from";
    for (int f : c.before)
        *os << " " << f;
}

class FrameCommands : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCommands, StepEachLayerAgainstItsOwnFrameCount)
{
    const FrameCase& c = GetParam();
    CHeadlessDocument host;
    // Removes the Default layer the document starts with, so that layer i in the stack is entry i
    // of the lists.
    host.doc->DeleteLayers();
    for (size_t i = 0; i < c.counts.size(); ++i) {
        CStandInLayer* layer = host.AddLayer(DocumentKind::ObjectMap);
        layer->m_nFrames = c.counts[i];
        layer->m_nFrame = c.before[i];
    }
    // Sent through command routing as a menu would send it, so a command that the document does
    // not handle fails here, before any frame is compared.
    ASSERT_TRUE(AfxRouteCommand(host.doc, c.command));
    for (size_t i = 0; i < c.counts.size(); ++i)
        EXPECT_EQ(host.doc->m_layers[i]->m_nFrame, c.after[i]) << i;
}

// Next and Previous wrap round by each layer's own count: with 3 frames, 2 goes to 0, and with 4
// frames, 0 goes back to 3. A layer without frames stays at 0, where count - 1 would give -1. Fast
// forward goes to the last frame (6 of 7) and rewind to 0.
INSTANTIATE_TEST_SUITE_P(Commands, FrameCommands, ::testing::Values(
    FrameCase{ID_ANIM_NEXT, {3, 1}, {2, 0}, {0, 0}},
    FrameCase{ID_ANIM_NEXT, {3, 5}, {0, 3}, {1, 4}},
    FrameCase{ID_ANIM_PREVIOUS, {4, 2}, {0, 1}, {3, 0}},
    FrameCase{ID_ANIM_PREVIOUS, {0, 1}, {0, 0}, {0, 0}},
    FrameCase{ID_ANIM_FASTFORWARD, {0, 7}, {0, 2}, {0, 6}},
    FrameCase{ID_ANIM_REWIND, {3, 7}, {2, 5}, {0, 0}}),
    PrintedCaseName());

TEST_F(Document, FrameTextFollowsTheActiveLayerAndRepaintsEveryView)
{
    CGessoView* view = host.AddView(50, 40);
    CStandInLayer* layer = host.AddLayer(DocumentKind::ObjectMap);
    layer->m_nFrames = 5;
    layer->m_nFrame = 1;
    doc.UpdateFrameStatus();
    EXPECT_EQ(doc.m_strFrameText, " ");   // no Active layer yet
    doc.SelectLayer(layer);
    // Selecting the layer may have repainted the view already; clearing the record leaves only
    // what the command causes.
    CHeadlessDocument::Peer(view).m_calls.clear();
    ASSERT_TRUE(AfxRouteCommand(&doc, ID_ANIM_NEXT));
    // Frames are held from 0 and shown from 1: the layer starts at frame 1, the command moves it
    // to 2, and the text says 3 of 5.
    EXPECT_EQ(doc.m_strFrameText, "Frame 3/5");
    ASSERT_EQ(CHeadlessDocument::Peer(view).m_calls.size(), 1u);
    // The rectangle is the whole 50 by 40 view, and it is repainted without erasing the background
    // first.
    EXPECT_EQ(CHeadlessDocument::Peer(view).m_calls[0].rect, CRect(0, 0, 50, 40));
    EXPECT_FALSE(CHeadlessDocument::Peer(view).m_calls[0].erase);
}

TEST_F(Document, StatusPanesShowTheDocumentsTexts)
{
    doc.m_strLayerText = "Layer 1: Bitmap";
    doc.m_strFrameText = "Frame 1/1";
    doc.m_strPositionText = "(1,2)";
    doc.m_strTypeText = "BOX 3";
    doc.m_strZoomText = "50%";
    const std::pair<UINT, const char*> panes[] = {
        {ID_INDICATOR_LAYER, "Layer 1: Bitmap"}, {ID_INDICATOR_FRAME, "Frame 1/1"},
        {ID_INDICATOR_POSITION, "(1,2)"}, {ID_INDICATOR_TYPE, "BOX 3"}, {ID_INDICATOR_ZOOM, "50%"}};
    for (auto [id, text] : panes) {
        // A fresh object for each pane, so neither the enabled state nor the text can be left over
        // from the pane before.
        CCmdUI ui(id);
        ui.DoUpdate(&doc);
        EXPECT_TRUE(ui.m_bEnabled) << id;
        EXPECT_EQ(ui.m_strText, text) << id;
    }
}

TEST_F(Document, LayerRectIsZoomedPaddedAndShiftedByEachViewsScroll)
{
    // Larger than the 100 by 100 views, which gives the second one room to scroll.
    doc.m_sizeDocument = CSize(1000, 1000);
    CGessoView* plain = host.AddView(100, 100);
    CGessoView* zoomed = host.AddView(100, 100);
    zoomed->SetViewZoom(2, 1);
    zoomed->ScrollToPosition(CPoint(30, 10));
    // Drops the repaints that adding, zooming and scrolling the views caused, so exactly one call
    // is left to check in each.
    CHeadlessDocument::Peer(plain).m_calls.clear();
    CHeadlessDocument::Peer(zoomed).m_calls.clear();
    doc.InvalidateLayerRect(10, 20, 15, 25, -1, -1, 1, 1);
    ASSERT_EQ(CHeadlessDocument::Peer(plain).m_calls.size(), 1u);
    EXPECT_EQ(CHeadlessDocument::Peer(plain).m_calls[0].rect, CRect(9, 19, 16, 26));
    ASSERT_EQ(CHeadlessDocument::Peer(zoomed).m_calls.size(), 1u);
    // The zoom comes first, then the padding in view pixels, then the scroll. The left edge is 10
    // * 2 - 1 = 19, then 19 - 30 = -11; padding before the zoom would give 18. A result left of
    // the view is passed on as it is, not clipped to 0.
    EXPECT_EQ(CHeadlessDocument::Peer(zoomed).m_calls[0].rect, CRect(19 - 30, 39 - 10, 31 - 30, 51 - 10));
    EXPECT_FALSE(CHeadlessDocument::Peer(zoomed).m_calls[0].erase);
}

}  // namespace
