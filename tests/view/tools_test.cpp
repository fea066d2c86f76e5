// The brush's tools through real events: the keys that choose them, the line in every octant, the
// ellipse against a plain midpoint ellipse, the eraser; each edit one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "view/viewwindow.h"

namespace viewtest {
namespace {

using Points = std::set<std::pair<int, int>>;

// Screen pixels per picture pixel at 400 %, the zoom Picture sets before any Cell is used. The
// added half aims at the middle of the pixel: Cell(2, 3) is (10, 14), inside the square 8..11 by
// 12..15.
constexpr int z = 4;
CPoint Cell(int x, int y) { return {x * z + z / 2, y * z + z / 2}; }

// The textbook midpoint ellipse of radii rx, ry round (cx, cy), in floating point.
Points MidpointEllipse(int cx, int cy, int rx, int ry)
{
    Points out;
    auto plot = [&](int x, int y) {
        // One quarter is computed and mirrored into the other three. On an axis x or y is 0 and
        // mirror images coincide; the set drops the duplicates.
        for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
            out.insert({cx + sx * x, cy + sy * y});
    };
    const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    // dx stays 2 * ry2 * x and dy stays 2 * rx2 * y. While dx < dy the curve runs more across than
    // down, so x moves at each step of the first loop.
    double x = 0, y = ry, dx = 0, dy = 2 * rx2 * y;
    // The ellipse equation at the midpoint (x + 1, y - 0.5): negative means inside the curve, so y
    // is kept. For radii 4 and 3 it goes -35, -8, 37, giving (0,3) (1,3) (2,3) before y first
    // drops.
    double d1 = ry2 - rx2 * ry + 0.25 * rx2;
    while (dx < dy) {
        plot(int(x), int(y));
        ++x;
        dx += 2 * ry2;
        if (d1 < 0) {
            d1 += dx + ry2;
        } else {
            --y;
            dy -= 2 * rx2;
            d1 += dx - dy + ry2;
        }
    }
    // The steep part steps y instead and tests the midpoint (x + 0.5, y - 1); a positive value is
    // outside, so x is kept. Radii 4 and 3 arrive at (4,1) with 38.25 and finish with (4,1) (4,0).
    // With rx 0 the first loop is never entered and this one alone draws the vertical line.
    double d2 = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
    while (y >= 0) {
        plot(int(x), int(y));
        --y;
        dy -= 2 * rx2;
        if (d2 > 0) {
            d2 += rx2 - dy;
        } else {
            ++x;
            dx += 2 * ry2;
            d2 += dx - dy + rx2;
        }
    }
    return out;
}

class Tools : public ViewWindow {
protected:
    // A w x h picture of 0 but for one pixel of 5 at its bottom right, picked up as the brush.
    CCharacter& Picture(int w, int h)
    {
        // EXPECT and not ASSERT, here and in Map: a fatal assertion returns without a value, so it
        // compiles only in a void function.
        EXPECT_TRUE(Open());
        layer = new CBitmapLayer(doc);
        CCharacter& image = layer->m_bitmap.image;
        image.Resize(w, h, 8);
        layer->m_bitmap.palette.MakeDefault();
        image.SetPixel(w - 1, h - 1, 5);
        Stack({new CLayer(doc), layer});
        EXPECT_TRUE(main->SendCommand(ID_ZOOM_400));
        // The right click takes the single pixel of 5 as the brush. That pixel stays in the
        // picture, which is why Painted skips this corner, and strokes under test must keep clear
        // of it.
        Mouse(MouseEventKind::RButtonDown, Cell(w - 1, h - 1));
        Mouse(MouseEventKind::RButtonUp, Cell(w - 1, h - 1));
        return image;
    }
    // upFlags go with the release only, so a Shift passed here is not yet down at the press or
    // during the move. Equal end points make a click with a move on the spot.
    void Drag(CPoint from, CPoint to, UINT upFlags = 0)
    {
        Mouse(MouseEventKind::LButtonDown, Cell(from.x, from.y), MK_LBUTTON);
        Mouse(MouseEventKind::MouseMove, Cell(to.x, to.y), MK_LBUTTON);
        Mouse(MouseEventKind::LButtonUp, Cell(to.x, to.y), upFlags);
    }
    // Both cases of a letter send the same key code and differ only in the text: 'u' and 'U' are
    // both key 'U', with "u" or "U". That text is all that separates the rectangle from the
    // ellipse.
    void Key(char ch) { AfxSendKeyEvent(view, UINT(ch >= 'a' ? ch - 'a' + 'A' : ch), std::string(1, ch).c_str()); }
    // The pixels of value v, leaving out the brush's own.
    Points Painted(const CCharacter& image, int v = 5)
    {
        Points out;
        for (int y = 0; y < image.sizey; ++y)
            for (int x = 0; x < image.sizex; ++x)
                if (image.Pixel(x, y) == v && !(x == image.sizex - 1 && y == image.sizey - 1))
                    out.insert({x, y});
        return out;
    }
    // One undo takes the picture back to nothing painted.
    void ExpectOneUndoStep(const CCharacter& image)
    {
        // Exactly one undo is sent, so an edit recorded as two steps would leave pixels behind. It
        // also clears the picture for the next stroke of a loop.
        ASSERT_TRUE(main->SendCommand(ID_EDIT_UNDO));
        EXPECT_TRUE(Painted(image).empty());
    }

    // Set by Picture; it stays null in tests that build a map layer instead.
    CBitmapLayer* layer = nullptr;
};

TEST_F(Tools, EachKeyChoosesItsTool)
{
    Picture(8, 8);
    const std::pair<char, UINT> keys[] = {{'q', ID_DRAW_LASSO}, {'b', ID_DRAW_DRAW}, {'u', ID_DRAW_RECTANGLE}, {'U', ID_DRAW_ELLIPSE},
                                          {'l', ID_DRAW_LINE}, {'g', ID_DRAW_FILL},      {'e', ID_DRAW_ERASER},
                                          {'i', ID_DRAW_PICK}, {'s', ID_DRAW_SELECT}};
    // The tools exclude one another: after each key its own command is checked and the commands of
    // the other keys are not.
    for (const auto& [ch, command] : keys) {
        Key(ch);
        EXPECT_TRUE(Item(command).checked) << ch;
        for (const auto& [other, otherCommand] : keys) {
            if (otherCommand != command) {
                EXPECT_FALSE(Item(otherCommand).checked) << ch << " and " << other;
            }
        }
    }
}

TEST_F(Tools, LineRunsFromPressToReleaseInEveryOctant)
{
    CCharacter& image = Picture(9, 9);
    Key('l');
    // Steps of a third and two thirds never round on a tie.
    for (const CPoint d : {CPoint(3, 1), CPoint(1, 3), CPoint(-1, 3), CPoint(-3, 1), CPoint(-3, -1), CPoint(-1, -3),
                           CPoint(1, -3), CPoint(3, -1)}) {
        // From the centre of a 9 x 9 picture, three steps reach 1..7 at most, clear of the brush's
        // pixel at (8, 8).
        const CPoint from(4, 4), to(4 + d.x, 4 + d.y);
        Drag(from, to);
        Points want;
        // For (3, 1) the exact points are (4, 4), (5, 4.33), (6, 4.67), (7, 5), which round to
        // (4,4) (5,4) (6,5) (7,5).
        for (int i = 0; i <= 3; ++i)
            want.insert({int(std::lround(4 + d.x * i / 3.0)), int(std::lround(4 + d.y * i / 3.0))});
        EXPECT_EQ(Painted(image), want) << d.x << "," << d.y;
        ExpectOneUndoStep(image);
    }
}

TEST_F(Tools, EllipseIsTheMidpointEllipseOfItsBoxAndShiftFillsIt)
{
    CCharacter& image = Picture(24, 20);
    Key('U');
    for (const CSize size : {CSize(9, 7), CSize(7, 11), CSize(1, 5), CSize(3, 3), CSize(10, 6), CSize(8, 9), CSize(2, 2)}) {
        const CPoint from(2, 3), to(2 + size.cx - 1, 3 + size.cy - 1);
        Drag(from, to);
        // An even side is the odd ellipse one smaller, split down its middle.
        const int rx = (size.cx - 1) / 2, ry = (size.cy - 1) / 2;
        // 1 for an even side. A width of 10 gives rx 4 and columns 0..8: 0..4 stay, 5..8 move to
        // 6..9, and the centre column 4 is repeated at 5.
        const int ex = (size.cx - 1) % 2, ey = (size.cy - 1) % 2;
        Points want;
        for (const auto& [x, y] : MidpointEllipse(rx, ry, rx, ry))
            want.insert({from.x + x + (x > rx ? ex : 0), from.y + y + (y > ry ? ey : 0)});
        if (ex)
            for (const auto& [x, y] : MidpointEllipse(rx, ry, rx, ry))
                if (x == rx)
                    want.insert({from.x + x + 1, from.y + y + (y > ry ? ey : 0)});
        // The rows are split after the columns, so the pixels added for an even width are repeated
        // too: a 2 x 2 box starts as one point, becomes two across, then all four. The loop runs
        // over a copy because it inserts into want.
        if (ey)
            for (const auto& [x, y] : Points(want))
                if (y == from.y + ry)
                    want.insert({x, y + 1});
        EXPECT_EQ(Painted(image), want) << size.cx << " x " << size.cy;
        for (const auto& [x, y] : want) {
            EXPECT_GE(x, from.x);
            EXPECT_LE(x, to.x);
            EXPECT_GE(y, from.y);
            EXPECT_LE(y, to.y);
        }
        ExpectOneUndoStep(image);
    }

    // Filled: every row from the outline's left end to its right end.
    Drag({2, 3}, {10, 9});
    // The reference is the outline the tool itself drew, already checked above for this 9 x 7 box.
    // It must be undone before the second drag, or its pixels would count as filled.
    const Points outline = Painted(image);
    ExpectOneUndoStep(image);
    Drag({2, 3}, {10, 9}, MK_SHIFT);
    const Points filled = Painted(image);
    for (int y = 3; y <= 9; ++y) {
        // Start values that leave a row without outline empty, since no x is >= 99. In row 3 the
        // outline runs from 4 to 8, so exactly those five columns must be filled.
        int left = 99, right = -1;
        for (const auto& [px, py] : outline)
            if (py == y) {
                left = std::min(left, px);
                right = std::max(right, px);
            }
        for (int x = 0; x < image.sizex - 1; ++x)
            EXPECT_EQ(filled.count({x, y}), x >= left && x <= right ? 1u : 0u) << x << "," << y;
    }
    ExpectOneUndoStep(image);
}

TEST_F(Tools, EraserPaintsColourZeroAlongTheDrag)
{
    CCharacter& image = Picture(8, 6);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, 3);
    // The brush still holds 5, so the zeros must come from the eraser. The 3s were written
    // straight into the image, outside the undo history, and have to be back after one undo.
    Key('e');
    Drag({1, 1}, {6, 1});
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.Pixel(x, 1), x >= 1 && x <= 6 ? 0 : 3) << x;
    EXPECT_EQ(image.Pixel(3, 2), 3);
    ASSERT_TRUE(main->SendCommand(ID_EDIT_UNDO));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.Pixel(x, 1), 3) << x;
}

TEST_F(Tools, PickTakesTheBrushAndGoesBackToDraw)
{
    CCharacter& image = Picture(8, 6);
    image.SetPixel(2, 2, 7);
    Key('i');
    Drag({2, 2}, {2, 2});
    EXPECT_TRUE(Item(ID_DRAW_DRAW).checked);
    // No key is sent in between: the 7 appears only if the pick both replaced the brush's 5 and
    // returned to the draw tool.
    Drag({5, 4}, {5, 4});
    EXPECT_EQ(image.Pixel(5, 4), 7);
}

TEST_F(Tools, LassoPicksAnLShapedAreaThatStampsWithoutTheRestOfItsBox)
{
    CCharacter& image = Picture(12, 10);
    // Values 1 to 7, differing by 1 across and 3 down (modulo 7), so a stamp that is shifted or
    // painted as 0 shows up.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            image.SetPixel(x, y, 1 + (x + 3 * y) % 7);
    const CCharacter before = image;
    Key('q');
    const CPoint path[] = {{1, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 4}, {1, 4}};
    Mouse(MouseEventKind::LButtonDown, Cell(path[0].x, path[0].y), MK_LBUTTON);
    for (const CPoint p : path)
        Mouse(MouseEventKind::MouseMove, Cell(p.x, p.y), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, Cell(1, 4));
    // Picking up an area is not an edit and must not mark the document modified.
    EXPECT_FALSE(doc->IsModified());

    Key('b');
    Mouse(MouseEventKind::LButtonDown, Cell(6, 5), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, Cell(6, 5));
    // The L in picture coordinates: columns 1..2 of rows 1..4 and columns 1..4 of rows 3..4. Its
    // box corner (1, 1) lands on the clicked (6, 5), hence the offset of 5 and 4 below.
    auto inL = [](int x, int y) { return (x >= 1 && x <= 2 && y >= 1 && y <= 4) || (x >= 1 && x <= 4 && y >= 3 && y <= 4); };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const int want = inL(x - 5, y - 4) ? before.Pixel(x - 5, y - 4) : before.Pixel(x, y);
            EXPECT_EQ(image.Pixel(x, y), want) << x << "," << y;
        }
    ASSERT_TRUE(main->SendCommand(ID_EDIT_UNDO));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(image.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    // A brush picked up whole again has no shape left.
    Mouse(MouseEventKind::RButtonDown, Cell(1, 1));
    Mouse(MouseEventKind::MouseMove, Cell(4, 4), MK_RBUTTON);
    Mouse(MouseEventKind::RButtonUp, Cell(4, 4));
    Mouse(MouseEventKind::LButtonDown, Cell(6, 5), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, Cell(6, 5));
    // (9, 5) takes its value from (4, 1), in the box but outside the L. The lasso brush left the 4
    // there alone; the whole 4 x 4 brush must overwrite it with 1.
    EXPECT_EQ(image.Pixel(9, 5), before.Pixel(4, 1));
}

// A 6 x 5 map of 8 x 8 cells numbered row by row, each with palette offset 16, at 400 %.
class MapTools : public Tools {
protected:
    // The returned reference points into the maps vector, so a test must not resize that vector
    // while using it.
    CMapData& Map()
    {
        EXPECT_TRUE(Open());
        map = new CMapLayer(doc);
        map->m_map.grid1x = map->m_map.grid1y = map->m_map.grid2x = map->m_map.grid2y = 8;
        map->m_map.maps.resize(1);
        CMapData& m = map->m_map.maps[0];
        m.SetSize(6, 5);
        for (size_t i = 0; i < m.cells.size(); ++i) {
            // Blocks run from 1 to 30, cell (x, y) holding 1 + x + 6 * y. None is 0, and the
            // palette offset is not either, so an erased cell differs in both fields.
            m.cells[i].block = int32_t(i + 1);
            m.cells[i].paletteOffset = 16;
        }
        Stack({new CLayer(doc), map});
        EXPECT_TRUE(main->SendCommand(ID_ZOOM_400));
        return m;
    }
    // The middle of a cell on the screen: 8 pixels at 400 % are 32.
    static CPoint At(int x, int y) { return {x * 32 + 16, y * 32 + 16}; }

    CMapLayer* map = nullptr;
};

TEST_F(MapTools, EraserPutsCellZeroAndLassoPicksAShapeThatMirrorTurns)
{
    CMapData& m = Map();
    const CMapData before = m;
    Key('e');
    Mouse(MouseEventKind::LButtonDown, At(1, 0), MK_LBUTTON);
    Mouse(MouseEventKind::MouseMove, At(3, 0), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, At(3, 0));
    for (int x = 0; x < 6; ++x) {
        const CMapCell& c = m.At(x, 0);
        const bool erased = x >= 1 && x <= 3;
        EXPECT_EQ(c.block, erased ? 0 : x + 1) << x;
        EXPECT_EQ(c.paletteOffset, erased ? 0 : 16) << x;
    }
    ASSERT_TRUE(main->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(m.At(2, 0).block, 3);

    // A triangle of cells (0,1) (1,1) (0,2), mirrored, stamped at (3,2): (4,2) (3,2) (4,3).
    Key('q');
    Mouse(MouseEventKind::LButtonDown, At(0, 1), MK_LBUTTON);
    Mouse(MouseEventKind::MouseMove, At(1, 1), MK_LBUTTON);
    Mouse(MouseEventKind::MouseMove, At(0, 2), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, At(0, 2));
    // Mirroring has to turn the shape along with the cells: the rows 7 8 and 13 - become 8 7 and -
    // 13. The hole then falls on (3, 3), which keeps its own 22.
    AfxSendKeyEvent(view, 'X', "x");
    Key('b');
    Mouse(MouseEventKind::LButtonDown, At(3, 2), MK_LBUTTON);
    Mouse(MouseEventKind::LButtonUp, At(3, 2));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const CMapCell& c = m.At(x, y);
            int want = before.At(x, y).block;
            if (x == 4 && y == 2)
                want = before.At(0, 1).block;
            if (x == 3 && y == 2)
                want = before.At(1, 1).block;
            if (x == 4 && y == 3)
                want = before.At(0, 2).block;
            EXPECT_EQ(c.block, want) << x << "," << y;
        }
    // A mirrored cell also carries the flip flag, so its block is drawn turned; the hole's cell
    // was not stamped and has none.
    EXPECT_TRUE(m.At(4, 3).flags & CMapCell::kHFlip);
    EXPECT_FALSE(m.At(3, 3).flags & CMapCell::kHFlip);
}

TEST_F(Tools, CommaAndFullStopStepFramesAndCtrlEqualsAndMinusZoomWhilePlusStaysTheBrushKey)
{
    ASSERT_TRUE(Open());
    auto* map = new CMapLayer(doc);
    map->m_map.grid1x = map->m_map.grid1y = map->m_map.grid2x = map->m_map.grid2y = 8;
    map->m_map.maps.resize(3);
    for (CMapData& m : map->m_map.maps)
        m.SetSize(4, 4);
    Stack({new CLayer(doc), map});
    Key('.');
    EXPECT_EQ(map->m_nFrame, 1);
    Key('.');
    // Forward to frame 2 and back to 1, then to 0.
    Key(',');
    EXPECT_EQ(map->m_nFrame, 1);
    Key(',');
    EXPECT_EQ(map->m_nFrame, 0);

    ASSERT_TRUE(main->SendCommand(ID_ZOOM_100));
    AfxSendKeyEvent(view, '=', "=", MK_CONTROL);
    EXPECT_TRUE(Item(ID_ZOOM_200).checked);
    // From 200 % two steps down pass 100 % and end at 50 %. The keypad key is used here, the main
    // keyboard's for zooming in.
    AfxSendKeyEvent(view, VK_SUBTRACT, "-", MK_CONTROL);
    AfxSendKeyEvent(view, VK_SUBTRACT, "-", MK_CONTROL);
    EXPECT_TRUE(Item(ID_ZOOM_50).checked);

    map->m_map.maps[0].At(0, 0).block = 3;
    ASSERT_TRUE(main->SendCommand(ID_ANIM_REWIND));
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_400));
    // Client point (2, 2) lies in cell (0, 0), which covers 0..31 at this zoom, so the brush
    // becomes block 3. Plus without Ctrl then raises it to 4 and leaves the zoom alone.
    Mouse(MouseEventKind::RButtonDown, {2, 2});
    Mouse(MouseEventKind::RButtonUp, {2, 2});
    AfxSendKeyEvent(view, VK_ADD, "+");
    EXPECT_EQ(map->m_brush.At(0, 0).block, 4);
    EXPECT_TRUE(Item(ID_ZOOM_400).checked);
}

}  // namespace
}  // namespace viewtest
