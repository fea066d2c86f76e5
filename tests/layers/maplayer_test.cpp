// The tiled-map layer: drawing blocks and attributes, cell snapping, the brush, frames and saving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "support/scratchdir.h"
#include "support/standin.h"
#include "layers/layersheets.h"
#include "layers/maplayer.h"
#include "host/propsheet.h"
#include "model/charset.h"
#include "propsheets/sheets.h"
#include "view/gessoview.h"
#include "view/viewwindow.h"
#include "support/casename.h"

namespace {

// Grey is the surround outside the map; white is both the selection frame and the attribute
// digits. Neither may equal a palette colour, or a pixel check could pass on the wrong thing.
constexpr uint32_t kGrey = 0xFF505050;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Map palette entry i: never grey or white.
uint32_t Colour(int i) { return 0xFF102030u + uint32_t(i) * 0x000101u; }

// The arguments follow the order of CMapCell's fields. In the flags, 1 is the vertical flip and 2
// the horizontal one.
CMapCell Cell(int block, int paletteOffset = 0, int flags = 0, int attribute = 0)
{
    return {block, paletteOffset, flags, attribute};
}

// Writes a block set of two 8 x 8 characters: 0 is blank, 1 has its top four rows set.
CFilePath WriteBlockSet(const ScratchDir& dir, const std::string& name = "blocks.chr")
{
    CCharSet set;
    // Both characters are 8 x 8, so the first 32 values set below are rows 0 to 3 of character 1.
    // Drawing tests rely on this uneven shape to tell a flipped block from an upright one.
    set.characters.resize(2);
    for (CCharacter& c : set.characters)
        c.Resize(8, 8, 1);
    { std::vector<int32_t> v_ = set.characters[1].Values(); std::fill_n(v_.begin(), 32, 1); set.characters[1].SetValues(v_); }
    // The name's extension is all that tells SaveFile which kind of set to write: ".chr" by
    // default, ".sch" for the window test.
    const CFilePath path = dir.Path(name);
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(set.SaveFile(path), S_OK);
    return path;
}

// A map layer on top of a document with a view, its map built on the block set at path.
struct MapDoc {
    // Members are built in the order declared, and view and layer both use host, so host must stay
    // first.
    CHeadlessDocument host;
    CGessoView* view = host.AddView(200, 200);
    CMapLayer* layer = new CMapLayer(host.doc);

    MapDoc()
    {
        host.doc->m_layers.push_back(layer);
        host.doc->SelectLayer(layer);
        // Starts from an unmodified document, so that IsModified() reports only what the test
        // itself does.
        host.doc->SetModifiedFlag(false);
    }
    // Frames of w x h cells, frame k's cells all of block k.
    void MakeFrames(int frames, int w, int h)
    {
        // Writes straight to the map data, past the layer's own editing, and numbers blocks by
        // frame so that a test can tell which frame it is looking at.
        layer->m_map.maps.resize(size_t(frames));
        for (int k = 0; k < frames; ++k) {
            layer->m_map.maps[size_t(k)].SetSize(w, h);
            for (CMapCell& c : layer->m_map.maps[size_t(k)].cells)
                c = Cell(k);
        }
    }
    // Needs a current frame, as the pointer is dereferenced unchecked. A test that sets m_nFrame
    // past the end must read m_map.maps directly.
    CMapData& Map() { return *layer->CurrentMap(); }
    const std::string& Status() const { return host.doc->m_strPositionText; }
    // The cells run row by row and must number w * h, since they replace those SetSize made.
    void Brush(int w, int h, std::vector<CMapCell> cells)
    {
        layer->m_brush.SetSize(w, h);
        layer->m_brush.cells = std::move(cells);
    }
};

// ---- Snapping. ----

struct SnapCase {
    const char* name;
    int block;       // grid1x = grid1y
    int grid;        // grid2x = grid2y
    bool gridOn;
    CPoint press;    // document pixels, left button in Select mode
    CRect selection; // pixels
    // The position text: the first column and row in parentheses, then the width and height in
    // cells in brackets.
    const char* text;
};

class MapCellSnapping : public ::testing::TestWithParam<SnapCase> {};

// The press goes from pixels to a cell, then down to a multiple of the snap step. In TwoByTwoStep
// the step is 16 / 8 = 2 cells: (40, 8) is cell (5, 1), which snaps to (4, 0), and the 2 x 2 cells
// from there cover pixels (32, 0) to (48, 16). With the grid off, the step is one cell.
TEST_P(MapCellSnapping, PressSelectsTheSnappedCellsAndWritesTheArea)
{
    const SnapCase& c = GetParam();
    MapDoc d;
    d.MakeFrames(1, 10, 10);
    d.layer->m_map.grid1x = d.layer->m_map.grid1y = c.block;
    d.layer->m_map.grid2x = d.layer->m_map.grid2y = c.grid;
    d.layer->m_nDisplayFlags = c.gridOn ? DisplayOption::Grid : 0;

    EXPECT_TRUE(d.layer->OnLButtonDown(d.view, MK_LBUTTON, c.press.x, c.press.y));
    EXPECT_EQ(d.layer->m_rcSelection, c.selection);
    EXPECT_EQ(d.Status(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Grids, MapCellSnapping, ::testing::Values(
    SnapCase{"GridOff", 8, 16, false, {17, 9}, {16, 8, 24, 16}, "(2,1) [1,1]"},
    SnapCase{"TwoByTwoStep", 8, 16, true, {40, 8}, {32, 0, 48, 16}, "(4,0) [2,2]"},
    // A snap grid smaller than a block, or none at all, still steps by one cell.
    SnapCase{"GridSmallerThanBlock", 8, 4, true, {17, 9}, {16, 8, 24, 16}, "(2,1) [1,1]"},
    SnapCase{"GridZero", 8, 0, true, {17, 9}, {16, 8, 24, 16}, "(2,1) [1,1]"},
    // A block size of 0 counts as 1 pixel.
    SnapCase{"BlockZero", 0, 0, true, {17, 9}, {17, 9, 18, 10}, "(17,9) [1,1]"}),
    [](const auto& info) { return std::string(info.param.name); });

// No block size is set here, so the test relies on the default of 8 pixels: (17, 9) is cell (2,
// 1). A 1 x 1 brush must change that cell and leave its neighbour (1, 1) alone.
TEST(MapTools, DrawPressStampsTheBrushAtTheCellUnderThePixel)
{
    MapDoc d;
    d.MakeFrames(1, 4, 3);
    d.layer->m_nDrawMode = DrawMode::Draw;
    d.Brush(1, 1, {Cell(7, 4, 1, 3)});

    EXPECT_TRUE(d.layer->OnLButtonDown(d.view, MK_LBUTTON, 17, 9));
    EXPECT_EQ(d.Map().At(2, 1), Cell(7, 4, 1, 3));
    EXPECT_EQ(d.Map().At(1, 1), Cell(0));
    EXPECT_EQ(d.Status(), "(2,1)");
    EXPECT_EQ(d.layer->m_rcSelection, CRect(16, 8, 24, 16));   // the footprint
    EXPECT_TRUE(d.host.doc->IsModified());
}

TEST(MapTools, RightDragPicksUpAndRectangleRepeatsFromTheMapOrigin)
{
    MapDoc d;
    d.MakeFrames(1, 6, 4);
    CMapData& map = d.Map();
    // Each block number spells out its place, 10 * row + column, and the attribute repeats the
    // column, so a copied cell shows where it came from.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            map.At(i, j) = Cell(10 * j + i, 0, 0, i);

    // Cells (1, 1) to (2, 1): a 2 x 1 brush; picking up does not change the map.
    d.layer->OnRButtonDown(d.view, MK_RBUTTON, 8, 8);
    // (23, 15) is the last pixel of cell (2, 1): the drag takes in the cell under the mouse,
    // giving a width of 2 and not 1.
    d.layer->OnMouseMove(d.view, MK_RBUTTON, 23, 15);
    EXPECT_EQ(d.Status(), "(1,1) [2,1]");
    d.layer->OnRButtonUp(d.view, 0, 23, 15);
    ASSERT_EQ(d.layer->m_brush.sizex, 2);
    ASSERT_EQ(d.layer->m_brush.sizey, 1);
    // Brush column 1 is map cell (2, 1), block 10 * 1 + 2 = 12.
    EXPECT_EQ(d.layer->m_brush.At(1, 0), Cell(12, 0, 0, 2));
    // Letting the button go ends the pick-up and clears the selection as well.
    EXPECT_TRUE(d.layer->m_rcSelection.IsRectEmpty());
    EXPECT_FALSE(d.host.doc->IsModified());

    // Fill cells (1, 2) to (3, 3): column i takes brush column i mod 2.
    d.layer->m_nDrawMode = DrawMode::Rectangle;
    // The release at (31, 31) is in cell (3, 3), and the map changes for the whole rectangle. The
    // brush is laid from map column 0, not from the rectangle's corner: column 1 takes brush
    // column 1, block 12, and column 2 takes brush column 0, block 11. Counted from the corner,
    // the two would change places.
    d.layer->OnLButtonDown(d.view, MK_LBUTTON, 8, 16);
    d.layer->OnLButtonUp(d.view, 0, 31, 31);
    EXPECT_EQ(map.At(1, 2), Cell(12, 0, 0, 2));
    EXPECT_EQ(map.At(2, 3), Cell(11, 0, 0, 1));
    EXPECT_EQ(map.At(4, 3), Cell(34, 0, 0, 4));   // outside the rectangle
    EXPECT_TRUE(d.host.doc->IsModified());
}

TEST(MapTools, WithAttributesOnStampingWritesOnlyAttributesButPickingUpTakesAll)
{
    MapDoc d;
    d.MakeFrames(1, 3, 1);
    d.Map().At(0, 0) = Cell(5, 4, 2, 9);
    d.layer->m_nDisplayFlags = DisplayOption::Attributes;

    // A press and release in one cell picks up a 1 x 1 brush, with block, palette offset and flags
    // as well, even while attributes are shown.
    d.layer->OnRButtonDown(d.view, MK_RBUTTON, 0, 0);
    d.layer->OnRButtonUp(d.view, 0, 0, 0);
    ASSERT_EQ(d.layer->m_brush.cells.size(), 1u);
    EXPECT_EQ(d.layer->m_brush.cells[0], Cell(5, 4, 2, 9));

    d.layer->m_nDrawMode = DrawMode::Draw;
    d.layer->OnLButtonDown(d.view, MK_LBUTTON, 8, 0);
    // A move with the left button held goes on stamping, so cell (2, 0) gets attribute 9 too; both
    // cells keep block 0.
    d.layer->OnMouseMove(d.view, MK_LBUTTON, 16, 0);
    EXPECT_EQ(d.Map().At(1, 0), Cell(0, 0, 0, 9));
    EXPECT_EQ(d.Map().At(2, 0), Cell(0, 0, 0, 9));

    // The flag is read at the time of stamping: the same brush now writes the whole cell.
    d.layer->m_nDisplayFlags = 0;
    d.layer->OnLButtonDown(d.view, MK_LBUTTON, 16, 0);
    EXPECT_EQ(d.Map().At(2, 0), Cell(5, 4, 2, 9));
}

TEST(MapTools, MouseAtANegativePositionClearsTheFootprintAndTheText)
{
    MapDoc d;
    d.MakeFrames(1, 4, 4);
    d.layer->m_nDrawMode = DrawMode::Draw;
    d.Brush(2, 1, {Cell(1), Cell(2)});

    // With no button held, the move returns false but still updates the position text and the
    // footprint, here two cells wide: pixels 8 to 24.
    EXPECT_FALSE(d.layer->OnMouseMove(d.view, 0, 9, 17));
    EXPECT_EQ(d.Status(), "(1,2)");
    EXPECT_EQ(d.layer->m_rcSelection, CRect(8, 16, 24, 24));
    // C++ rounds -1 / 8 towards zero, to column 0, so a negative position has to be recognised
    // before it is divided. Otherwise the footprint would show on the first column.
    EXPECT_FALSE(d.layer->OnMouseMove(d.view, 0, -1, 17));
    // The cleared text is a single space, not an empty string.
    EXPECT_EQ(d.Status(), " ");
    EXPECT_TRUE(d.layer->m_rcSelection.IsRectEmpty());
}

// ---- The brush. ----

TEST(MapBrush, MirrorReversesRowsTogglingHorizontalFlipAndTwiceRestores)
{
    MapDoc d;
    // The flags cover none, horizontal and vertical, so the toggle is seen to set bit 2, clear it,
    // and leave bit 1 alone: 0, 2, 1 become, in reversed order, 3, 0, 2.
    const std::vector<CMapCell> pqr = {Cell(1, 0, 0), Cell(2, 0, 2), Cell(3, 0, 1)};
    d.Brush(3, 1, pqr);

    EXPECT_TRUE(d.layer->OnChar(d.view, 'x', 1));
    EXPECT_EQ(d.layer->m_brush.cells, (std::vector<CMapCell>{Cell(3, 0, 3), Cell(2, 0, 0), Cell(1, 0, 2)}));
    // The command must do the same as the 'x' key, so the second mirror undoes the first.
    d.layer->DoCommand(EditCommand::Mirror);
    EXPECT_EQ(d.layer->m_brush.cells, pqr);
    // The brush is not part of the document, so changing it doesn't mark the document modified.
    EXPECT_FALSE(d.host.doc->IsModified());
}

TEST(MapBrush, FlipReversesColumnsTogglingVerticalFlip)
{
    MapDoc d;
    // Three rows of two. The rows change places, (5, 6) coming first, while the middle row stays
    // where it is but still has its flips toggled. Block 5 starts flipped and so ends with flag 0.
    d.Brush(2, 3, {Cell(1), Cell(2), Cell(3), Cell(4), Cell(5, 0, 1), Cell(6)});

    EXPECT_TRUE(d.layer->OnChar(d.view, 'y', 1));
    EXPECT_EQ(d.layer->m_brush.cells, (std::vector<CMapCell>{Cell(5), Cell(6, 0, 1), Cell(3, 0, 1), Cell(4, 0, 1),
                                                              Cell(1, 0, 1), Cell(2, 0, 1)}));
}

struct AddCase {
    const char* name;
    bool attributes;
    UINT ch;          // 0: the Decrement command
    // Used only with a key; the command takes no count and steps by 1.
    UINT repeat;
    std::vector<CMapCell> after;
};

class MapBrushArithmetic : public ::testing::TestWithParam<AddCase> {};

TEST_P(MapBrushArithmetic, ChangesBlocksOrAttributesAndStopsAtZero)
{
    const AddCase& c = GetParam();
    MapDoc d;
    // In each of the two fields, one cell has enough to subtract from and the other can run out:
    // blocks 0 and 2, attributes 5 and 1. Subtracting 2 from the attributes gives 3 and 0, not -1.
    d.Brush(2, 1, {Cell(0, 0, 0, 5), Cell(2, 0, 0, 1)});
    d.layer->m_nDisplayFlags = c.attributes ? DisplayOption::Attributes : 0;
    if (c.ch)
        EXPECT_TRUE(d.layer->OnChar(d.view, c.ch, c.repeat));
    else
        d.layer->DoCommand(EditCommand::Decrement);
    EXPECT_EQ(d.layer->m_brush.cells, c.after);
}

INSTANTIATE_TEST_SUITE_P(Keys, MapBrushArithmetic, ::testing::Values(
    AddCase{"DecrementLeavesZero", false, 0, 1, {Cell(0, 0, 0, 5), Cell(1, 0, 0, 1)}},
    AddCase{"PlusAddsTheRepeatCount", false, '+', 3, {Cell(3, 0, 0, 5), Cell(5, 0, 0, 1)}},
    AddCase{"MinusOnAttributes", true, '-', 2, {Cell(0, 0, 0, 3), Cell(2, 0, 0, 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapBrush, OtherCharactersAreNotTaken)
{
    MapDoc d;
    EXPECT_FALSE(d.layer->OnChar(d.view, 'z', 1));
}

// ---- Frames. ----

class MapFrameCommands : public ::testing::TestWithParam<bool> {};

// The parameter is the modified flag before the commands; it must be the same afterwards, whether
// it was set or not.
TEST_P(MapFrameCommands, InsertShowsACopyAndDeleteStepsBackWithoutTouchingTheModifiedFlag)
{
    MapDoc d;
    d.MakeFrames(3, 2, 2);
    // Set after MakeFrames and before the commands, so that any change to it comes from them.
    d.host.doc->SetModifiedFlag(GetParam());

    d.layer->m_nFrame = 1;
    d.layer->DoCommand(EditCommand::InsertFrame);
    EXPECT_EQ(d.layer->GetFrameCount(), 4);
    // The copy goes in at the current index, and the frame it was made from moves up to index 2.
    EXPECT_EQ(d.layer->m_nFrame, 1);
    EXPECT_EQ(d.Map().At(1, 1), Cell(1));
    d.Map().At(0, 0) = Cell(9);   // the copy is a map of its own
    EXPECT_EQ(d.layer->m_map.maps[2].At(0, 0), Cell(1));

    // Starts on the last of four frames. Each delete removes the current frame and steps back when
    // that was the last: index 3, then 2, then 1. The text counts from 1, hence "Frame 2/2".
    d.layer->m_nFrame = 3;
    d.layer->DoCommand(EditCommand::DeleteFrame);
    d.layer->DoCommand(EditCommand::DeleteFrame);
    EXPECT_EQ(d.layer->GetFrameCount(), 2);
    EXPECT_EQ(d.host.doc->m_strFrameText, "Frame 2/2");
    EXPECT_EQ(d.host.doc->IsModified(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModifiedBefore, MapFrameCommands, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Modified" : "Unmodified"; });

TEST(MapFrames, WithNoCurrentFrameNothingIsEditedOrDrawn)
{
    MapDoc d;
    d.MakeFrames(1, 2, 2);
    // One frame exists, at index 0, so index 1 has no map. Drawing, inserting and deleting must
    // then all do nothing, and the layer's size is zero.
    d.layer->m_nFrame = 1;
    d.Brush(1, 1, {Cell(4)});
    d.layer->m_nDrawMode = DrawMode::Draw;

    d.layer->OnLButtonDown(d.view, MK_LBUTTON, 0, 0);
    d.layer->DoCommand(EditCommand::InsertFrame);
    d.layer->DoCommand(EditCommand::DeleteFrame);
    EXPECT_EQ(d.layer->GetFrameCount(), 1);
    EXPECT_EQ(d.layer->m_map.maps[0].At(0, 0), Cell(0));
    EXPECT_EQ(d.layer->GetSize(), CSize(0, 0));
    EXPECT_FALSE(d.host.doc->IsModified());
}

// ---- Double-click. ----

// The caption and "Block value:" of every sheet opened while it lives; each is cancelled.
struct SheetsOpened {
    std::vector<std::string> seen;
    // Gives the real property sheets for as long as this object lives, so the hook below sees
    // actual dialogs.
    CSheetsGiven given{&PropertySheets()};
    SheetsOpened()
    {
        // The hook captures this object, so it must not be copied or moved, and the destructor has
        // to clear the hook.
        CPropertySheet::SetModalHook([this](CPropertySheet& sheet) {
            std::string text = sheet.GetCaption().c_str();
            // Only the block sheet has its value read, which shows that the sheet was opened on
            // the right cell and not merely opened.
            if (sheet.GetCaption() == "Map Block Properties")
                text += " " + std::string(sheet.GetPage(0)->GetDlgItemText(1019).c_str());
            seen.push_back(text);
            return IDCANCEL;
        });
    }
    ~SheetsOpened()
    {
        CPropertySheet::SetModalHook(nullptr);
    }
};

TEST(MapProperties, DoubleClickOpensTheCellUnderTheMouseOnlyInsideTheMap)
{
    MapDoc d;
    d.MakeFrames(1, 3, 2);
    d.Map().At(2, 1) = Cell(42);
    d.layer->m_nDisplayFlags = DisplayOption::Grid;   // the double-click does not snap
    SheetsOpened sheets;

    EXPECT_TRUE(d.layer->OnLButtonDblClk(d.view, MK_LBUTTON, 17, 9));
    EXPECT_EQ(d.layer->m_rcSelection, CRect(16, 8, 24, 16));
    EXPECT_EQ(d.Status(), "(2,1)");
    // 24 / 8 = 3, while the columns run from 0 to 2. The click still counts as handled but opens
    // no sheet, so seen gets no entry for it.
    EXPECT_TRUE(d.layer->OnRButtonDblClk(d.view, MK_RBUTTON, 24, 0));   // column 3 is past the map
    d.layer->m_nDrawMode = DrawMode::Rectangle;
    // In Rectangle mode a left double-click is not taken and opens nothing.
    EXPECT_FALSE(d.layer->OnLButtonDblClk(d.view, MK_LBUTTON, 0, 0));
    d.layer->DoCommand(EditCommand::LayerProperties);
    EXPECT_EQ(sheets.seen, (std::vector<std::string>{"Map Block Properties 42", "Map Properties"}));
}

// ---- Drawing. ----

struct PixelCase {
    const char* name;
    int num, den;
    bool attributes;
    CPoint at;   // canvas pixel, no scrolling
    uint32_t colour;
};

class MapDrawing : public ::testing::TestWithParam<PixelCase> {};

// A 3 x 2 map on the ".chr" set: row 0 holds blocks 0, 1 and 1 flipped vertically with palette
// offset 4; row 1 holds block 1 with attribute 0x1A, then block 0 twice, the last with
// attribute 1. The selection frames cell (2, 1).
TEST_P(MapDrawing, ShowsBlocksAttributesSurroundAndSelection)
{
    const PixelCase& c = GetParam();
    ScratchDir dir;
    MapDoc d;
    CMapAnimation& m = d.layer->m_map;
    ASSERT_EQ(m.BuildFromFiles(WriteBlockSet(dir), CFilePath(), 2, 2), S_OK);
    // The block size comes from the set's 8 x 8 characters. All the pixel positions in the cases
    // depend on it, so the test stops if it differs.
    ASSERT_EQ(m.grid1x, 8);
    std::vector<uint32_t> colours;
    // Eight entries are enough for the highest index drawn: palette offset 4 plus pixel value 1 is
    // 5.
    for (int i = 0; i < 8; ++i)
        colours.push_back(Colour(i));
    m.palette.SetColours(8, colours.data());
    d.MakeFrames(1, 3, 2);
    d.Map().cells = {Cell(0), Cell(1), Cell(1, 4, CMapCell::kVFlip), Cell(1, 0, 0, 0x1A), Cell(0), Cell(0, 0, 0, 1)};
    d.layer->m_nDisplayFlags = c.attributes ? DisplayOption::Attributes : 0;
    d.layer->m_rcSelection = {16, 8, 24, 16};

    CCanvas canvas;
    canvas.SetZoom(c.num, c.den);
    // The map takes 24 x 16 pixels at 1:1 and 48 x 32 at 2:1, so the canvas leaves surround to the
    // right and below at both zooms.
    canvas.Create(64, 48);
    DrawDocument(*d.host.doc, canvas, {0, 0}, {0, 0, 64, 48}, nullptr);
    EXPECT_EQ(canvas.GetBits()[c.at.y * 64 + c.at.x], c.colour);
}

// At 2:1 a canvas pixel is halved to find its map pixel: (17, 7) is (8, 3), in the top rows of
// block 1, and (17, 8) is (8, 4), just below them. The selection covers 32 to 48 by 16 to 32
// there, with right and bottom exclusive, so (47, 31) is its corner. (46, 30) already shows the
// block, so the frame stays one canvas pixel thick and is not zoomed.
INSTANTIATE_TEST_SUITE_P(Zooms, MapDrawing, ::testing::Values(
    PixelCase{"BlankBlock", 1, 1, true, {0, 0}, Colour(0)},
    PixelCase{"TopRowsOfBlock1", 1, 1, true, {8, 3}, Colour(1)},
    PixelCase{"BottomRowsOfBlock1", 1, 1, true, {15, 4}, Colour(0)},
    PixelCase{"FlippedWithOffsetTop", 1, 1, true, {17, 3}, Colour(4)},
    PixelCase{"FlippedWithOffsetBottom", 1, 1, true, {17, 7}, Colour(5)},
    // Attribute 0x1A: the digit 1 sets columns 0 and 1 of glyph row 1; its row 0 is blank.
    PixelCase{"AttributeGlyph", 1, 1, true, {1, 9}, kWhite},
    PixelCase{"AttributeClearPixel", 1, 1, true, {2, 9}, Colour(1)},
    PixelCase{"AttributeBlankRow", 1, 1, true, {0, 8}, Colour(1)},
    PixelCase{"AttributesOff", 1, 1, false, {1, 9}, Colour(1)},
    PixelCase{"SurroundRight", 1, 1, true, {24, 0}, kGrey},
    PixelCase{"SurroundBelow", 1, 1, true, {3, 16}, kGrey},
    PixelCase{"SelectionCorner", 1, 1, true, {23, 15}, kWhite},
    PixelCase{"InsideSelection", 1, 1, true, {22, 14}, Colour(0)},
    PixelCase{"At200Block1", 2, 1, true, {17, 7}, Colour(1)},
    PixelCase{"At200Block1Bottom", 2, 1, true, {17, 8}, Colour(0)},
    PixelCase{"At200AttributeGlyph", 2, 1, true, {3, 19}, kWhite},
    PixelCase{"At200SurroundRight", 2, 1, true, {48, 0}, kGrey},
    PixelCase{"At200SurroundBelow", 2, 1, true, {0, 32}, kGrey},
    PixelCase{"At200SelectionTop", 2, 1, true, {40, 16}, kWhite},
    PixelCase{"At200SelectionBottom", 2, 1, true, {47, 31}, kWhite},
    PixelCase{"At200InsideSelection", 2, 1, true, {46, 30}, Colour(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Cells whose block number the set does not hold (5, 7 and -1 on a set of two) are magenta,
// whatever the canvas held before: at every zoom, on the row-at-a-time path at 100 % and below
// and the cell-by-cell one above, with attributes on and off.
struct MissingCase {
    int num, den;
    bool attributes;
};

class MapDrawingMissingBlocks : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MapDrawingMissingBlocks, PaintEveryPixelMagentaAndLeaveNothingOfTheCanvasBefore)
{
    const MissingCase& c = GetParam();
    // A colour that no part of the drawing uses, so finding it afterwards means that the pixel was
    // never painted.
    constexpr uint32_t kLeftover = 0xFF123456;
    constexpr uint32_t kMagenta = 0xFFFF00FF;
    ScratchDir dir;
    MapDoc d;
    CMapAnimation& m = d.layer->m_map;
    ASSERT_EQ(m.BuildFromFiles(WriteBlockSet(dir), CFilePath(), 2, 2), S_OK);
    const uint32_t colours[] = {Colour(0), Colour(1)};
    m.palette.SetColours(2, colours);
    d.MakeFrames(1, 3, 2);
    // Row 0 holds blocks 0, 5 and 1, row 1 holds 7, -1 and 1: the missing ones are at (1, 0), (0,
    // 1) and (1, 1), and the loop below lists them by hand.
    d.Map().cells = {Cell(0), Cell(5), Cell(1), Cell(7, 0, 0, 0x1A), Cell(-1), Cell(1)};
    d.layer->m_nDisplayFlags = c.attributes ? DisplayOption::Attributes : 0;

    // The zoomed map plus 8 pixels of surround each way: 200 x 136 at 8:1, 14 x 12 at 1:4.
    const int w = 24 * c.num / c.den + 8, h = 16 * c.num / c.den + 8;
    CCanvas canvas;
    canvas.SetZoom(c.num, c.den);
    canvas.Create(w, h);
    // Must follow Create, which fills the canvas itself.
    std::fill_n(canvas.GetBits(), size_t(w) * size_t(h), kLeftover);
    DrawDocument(*d.host.doc, canvas, {0, 0}, {0, 0, w, h}, nullptr);
    const uint32_t* bits = canvas.GetBits();
    for (int i = 0; i < w * h; ++i)
        ASSERT_NE(bits[i], kLeftover) << "pixel " << i % w << "," << i / w;
    if (c.attributes)
        return;   // the digits cover parts of the cells
    // The side of a cell on the canvas, from 64 pixels at 8:1 down to 2 at 1:4. The zooms used all
    // divide 8 evenly.
    const int side = 8 * c.num / c.den;
    // Reads pixel (dx, dy) of cell (cx, cy), counted from the cell's top left corner.
    auto cellAt = [&](int cx, int cy, int dx, int dy) { return bits[(cy * side + dy) * w + cx * side + dx]; };
    for (CPoint cell : {CPoint(1, 0), CPoint(0, 1), CPoint(1, 1)})
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(cellAt(cell.x, cell.y, x, y), kMagenta) << cell.x << "," << cell.y << " at " << x << "," << y;
    EXPECT_EQ(cellAt(2, 0, 0, 0), Colour(1));   // real blocks beside them as before
    EXPECT_EQ(cellAt(0, 0, 0, 0), Colour(0));
}

INSTANTIATE_TEST_SUITE_P(Zooms, MapDrawingMissingBlocks, ::testing::Values(
    MissingCase{8, 1, false}, MissingCase{2, 1, true}, MissingCase{1, 1, false}, MissingCase{1, 1, true},
    MissingCase{1, 2, true}, MissingCase{1, 4, false}));

TEST(MapDrawingFailures, NoAttributeSetDrawsNoAttributesAndNoBlockSetDrawsNothing)
{
    ScratchDir dir;
    MapDoc d;
    CMapAnimation& m = d.layer->m_map;
    m.BuildFromFiles(WriteBlockSet(dir), CFilePath(), 2, 2);
    const uint32_t colours[] = {Colour(0), Colour(1)};
    m.palette.SetColours(2, colours);
    d.MakeFrames(1, 1, 1);
    // With a set of digits, attribute 0x11 would turn pixel (1, 1) white; without one, the block's
    // own colour has to show there.
    d.Map().At(0, 0) = Cell(1, 0, 0, 0x11);
    d.layer->m_nDisplayFlags = DisplayOption::Attributes;
    m.attributeSource.reset();

    CCanvas canvas;
    canvas.Create(16, 16);
    DrawDocument(*d.host.doc, canvas, {0, 0}, {0, 0, 16, 16}, nullptr);
    EXPECT_EQ(canvas.GetBits()[1 * 16 + 1], Colour(1));

    // Without a block set the layer leaves the canvas as Create made it. Even (15, 15), outside
    // the 8 x 8 map, stays middle grey and doesn't get the surround colour.
    m.blockSource.reset();
    canvas.Create(16, 16);   // middle grey again
    DrawDocument(*d.host.doc, canvas, {0, 0}, {0, 0, 16, 16}, nullptr);
    EXPECT_EQ(canvas.GetBits()[1 * 16 + 1], 0x808080u);
    EXPECT_EQ(canvas.GetBits()[15 * 16 + 15], 0x808080u);
}

// ---- Opening and saving. ----

class MapSaving : public ::testing::TestWithParam<const char*> {};

TEST_P(MapSaving, ReopensWithTheSameCellsBlockSetAndAttributes)
{
    ScratchDir dir;
    const CFilePath blocks = WriteBlockSet(dir);
    {
        // Kept in a scope of its own, so the map is gone before the document opens and only the
        // file can carry its contents over.
        CMapAnimation start;
        start.BuildFromFiles(blocks, CFilePath(), 2, 2);
        const uint32_t colours[] = {Colour(0), Colour(1), Colour(2), Colour(3), Colour(4), Colour(5)};
        start.palette.SetColours(6, colours);
        start.maps.resize(1);
        start.maps[0].SetSize(3, 2);
        ASSERT_EQ(start.SaveFile(dir.Path("start.xml")), S_OK);
    }

    // Cells the ".chr" system can pack: block below 256, palette offset a multiple of 4.
    const std::vector<CMapCell> cells = {Cell(1, 4, 0, 7), Cell(0), Cell(1),
                                         Cell(0, 0, 0, 0x1A), Cell(1, 0, 0, 255), Cell(0, 8)};
    CHeadlessDocument edit;
    ASSERT_EQ(edit.doc->BuildFromFile(dir.Path("start.xml")), S_OK);
    auto* layer = dynamic_cast<CMapLayer*>(edit.doc->m_layers.back());
    ASSERT_NE(layer, nullptr);
    // The document's Default layer is number 0, so the map, added after it, is layer 1.
    EXPECT_EQ(edit.doc->m_strLayerText, "Layer 1: Map");
    EXPECT_EQ(edit.doc->m_sizeDocument, CSize(24, 16));
    // The brush is as large as the map, so one stamp at (0, 0) replaces all six cells through the
    // layer's own editing.
    layer->m_brush.SetSize(3, 2);
    layer->m_brush.cells = cells;
    layer->StampBrush(0, 0);
    // The parameter is the extension, and it alone makes the two cases differ.
    ASSERT_TRUE(edit.doc->OnSaveDocument(dir.Name(std::string("saved") + GetParam()).c_str()));

    CHeadlessDocument reopened;
    ASSERT_EQ(reopened.doc->BuildFromFile(dir.Path(std::string("saved") + GetParam())), S_OK);
    auto* again = dynamic_cast<CMapLayer*>(reopened.doc->m_layers.back());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetFrameCount(), 1);
    EXPECT_EQ(again->m_map.maps[0].cells, cells);
    ASSERT_TRUE(again->m_map.blockSource);
    // The file refers to the block set by its path, so the set must still be there when the map is
    // opened again.
    EXPECT_EQ(again->m_map.blockSource->filePath.Join(), blocks.Join());
    // Cast to a reference, so a set of another kind throws std::bad_cast and fails the test.
    EXPECT_EQ(dynamic_cast<CCharSet&>(*again->m_map.blockSource).characters.size(), 2u);
    EXPECT_TRUE(again->m_map.attributeSource);
    EXPECT_EQ(again->m_map.grid1x, 8);
    EXPECT_EQ(again->m_map.palette.ColourAt(5) & 0xFFFFFF, Colour(5) & 0xFFFFFF);   // a CMAP keeps no top byte
}

// Skips the dot, which a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Formats, MapSaving, ::testing::Values(".map", ".xml"),
                         [](const auto& info) { return std::string(info.param + 1); });

// ---- In a window, with real mouse and key events. ----

class MapWindow : public viewtest::ViewWindow, public ::testing::WithParamInterface<const char*> {};

// A Megadrive block set, whose cells keep their flips in a ".map" file.
TEST_P(MapWindow, MouseAndKeysEditTheMapAndSaveAsReopensIt)
{
    using viewtest::Main;
    ScratchDir dir;
    {
        CMapAnimation start;
        start.BuildFromFiles(WriteBlockSet(dir, "blocks.sch"), CFilePath(), 2, 2);
        std::vector<uint32_t> colours;
        for (int i = 0; i < 64; ++i)
            colours.push_back(Colour(i) & 0xFFFFFF);
        start.palette.SetColours(64, colours.data());
        start.maps.resize(1);
        start.maps[0].SetSize(6, 4);
        // Each cell filled here has its own attribute, 1, 3, 4 or 5, so it can be traced to where
        // it is stamped.
        start.maps[0].At(0, 0) = Cell(0, 0, 0, 1);
        start.maps[0].At(1, 0) = Cell(1, 16, 0, 3);
        start.maps[0].At(4, 0) = Cell(1, 32, 0, 4);
        start.maps[0].At(5, 1) = Cell(1, 0, 1, 5);
        ASSERT_EQ(start.SaveFile(dir.Path("start.xml")), S_OK);
    }
    ASSERT_TRUE(Open(dir.Name("start.xml").c_str()));
    EXPECT_EQ(main->Pane(Main::Layer), "Layer 1: Map");
    auto* layer = dynamic_cast<CMapLayer*>(view->FindActiveLayer());
    ASSERT_NE(layer, nullptr);

    // Pick up cells (0, 0) and (1, 0), mirror them and stamp them at cell (2, 1).
    Mouse(MouseEventKind::RButtonDown, {1, 1}, MK_RBUTTON);
    // (1, 1) and (9, 1) are in columns 0 and 1. Mirroring puts block 1 first and sets flag 2 on
    // both, which gives the cells expected at (2, 1) and (3, 1).
    Mouse(MouseEventKind::MouseMove, {9, 1}, MK_RBUTTON);
    EXPECT_EQ(main->Pane(Main::Position), "(0,0) [2,1]");
    Mouse(MouseEventKind::RButtonUp, {9, 1});
    AfxSendKeyEvent(view, 'X', "x");
    ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
    Mouse(MouseEventKind::LButtonDown, {17, 9}, MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, {17, 9});
    EXPECT_EQ(main->Pane(Main::Position), "(2,1)");

    // With the grid on, a press at (40, 8) takes the 2 x 2 cells from (4, 0); Increment adds 1
    // to their blocks before they are stamped at (0, 2).
    ASSERT_TRUE(main->SendCommand(ID_DISPLAY_GRID));
    ASSERT_TRUE(main->SendCommand(ID_DRAW_SELECT));
    Mouse(MouseEventKind::LButtonDown, {40, 8}, MK_LBUTTON);
    EXPECT_EQ(main->Pane(Main::Position), "(4,0) [2,2]");
    // In Select mode, releasing the left button makes the selected cells the brush, which
    // Increment then changes; the map's own cells keep block 1.
    Mouse(MouseEventKind::LButtonUp, {40, 8});
    ASSERT_TRUE(main->SendCommand(ID_BRUSH_INCREMENT));
    ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
    // (3, 17) is cell (0, 2), already a multiple of the two-cell step, so the grid doesn't move
    // the stamp. The brush's lower right cell, from (5, 1), lands on (1, 3).
    Mouse(MouseEventKind::LButtonDown, {3, 17}, MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, {3, 17});

    const CMapData& map = *layer->CurrentMap();
    EXPECT_EQ(map.At(2, 1), Cell(1, 16, 2, 3));
    EXPECT_EQ(map.At(3, 1), Cell(0, 0, 2, 1));
    // Block 2 is beyond the set's two characters, yet the map must keep the number and save it.
    EXPECT_EQ(map.At(0, 2), Cell(2, 32, 0, 4));
    EXPECT_EQ(map.At(1, 3), Cell(2, 0, 1, 5));
    EXPECT_TRUE(doc->IsModified());
    // A copy, because map refers into a document that is closed before the comparison.
    const std::vector<CMapCell> edited = map.cells;

    const std::string saved = dir.Name(std::string("saved") + GetParam());
    // The answer the services give when Save As asks for a file name.
    services->m_strFileAnswer = saved;
    ASSERT_TRUE(main->SendCommand(ID_FILE_SAVE_AS));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(services->m_nMessages, 0);

    // From here on, layer and map must not be used; Open supplies a new view, and the layer is
    // looked up again.
    app.CloseAllDocuments(true);
    ASSERT_TRUE(Open(saved.c_str()));
    auto* again = dynamic_cast<CMapLayer*>(view->FindActiveLayer());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetFrameCount(), 1);
    EXPECT_EQ(again->CurrentMap()->cells, edited);
    ASSERT_TRUE(again->m_map.blockSource);
    EXPECT_EQ(again->m_map.blockSource->filePath.Join(), dir.Path("blocks.sch").Join());
    // Cell (2, 1) shows block 1 from palette entry 16 on: its top rows are colour 17.
    int w = 0, h = 0;
    const std::vector<uint32_t> screen = Screen(view, &w, &h);
    // Makes sure that column 16 of the screen is inside its row before it is indexed.
    ASSERT_GT(w, 24);
    // Pixel (16, 8) is the top left of cell (2, 1): palette offset 16 plus pixel value 1 is entry
    // 17. The set rows are filled right across, so the mirroring doesn't change this pixel.
    EXPECT_EQ(screen[size_t(8 * w + 16)] & 0xFFFFFF, Colour(17) & 0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(Formats, MapWindow, ::testing::Values(".map", ".xml"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
