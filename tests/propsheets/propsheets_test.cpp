// The property sheets opened the way the program opens them, driven through the modal hook:
// captions and tabs, what OK, Apply and Cancel write, and what validation refuses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "support/standin.h"
#include "host/dialogdata.h"
#include "host/hostservices.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "propsheets/propdlgs.h"
#include "propsheets/sheets.h"
#include "resources/resource.h"

namespace {

// A document with one view, and the layer kinds put on its stack as a test needs them.
struct Doc : CHeadlessDocument {
    // Built before any layer is added, so each Doc already has the one view that clicks are aimed
    // at and repaints are recorded on.
    CGessoView* view = AddView(320, 240);

    // Puts a new layer straight on the document's stack and selects it, so the layer added last is
    // the selected one. Sizes set on the layer afterwards do not reach the document by themselves;
    // Picture calls UpdateDocumentSize for that.
    template <class Layer>
    Layer* Add()
    {
        auto* layer = new Layer(doc);
        doc->m_layers.push_back(layer);
        doc->SelectLayer(layer);
        return layer;
    }
    bool Repainted() const
    {
        return !Peer(view).m_calls.empty();
    }
};

// What one sheet showed when it opened.
struct Seen {
    CString caption;
    std::vector<CString> tabs;
};

// Runs modal sheets without a user. The hook stands in for the modal loop: it notes what the sheet
// shows in opened, then lets act press the buttons, or presses OK itself. A test therefore sets
// act first, then calls whatever opens the sheet, and checks the model when that call returns.
class Sheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back; the services installed next are a member of this
        // fixture and die with it.
        m_pOldServices = AfxGetHostServices();
        AfxSetHostServices(&services);
        m_sheets.emplace(&PropertySheets());   // as the program gives the layers their sheets
        // The hook captures this, so it must not outlive the fixture; TearDown removes it first.
        CPropertySheet::SetModalHook([this](CPropertySheet& sheet) {
            // Recorded before act runs, so the caption and tabs are those of the untouched sheet.
            Seen seen{sheet.GetCaption(), {}};
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                seen.tabs.push_back(sheet.GetPage(i)->GetTitle());
            opened.push_back(seen);
            if (act)
                act(sheet);
            else
                sheet.PressButton(PSBTN_OK);
            // The tests that press OK still expect ShowSpriteSheet to return true, so a sheet's
            // result has to come from the button pressed, not from this value.
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: first the hook that points at this fixture, then the sheets
        // handed to the layers, then the host services.
        CPropertySheet::SetModalHook(nullptr);
        m_sheets.reset();
        AfxSetHostServices(m_pOldServices);
    }
    // Sets the control on page `page` and presses OK.
    void OnOpenSetAndOK(int page, UINT id, const char* text)
    {
        // Nothing is set yet here; the copy of page, id and text is used when the sheet opens.
        // Only the pointer of text is copied, so the string must live until then, as the literals
        // passed by the tests do.
        act = [=](CPropertySheet& sheet) {
            sheet.GetPage(page)->SetItemText(id, text);
            sheet.PressButton(PSBTN_OK);
        };
    }

    // Stands in for the host's message boxes and colour dialog, and counts them, so a test can
    // tell a refusal from a silent acceptance.
    CHeadlessServices services;
    std::function<void(CPropertySheet&)> act;   // what the user does; OK when unset
    // One entry for each sheet opened in the test, in order; it stays empty if nothing opened.
    std::vector<Seen> opened;

private:
    CHostServices* m_pOldServices = nullptr;
    // Optional so that its lifetime runs from SetUp to TearDown and not for the whole life of the
    // fixture object.
    std::optional<CSheetsGiven> m_sheets;
};

// ---- Every sheet, through what opens it ----------------------------------------------------------

// A sprite definition of 4 x 4 solid pixels, so that a click on the sprite picks it.
void AddDefinition(CAnimation& animation)
{
    CCharacter d;
    d.Resize(4, 4, 8);
    // Sprites treat colour 0 as transparent, so the pixels get 1.
    d.Fill(1);
    animation.definitions.characters.push_back(d);
}

// An animation layer with something of each kind to open a sheet on. Frame 0 holds a sprite at
// (10, 10), a box at (50, 50) and a path of two points, far enough apart that a click hits just
// one of them. The tests rely on these positions and counts.
CAnimationLayer* ObjectMap(Doc& d)
{
    CAnimationLayer* layer = d.Add<CAnimationLayer>();
    AddDefinition(layer->m_animation);
    // Frame 1 stays empty, and 2 is the first frame number that does not exist.
    layer->m_animation.frames.resize(2);
    // Valid for the rest of the function because frames is not resized again; a later resize may
    // move the frames and leave such references dangling.
    CFrame& frame = layer->m_animation.frames[0];
    frame.sprites.resize(1);
    frame.sprites[0].x = 10;
    frame.sprites[0].y = 10;
    frame.boxes.resize(1);
    frame.boxes[0].x = 50;
    frame.boxes[0].y = 50;
    // The box covers 50 to 57 both ways, so the double click at (52, 52) falls inside it.
    frame.boxes[0].sizex = frame.boxes[0].sizey = 8;
    frame.paths.resize(1);
    frame.paths[0].points.resize(2);
    return layer;
}

// A map whose block numbers tell where each cell came from: cells run row by row, and frame f
// starts at f * 100. In a map 4 wide, cell (1, 2) of frame 1 holds 100 + 2 * 4 + 1 = 109. Numbers
// stay distinct between frames as long as a frame has at most 100 cells.
CMapLayer* TiledMap(Doc& d, int frames, int w, int h)
{
    CMapLayer* layer = d.Add<CMapLayer>();
    layer->m_map.maps.resize(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        CMapData& map = layer->m_map.maps[size_t(f)];
        map.SetSize(w, h);
        for (int i = 0; i < w * h; ++i)
            map.cells[size_t(i)].block = f * 100 + i;
    }
    return layer;
}

// One way to open a sheet. open builds the layer it needs in the given document and then performs
// the command, click or call; caption and tabs are what the hook must have recorded.
struct OpenCase {
    const char* name;
    std::function<void(Doc&)> open;
    const char* caption;
    std::vector<CString> tabs;
};

// Joins the modal hook of Sheets with the table of openers, so each row runs as a test of its own
// with a fresh fixture.
class SheetOpening : public Sheets, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SheetOpening, ShowsItsCaptionAndTabsInOrder)
{
    Doc d;
    GetParam().open(d);
    // Stops the test here if no sheet opened, since the next lines index opened[0]. More than one
    // sheet is wrong too.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, GetParam().caption);
    EXPECT_EQ(opened[0].tabs, GetParam().tabs);
}

// Covers menu commands, double clicks and direct calls, because different routes must lead to the
// same sheet. The click at (11, 11) lies on the 4 x 4 sprite at (10, 10), and (9, 9) lies inside
// the 4 x 4 map. Names become part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Openers, SheetOpening, ::testing::Values(
    OpenCase{"BitmapLayerProperties", [](Doc& d) { d.Add<CBitmapLayer>()->DoCommand(EditCommand::LayerProperties); },
             "Bitmap Layer Properties", {"Bitmap", "Palette", "Comment", "General"}},
    OpenCase{"PaletteBarLayerProperties", [](Doc& d) { d.Add<CPaletteBarLayer>()->DoCommand(EditCommand::LayerProperties); },
             "Palette Bar Properties", {"Palette", "Comment", "General"}},
    OpenCase{"MapLayerProperties", [](Doc& d) { TiledMap(d, 1, 4, 4)->DoCommand(EditCommand::LayerProperties); },
             "Map Properties", {"Map", "Palette", "Comment", "General"}},
    OpenCase{"MapCellDoubleClick", [](Doc& d) { TiledMap(d, 1, 4, 4)->OnRButtonDblClk(d.view, 0, 9, 9); },
             "Map Block Properties", {"Map Block"}},
    OpenCase{"ObjectMapLayerProperties", [](Doc& d) { ObjectMap(d)->DoCommand(EditCommand::LayerProperties); },
             "Animation Layer Properties", {"Animation", "Palette", "Comment", "General"}},
    OpenCase{"FrameProperties", [](Doc& d) { ObjectMap(d)->DoCommand(EditCommand::FrameProperties); },
             "Frame Properties", {"Frame", "Comment", "General"}},
    OpenCase{"SpriteDoubleClick", [](Doc& d) { ObjectMap(d)->OnRButtonDblClk(d.view, 0, 11, 11); },
             "Sprite Properties", {"Sprite", "Comment", "General"}},
    OpenCase{"BoxDoubleClick", [](Doc& d) { ObjectMap(d)->OnRButtonDblClk(d.view, 0, 52, 52); },
             "Box Properties", {"Box", "Comment", "General"}},
    OpenCase{"PropertiesOfSelectedSprite",
             [](Doc& d) { ShowObjectSheet(*d.doc, ObjectMap(d)->m_animation.frames[0].sprites[0]); },
             "Sprite Properties", {"Sprite", "Comment", "General"}},
    OpenCase{"PropertiesOfSelectedBox",
             [](Doc& d) { ShowObjectSheet(*d.doc, ObjectMap(d)->m_animation.frames[0].boxes[0]); },
             "Box Properties", {"Box", "Comment", "General"}},
    OpenCase{"Path", [](Doc& d) { ShowPathSheet(*d.doc, ObjectMap(d)->m_animation.frames[0].paths[0]); },
             "Path Properties", {"Path", "Comment", "General"}},
    OpenCase{"Point", [](Doc& d) { ShowPointSheet(*d.doc, ObjectMap(d)->m_animation.frames[0].paths[0].points[1]); },
             "Point Properties", {"Point", "Comment", "General"}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Three attempts share one document and one opened list, so a sheet from any of them fails the
// last check.
TEST_F(Sheets, NoSheetOpensForAPathsPropertiesOrWithoutAFrameOrOutsideTheMap)
{
    Doc d;
    CAnimationLayer* objects = ObjectMap(d);
    // ShowObjectSheet serves sprites and boxes; a path is turned down with false and has
    // ShowPathSheet instead.
    EXPECT_FALSE(ShowObjectSheet(*d.doc, objects->m_animation.frames[0].paths[0]));
    // One past the last of the two frames, so the command must check the number before it uses it
    // as an index.
    objects->m_nFrame = 2;
    objects->DoCommand(EditCommand::FrameProperties);
    // With blocks 8 pixels wide, x = 40 is column 5 of a map that has columns 0 and 1.
    TiledMap(d, 1, 2, 2)->OnRButtonDblClk(d.view, 0, 8 * 5, 0);
    EXPECT_TRUE(opened.empty());
}

// ---- OK, Apply and Cancel --------------------------------------------------------------------

TEST_F(Sheets, OkWritesTheModelMarksTheDocumentModifiedAndRepaintsItsViews)
{
    Doc d;
    CSprite& sprite = ObjectMap(d)->m_animation.frames[0].sprites[0];
    // Cleared after the layer is built, so that what the last checks see comes from the sheet
    // alone.
    d.doc->SetModifiedFlag(false);
    Doc::Peer(d.view).m_calls.clear();
    OnOpenSetAndOK(0, IDC_XPOS, "77");
    // The return value is true when the sheet was closed with OK; the cancelled sheets in the next
    // test return false.
    EXPECT_TRUE(ShowSpriteSheet(*d.doc, sprite));
    EXPECT_EQ(sprite.x, 77);
    EXPECT_TRUE(d.doc->IsModified());
    EXPECT_TRUE(d.Repainted());
}

TEST_F(Sheets, CancelWritesNothingAndApplyThenCancelKeepsWhatApplyWrote)
{
    Doc d;
    CSprite& sprite = ObjectMap(d)->m_animation.frames[0].sprites[0];
    d.doc->SetModifiedFlag(false);
    // The edit reaches the control but not the sprite, which still has the 10 that ObjectMap gave
    // it.
    act = [](CPropertySheet& sheet) {
        sheet.GetPage(0)->SetItemText(IDC_XPOS, "5");
        sheet.PressButton(PSBTN_CANCEL);
    };
    EXPECT_FALSE(ShowSpriteSheet(*d.doc, sprite));
    EXPECT_EQ(sprite.x, 10);
    EXPECT_FALSE(d.doc->IsModified());

    // The sprite goes from 10 to 5 on Apply, while the sheet is still open; the 6 typed afterwards
    // is dropped by Cancel, which does not bring back the 10.
    act = [&](CPropertySheet& sheet) {
        sheet.GetPage(0)->SetItemText(IDC_XPOS, "5");
        EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
        EXPECT_EQ(sprite.x, 5);
        sheet.GetPage(0)->SetItemText(IDC_XPOS, "6");
        sheet.PressButton(PSBTN_CANCEL);
    };
    // False although Apply has changed the sprite: the result tells how the sheet was closed, not
    // whether the model was written.
    EXPECT_FALSE(ShowSpriteSheet(*d.doc, sprite));
    EXPECT_EQ(sprite.x, 5);
    // The flag was still clear after the first, cancelled sheet, so it is Apply that set it.
    EXPECT_TRUE(d.doc->IsModified());
}

// ---- Validation ------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    UINT id;
    const char* text;
    bool accepted;
};

class SpriteValidation : public Sheets, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SpriteValidation, RefusesOutOfRangeAndNonNumbersWritingNothing)
{
    const RefusalCase& c = GetParam();
    Doc d;
    CSprite& sprite = ObjectMap(d)->m_animation.frames[0].sprites[0];
    // Two edits go in together, one sound and one under test. If the second is refused, x must
    // stay 10 and not become 33, which shows that the page is checked as a whole before a field is
    // written.
    act = [&](CPropertySheet& sheet) {
        sheet.GetPage(0)->SetItemText(IDC_XPOS, "33");   // a valid edit elsewhere on the page
        sheet.GetPage(0)->SetItemText(c.id, c.text);
        EXPECT_EQ(sheet.PressButton(PSBTN_OK), c.accepted);
        // A refused OK leaves the sheet open, so it has to be closed with Cancel.
        if (!c.accepted)
            sheet.PressButton(PSBTN_CANCEL);
    };
    EXPECT_EQ(ShowSpriteSheet(*d.doc, sprite), c.accepted);
    EXPECT_EQ(sprite.x, c.accepted ? 33 : 10);
    // A refusal shows exactly one message; an accepted page shows none.
    EXPECT_EQ(services.m_nMessageCount, c.accepted ? 0 : 1);
}

// The values sit on both sides of each limit: a palette offset of 255 passes and 256 or -1 fails,
// and a definition number passes up to 999999. "12a" must be refused outright and not read as 12.
INSTANTIATE_TEST_SUITE_P(Fields, SpriteValidation, ::testing::Values(
    RefusalCase{"PaletteOffset255", IDC_PALETTEOFFSET, "255", true},
    RefusalCase{"PaletteOffset256", IDC_PALETTEOFFSET, "256", false},
    RefusalCase{"PaletteOffsetNegative", IDC_PALETTEOFFSET, "-1", false},
    RefusalCase{"Definition999999", IDC_OBJDEFN, "999999", true},
    RefusalCase{"Definition1000000", IDC_OBJDEFN, "1000000", false},
    RefusalCase{"NotANumber", IDC_ZPOS, "12a", false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---- Bitmap ----------------------------------------------------------------------------------

// A w x h picture whose pixel (x, y) is x + 100 y.
CBitmapLayer* Picture(Doc& d, int w, int h)
{
    CBitmapLayer* layer = d.Add<CBitmapLayer>();
    layer->m_bitmap.image.Resize(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            layer->m_bitmap.image.SetPixel(x, y, x + 100 * y);
    // The image was resized behind the document's back, so its size has to be worked out again
    // before a test can compare it.
    d.doc->UpdateDocumentSize();
    return layer;
}

TEST_F(Sheets, BitmapWidth32To16KeepsTheLeftColumnsAndTheDocumentSizeFollows)
{
    Doc d;
    CBitmapLayer* layer = Picture(d, 32, 4);
    // Makes sure the document really starts at 32 wide; otherwise the 16 at the end would prove
    // little.
    ASSERT_EQ(d.doc->m_sizeDocument.cx, 32);
    OnOpenSetAndOK(0, IDC_WIDTH, "16");
    layer->DoCommand(EditCommand::LayerProperties);
    const CCharacter& image = layer->m_bitmap.image;
    ASSERT_EQ(image.sizex, 16);
    ASSERT_EQ(image.sizey, 4);
    // A pixel's value names its place, so one that moved shows up. If the 16-wide rows were just
    // cut from the old 32-wide data, (0, 1) would hold 16 and not 100.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(image.Pixel(x, y), x + 100 * y) << x << "," << y;
    // Nobody calls UpdateDocumentSize here after the sheet; OK has to do it.
    EXPECT_EQ(d.doc->m_sizeDocument, CSize(16, 4));
}

// An 8-plane picture may hold values of more than a byte (here up to 331); the sheet's new sizes,
// larger and then smaller, keep each of them exactly.
TEST_F(Sheets, BitmapGrownThenShrunkKeepsValuesAboveAByte)
{
    Doc d;
    CBitmapLayer* layer = Picture(d, 32, 4);
    // One reference serves for both sheets, so the resize must change the layer's image in place.
    const CCharacter& image = layer->m_bitmap.image;
    // Guards the premise of the test: the picture must really be held in the wide form that has
    // room for values above 255.
    ASSERT_FALSE(image.IsCompact());
    OnOpenSetAndOK(0, IDC_HEIGHT, "6");
    layer->DoCommand(EditCommand::LayerProperties);
    ASSERT_EQ(image.sizey, 6);
    OnOpenSetAndOK(0, IDC_WIDTH, "20");
    layer->DoCommand(EditCommand::LayerProperties);
    ASSERT_EQ(image.sizex, 20);
    // The first four rows keep their values, such as 19 + 300 = 319 at (19, 3), which a byte would
    // cut to 63. Rows 4 and 5 came with the growth from 4 to 6 and read 0.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.Pixel(x, y), y < 4 ? x + 100 * y : 0) << x << "," << y;
    EXPECT_EQ(image.numplanes, 8);
}

TEST_F(Sheets, BitmapPageStoresItsFieldsButNotThePlanes)
{
    Doc d;
    CBitmapLayer* layer = Picture(d, 8, 8);
    // The offsets take negative numbers. The parallax values 0.5 and 2.25 are exact in binary, so
    // they can be compared for equality after the trip through text.
    act = [](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        page->SetItemText(IDC_GRIDX, "4");
        page->SetItemText(IDC_GRIDY, "2");
        page->SetItemText(IDC_OFFSETX, "-3");
        page->SetItemText(IDC_OFFSETY, "7");
        page->SetItemText(IDC_PARALLAXX, "0.5");
        page->SetItemText(IDC_PARALLAXY, "2.25");
        // Shown for information; the page must leave numplanes at 8 when the other fields are
        // stored.
        EXPECT_EQ(page->GetItemText(IDC_NUMPLANES), "8");
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::LayerProperties);
    const CBitmapData& b = layer->m_bitmap;
    EXPECT_EQ(b.gridx, 4);
    EXPECT_EQ(b.gridy, 2);
    EXPECT_EQ(b.image.offsetx, -3);
    EXPECT_EQ(b.image.offsety, 7);
    EXPECT_EQ(layer->m_dParallaxX, 0.5);
    EXPECT_EQ(layer->m_dParallaxY, 2.25);
    EXPECT_EQ(b.image.numplanes, 8);
    EXPECT_EQ(b.image.sizex, 8);
}

TEST_F(Sheets, BitmapFromAFileWithAnOddDepthStillApplies)
{
    Doc d;
    CBitmapLayer* layer = Picture(d, 8, 8);
    // Set after the pixels are in place, so that just the depth is odd. As the page does not store
    // that field, its value must not make OK fail or raise a message.
    layer->m_bitmap.image.numplanes = 0;
    OnOpenSetAndOK(0, IDC_GRIDX, "3");
    layer->DoCommand(EditCommand::LayerProperties);
    EXPECT_EQ(layer->m_bitmap.gridx, 3);
    EXPECT_EQ(services.m_nMessageCount, 0);
}

struct SizeCase {
    const char* name;
    const char* width;
    const char* height;
};

class SizeRefusal : public Sheets, public ::testing::WithParamInterface<SizeCase> {};

// A size past the limits would empty the picture or the map; one of 0 would throw it away.
TEST_P(SizeRefusal, BitmapAndMapKeepTheirContents)
{
    Doc d;
    CBitmapLayer* picture = Picture(d, 8, 8);
    CMapLayer* map = TiledMap(d, 1, 4, 4);
    // The same action serves both sheets, because width and height have the same control ids on
    // the Bitmap page and the Map page. It needs no capture, since GetParam is static.
    act = [](CPropertySheet& sheet) {
        sheet.GetPage(0)->SetItemText(IDC_WIDTH, GetParam().width);
        sheet.GetPage(0)->SetItemText(IDC_HEIGHT, GetParam().height);
        EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
        sheet.PressButton(PSBTN_CANCEL);
    };
    picture->DoCommand(EditCommand::LayerProperties);
    map->DoCommand(EditCommand::LayerProperties);
    EXPECT_EQ(picture->m_bitmap.image.sizex, 8);
    // The pixel and cell counts are checked beside the sizes, so contents thrown away under an
    // unchanged width would be noticed.
    EXPECT_EQ(picture->m_bitmap.image.PixelCount(), 64u);
    EXPECT_EQ(map->m_map.maps[0].sizex, 4);
    EXPECT_EQ(map->m_map.maps[0].cells.size(), 16u);
    // One message from the picture's sheet and one from the map's.
    EXPECT_EQ(services.m_nMessageCount, 2);
}

// 32769 fails on the width alone. The last case has a width one lower and is refused for the
// product: 32768 x 16385 = 536,903,680 elements, one row more than 32768 x 16384.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeRefusal, ::testing::Values(
    SizeCase{"ZeroWidth", "0", "8"},
    SizeCase{"NegativeHeight", "8", "-2"},
    SizeCase{"WiderThanAnyPicture", "32769", "8"},
    SizeCase{"TooManyElements", "32768", "16385"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// ---- Map and Map Block -----------------------------------------------------------------------

// Every field a layer page's table copies: a new value typed into its control is written by OK
// and taken back by one Undo, so a field added to the table cannot miss the undo list.
template <class Page>
void EachFieldIsWrittenAndUndone(std::function<void(CPropertySheet&)>& act, Doc& d, CLayer& layer, Page page)
{
    // The page passed in is never shown. It is bound to the same layer as the page that the sheet
    // builds, so its accessors read the very values that OK and Undo change.
    for (const CPageField<Page>& f : Page::Fields()) {
        // Entries without an accessor hold no number to compare.
        if (std::holds_alternative<std::monostate>(f.field))
            continue;
        // An accessor returns either an int pointer or a double pointer. If the variant gains
        // another kind, std::get below throws, and this helper has to learn about it.
        const bool isInt = std::holds_alternative<int* (*)(Page&)>(f.field);
        // Reads the model afresh at each call; the value is wanted before the sheet, after OK and
        // after Undo.
        auto value = [&] {
            return isInt ? double(*std::get<int* (*)(Page&)>(f.field)(page)) : *std::get<double* (*)(Page&)>(f.field)(page);
        };
        // The step must survive the trip through text: an int of 8 becomes 11, printed without
        // decimals, and 0.25 is exact in binary and short enough for %g.
        const double before = value(), typed = isInt ? before + 3 : before + 0.25;
        CString text;
        text.Format(isInt ? "%.0f" : "%g", typed);
        // Captures the loop's locals by reference, which holds while DoCommand runs below. After
        // this function returns, act must be set again before another sheet opens.
        act = [&](CPropertySheet& sheet) {
            sheet.GetPage(0)->SetItemText(f.id, text.c_str());
            sheet.PressButton(PSBTN_OK);
        };
        layer.DoCommand(EditCommand::LayerProperties);
        EXPECT_EQ(value(), typed) << "control " << f.id;
        // Just one Undo for each OK: if a sheet left two steps behind, or none for this field, the
        // next check would not find the old value. The model is then ready for the next field.
        ASSERT_TRUE(d.doc->Undo()) << "control " << f.id;
        EXPECT_EQ(value(), before) << "control " << f.id;
    }
}

TEST_F(Sheets, EveryFieldOfALayerPageIsWrittenAndUndone)
{
    Doc d;
    CBitmapLayer* picture = Picture(d, 8, 8);
    // The page must be built on the layer's own data and not on a copy, or the helper would read
    // values that the sheet never touches.
    EachFieldIsWrittenAndUndone(act, d, *picture, CPropDlgBitmap(*picture, picture->m_bitmap));
    CMapLayer* map = TiledMap(d, 1, 4, 4);
    EachFieldIsWrittenAndUndone(act, d, *map, CPropDlgMap(*map, map->m_map));
    CAnimationLayer* objects = ObjectMap(d);
    EachFieldIsWrittenAndUndone(act, d, *objects, CPropDlgAnimation(*objects));
}

TEST_F(Sheets, MapGridInBlocksAndEveryFrameResizedKeepingItsTopLeftCells)
{
    Doc d;
    CMapLayer* layer = TiledMap(d, 2, 4, 3);
    // The grid is stored in pixels but shown in blocks: grid2y / grid1y = 12 / 4 gives the "3"
    // expected below, and the 2 typed for x is stored as 2 * 8 = 16.
    layer->m_map.grid1x = 8;
    layer->m_map.grid1y = 4;
    layer->m_map.grid2x = 8;
    layer->m_map.grid2y = 12;
    act = [](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_EQ(page->GetItemText(IDC_GRIDY), "3");
        EXPECT_EQ(page->GetItemText(IDC_BLOCKX), "8");
        EXPECT_EQ(page->GetItemText(IDC_FRAMES), "2");
        EXPECT_EQ(page->GetItemText(IDC_SYSTEM), "Unknown");
        page->SetItemText(IDC_GRIDX, "2");
        page->SetItemText(IDC_WIDTH, "2");
        page->SetItemText(IDC_HEIGHT, "5");
        page->SetItemText(IDC_SPEED_HZ, "25");
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::LayerProperties);
    const CMapAnimation& m = layer->m_map;
    EXPECT_EQ(m.grid2x, 16);
    EXPECT_EQ(m.grid2y, 12);
    EXPECT_EQ(m.speed, 25.0);
    // Every frame gets the new size, not just the one on show.
    for (int f = 0; f < 2; ++f) {
        const CMapData& map = m.maps[size_t(f)];
        ASSERT_EQ(map.sizex, 2);
        ASSERT_EQ(map.sizey, 5);
        // Cell (1, 2) was number 2 * 4 + 1 = 9 in the old width of 4, so 9 in frame 0 and 109 in
        // frame 1. In the new width of 2 it is number 5, so a resize that kept the cells in line
        // without moving them would fail.
        EXPECT_EQ(map.At(1, 2).block, f * 100 + 2 * 4 + 1);
        // Row 4 did not exist in the old height of 3 and starts with block 0.
        EXPECT_EQ(map.At(1, 4).block, 0);
    }
    // Five rows of blocks 4 pixels high, so the document is 20 high.
    EXPECT_EQ(d.doc->m_sizeDocument.cy, 5 * 4);
}

// A cell's flags or a sprite's special value as loaded, the flip boxes as ticked, and what is stored.
struct FlipCase {
    const char* name;
    int32_t loaded;
    int hflip, vflip;   // -1 leaves the box as loaded
    int32_t expected;
};

class MapBlockFlags : public Sheets, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(MapBlockFlags, KeepOnlyTheFlipsAndPriorityOfTheBoxes)
{
    const FlipCase& c = GetParam();
    Doc d;
    CMapLayer* layer = TiledMap(d, 1, 2, 2);
    // The click at (9, 1) below falls on this cell: 9 is in the second block across and 1 in the
    // first one down.
    layer->m_map.maps[0].At(1, 0).flags = c.loaded;
    act = [&](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        // Left alone at -1, the box keeps the state the page gave it from the loaded flags, so the
        // case also tests loading.
        if (c.hflip >= 0) page->SetItemCheck(IDC_HFLIP, c.hflip);
        if (c.vflip >= 0) page->SetItemCheck(IDC_VFLIP, c.vflip);
        page->SetItemText(IDC_BLOCKVALUE, "42");
        page->SetItemText(IDC_ATTRIBUTE, "3");
        page->SetItemText(IDC_PALETTEOFFSET, "300");   // no range on a cell's offset
        sheet.PressButton(PSBTN_OK);
    };
    layer->OnRButtonDblClk(d.view, 0, 9, 1);
    const CMapCell& cell = layer->m_map.maps[0].At(1, 0);
    EXPECT_EQ(cell.flags, c.expected);
    EXPECT_EQ(cell.block, 42);
    EXPECT_EQ(cell.attribute, 3);
    EXPECT_EQ(cell.paletteOffset, 300);
}

// Bit 1 is the vertical flip, 2 the horizontal flip and 4 the priority; the rest is dropped. So 8
// | 2 | 1 = 11 comes back as 3, and 7 with both flips unticked leaves 4.
INSTANTIATE_TEST_SUITE_P(Flags, MapBlockFlags, ::testing::Values(
    FlipCase{"TransparentClearedWithNoBoxTicked", 8, -1, -1, 0},
    FlipCase{"LoadedFlipsStay", 8 | 2 | 1, -1, -1, 3},
    FlipCase{"HorizontalTicked", 0, 1, -1, 2},
    FlipCase{"FlipsUntickedPriorityStays", 7, 0, 0, 4}),
    [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

// ---- Sprite, Box, Frame, Animation, Path and Point -------------------------------------------

class SpriteSpecial : public Sheets, public ::testing::WithParamInterface<FlipCase> {};

// Sprites use the same flip and priority bits as map cells but treat 8 the other way: a cell loses
// it on OK, while a sprite gains it even if it was loaded without.
TEST_P(SpriteSpecial, AlwaysHasColourZeroTransparent)
{
    const FlipCase& c = GetParam();
    Doc d;
    CSprite& sprite = ObjectMap(d)->m_animation.frames[0].sprites[0];
    sprite.special = c.loaded;
    act = [&](CPropertySheet& sheet) {
        if (c.hflip >= 0) sheet.GetPage(0)->SetItemCheck(IDC_HFLIP, c.hflip);
        if (c.vflip >= 0) sheet.GetPage(0)->SetItemCheck(IDC_VFLIP, c.vflip);
        sheet.PressButton(PSBTN_OK);
    };
    ShowSpriteSheet(*d.doc, sprite);
    EXPECT_EQ(sprite.special, c.expected);
}

// The stored value is 8 plus the bits of the boxes, so both flips give 8 + 2 + 1 = 11. In the last
// case 0x70 goes, while 4 and 2 stay through their boxes, which makes 14.
INSTANTIATE_TEST_SUITE_P(Special, SpriteSpecial, ::testing::Values(
    FlipCase{"ZeroBecomes8", 0, -1, -1, 8},
    FlipCase{"VerticalFlipGives9", 0, 0, 1, 9},
    FlipCase{"BothFlipsGive11", 0, 1, 1, 11},
    FlipCase{"OtherBitsCleared", 0x70 | 4 | 2, -1, -1, 8 | 4 | 2}),
    [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST_F(Sheets, BoxPageStoresSizesOffsetsAndShapeAndKeepsAShapeItCannotShow)
{
    Doc d;
    CBox& box = ObjectMap(d)->m_animation.frames[0].boxes[0];
    act = [](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        page->SetItemText(IDC_DEPTH, "9");
        page->SetItemText(IDC_OFFSETZ, "-4");
        page->SetItemText(IDC_BOXTYPE, "6");
        // The position in the list is the stored shape number, so no table lies between them.
        page->SetItemSel(IDC_SHAPE, 2);
        sheet.PressButton(PSBTN_OK);
    };
    ShowBoxSheet(*d.doc, box);
    EXPECT_EQ(box.sizez, 9);
    EXPECT_EQ(box.offsetz, -4);
    EXPECT_EQ(box.type, 6);
    EXPECT_EQ(box.shape, 2);

    // A shape the list has no entry for. With act cleared the hook just presses OK, and a page
    // that wrote back its empty selection would lose the 5.
    box.shape = 5;
    act = nullptr;
    ShowBoxSheet(*d.doc, box);
    EXPECT_EQ(box.shape, 5);
    EXPECT_EQ(box.x, 50);
}

TEST_F(Sheets, FrameSheetShowsTheCurrentFrameAndWritesItsComment)
{
    Doc d;
    CAnimationLayer* layer = ObjectMap(d);
    // Growing the list keeps frame 0 as it was, and gives the sheet a count of 3 that differs from
    // the other counts.
    layer->m_animation.frames.resize(3);
    layer->m_nFrame = 0;
    act = [](CPropertySheet& sheet) {
        CPropertyPage* frame = sheet.GetPage(0);
        // Frames are numbered from 0 in the layer but from 1 on the page.
        EXPECT_EQ(frame->GetItemText(IDC_CURRENTFRAME), "1");
        EXPECT_EQ(frame->GetItemText(IDC_FRAMECOUNT), "3");
        EXPECT_EQ(frame->GetItemText(IDC_NUMSPRITES), "1");
        EXPECT_EQ(frame->GetItemText(IDC_NUMBOXES), "1");
        EXPECT_EQ(frame->GetItemText(IDC_NUMPATHS), "1");
        sheet.GetPage(1)->SetItemText(IDC_COMMENT, "opening");
        sheet.GetPage(2)->SetItemCheck(IDC_SELECTED, 1);
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::FrameProperties);
    // The 1 on show must not find its way back into the layer as an index.
    EXPECT_EQ(layer->m_nFrame, 0);
    EXPECT_EQ(layer->m_animation.frames[0].comment, u"opening");
    EXPECT_TRUE(layer->m_animation.frames[0].selected);
    // The comment belongs to the frame that was current when the sheet opened; its neighbour is
    // left alone.
    EXPECT_TRUE(layer->m_animation.frames[1].comment.empty());
}

TEST_F(Sheets, AnimationPathAndPointPagesStoreTheirFields)
{
    Doc d;
    CAnimationLayer* layer = ObjectMap(d);
    act = [](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_EQ(page->GetItemText(IDC_NUMFRAMES), "2");
        EXPECT_EQ(page->GetItemText(IDC_NUMDEFNS), "1");
        page->SetItemText(IDC_GRIDX, "12");
        page->SetItemText(IDC_PARALLAXY, "0.25");
        page->SetItemText(IDC_ANIMSPEED, "10.5");
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::LayerProperties);
    EXPECT_EQ(layer->m_animation.gridx, 12);
    EXPECT_EQ(layer->m_dParallaxY, 0.25);
    EXPECT_EQ(layer->m_animation.speed, 10.5);

    // Still valid through the next two sheets, since nothing here resizes frames or paths.
    CPath& path = layer->m_animation.frames[0].paths[0];
    act = [](CPropertySheet& sheet) {
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_EQ(page->GetItemText(IDC_NUMPOINTS), "2");
        // Taken although the layer has a single definition: the number is not checked against the
        // definitions that exist.
        page->SetItemText(IDC_OBJDEFN, "4");
        page->SetItemText(IDC_PATHTYPE, "2");
        page->SetItemText(IDC_SPEED_HZ, "3.5");
        sheet.PressButton(PSBTN_OK);
    };
    ShowPathSheet(*d.doc, path);
    EXPECT_EQ(path.objdefn, 4);
    EXPECT_EQ(path.type, 2);
    EXPECT_EQ(path.speed, 3.5);

    OnOpenSetAndOK(0, IDC_ZPOS, "-8");
    ShowPointSheet(*d.doc, path.points[1]);
    EXPECT_EQ(path.points[1].z, -8);
}

// ---- Comment and General ---------------------------------------------------------------------

TEST_F(Sheets, CommentKeepsEveryCharacterThroughOk)
{
    Doc d;
    CPaletteBarLayer* layer = d.Add<CPaletteBarLayer>();
    // An accented letter, two kanji and an emoji outside the 16-bit range, which takes two code
    // units in UTF-16. Together they would reveal a step that narrows the text or splits the pair.
    const WString text = u"caf\u00e9 \u65e5\u672c \U0001F600";
    layer->m_palette.comment = text;
    layer->m_palette.script = u"x\u00e9";
    act = [](CPropertySheet& sheet) {
        // The control holds UTF-8, so the text is converted once on the way in and once more when
        // OK stores it.
        EXPECT_EQ(sheet.GetPage(1)->GetItemText(IDC_COMMENT), "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80");
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::LayerProperties);
    EXPECT_EQ(layer->m_palette.comment, text);
    EXPECT_EQ(layer->m_palette.script, u"x\u00e9");
    // The accented letter must still be a single unit, 0xE9 = 233, and not the two bytes of its
    // UTF-8 form.
    EXPECT_EQ(layer->m_palette.script[1], 233);
}

TEST_F(Sheets, GeneralShowsTheObjectAndStoresOnlySelected)
{
    Doc d;
    CBitmapLayer* layer = Picture(d, 2, 2);
    CBitmapData& b = layer->m_bitmap;
    // Given in capitals without braces; the page shows it in small letters with braces.
    b.guid = MakeGuid("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    b.filePath.SetNarrow("/tmp/pics/tree.bmp");
    b.changedSinceSave = true;
    b.createdUser = "ada";
    act = [](CPropertySheet& sheet) {
        // General is the last of the four tabs on the Bitmap sheet.
        CPropertyPage* page = sheet.GetPage(3);
        EXPECT_EQ(page->GetItemText(IDC_GUID), "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");
        EXPECT_EQ(page->GetItemText(IDC_TYPENAME), "Bitmap");
        EXPECT_EQ(page->GetItemText(IDC_FILENAME), "/tmp/pics/tree.bmp");
        EXPECT_EQ(page->GetItemText(IDC_CREATED_USER), "ada");
        EXPECT_EQ(page->GetItemCheck(IDC_CHANGED), 1);
        page->SetItemCheck(IDC_SELECTED, 1);
        // This box and the user name are changed on purpose although the page just shows them; the
        // checks after OK expect the old values in the model.
        page->SetItemCheck(IDC_CHANGED, 0);
        page->SetItemText(IDC_CREATED_USER, "bob");
        sheet.PressButton(PSBTN_OK);
    };
    layer->DoCommand(EditCommand::LayerProperties);
    EXPECT_TRUE(b.selected);
    EXPECT_TRUE(b.changedSinceSave);
    EXPECT_EQ(b.createdUser, "ada");
}

// ---- Palette ---------------------------------------------------------------------------------

class PalettePage : public Sheets {
protected:
    // Opens the palette bar's sheet; check runs on the Palette page.
    void Open(const std::function<void(CPropDlgPalette&)>& check)
    {
        CPaletteBarLayer* layer = d.Add<CPaletteBarLayer>();
        // Packed as 0xRRGGBB, so colour 0 is red 255, green 128 and blue 10.
        const uint32_t colours[] = {0xFF800A, 0x000000, 0x123456};
        layer->m_palette.SetColours(3, colours);
        // Each range is first, last, speed, active, while the list on the page shows Active before
        // Speed.
        layer->m_palette.ranges = {{1, 5, 100, 1}, {2, 9, 50, 0}, {0, 255, 7, 1}};
        act = [&](CPropertySheet& sheet) {
            // The cast holds because Palette is the first tab of the palette bar's sheet.
            check(*static_cast<CPropDlgPalette*>(sheet.GetPage(0)));
            // Cancelled each time, so a change found in the palette afterwards was written by the
            // page at once and not by OK.
            sheet.PressButton(PSBTN_CANCEL);
        };
        layer->DoCommand(EditCommand::LayerProperties);
    }
    // A member, so that a test can look at the document after Open has returned. Each Open adds
    // one more layer to it.
    Doc d;
};

struct FormatCase {
    const char* name;
    int format;
    int column;   // 1 red, 2 green, 3 blue of colour 0 (0xFF800A)
    const char* text;
};

class PaletteFormat : public PalettePage, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PaletteFormat, ChoosingAFormatRewritesTheColourColumns)
{
    const FormatCase& c = GetParam();
    Open([&](CPropDlgPalette& page) {
        page.SetItemSel(IDC_NUMFORMAT, c.format);
        // The selection is set from code, so the test sends the notification that a user's choice
        // would bring; the page rewrites its columns in answer to it.
        page.NotifyControl(IDC_NUMFORMAT, CBN_SELCHANGE);
        EXPECT_EQ(page.m_listColours.GetItemText(0, c.column), c.text);
    });
}

// Percentages are cut, not rounded: 10 * 100 / 255 = 3.9 shows as 3%, and 128 gives 50.2 and shows
// as 50%. Hex is padded to two digits.
INSTANTIATE_TEST_SUITE_P(Formats, PaletteFormat, ::testing::Values(
    FormatCase{"DecimalRed", 0, 1, "255"},
    FormatCase{"PercentRed255", 2, 1, "100%"},
    FormatCase{"PercentGreen128", 2, 2, "50%"},
    FormatCase{"PercentBlue10", 2, 3, "3%"},
    FormatCase{"HexBlue10", 1, 3, "0x0a"},
    FormatCase{"HexRed", 1, 1, "0xff"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A double-clicked colour row opens the colour dialog at that colour; OK writes the answer into
// the palette at once, shows it in the row, marks the document modified and repaints; Cancel
// leaves everything as it was.
TEST_F(PalettePage, DoubleClickedRowEditsItsColourThroughTheColourDialog)
{
    for (int64_t answer : {int64_t(-1), int64_t(0xABCDEF)}) {
        SCOPED_TRACE(answer < 0 ? "Cancel" : "OK");
        // A negative answer makes the dialog act as cancelled; otherwise it is the colour chosen.
        services.m_nColourAnswer = answer;
        services.m_nColourDialogs = 0;
        d.doc->SetModifiedFlag(false);
        Open([&](CPropDlgPalette& page) {
            // Cleared here, with the sheet already open, so that calls made while adding the layer
            // and opening the sheet do not count as the repaint.
            Doc::Peer(d.view).m_calls.clear();
            page.m_listColours.DoubleClickItem(2);
            EXPECT_EQ(services.m_nColourDialogs, 1);
            EXPECT_EQ(services.m_uColourShown, 0x123456u);
            EXPECT_EQ(services.m_strColourTitle, "Colour 2");
            // Column 1 is red in decimal: 0x12 = 18 from the old colour, 0xAB = 171 from the new
            // one.
            EXPECT_EQ(page.m_listColours.GetItemText(2, 1), answer < 0 ? "18" : "171");
            page.m_listColours.DoubleClickItem(7);   // no such row: no dialog
            EXPECT_EQ(services.m_nColourDialogs, 1);
        });
        // Open does not hand back its layer, but Add selected it, so it is the active one.
        CPaletteData* palette = d.doc->GetActiveLayer()->GetPalette();
        EXPECT_EQ(palette->colours[2], answer < 0 ? 0x123456u : 0xABCDEFu);
        EXPECT_EQ(d.doc->IsModified(), answer >= 0);
        EXPECT_EQ(d.Repainted(), answer >= 0);
        // Clears the stack, so that the second round starts with nothing but the layer its own
        // Open adds.
        d.doc->DeleteLayers();
    }
}

TEST_F(PalettePage, ListsColoursAndRangesUnderTheirColumns)
{
    Open([](CPropDlgPalette& page) {
        // Format 0 is decimal and is the one chosen when the page opens, which is why the texts
        // below are plain numbers.
        EXPECT_EQ(page.GetItemSel(IDC_NUMFORMAT), 0);
        EXPECT_EQ(page.GetItemText(IDC_NUMCOLOURS), "3");
        EXPECT_EQ(page.GetItemText(IDC_NUMRANGES), "3");
        const CListCtrl& colours = page.m_listColours;
        ASSERT_EQ(colours.GetColumnCount(), 4);
        EXPECT_EQ(colours.GetColumn(0).heading, "#");
        EXPECT_EQ(colours.GetColumn(0).width, 30);
        EXPECT_EQ(colours.GetColumn(0).format, LVCFMT_LEFT);
        EXPECT_EQ(colours.GetColumn(3).heading, "Blue");
        EXPECT_EQ(colours.GetColumn(3).width, 50);
        EXPECT_EQ(colours.GetColumn(3).format, LVCFMT_RIGHT);
        ASSERT_EQ(colours.GetItemCount(), 3);
        EXPECT_EQ(colours.GetItemText(2, 0), "2");
        // Green of 0x123456 is 0x34 = 52.
        EXPECT_EQ(colours.GetItemText(2, 2), "52");

        const CListCtrl& ranges = page.m_listRanges;
        ASSERT_EQ(ranges.GetColumnCount(), 5);
        EXPECT_EQ(ranges.GetColumn(4).heading, "Speed");
        ASSERT_EQ(ranges.GetItemCount(), 3);
        // The second range, {2, 9, 50, 0}, with its number in front and its last two values
        // swapped into column order.
        const char* row1[] = {"1", "2", "9", "0", "50"};   // #, First, Last, Active, Speed
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(ranges.GetItemText(1, col), row1[col]) << col;
    });
}

// ---- Read-only fields ------------------------------------------------------------------------

TEST(PropertyPages, CountsThatAreNotStoredAreReadOnly)
{
    CPaletteData colours;
    CPropDlgPalette palette{colours};
    // The layer has no document and the pages are never shown: the style is read from the
    // control's template, so neither the hook nor the host services are needed.
    CBitmapLayer layer(nullptr);
    CPropDlgBitmap bitmap(layer, layer.m_bitmap);
    const std::pair<CDialog*, UINT> shownOnly[] = {
        {&palette, IDC_NUMCOLOURS}, {&palette, IDC_NUMRANGES}, {&bitmap, IDC_NUMPLANES}};
    for (auto [page, id] : shownOnly) {
        const CDialogItem* item = page->GetImpl()->Find(id);
        // Ends the test when a page has no such control, since the next line follows the pointer.
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->control->style & kStyleReadOnly) << id;
    }
}

}  // namespace
