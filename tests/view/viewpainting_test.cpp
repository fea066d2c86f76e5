// Painting through the view with real mouse events: a brush picked up with the right button and
// stamped with the left, shapes filled and values replaced on a bitmap and on a map, and a BMP
// from ImageMagick painted, saved as PCX and reopened.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/interop.h"
#include "host/qt/qtgrab.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/charset.h"
#include "view/viewwindow.h"

namespace viewtest {
namespace {

constexpr uint32_t kSurround = CBitmapLayer::kSurroundColour & 0xFFFFFF;

uint32_t IndexColour(int i) { return 0x200000u + uint32_t(i) * 0x010305u; }

// Where a document pixel shows in the client area at zoom z with no scrolling: the middle of its cell.
CPoint Cell(int x, int y, int z) { return {x * z + z / 2, y * z + z / 2}; }

// Keeps what the screen shows for looking at later, beside the build.
void KeepScreenshot(const std::vector<uint32_t>& pixels, int w, int h, const char* name)
{
    const std::filesystem::path dir = std::filesystem::path(GESSO_BINARY_DIR) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    CBitmapData shot;
    shot.image.Resize(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shot.image.SetPixel(x, y, int32_t(pixels[size_t(y) * w + x] & 0xFFFFFF));
    CFilePath path;
    path.SetNarrow((dir / name).string());
    shot.SaveFile(path);
}

class Painting : public ViewWindow {
protected:
    // Right-drag from one document pixel to another at zoom z.
    void PickUp(CPoint from, CPoint to, int z)
    {
        Mouse(MouseEventKind::RButtonDown, Cell(from.x, from.y, z));
        Mouse(MouseEventKind::MouseMove, Cell(to.x, to.y, z), MK_RBUTTON);
        areaText = main->Pane(Main::Position);
        Mouse(MouseEventKind::RButtonUp, Cell(to.x, to.y, z));
    }
    void Stamp(CPoint at, int z)
    {
        ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
        Mouse(MouseEventKind::LButtonDown, Cell(at.x, at.y, z), 0);
        Mouse(MouseEventKind::LButtonUp, Cell(at.x, at.y, z), 0);
    }
    uint32_t ScreenAt(CPoint client)
    {
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = Screen(view, &w, &h);
        if (client.x >= w || client.y >= h)
            return 0xDEADBEEF;
        return pixels[size_t(client.y) * w + client.x];
    }

    std::string areaText;
};

// The position pane names document pixels only, and after a Ctrl+wheel zoom the one now under
// the cursor.
TEST_F(Painting, ThePositionPaneShowsPixelsInsideTheDocumentAndFollowsAWheelZoom)
{
    ASSERT_TRUE(Open());
    auto* layer = new CBitmapLayer(doc);
    layer->m_bitmap.image.Resize(40, 30, 8);
    Stack({new CLayer(doc), layer});
    ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
    struct Case {
        CPoint client;
        const char* shown;
    } cases[] = {
        {{10, 5}, "(10,5)"}, {{39, 29}, "(39,29)"}, {{40, 10}, " "},
        {{10, 30}, " "},     {{-3, 10}, " "},       {{10, -1}, " "},
    };
    for (const Case& c : cases) {
        Mouse(MouseEventKind::MouseMove, CPoint(1, 1));
        Mouse(MouseEventKind::MouseMove, c.client);
        EXPECT_EQ(main->Pane(Main::Position), c.shown) << c.client.x << "," << c.client.y;
    }

    Mouse(MouseEventKind::MouseMove, CPoint(30, 20));
    ASSERT_EQ(main->Pane(Main::Position), "(30,20)");
    AfxSendMouseWheel(view, CPoint(30, 20), WHEEL_DELTA, MK_CONTROL);
    AfxPumpMessages();
    ASSERT_EQ(view->GetCanvas().GetZoom(), 2.0f);
    const CPoint under = view->ClientToDocument(CPoint(30, 20) + view->GetDeviceScrollPosition());
    EXPECT_EQ(main->Pane(Main::Position), "(" + std::to_string(under.x) + "," + std::to_string(under.y) + ")");
    // Zoomed out, the same cursor stands past the document's edge.
    AfxSendMouseWheel(view, CPoint(30, 20), -2 * WHEEL_DELTA, MK_CONTROL);
    AfxPumpMessages();
    ASSERT_EQ(view->GetCanvas().GetZoom(), 0.5f);
    EXPECT_EQ(main->Pane(Main::Position), " ");
}

TEST_F(Painting, RightDragPicksUpABrushThatAClickStampsAtThePointClicked)
{
    ASSERT_TRUE(Open());
    auto* layer = new CBitmapLayer(doc);
    CBitmapData& bitmap = layer->m_bitmap;
    bitmap.image.Resize(8, 6, 8);
    uint32_t colours[48];
    for (int i = 0; i < 48; ++i)
        colours[i] = IndexColour(i);
    bitmap.palette.SetColours(48, colours);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap.image.SetPixel(x, y, y * 8 + x);
    Stack({new CLayer(doc), layer});
    constexpr int z = 4;
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_400));
    doc->SetModifiedFlag(false);

    PickUp({2, 1}, {5, 2}, z);
    EXPECT_EQ(areaText, "(2,1) [4,2]");
    EXPECT_FALSE(doc->IsModified());
    Stamp({0, 1}, z);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(main->Pane(Main::Position), "(0,1)");

    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = Screen(view, &w, &h);
    ASSERT_GE(w, 9 * z);
    ASSERT_GE(h, 7 * z);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool stamped = y >= 1 && y <= 2 && x <= 3;
            const int index = y * 8 + (stamped ? x + 2 : x);
            const CPoint c = Cell(x, y, z);
            EXPECT_EQ(pixels[size_t(c.y) * w + c.x], IndexColour(index)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels[size_t(Cell(8, 0, z).y) * w + Cell(8, 0, z).x], kSurround);
    EXPECT_EQ(pixels[size_t(Cell(0, 6, z).y) * w + Cell(0, 6, z).x], kSurround);
    KeepScreenshot(pixels, w, h, "brush-stamped-at-0-1.png");
}

// A 6 x 5 picture of index 1 with a wall of index 2 down column 3; the brush is one pixel of 5,
// picked up from (0, 4). A left click in the named mode at (1, 1), through the view at 400 %.
struct ClickCase {
    const char* name;
    UINT command;
    bool right;   // whether the right of the wall changes too
};

class ClickPainting : public Painting, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickPainting, ClickChangesThePixelsLikeTheClickedOneAndNothingElse)
{
    const ClickCase& c = GetParam();
    ASSERT_TRUE(Open());
    auto* layer = new CBitmapLayer(doc);
    CCharacter& image = layer->m_bitmap.image;
    image.Resize(6, 5, 8);
    image.Fill(1);
    for (int y = 0; y < 5; ++y)
        image.SetPixel(3, y, 2);
    image.SetPixel(0, 4, 5);
    Stack({new CLayer(doc), layer});
    constexpr int z = 4;
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_400));
    PickUp({0, 4}, {0, 4}, z);
    doc->SetModifiedFlag(false);

    ASSERT_TRUE(main->SendCommand(c.command));
    EXPECT_TRUE(Item(c.command).checked);
    Mouse(MouseEventKind::LButtonDown, Cell(1, 1, z), MK_LBUTTON);
    Mouse(MouseEventKind::MouseMove, Cell(4, 3, z), MK_LBUTTON);   // a drag adds nothing
    Mouse(MouseEventKind::LButtonUp, Cell(4, 3, z));
    EXPECT_TRUE(doc->IsModified());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            int want = x == 3 ? 2 : (x > 3 && !c.right) ? 1 : 5;
            if (x == 0 && y == 4)
                want = 5;
            EXPECT_EQ(image.Pixel(x, y), want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Modes, ClickPainting,
                         ::testing::Values(ClickCase{"Fill", ID_DRAW_FILL, false},
                                           ClickCase{"ReplaceAll", ID_DRAW_REPLACEALL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures as rows of digits, each a pixel value; the 7 in each is the brush, picked up with a
// right click before the left click at (x, y) in the named mode, through the view at 400 %.
struct ShapeCase {
    const char* name;
    UINT command;
    std::vector<std::string> before;
    CPoint click;
    std::vector<std::string> after;
};

class ShapePainting : public Painting, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapePainting, ClickFillsTheShapeAsDrawn)
{
    const ShapeCase& c = GetParam();
    ASSERT_TRUE(Open());
    auto* layer = new CBitmapLayer(doc);
    CCharacter& image = layer->m_bitmap.image;
    image.Resize(int(c.before[0].size()), int(c.before.size()), 8);
    layer->m_bitmap.palette.MakeDefault();
    CPoint brush(-1, -1);
    for (int y = 0; y < image.sizey; ++y)
        for (int x = 0; x < image.sizex; ++x) {
            image.SetPixel(x, y, c.before[size_t(y)][size_t(x)] - '0');
            if (c.before[size_t(y)][size_t(x)] == '7')
                brush = {x, y};
        }
    ASSERT_GE(brush.x, 0);
    Stack({new CLayer(doc), layer});
    constexpr int z = 4;
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_400));
    PickUp(brush, brush, z);
    ASSERT_TRUE(main->SendCommand(c.command));
    doc->SetModifiedFlag(false);
    Mouse(MouseEventKind::LButtonDown, Cell(c.click.x, c.click.y, z), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, Cell(c.click.x, c.click.y, z));
    EXPECT_TRUE(doc->IsModified());

    std::vector<std::string> rows;
    for (int y = 0; y < image.sizey; ++y) {
        rows.emplace_back();
        for (int x = 0; x < image.sizex; ++x)
            rows.back() += char('0' + image.Pixel(x, y));
    }
    EXPECT_EQ(rows, c.after);
    // The screen shows the picture as it is now.
    AfxPumpMessages(30);
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = AfxGrabScreenArea(view, &w, &h);
    ASSERT_GE(w, image.sizex * z);
    ASSERT_GE(h, image.sizey * z);
    const uint32_t* colours = layer->m_bitmap.palette.colours.get();
    for (int y = 0; y < image.sizey; ++y)
        for (int x = 0; x < image.sizex; ++x) {
            const CPoint at = Cell(x, y, z);
            EXPECT_EQ(shown[size_t(at.y) * w + at.x], colours[image.Pixel(x, y)] & 0xFFFFFF) << x << "," << y;
        }
}

const std::vector<std::string> kRing = {"00000", "01110", "01010", "01110", "00007"};

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapePainting,
    ::testing::Values(
        ShapeCase{"FillInsideARing", ID_DRAW_FILL, kRing, {2, 2}, {"00000", "01110", "01710", "01110", "00007"}},
        ShapeCase{"FillOutsideARing", ID_DRAW_FILL, kRing, {0, 0}, {"77777", "71117", "71017", "71117", "77777"}},
        ShapeCase{"FillTheRingItself", ID_DRAW_FILL, kRing, {3, 1}, {"00000", "07770", "07070", "07770", "00007"}},
        // Pixels that only touch at their corners are not one area.
        ShapeCase{"FillACheckerboardSquare", ID_DRAW_FILL, {"0101", "1010", "0107"}, {1, 1}, {"0101", "1710", "0107"}},
        // A U open at the bottom edge: the area runs round it along the edges and back up its middle.
        ShapeCase{"FillAnAreaTouchingTheEdges", ID_DRAW_FILL, {"0000", "0110", "0100", "0107"}, {2, 3},
                  {"7777", "7117", "7177", "7177"}},
        ShapeCase{"ReplaceAllInAndOutOfARing", ID_DRAW_REPLACEALL, kRing, {2, 2}, {"77777", "71117", "71717", "71117", "77777"}},
        ShapeCase{"ReplaceAllOfACheckerboard", ID_DRAW_REPLACEALL, {"0101", "1010", "0107"}, {1, 1}, {"7171", "1717", "7177"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Maps as rows of cells of 8 x 8 blocks: the block's digit, then 'h' and 'v' for the flips, 'o'
// for palette offset 16, 'a' for attribute 1. The brush is the cell "9a", picked up with a right
// click; Attributes on or off; the click at cell (x, y) of the current frame at 200 %.
CMapCell MapCell(const std::string& s)
{
    CMapCell c;
    c.block = s[0] - '0';
    for (char f : s.substr(1)) {
        if (f == 'h') c.flags |= CMapCell::kHFlip;
        if (f == 'v') c.flags |= CMapCell::kVFlip;
        if (f == 'o') c.paletteOffset = 16;
        if (f == 'a') c.attribute = 1;
    }
    return c;
}

using CellRows = std::vector<std::vector<std::string>>;

CMapData MapOf(const CellRows& rows)
{
    CMapData m;
    m.SetSize(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < m.sizey; ++y)
        for (int x = 0; x < m.sizex; ++x)
            m.At(x, y) = MapCell(rows[size_t(y)][size_t(x)]);
    return m;
}

struct MapShapeCase {
    const char* name;
    UINT command;
    bool attributes;
    CellRows before;   // the current frame, the second of two; the first is a copy of it
    CPoint click;
    CellRows after;
};

class MapShapePainting : public Painting, public ::testing::WithParamInterface<MapShapeCase> {};

TEST_P(MapShapePainting, ClickChangesTheMatchingCellsOfTheCurrentFrameOnly)
{
    const MapShapeCase& c = GetParam();
    ASSERT_TRUE(Open());
    auto* layer = new CMapLayer(doc);
    auto set = std::make_unique<CCharSet>();
    set->characters.resize(10);
    for (int i = 0; i < 10; ++i) {
        set->characters[size_t(i)].Resize(8, 8, 8);
        set->characters[size_t(i)].Fill(i);
    }
    layer->m_map.blockSource = std::move(set);
    layer->m_map.grid1x = layer->m_map.grid1y = 8;
    layer->m_map.palette.MakeDefault();
    const CMapData before = MapOf(c.before);
    layer->m_map.maps = {before, before};
    layer->m_nFrame = 1;
    CPoint brush(-1, -1);
    for (int y = 0; y < before.sizey; ++y)
        for (int x = 0; x < before.sizex; ++x)
            if (before.At(x, y) == MapCell("9a"))
                brush = {x, y};
    ASSERT_GE(brush.x, 0);
    Stack({new CLayer(doc), layer});
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_200));
    auto cell = [](CPoint at) { return CPoint(at.x * 16 + 8, at.y * 16 + 8); };
    Mouse(MouseEventKind::RButtonDown, cell(brush), MK_RBUTTON);
    Mouse(MouseEventKind::RButtonUp, cell(brush));
    if (c.attributes) {
        ASSERT_TRUE(main->SendCommand(ID_DISPLAY_ATTRIBUTES));
    }
    EXPECT_EQ(Item(ID_DISPLAY_ATTRIBUTES).checked, c.attributes);
    ASSERT_TRUE(main->SendCommand(c.command));
    doc->SetModifiedFlag(false);
    Mouse(MouseEventKind::LButtonDown, cell(c.click), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, cell(c.click));
    EXPECT_TRUE(doc->IsModified());

    const CMapData want = MapOf(c.after);
    const CMapData& frame = layer->m_map.maps[1];
    for (int y = 0; y < want.sizey; ++y)
        for (int x = 0; x < want.sizex; ++x) {
            EXPECT_EQ(frame.At(x, y), want.At(x, y)) << x << "," << y;
            EXPECT_EQ(layer->m_map.maps[0].At(x, y), before.At(x, y)) << "first frame " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MapShapePainting,
    ::testing::Values(
        // Cells of block 1 flipped otherwise, or on another palette, bound the area.
        // The plain cells right of the flipped ones are another area.
        MapShapeCase{"FillARegionOfMixedFlips", ID_DRAW_FILL, false,
                     {{"1", "1h", "1", "1"}, {"1", "1v", "1hv", "1"}, {"1", "1", "1o", "9a"}}, {0, 0},
                     {{"9a", "1h", "1", "1"}, {"9a", "1v", "1hv", "1"}, {"9a", "9a", "1o", "9a"}}},
        MapShapeCase{"FillTheFlippedCells", ID_DRAW_FILL, false,
                     {{"1h", "1h", "2"}, {"2", "1h", "9a"}, {"1h", "2", "2"}}, {0, 0},
                     {{"9a", "9a", "2"}, {"2", "9a", "9a"}, {"1h", "2", "2"}}},
        // With Attributes on the attribute bounds the area too, and only it is written.
        MapShapeCase{"FillAttributes", ID_DRAW_FILL, true,
                     {{"1", "1", "1a"}, {"1a", "1", "9a"}, {"1", "2", "1"}}, {1, 0},
                     {{"1a", "1a", "1a"}, {"1a", "1a", "9a"}, {"1", "2", "1"}}},
        MapShapeCase{"ReplaceAllOfMixedFlips", ID_DRAW_REPLACEALL, false,
                     {{"1", "1h", "1"}, {"2", "1h", "9a"}, {"1h", "1", "1v"}}, {1, 0},
                     {{"1", "9a", "1"}, {"2", "9a", "9a"}, {"9a", "1", "1v"}}},
        MapShapeCase{"ReplaceAllAttributes", ID_DRAW_REPLACEALL, true,
                     {{"1", "2", "1a"}, {"1h", "1", "9a"}, {"1", "3", "1"}}, {0, 0},
                     {{"1a", "2", "1a"}, {"1h", "1a", "9a"}, {"1a", "3", "1a"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Painting, BmpFromImageMagickPaintedAndSavedAsPcxReopensWithThePaint)
{
    const std::string convert = interop::ImageMagick();
    if (convert.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string bmp = (dir / "picture.bmp").string();
    const std::string pcx = (dir / "painted.pcx").string();
    // 16 x 8, red, with a blue block in the top-left quarter.
    ASSERT_EQ(interop::Run(interop::Quote(convert) + " -size 16x8 xc:'#C00000' -fill '#0000C0' -draw 'rectangle 0,0 7,3' -type Palette " +
                  interop::Quote("BMP3:" + bmp)),
              0);
    constexpr uint32_t kRed = 0xC00000, kBlue = 0x0000C0;
    constexpr int z = 8;

    ASSERT_TRUE(Open(bmp.c_str()));
    ASSERT_EQ(doc->m_sizeDocument, CSize(16, 8));
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_800));
    EXPECT_EQ(ScreenAt(Cell(2, 2, z)), kBlue);
    EXPECT_EQ(ScreenAt(Cell(12, 6, z)), kRed);

    PickUp({1, 1}, {2, 2}, z);
    Stamp({12, 5}, z);
    EXPECT_EQ(ScreenAt(Cell(12, 5, z)), kBlue);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = Screen(view, &w, &h);
    KeepScreenshot(pixels, w, h, "bmp-painted.png");

    services->m_strFileAnswer = pcx;
    ASSERT_TRUE(main->SendCommand(ID_FILE_SAVE_AS));
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(std::filesystem::exists(pcx));
    app.CloseAllDocuments(true);
    AfxPumpMessages(20);

    ASSERT_TRUE(Open(pcx.c_str()));
    ASSERT_EQ(doc->m_sizeDocument, CSize(16, 8));
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_800));
    pixels = Screen(view, &w, &h);
    ASSERT_GE(w, 16 * z);
    ASSERT_GE(h, 8 * z);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool blue = (x <= 7 && y <= 3) || (x >= 12 && x <= 13 && y >= 5 && y <= 6);
            const CPoint c = Cell(x, y, z);
            EXPECT_EQ(pixels[size_t(c.y) * w + c.x], blue ? kBlue : kRed) << x << "," << y;
        }
    }
    KeepScreenshot(pixels, w, h, "pcx-reopened.png");
}

}  // namespace
}  // namespace viewtest
