// What the screen keeps after an edit's partial repaints, against a full repaint of the same
// window: object labels moving at 400 %, and map cells whose block the set does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "layers/animationlayer.h"
#include "layers/maplayer.h"
#include "model/charset.h"
#include "view/viewwindow.h"

namespace viewtest {
namespace {

class ScreenAfterEdits : public ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(Open());
    }
    // What the screen shows now, left by the repaints so far.
    std::vector<uint32_t> Shown(int* w, int* h)
    {
        AfxPumpMessages(30);
        return AfxGrabScreenArea(view, w, h);
    }
    // The screen must hold what a whole repaint draws.
    void ExpectScreenIsWhole(const char* after)
    {
        int w = 0, h = 0, fw = 0, fh = 0;
        const std::vector<uint32_t> shown = Shown(&w, &h);
        const std::vector<uint32_t> whole = Screen(view, &fw, &fh);
        ASSERT_EQ(w, fw);
        ASSERT_EQ(h, fh);
        ASSERT_GT(w * h, 0);
        int wrong = 0;
        CPoint first(-1, -1);
        for (int i = 0; i < w * h; ++i)
            if (shown[size_t(i)] != whole[size_t(i)] && wrong++ == 0)
                first = CPoint(i % w, i / w);
        EXPECT_EQ(wrong, 0) << after << ": first stale pixel at " << first.x << "," << first.y;
    }
    static int Count(const std::vector<uint32_t>& pixels, uint32_t colour)
    {
        return int(std::count(pixels.begin(), pixels.end(), colour & 0xFFFFFF));
    }
};

// A label is drawn at one size whatever the zoom, 9 document pixels (36 screen pixels at 400 %)
// below its sprite: creating and dragging the sprite must repaint it there, and where it was.
TEST_F(ScreenAfterEdits, ShowTextLabelsFollowTheirSpritesAt400Percent)
{
    auto* layer = new CAnimationLayer(doc);
    CAnimation& map = layer->m_animation;
    map.definitions.characters.resize(1);
    map.definitions.characters[0].Resize(6, 6, 8);
    map.definitions.characters[0].Fill(1);
    const uint32_t colours[] = {0x000000, 0x3050F0};
    map.palette.SetColours(2, colours);
    map.frames.resize(1);
    layer->m_spriteTemplate.script = Widen("Hero");
    layer->m_nDisplayFlags = DisplayOption::ShowText;
    Stack({new CLayer(doc), layer});
    ASSERT_TRUE(AfxRouteCommand(view, ID_ZOOM_400));
    int w = 0, h = 0;
    Screen(view, &w, &h);

    layer->m_nDrawMode = DrawMode::Sprite;
    Mouse(MouseEventKind::LButtonDown, {20, 20}, MK_LBUTTON);   // a sprite at (5, 5)
    Mouse(MouseEventKind::LButtonUp, {20, 20});
    ASSERT_EQ(map.frames[0].sprites.size(), 1u);
    ExpectScreenIsWhole("creating");
    EXPECT_GT(Count(Shown(&w, &h), CAnimationLayer::kLabelColour), 0);

    layer->m_nDrawMode = DrawMode::Select;
    Mouse(MouseEventKind::RButtonDown, {30, 30}, MK_RBUTTON);
    Mouse(MouseEventKind::MouseMove, {110, 70}, MK_RBUTTON);    // by (20, 10)
    Mouse(MouseEventKind::MouseMove, {150, 90}, MK_RBUTTON);    // by (10, 5) more
    Mouse(MouseEventKind::RButtonUp, {150, 90});
    EXPECT_EQ(map.frames[0].sprites[0].x, 35);
    ExpectScreenIsWhole("dragging");
}

// A cell whose block number is past the end of the set is magenta on the screen, also where a
// selection frame was drawn over it before.
TEST_F(ScreenAfterEdits, MapCellsPastTheBlockSetShowMagentaAndNoLeftovers)
{
    auto* layer = new CMapLayer(doc);
    auto set = std::make_unique<CCharSet>();
    set->characters.resize(1);
    set->characters[0].Resize(8, 8, 1);
    layer->m_map.blockSource = std::move(set);
    layer->m_map.grid1x = layer->m_map.grid1y = 8;
    const uint32_t colours[] = {0x204080, 0xFFFFFF};
    layer->m_map.palette.SetColours(2, colours);
    layer->m_map.maps.resize(1);
    layer->m_map.maps[0].SetSize(4, 4);
    for (size_t i = 0; i < layer->m_map.maps[0].cells.size(); ++i)
        layer->m_map.maps[0].cells[i].block = i % 2 ? 9 : 0;
    Stack({new CLayer(doc), layer});
    ASSERT_TRUE(AfxRouteCommand(view, ID_ZOOM_200));
    int w = 0, h = 0;
    Screen(view, &w, &h);

    // A right-drag frames the cells it picks up, and the release takes the frame away.
    Mouse(MouseEventKind::RButtonDown, {4, 4}, MK_RBUTTON);
    Mouse(MouseEventKind::MouseMove, {40, 40}, MK_RBUTTON);
    Mouse(MouseEventKind::RButtonUp, {40, 40});
    ExpectScreenIsWhole("picking up");
    const std::vector<uint32_t> shown = Shown(&w, &h);
    EXPECT_EQ(Count(shown, CMapLayer::kNoBlockColour), 8 * 16 * 16);   // eight missing cells at 200 %
    EXPECT_EQ(Count(shown, CMapLayer::kSelectionColour), 0);
}

}  // namespace
}  // namespace viewtest
