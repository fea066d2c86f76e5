// Draw-mode strokes through the view with real mouse events: a fast drag (one mouse message
// between press and release) and a Shift+click each stamp every step of the straight line, on a
// bitmap and on a tiled map, at 100 % and 400 %, with and without the grid, and the screen the
// repaints leave is the one a whole repaint draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/charset.h"
#include "view/viewwindow.h"

namespace viewtest {
namespace {

// The surface is 24 x 12 cells (pixels of the bitmap, cells of the map); the top-left 4 x 4 hold
// 1 and are picked up as the brush, the rest hold 0.
constexpr int kW = 24, kH = 12;

struct StrokeCase {
    const char* name;
    bool map;
    int zoom;
    bool grid;
    bool shiftClick;   // else a drag with one mouse message between press and release
};

class Strokes : public ViewWindow, public ::testing::WithParamInterface<StrokeCase> {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(Open());
        const StrokeCase& c = GetParam();
        const uint32_t colours[] = {0x102030, 0xF0E0D0};
        if (c.map) {
            auto* layer = new CMapLayer(doc);
            auto set = std::make_unique<CCharSet>();
            set->characters.resize(2);
            for (int i = 0; i < 2; ++i) {
                set->characters[size_t(i)].Resize(2, 2, 4);
                set->characters[size_t(i)].Fill(i);
            }
            layer->m_map.blockSource = std::move(set);
            layer->m_map.grid1x = layer->m_map.grid1y = 2;   // blocks of 2 x 2 pixels
            layer->m_map.grid2x = layer->m_map.grid2y = 4;   // the snap grid: 2 x 2 cells
            layer->m_map.palette.SetColours(2, colours);
            layer->m_map.maps.resize(1);
            layer->m_map.maps[0].SetSize(kW, kH);
            mapLayer = layer;
            unit = 2;
            step = 2;
            Stack({new CLayer(doc), layer});
        } else {
            auto* layer = new CBitmapLayer(doc);
            layer->m_bitmap.image.Resize(kW, kH, 8);
            layer->m_bitmap.palette.SetColours(2, colours);
            layer->m_bitmap.gridx = layer->m_bitmap.gridy = 4;
            bitmapLayer = layer;
            step = 4;
            Stack({new CLayer(doc), layer});
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                Set(x, y, 1);
        if (!c.grid)
            step = 1;
        ASSERT_TRUE(main->SendCommand(c.zoom == 4 ? ID_ZOOM_400 : ID_ZOOM_100));
        if (c.grid) {
            ASSERT_TRUE(main->SendCommand(ID_DISPLAY_GRID));
        }
        CLayer* layer = doc->m_layers.back();
        ASSERT_EQ((layer->m_nDisplayFlags & DisplayOption::Grid) != 0, c.grid);
        // The brush: one cell, or one grid square, of 1.
        Mouse(MouseEventKind::RButtonDown, Client({1, 1}), MK_RBUTTON);
        Mouse(MouseEventKind::RButtonUp, Client({1, 1}));
        ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
        doc->SetModifiedFlag(false);
        int w = 0, h = 0;
        Screen(view, &w, &h);
    }

    int Get(int x, int y)
    {
        return mapLayer ? mapLayer->m_map.maps[0].At(x, y).block : bitmapLayer->m_bitmap.image.Pixel(x, y);
    }
    void Set(int x, int y, int v)
    {
        if (mapLayer)
            mapLayer->m_map.maps[0].At(x, y).block = v;
        else
            bitmapLayer->m_bitmap.image.SetPixel(x, y, v);
    }
    // The middle of a cell in the client area (no scrolling).
    CPoint Client(CPoint cell) const
    {
        const int z = GetParam().zoom;
        return {(cell.x * unit + unit / 2) * z + z / 2, (cell.y * unit + unit / 2) * z + z / 2};
    }
    // The screen the repaints left must be the one a whole repaint draws.
    void ExpectScreenIsWhole()
    {
        AfxPumpMessages(30);
        int w = 0, h = 0, fw = 0, fh = 0;
        const std::vector<uint32_t> shown = AfxGrabScreenArea(view, &w, &h);
        const std::vector<uint32_t> whole = Screen(view, &fw, &fh);
        ASSERT_EQ(w, fw);
        ASSERT_EQ(h, fh);
        ASSERT_GT(w * h, 0);
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            wrong += shown[i] != whole[i];
        EXPECT_EQ(wrong, 0) << "pixels the repaints missed";
    }

    CMapLayer* mapLayer = nullptr;
    CBitmapLayer* bitmapLayer = nullptr;
    int unit = 1;   // document pixels a cell
    int step = 1;   // cells a brush step: the grid, or 1
};

TEST_P(Strokes, EveryBrushStepBetweenTheTwoPointsIsStamped)
{
    const StrokeCase& c = GetParam();
    const CPoint a(5, 10), b(22, 5);
    if (c.shiftClick) {
        Mouse(MouseEventKind::LButtonDown, Client(a), MK_LBUTTON);
        Mouse(MouseEventKind::LButtonUp, Client(a));
        Mouse(MouseEventKind::LButtonDown, Client(b), MK_LBUTTON | MK_SHIFT);
        Mouse(MouseEventKind::LButtonUp, Client(b), MK_SHIFT);
    } else {
        Mouse(MouseEventKind::LButtonDown, Client(a), MK_LBUTTON);
        Mouse(MouseEventKind::MouseMove, Client(b), MK_LBUTTON);
        Mouse(MouseEventKind::LButtonUp, Client(b));
    }
    EXPECT_TRUE(doc->IsModified());

    // The squares of the brush's grid that were stamped, whole; no other cell changed.
    std::map<int, std::vector<int>> rowsOfColumn;
    for (int gy = 0; gy < kH / step; ++gy)
        for (int gx = 0; gx < kW / step; ++gx) {
            int ones = 0;
            for (int y = gy * step; y < (gy + 1) * step; ++y)
                for (int x = gx * step; x < (gx + 1) * step; ++x)
                    ones += Get(x, y) == 1;
            const bool source = gx * step < 4 && gy * step < 4;
            if (source)
                continue;
            EXPECT_TRUE(ones == 0 || ones == step * step) << "square " << gx << "," << gy << " stamped in part";
            if (ones)
                rowsOfColumn[gx].push_back(gy);
        }
    // A line that runs more across than down: one square in each column from one end to the
    // other, each beside or diagonal to the one before.
    const CPoint ga(a.x / step, a.y / step), gb(b.x / step, b.y / step);
    ASSERT_EQ(int(rowsOfColumn.size()), gb.x - ga.x + 1);
    int previous = ga.y;
    for (int gx = ga.x; gx <= gb.x; ++gx) {
        ASSERT_EQ(rowsOfColumn[gx].size(), 1u) << "column " << gx;
        const int row = rowsOfColumn[gx][0];
        EXPECT_LE(std::abs(row - previous), 1) << "gap before column " << gx;
        previous = row;
    }
    EXPECT_EQ(rowsOfColumn[ga.x][0], ga.y);
    EXPECT_EQ(rowsOfColumn[gb.x][0], gb.y);
    ExpectScreenIsWhole();
}

std::vector<StrokeCase> AllStrokes()
{
    std::vector<StrokeCase> cases;
    static const char* names[] = {
        "BitmapDrag100",      "BitmapDrag100Grid",      "BitmapDrag400",      "BitmapDrag400Grid",
        "BitmapShiftClick100", "BitmapShiftClick100Grid", "BitmapShiftClick400", "BitmapShiftClick400Grid",
        "MapDrag100",         "MapDrag100Grid",         "MapDrag400",         "MapDrag400Grid",
        "MapShiftClick100",   "MapShiftClick100Grid",   "MapShiftClick400",   "MapShiftClick400Grid"};
    int i = 0;
    for (const bool map : {false, true})
        for (const bool shift : {false, true})
            for (const int zoom : {1, 4})
                for (const bool grid : {false, true})
                    cases.push_back({names[i++], map, zoom, grid, shift});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Strokes, ::testing::ValuesIn(AllStrokes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewtest
