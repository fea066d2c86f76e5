// The bitmap layer: drawing at every zoom, the tools, the brush and the status texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "support/scratchdir.h"
#include "support/standin.h"
#include "host/hostservices.h"
#include "host/propsheet.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "propsheets/sheets.h"
#include "resources/resources.h"
#include "resources/resource.h"
#include "view/gessoview.h"
#include "support/raster.h"

namespace {

// All three are compared with all 32 bits, top byte included: grey is the surround, white the
// selection frame, magenta an index without a colour.
constexpr uint32_t kGrey = 0xFF505050;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kMagenta = 0xFFFF00FF;

// Palette entry i of the test pictures: easy to tell apart and never grey, white or magenta.
uint32_t Colour(int i) { return 0x00102030u + uint32_t(i) * 0x010101u; }

// A w x h picture of 8 planes, pixel (x, y) = y * w + x, with that many colours plus extra.
void MakeIndexed(CBitmapData& bitmap, int w, int h, int extraColours = 0)
{
    bitmap.image.Resize(w, h, 8);
    for (int i = 0; i < w * h; ++i)
        SetAt(bitmap.image, i, i);
    // The palette is as long as the picture has pixels, so pixel value i shows Colour(i). The
    // largest picture made here, 16 x 16, takes 256 entries, the whole table; extraColours adds
    // entries that no pixel uses.
    std::vector<uint32_t> colours(size_t(w * h + extraColours));
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = Colour(int(i));
    bitmap.palette.SetColours(int(colours.size()), colours.data());
}

// Draws the layer alone into a canvas that holds exactly window, at num/den.
std::vector<uint32_t> Render(CLayer& layer, int num, int den, const CRect& window)
{
    CCanvas canvas;
    canvas.Create(window.Width(), window.Height());
    canvas.SetZoom(num, den);
    // Canvas pixel (0, 0) shows the window's top left corner, so zoomed point (x, y) is found at
    // (y - top) * width + (x - left) in the result.
    canvas.SetWindow(0, 0, window);
    layer.Draw(canvas, window.left, window.top, window.right, window.bottom);
    // The pixels are copied out because the canvas and its buffer end with this function.
    return {canvas.GetBits(), canvas.GetBits() + window.Width() * window.Height()};
}

// One pixel to check in one drawing. The model pixel behind it is (window.left + at.x) * den / num
// across, and the same with top and y down.
struct DrawCase {
    const char* name;
    int w, h;         // the picture, indexed as in MakeIndexed
    int num, den;
    CRect window;     // in the zoomed plane
    CPoint at;        // canvas pixel
    uint32_t colour;
};

// The parameterised cases run as suite Zooms/BitmapDrawing, so the plain tests named BitmapDrawing
// further down form a suite of their own and need no fixture.
class BitmapDrawing : public ::testing::TestWithParam<DrawCase> {};

// The layer has no document here, so drawing may depend only on the picture and the canvas. Traced
// for At800SecondRow: zoomed (5 + 11, 3 + 5) = (16, 8), divided by 8 is model pixel (2, 1), whose
// value is 1 * 3 + 2 = 5.
TEST_P(BitmapDrawing, ShowsTheModelPixelOrTheSurround)
{
    const DrawCase& c = GetParam();
    CBitmapLayer layer(nullptr);
    MakeIndexed(layer.m_bitmap, c.w, c.h);
    const std::vector<uint32_t> pixels = Render(layer, c.num, c.den, c.window);
    EXPECT_EQ(pixels[size_t(c.at.y * c.window.Width() + c.at.x)], c.colour);
}

// The grey cases probe the first pixel past an edge: 3 x 2 at 800 % covers 24 x 16, and with the
// window at (5, 3) canvas x 19 is zoomed 24 and canvas y 13 is zoomed 16.
INSTANTIATE_TEST_SUITE_P(Zooms, BitmapDrawing, ::testing::Values(
    // 800 % with a window whose left edge is not a multiple of 8: zoomed x 5..7 is pixel 0.
    DrawCase{"At800FirstPartialRun", 3, 2, 8, 1, {5, 3, 29, 19}, {2, 0}, Colour(0)},
    DrawCase{"At800NextBlockStartsAt8", 3, 2, 8, 1, {5, 3, 29, 19}, {3, 0}, Colour(1)},
    DrawCase{"At800BlockEndsAt15", 3, 2, 8, 1, {5, 3, 29, 19}, {10, 4}, Colour(1)},
    DrawCase{"At800SecondRow", 3, 2, 8, 1, {5, 3, 29, 19}, {11, 5}, Colour(5)},
    DrawCase{"At800GreyRightOfPicture", 3, 2, 8, 1, {5, 3, 29, 19}, {19, 0}, kGrey},
    DrawCase{"At800GreyBelowPicture", 3, 2, 8, 1, {5, 3, 29, 19}, {0, 13}, kGrey},
    DrawCase{"At100", 3, 2, 1, 1, {0, 0, 8, 4}, {2, 1}, Colour(5)},
    DrawCase{"At100GreyRight", 3, 2, 1, 1, {0, 0, 8, 4}, {3, 0}, kGrey},
    DrawCase{"At100GreyBelow", 3, 2, 1, 1, {0, 0, 8, 4}, {0, 2}, kGrey},
    DrawCase{"At100Scrolled", 3, 2, 1, 1, {1, 1, 8, 4}, {0, 0}, Colour(4)},
    // 12.5 %: every eighth pixel of every eighth row; 16 x 16 covers 2 x 2.
    DrawCase{"At12Origin", 16, 16, 1, 8, {0, 0, 4, 4}, {0, 0}, Colour(0)},
    DrawCase{"At12TakesEighthPixel", 16, 16, 1, 8, {0, 0, 4, 4}, {1, 1}, Colour(8 * 16 + 8)},
    DrawCase{"At12GreyRight", 16, 16, 1, 8, {0, 0, 4, 4}, {2, 0}, kGrey},
    DrawCase{"At12GreyBelow", 16, 16, 1, 8, {0, 0, 4, 4}, {1, 2}, kGrey},
    // 10 x 10 at 50 % covers zoomed 5 x 5.
    DrawCase{"At50LastCovered", 10, 10, 1, 2, {0, 0, 8, 8}, {4, 4}, Colour(8 * 10 + 8)},
    DrawCase{"At50GreyBeyond", 10, 10, 1, 2, {0, 0, 8, 8}, {5, 4}, kGrey}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(BitmapDrawing, IndexAtOrPastTheColoursInUseShowsMagenta)
{
    CBitmapLayer layer(nullptr);
    MakeIndexed(layer.m_bitmap, 3, 1);
    // Value 2 is the last one with a colour, 3 still lies within the table but past the colours in
    // use, and 100000 lies past the table itself. The limit must therefore be the count in use,
    // and it must hold before the table is read.
    layer.m_bitmap.image.SetValues(std::vector<int32_t>{2, 3, 100000});   // 3 colours in use, a table of 256
    const std::vector<uint32_t> pixels = Render(layer, 1, 1, {0, 0, 3, 1});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{Colour(2), kMagenta, kMagenta}));
}

TEST(BitmapDrawing, TrueColourPictureWithAPaletteShowsItsOwnColours)
{
    // New Bitmap at 32 bits, or a 24-bit BMP saved here, brings 256 colours along.
    CBitmapLayer layer(nullptr);
    // At 24 planes a pixel's value is its colour. Looked up as an index, 0x123456 would lie far
    // past the 256 palette entries.
    layer.m_bitmap.image.Resize(2, 1, 24);
    layer.m_bitmap.image.SetValues(std::vector<int32_t>{0x123456, 0x00FF00});
    layer.m_bitmap.palette.MakeDefault();
    EXPECT_EQ(Render(layer, 1, 1, {0, 0, 2, 1}), (std::vector<uint32_t>{0x123456, 0x00FF00}));
}

TEST(BitmapDrawing, EmptyPictureDrawsTheTestPatternWithoutSelection)
{
    CBitmapLayer layer(nullptr);
    // A frame around this 2 x 2 selection would turn all four pixels white. The expected pattern
    // is x + y * 65536 instead, so (1, 1) gives 65537.
    layer.m_rcSelection = {0, 0, 2, 2};
    const std::vector<uint32_t> pixels = Render(layer, 1, 1, {0, 0, 2, 2});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0, 1, 65536, 65537}));
}

TEST(BitmapDrawing, SelectionFrameLiesJustInsideTheZoomedRectangle)
{
    CBitmapLayer layer(nullptr);
    MakeIndexed(layer.m_bitmap, 4, 4);
    layer.m_rcSelection = {1, 1, 3, 3};   // zoomed 4..11 at 400 %
    // The selection's right and bottom are exclusive: 1 * 4 = 4 is the first framed column and 3 *
    // 4 - 1 = 11 the last, and likewise for the rows.
    const std::vector<uint32_t> pixels = Render(layer, 4, 1, {0, 0, 16, 16});
    auto at = [&](int x, int y) { return pixels[size_t(y * 16 + x)]; };
    EXPECT_EQ(at(4, 4), kWhite);
    EXPECT_EQ(at(11, 4), kWhite);
    EXPECT_EQ(at(4, 11), kWhite);
    EXPECT_EQ(at(11, 11), kWhite);
    EXPECT_EQ(at(7, 4), kWhite);
    // These three sit next to the frame and show that it is one pixel thick: (5, 5) is model pixel
    // (1, 1) with value 5, (3, 4) is (0, 1) with value 4, and (12, 11) is (3, 2) with value 11.
    EXPECT_EQ(at(5, 5), Colour(5));     // inside the frame the picture shows
    EXPECT_EQ(at(3, 4), Colour(4));     // outside too
    EXPECT_EQ(at(12, 11), Colour(11));
}

// A bitmap document with a headless view of it at 100 %.
class BitmapTools : public ::testing::Test {
protected:
    // The layer joins the document's list before it is selected, and the picture exists before the
    // view is added. The modified flag is cleared last, so that IsModified later reports only what
    // the test itself did. The 8 x 6 picture holds y * 8 + x at each pixel, which the expected
    // numbers below rely on.
    void SetUp() override
    {
        AfxSetHostServices(&services);
        layer = new CBitmapLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        host.doc->SelectLayer(layer);
        MakeIndexed(layer->m_bitmap, 8, 6);
        view = host.AddView(200, 200);
        host.doc->SetModifiedFlag(false);
    }
    // Runs before the members are destroyed, so the global pointer never outlives the services
    // object it points to.
    void TearDown() override { AfxSetHostServices(nullptr); }

    int32_t Pixel(int x, int y) const { return layer->m_bitmap.image.Pixel(x, y); }
    const std::string& Text() const { return host.doc->m_strPositionText; }
    // The area tests never call this: they rely on a new layer starting in select mode. Mode 0
    // turns the tools off.
    void Mode(int mode) { layer->m_nDrawMode = mode; }
    // Replaces the display flags instead of adding to them. The flag turns snapping on, while the
    // cell size belongs to the picture.
    void Grid(int gx, int gy)
    {
        layer->m_nDisplayFlags = DisplayOption::Grid;
        layer->m_bitmap.gridx = gx;
        layer->m_bitmap.gridy = gy;
    }
    // A right-button drag that picks up a brush.
    void RightDrag(CPoint from, CPoint to)
    {
        // Both corners are included, so a drag from (2, 2) to (5, 3) picks up 4 x 2 pixels. The
        // release passes no button flag, because the button is no longer down by then.
        EXPECT_TRUE(layer->OnRButtonDown(view, MK_RBUTTON, from.x, from.y));
        EXPECT_TRUE(layer->OnMouseMove(view, MK_RBUTTON, to.x, to.y));
        EXPECT_TRUE(layer->OnRButtonUp(view, 0, to.x, to.y));
    }

    // Declared before host so that it is destroyed after it.
    CHeadlessServices services;
    CHeadlessDocument host;
    CBitmapLayer* layer = nullptr;
    CGessoView* view = nullptr;
};

// A left drag and the area it must leave. The selection's right and bottom are exclusive, and the
// text gives its corner and then its size. Equal press and moveTo stand for a press without a
// move.
struct AreaCase {
    const char* name;
    bool grid;
    int gx, gy;
    CPoint press;
    CPoint moveTo;
    CRect selection;
    const char* text;
};

class BitmapArea : public BitmapTools, public ::testing::WithParamInterface<AreaCase> {};

// The area covers the whole grid cells of both the press and the current position. In
// Grid16DragBackwards the press at (37, 5) lies in cell (32, 0)-(48, 16) and the move to (3, 40)
// in (0, 32)-(16, 48); together they give (0, 0)-(48, 48). The area is not cut to the 8 x 6
// picture.
TEST_P(BitmapArea, LeftDragInSelectModeSnapsTheArea)
{
    const AreaCase& c = GetParam();
    if (c.grid)
        Grid(c.gx, c.gy);
    EXPECT_TRUE(layer->OnLButtonDown(view, MK_LBUTTON, c.press.x, c.press.y));
    if (c.moveTo != c.press) {
        EXPECT_TRUE(layer->OnMouseMove(view, MK_LBUTTON, c.moveTo.x, c.moveTo.y));
    }
    EXPECT_EQ(layer->m_rcSelection, c.selection);
    EXPECT_EQ(Text(), c.text);
}

// Each axis is limited by itself. In GridNegativeSnapsAsOne the -4 counts as 1, so x runs from 7
// to 9 + 1 = 10, while y still snaps by 8 and 13 falls in 8 to 16.
INSTANTIATE_TEST_SUITE_P(Snapping, BitmapArea, ::testing::Values(
    AreaCase{"Grid16Press", true, 16, 16, {37, 5}, {37, 5}, {32, 0, 48, 16}, "(32,0) [16,16]"},
    AreaCase{"Grid16DragBackwards", true, 16, 16, {37, 5}, {3, 40}, {0, 0, 48, 48}, "(0,0) [48,48]"},
    AreaCase{"GridOff", false, 16, 16, {2, 2}, {5, 3}, {2, 2, 6, 4}, "(2,2) [4,2]"},
    // A grid read as 0, or set below 1, snaps as 1 instead of dividing by zero.
    AreaCase{"GridZeroSnapsAsOne", true, 0, 0, {7, 3}, {7, 3}, {7, 3, 8, 4}, "(7,3) [1,1]"},
    AreaCase{"GridNegativeSnapsAsOne", true, -4, 8, {7, 13}, {9, 13}, {7, 8, 10, 16}, "(7,8) [3,8]"}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapTools, RightDragPicksUpABrushThatDrawClickStampsClippedToTheOrigin)
{
    RightDrag({2, 2}, {5, 3});   // 4 x 2: pixels 18..21 and 26..29
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
    EXPECT_FALSE(host.doc->IsModified());

    Mode(DrawMode::Draw);
    // The stamp's left edge is raised to 0 and the brush lands whole at x 0 to 3, so its first
    // column, 18 over 26, is at x = 0. The status text and the footprint keep the -3 of the click.
    EXPECT_TRUE(layer->OnLButtonDown(view, MK_LBUTTON, -3, 1));
    const std::vector<int32_t> row1{Pixel(0, 1), Pixel(1, 1), Pixel(2, 1), Pixel(3, 1), Pixel(4, 1)};
    const std::vector<int32_t> row2{Pixel(0, 2), Pixel(1, 2), Pixel(2, 2), Pixel(3, 2), Pixel(4, 2)};
    EXPECT_EQ(row1, (std::vector<int32_t>{18, 19, 20, 21, 12}));
    EXPECT_EQ(row2, (std::vector<int32_t>{26, 27, 28, 29, 20}));
    // The rows above and below the two stamped ones keep their values: 0 * 8 and 3 * 8 = 24.
    EXPECT_EQ(Pixel(0, 0), 0);
    EXPECT_EQ(Pixel(0, 3), 24);
    EXPECT_TRUE(host.doc->IsModified());
    EXPECT_EQ(Text(), "(-3,1)");
    EXPECT_EQ(layer->m_rcSelection, CRect(-3, 1, 1, 3));   // the footprint at the click
}

TEST_F(BitmapTools, StampRepaintsOnlyWhatChanged)
{
    layer->PickUpBrush(0, 0, 2, 2);
    // Drops the repaints recorded up to here, so that the count below belongs to the stamp alone.
    CHeadlessDocument::Peer(view).m_calls.clear();
    // Of the 2 x 2 brush only its top left value, 0, fits in the picture and replaces 5 * 8 + 7 =
    // 47. The repaint is cut to that single pixel as well.
    layer->StampBrush(7, 5);   // cut by the picture's right and bottom edges
    const auto& calls = CHeadlessDocument::Peer(view).m_calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, CRect(7, 5, 8, 6));
    EXPECT_FALSE(calls[0].erase);
    EXPECT_EQ(Pixel(7, 5), 0);
}

TEST_F(BitmapTools, DrawStrokeStampsEveryPixelBetweenTheMousePositionsWithOneRepaintEach)
{
    layer->PickUpBrush(0, 0, 1, 1);   // value 0
    Mode(DrawMode::Draw);
    auto& calls = CHeadlessDocument::Peer(view).m_calls;
    layer->OnLButtonDown(view, MK_LBUTTON, 1, 4);
    // Cleared after the press, which makes repaints of its own; calls is a reference, so it goes
    // on to show what the move records.
    calls.clear();
    layer->OnMouseMove(view, MK_LBUTTON, 5, 4);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rect, CRect(1, 4, 6, 5));   // the stamps, then the footprint leaving and arriving
    EXPECT_EQ(calls[1].rect, CRect(1, 4, 2, 5));
    EXPECT_EQ(calls[2].rect, CRect(5, 4, 6, 5));
    // Releasing the button removes the footprint but leaves the last position in the status text.
    EXPECT_TRUE(layer->OnLButtonUp(view, 0, 5, 4));
    std::vector<int32_t> row;
    for (int x = 0; x < 7; ++x)
        row.push_back(Pixel(x, 4));
    EXPECT_EQ(row, (std::vector<int32_t>{32, 0, 0, 0, 0, 0, 38}));
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
    EXPECT_EQ(Text(), "(5,4)");
}

TEST_F(BitmapTools, ShiftClickDrawsTheLineFromTheLastStampOfTheLeftButton)
{
    layer->PickUpBrush(0, 0, 1, 1);   // value 0
    Mode(DrawMode::Draw);
    // The first Shift+click has no stamp to start from: it stamps where it is.
    layer->OnLButtonDown(view, MK_LBUTTON | MK_SHIFT, 1, 1);
    layer->OnLButtonUp(view, MK_SHIFT, 1, 1);
    EXPECT_EQ(Pixel(1, 1), 0);
    EXPECT_EQ(Pixel(2, 2), 18);
    // A right-drag in between picks up the same brush and leaves the line's start alone.
    RightDrag({0, 0}, {0, 0});
    auto& calls = CHeadlessDocument::Peer(view).m_calls;
    calls.clear();
    layer->OnLButtonDown(view, MK_LBUTTON | MK_SHIFT, 5, 3);
    layer->OnLButtonUp(view, MK_SHIFT, 5, 3);
    // One edit, one repaint; after it only the 1 x 1 footprint of the brush moves.
    ASSERT_FALSE(calls.empty());
    // The rectangle encloses the whole line from (1, 1) to (5, 3), with right and bottom
    // exclusive.
    EXPECT_EQ(calls[0].rect, CRect(1, 1, 6, 4));
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_TRUE(calls[i].rect.IsRectEmpty() || calls[i].rect.Size() == CSize(1, 1)) << i;
    // The whole picture is checked, so a stray stamp anywhere fails. The line rises 2 over 4
    // columns and halves go to the larger y: at x = 2 it is at 1.5 and takes row 2, at x = 4 it is
    // at 2.5 and takes row 3.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The line (1,1) (2,2) (3,2) (4,3) (5,3).
            const bool line = (y == 1 && x == 1) || (y == 2 && (x == 2 || x == 3)) || (y == 3 && (x == 4 || x == 5));
            EXPECT_EQ(Pixel(x, y), line ? 0 : y * 8 + x) << x << "," << y;
        }
    // Without Shift a click stamps alone again.
    layer->OnLButtonDown(view, MK_LBUTTON, 7, 5);
    layer->OnLButtonUp(view, 0, 7, 5);
    // (6, 4) is the midpoint between the last line's end (5, 3) and this click at (7, 5). It would
    // be 0 had the click continued the line.
    EXPECT_EQ(Pixel(6, 4), 38);
    EXPECT_EQ(Pixel(7, 5), 0);
}

TEST_F(BitmapTools, RectangleFillIsAnchoredAtThePictureOrigin)
{
    RightDrag({0, 0}, {1, 1});   // brush 0 1 / 8 9
    Mode(DrawMode::Rectangle);
    EXPECT_TRUE(layer->OnLButtonDown(view, MK_LBUTTON, 1, 1));
    EXPECT_TRUE(layer->OnMouseMove(view, MK_LBUTTON, 4, 2));
    EXPECT_EQ(Text(), "(1,1) [4,2]");
    // The fill happens on release. Each pixel takes brush value (x mod 2, y mod 2), counted from
    // the picture's corner and not the rectangle's, so (1, 1) gets 9 and not 0, and neighbouring
    // fills join without a seam.
    EXPECT_TRUE(layer->OnLButtonUp(view, 0, 4, 2));   // fills (1, 1, 5, 3)
    EXPECT_EQ(Pixel(1, 1), 9);   // brush value (1, 1)
    EXPECT_EQ(Pixel(2, 2), 0);   // brush value (0, 0)
    EXPECT_EQ(Pixel(4, 2), 0);
    EXPECT_EQ(Pixel(3, 1), 9);
    EXPECT_EQ(Pixel(0, 1), 8);   // outside the rectangle
    EXPECT_EQ(Pixel(5, 2), 21);
    EXPECT_TRUE(host.doc->IsModified());
}

TEST_F(BitmapTools, PickingUpOutsideThePictureLeavesAnEmptyBrushOfItsDepth)
{
    // Changes only the stated depth; the stored values stay as they are.
    layer->m_bitmap.image.numplanes = 4;
    RightDrag({20, 20}, {30, 30});
    EXPECT_EQ(layer->m_brush.sizex, 0);
    EXPECT_EQ(layer->m_brush.numplanes, 4);
    Mode(DrawMode::Draw);
    // With a brush of no width the click changes no pixel, so the document must not become
    // modified.
    layer->OnLButtonDown(view, MK_LBUTTON, 0, 0);
    EXPECT_FALSE(host.doc->IsModified());
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());   // no footprint
}

TEST_F(BitmapTools, MovingWithNoButtonWritesThePositionAndBlanksItOutside)
{
    Grid(4, 4);
    Mode(DrawMode::Draw);
    layer->PickUpBrush(0, 0, 2, 1);
    // With no button down the move returns false, though it still updates text and footprint. The
    // grid of 4 takes (6, 5) down to (4, 4), where the 2 x 1 brush covers up to (6, 5) exclusive.
    EXPECT_FALSE(layer->OnMouseMove(view, 0, 6, 5));
    EXPECT_EQ(Text(), "(4,4)");
    EXPECT_EQ(layer->m_rcSelection, CRect(4, 4, 6, 5));   // footprint at the snapped position
    EXPECT_FALSE(layer->OnMouseMove(view, 0, -1, -1));
    // Outside the picture the text is one space, not an empty string.
    EXPECT_EQ(Text(), " ");
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
}

TEST_F(BitmapTools, NoDrawModeTakesNoButtons)
{
    Mode(0);
    EXPECT_FALSE(layer->OnLButtonDown(view, MK_LBUTTON, 1, 1));
    EXPECT_FALSE(layer->OnRButtonDown(view, MK_RBUTTON, 1, 1));
    EXPECT_FALSE(layer->OnMouseMove(view, MK_LBUTTON, 2, 2));
    EXPECT_FALSE(layer->OnLButtonUp(view, 0, 2, 2));
    EXPECT_FALSE(layer->OnRButtonUp(view, 0, 2, 2));
    EXPECT_EQ(layer->m_brush.sizex, 0);
}

struct BrushStepCase {
    const char* name;
    int planes;
    int32_t value;
    UINT ch;
    UINT repeat;
    int32_t expected;
};

class BrushStep : public BitmapTools, public ::testing::WithParamInterface<BrushStepCase> {};

TEST_P(BrushStep, PlusAndMinusChangeTheBrushByTheRepeatCount)
{
    const BrushStepCase& c = GetParam();
    // Every picture here carries 256 colours: the planes alone say index or colour.
    layer->m_bitmap.palette.MakeDefault();
    // Set before the brush is picked up, because the brush takes over the picture's depth at that
    // moment.
    layer->m_bitmap.image.numplanes = c.planes;
    SetAt(layer->m_bitmap.image, 0, c.value);
    layer->PickUpBrush(0, 0, 1, 1);
    // The key is reported as not handled even when it changes the brush. The result is then read
    // by stamping next to the source pixel.
    EXPECT_FALSE(layer->OnChar(view, c.ch, c.repeat));
    layer->StampBrush(1, 0);
    EXPECT_EQ(Pixel(1, 0), c.expected);
}

// An index moves as one number between 0 and 255; a colour moves byte by byte, each with its own
// limits. 0x12FF10FF plus 1 keeps both FF bytes, turns 10 into 11 and clears the top byte;
// 0x00010203 minus 2 gives 0, 0 and 1.
INSTANTIATE_TEST_SUITE_P(Values, BrushStep, ::testing::Values(
    BrushStepCase{"IndexPlusStopsAt255", 8, 254, '+', 3, 255},
    BrushStepCase{"IndexMinusStopsAt0", 8, 1, '-', 3, 0},
    BrushStepCase{"ColourBytesEachStopAt255AndTopByteClears", 24, int32_t(0x12FF10FF), '+', 1, 0x00FF11FF},
    BrushStepCase{"ColourMinusEachByteStopsAt0", 32, 0x00010203, '-', 2, 0x00000001},
    BrushStepCase{"ColourBytesDoNotCarry", 24, 0x0000FFFF, '+', 1, 0x0001FFFF},
    BrushStepCase{"OtherKeysLeaveTheBrush", 8, 7, 'x', 1, 7}),
    [](const ::testing::TestParamInfo<BrushStepCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapTools, LayerPropertiesOpensTheSheetAndOtherBitsSayNotImplemented)
{
    std::vector<std::string> sheets;
    const CSheetsGiven given(&PropertySheets());
    // The hook answers in place of a user, so the modal sheet returns at once. It refers to the
    // local list of captions and must be removed before that list goes out of scope.
    CPropertySheet::SetModalHook([&](CPropertySheet& sheet) {
        sheets.push_back(sheet.GetCaption());
        return IDCANCEL;
    });
    layer->DoCommand(EditCommand::LayerProperties);
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_EQ(sheets, std::vector<std::string>{"Bitmap Layer Properties"});
    EXPECT_EQ(services.m_nMessageCount, 0);
    layer->DoCommand(EditCommand::Mirror);   // only called with a bit the layer carries; still safe
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_EQ(services.m_strLastMessage, LoadResString(IDS_NOT_IMPLEMENTED));
    // The low four bits of a message box type hold its set of buttons; the mask leaves out the
    // icon and other flags.
    EXPECT_EQ(services.m_nLastType & 0xF, MB_OK);
}

TEST(BitmapDocument, TrueColourBmpSavedWithItsPaletteOpensAndDrawsItsColours)
{
    ScratchDir dir;
    CBitmapData saved;
    saved.image.Resize(3, 2, 24);
    saved.image.SetValues(std::vector<int32_t>{0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x0000FF});
    saved.palette.MakeDefault();
    ASSERT_GE(saved.SaveFile(dir.Path("picture.bmp")), 0);

    CHeadlessDocument host;
    ASSERT_GE(host.doc->BuildFromFile(dir.Path("picture.bmp")), 0);
    // Stops the test here if the count is wrong, since back() on an empty list is undefined. The
    // bitmap layer is the last of the two.
    ASSERT_EQ(host.doc->m_layers.size(), 2u);
    auto* layer = dynamic_cast<CBitmapLayer*>(host.doc->m_layers.back());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_nState, CLayer::Active);
    EXPECT_EQ(host.doc->m_sizeDocument, CSize(3, 2));

    CCanvas canvas;
    canvas.Create(8, 4);
    canvas.SetZoom(2, 1);
    DrawDocument(*host.doc, canvas, {0, 0}, {0, 0, 8, 4}, nullptr);
    const uint32_t* bits = canvas.GetBits();
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0x102030u);
    // Canvas pixel (3, 2) at 200 % is model pixel (1, 1), the fifth value saved. The picture
    // covers 6 x 4 of the canvas, so x = 6 is the first grey column.
    EXPECT_EQ(bits[8 * 2 + 3] & 0xFFFFFF, 0xD0E0F0u);
    EXPECT_EQ(bits[6], kGrey);
}

TEST(BitmapDocument, PaintedPictureSavedAsPcxReopensWithThePaintedPixels)
{
    ScratchDir dir;
    CBitmapData original;
    MakeIndexed(original, 8, 4, 8);
    ASSERT_GE(original.SaveFile(dir.Path("picture.bmp")), 0);

    CHeadlessServices services;
    AfxSetHostServices(&services);
    {
        // The inner block ends the document and its view while the services are still set.
        CHeadlessDocument host;
        ASSERT_TRUE(host.doc->OnOpenDocument(dir.Name("picture.bmp").c_str()));
        auto* layer = dynamic_cast<CBitmapLayer*>(host.doc->GetActiveLayer());
        ASSERT_NE(layer, nullptr);
        CGessoView* view = host.AddView(64, 64);
        layer->OnRButtonDown(view, MK_RBUTTON, 0, 0);   // brush: pixels 0 1 / 8 9
        layer->OnRButtonUp(view, 0, 1, 1);
        layer->m_nDrawMode = DrawMode::Draw;
        // The 2 x 2 brush fits exactly into the bottom right corner of the 8 x 4 picture, so all
        // four of its values must reach the file.
        layer->OnLButtonDown(view, MK_LBUTTON, 6, 2);
        layer->OnLButtonUp(view, 0, 6, 2);
        EXPECT_TRUE(host.doc->IsModified());
        ASSERT_TRUE(host.doc->OnSaveDocument(dir.Name("painted.pcx").c_str()));
        EXPECT_FALSE(host.doc->IsModified());
    }
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    AfxSetHostServices(nullptr);

    CHeadlessDocument reopened;
    ASSERT_GE(reopened.doc->BuildFromFile(dir.Path("painted.pcx")), 0);
    auto* layer = dynamic_cast<CBitmapLayer*>(reopened.doc->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    // The whole picture is compared: the four painted pixels have the brush's values and all
    // others must come back unchanged from the bitmap through the PCX file.
    std::vector<int32_t> expected = original.image.Values();
    expected[2 * 8 + 6] = 0;
    expected[2 * 8 + 7] = 1;
    expected[3 * 8 + 6] = 8;
    expected[3 * 8 + 7] = 9;
    EXPECT_EQ(layer->m_bitmap.image.Values(), expected);
    EXPECT_EQ(layer->m_bitmap.palette.colours[9], Colour(9));
}

}  // namespace

// A brush holding a value above 255 (a picture of few planes can hold any 32-bit value) puts it
// into the picture exactly, stamped or filled, and picks it up again.
TEST_F(BitmapTools, BrushValuesAboveAByteLandWhole)
{
    CCharacter& image = layer->m_bitmap.image;
    // The picture must start in compact storage for the test to mean anything: a single byte would
    // keep only 300 - 256 = 44 of the brush value.
    ASSERT_TRUE(image.IsCompact());
    layer->m_brush.Resize(2, 1, 8);
    layer->m_brush.SetPixel(0, 0, 300);
    layer->m_brush.SetPixel(1, 0, 7);
    layer->StampBrush(1, 1);
    EXPECT_EQ(Pixel(1, 1), 300);
    EXPECT_EQ(Pixel(2, 1), 7);
    EXPECT_EQ(Pixel(3, 1), 11);   // untouched
    // The fill counts from the picture's origin, so even columns get 300 and odd ones 7.
    layer->FillWithBrush(4, 3, 8, 4);
    EXPECT_EQ(Pixel(4, 3), 300);
    EXPECT_EQ(Pixel(5, 3), 7);
    EXPECT_EQ(Pixel(6, 3), 300);
    EXPECT_EQ(Pixel(0, 0), 0);
    layer->PickUpBrush(0, 1, 3, 2);
    EXPECT_EQ(layer->m_brush.Values(), (std::vector<int32_t>{8, 300, 7}));
    // The stated depth stays at 8 although a value now needs more bits.
    EXPECT_EQ(image.numplanes, 8);
}

// The repaint shows the same colours from compact and wide storage of the same values.
TEST(BitmapDrawing, CompactAndWideStorageShowTheSameColours)
{
    for (auto [num, den] : {std::pair{1, 1}, std::pair{4, 1}, std::pair{1, 2}, std::pair{2, 3}}) {
        CBitmapLayer compact(nullptr), wide(nullptr);
        MakeIndexed(compact.m_bitmap, 8, 6, 10);
        MakeIndexed(wide.m_bitmap, 8, 6, 10);
        wide.m_bitmap.image.Widen();
        ASSERT_TRUE(compact.m_bitmap.image.IsCompact());
        // A few columns and rows more than the zoomed picture, so that the grey surround is
        // compared too.
        const CRect window(0, 0, 8 * num / den + 3, 6 * num / den + 2);
        EXPECT_EQ(Render(compact, num, den, window), Render(wide, num, den, window)) << num << "/" << den;
        // As colours (more planes than a palette index), bytes show as themselves.
        compact.m_bitmap.image.numplanes = wide.m_bitmap.image.numplanes = 24;
        EXPECT_EQ(Render(compact, num, den, window), Render(wide, num, den, window)) << num << "/" << den;
    }
}

// Every zoom's drawing of random bytes against a plain lookup of each canvas pixel's model pixel,
// over odd widths and scroll positions that start and end the fast loops part way (rows of 64
// pixels and more take the wide lookup where the processor has it).
TEST(BitmapDrawing, RandomBytesShowTheirColoursAtEveryZoomAndOffset)
{
    // A fixed seed makes each run draw the same pictures, so a failure can be repeated.
    uint32_t noise = 12345;
    auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are dropped.
        return noise >> 8;
    };
    for (int w : {1, 7, 8, 9, 31, 67, 150}) {
        CBitmapLayer layer(nullptr);
        CBitmapData& bitmap = layer.m_bitmap;
        const int h = 5;
        bitmap.image.Resize(w, h, 8);
        for (int i = 0; i < w * h; ++i)
            SetAt(bitmap.image, i, int32_t(next() & 0xFF));
        ASSERT_TRUE(bitmap.image.IsCompact());
        // Bytes from 200 to 255 are expected as magenta, so the fast loops must handle colourless
        // values in the middle of a run.
        std::vector<uint32_t> colours(200);   // values from 200 on have no colour
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = 0xFF000000u | next();
        bitmap.palette.SetColours(int(colours.size()), colours.data());
        for (auto [num, den] : {std::pair{1, 1}, std::pair{1, 8}, std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 3}})
            for (int left : {-5, 0, 3, 13}) {
                // Starts one row above the picture and ends two rows below it. The width is at
                // least 41 and at least 9 more than the zoomed picture; with left at -5 there is
                // grey on both sides.
                const CRect window(left, -1, left + std::max(41, w * num / den + 9), h * num / den + 2);
                const std::vector<uint32_t> pixels = Render(layer, num, den, window);
                for (int y = window.top; y < window.bottom; ++y)
                    for (int x = window.left; x < window.right; ++x) {
                        const int64_t mx = int64_t(x) * den / num, my = int64_t(y) * den / num;
                        // The sign needs its own test because division rounds towards zero: at 300
                        // %, x = -1 would give model pixel 0. The covered size rounds down, so 7
                        // pixels at 2/3 cover 14 / 3 = 4 columns, and the last of them, x = 3,
                        // shows pixel 3 * 3 / 2 = 4.
                        const bool inside = x >= 0 && y >= 0 && x < int64_t(w) * num / den && y < int64_t(h) * num / den;
                        uint32_t expected = kGrey;
                        if (inside) {
                            const int32_t v = bitmap.image.Pixel(int(mx), int(my));
                            expected = v < int32_t(colours.size()) ? colours[size_t(v)] : kMagenta;
                        }
                        // Stops at the first wrong pixel, because one fault in a loop would
                        // otherwise be reported thousands of times.
                        ASSERT_EQ(pixels[size_t((y - window.top) * window.Width() + (x - window.left))], expected)
                            << "width " << w << " zoom " << num << "/" << den << " left " << left << " at " << x << "," << y;
                    }
            }
    }
}
