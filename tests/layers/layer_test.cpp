// The Default layer's test pattern and the rubber band's repainting.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "support/standin.h"
#include "layers/layer.h"
#include "support/casename.h"

namespace {

// The window sets both which part of the plane is drawn and the canvas size, so `at` must lie
// within its width and height.
struct PatternCase {
    CRect window;   // in the zoomed plane; canvas pixel (0, 0) is its top-left
    CPoint at;      // canvas pixel
    uint32_t value;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << "window at " << c.window.left << " " << c.window.top << " pixel " << c.at.x << " " << c.at.y;
}

class TestPattern : public ::testing::TestWithParam<PatternCase> {};

// The canvas takes the window's size and SetWindow ties canvas pixel (0, 0) to its corner. For
// {10, 255, 14, 258}, canvas pixel (2, 1) is plane pixel (12, 256); the low byte of 256 is 0, so
// 12 is left.
TEST_P(TestPattern, PixelIsZoomedXPlusLowByteOfZoomedYInRed)
{
    const PatternCase& c = GetParam();
    CCanvas canvas;
    canvas.Create(c.window.Width(), c.window.Height());
    CLayer layer(nullptr);
    canvas.SetWindow(0, 0, c.window);
    layer.Draw(canvas, c.window.left, c.window.top, c.window.right, c.window.bottom);
    EXPECT_EQ(canvas.GetBits()[c.at.y * c.window.Width() + c.at.x], c.value);
}

INSTANTIATE_TEST_SUITE_P(Windows, TestPattern, ::testing::Values(
    PatternCase{{0, 0, 4, 2}, {0, 0}, 0},
    PatternCase{{0, 0, 4, 2}, {3, 0}, 3},
    PatternCase{{0, 0, 4, 2}, {0, 1}, 65536},
    PatternCase{{0, 0, 4, 2}, {3, 1}, 65539},
    PatternCase{{10, 255, 14, 258}, {0, 0}, 0xFF000A},   // row 255: red at its highest
    PatternCase{{10, 255, 14, 258}, {2, 1}, 0x00000C},   // row 256: red back to 0
    PatternCase{{70000, 1, 70002, 2}, {1, 0}, 70001 + 65536}),   // x past 16 bits runs into red
    PrintedCaseName());

// Every pixel of windows of each width about the pattern's wide steps and their remainders.
TEST(TestPattern, EveryPixelOfEveryWidth)
{
    // The left edge 65530 makes x pass 65536 from column 6 on, and rows 250 to 261 take y past
    // 256, so the wider windows test both carries.
    for (int w : {1, 3, 4, 5, 15, 16, 17, 19, 20, 31, 32, 36, 47, 65}) {
        const CRect window(65530, 250, 65530 + w, 262);
        CCanvas canvas;
        canvas.Create(w, window.Height());
        CLayer layer(nullptr);
        canvas.SetWindow(0, 0, window);
        layer.Draw(canvas, window.left, window.top, window.right, window.bottom);
        // Mismatches are counted so that a broken width gives one failure, not one for each pixel.
        int wrong = 0;
        for (int y = 0; y < window.Height(); ++y)
            for (int x = 0; x < w; ++x)
                wrong += canvas.GetBits()[y * w + x] !=
                         uint32_t(window.left + x) + (uint32_t(window.top + y) & 0xFF) * 65536;
        EXPECT_EQ(wrong, 0) << "width " << w;
    }
}

TEST(TestPattern, WindowLargerThanTheCanvasWritesNothingOutsideIt)
{
    CCanvas canvas;
    canvas.Create(4, 2);
    CLayer layer(nullptr);
    layer.Draw(canvas, 0, 0, 400, 200);   // must not write past the picture
    // Index 7 is the last pixel, (3, 1): 3 + 65536 = 65539.
    EXPECT_EQ(canvas.GetBits()[7], 65539u);
}

struct SelectionCase {
    int num, den;
    CRect next;
    std::vector<CRect> invalidated;   // after the empty old rectangle
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << "zoom " << c.num << " " << c.den; }

class SelectionRect : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRect, RepaintsTheOutlineOfALargeBandAndASmallOneWhole)
{
    const SelectionCase& c = GetParam();
    CHeadlessDocument host;
    CGessoView* view = host.AddView(200, 200);
    view->m_canvas.SetZoom(c.num, c.den);
    CLayer& layer = *host.doc->m_layers.front();
    // Drops the calls recorded during setup, so that calls[0] comes from SetSelectionRect.
    CHeadlessDocument::Peer(view).m_calls.clear();

    layer.SetSelectionRect(view, c.next.left, c.next.top, c.next.right, c.next.bottom);

    const auto& calls = CHeadlessDocument::Peer(view).m_calls;
    // Stops here on a wrong count, since the lines below index up to the last expected call.
    ASSERT_EQ(calls.size(), c.invalidated.size() + 1);
    EXPECT_TRUE(calls[0].rect.IsRectEmpty());   // the band starts empty at (0, 0)
    for (size_t i = 0; i < c.invalidated.size(); ++i) {
        EXPECT_EQ(calls[i + 1].rect, c.invalidated[i]) << i;
        EXPECT_TRUE(calls[i + 1].erase);
    }
    // The layer keeps the band in unzoomed coordinates; only the repainted rectangles are scaled.
    EXPECT_EQ(layer.m_rcSelection, c.next);
}

// At 1:1 the 18-pixel band gives four strips one pixel thick: top, left, right and bottom, the
// side strips leaving out the corner rows. At 1:2 it shrinks to (1, 1, 10, 10) and is repainted as
// one rectangle.
INSTANTIATE_TEST_SUITE_P(Zooms, SelectionRect, ::testing::Values(
    SelectionCase{1, 1, {2, 2, 20, 20},
                  {{2, 2, 20, 3}, {2, 3, 3, 19}, {19, 3, 20, 19}, {2, 19, 20, 20}}},
    SelectionCase{1, 2, {2, 2, 20, 20}, {{1, 1, 10, 10}}}),
    PrintedCaseName());

}  // namespace
