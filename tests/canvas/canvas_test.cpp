// Tests of CCanvas: picture creation, zoom, fills, lines, text state and the copy to a target.
#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Painted takes any pixel that differs from this value as drawn, so it must equal the fill that
// Create leaves. Drawing in this same colour would go unseen, which is why the tests draw with
// kInk.
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kInk = 0xFF505050;

using Points = std::set<std::pair<int, int>>;

// Every pixel that is no longer grey, as (x, y).
Points Painted(const CCanvas& canvas)
{
    Points found;
    // Without a picture the size is 0 x 0, so the loops never run and the null bits are not read.
    const CSize size = canvas.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (canvas.GetBits()[y * size.cx + x] != kGrey) found.insert({x, y});
    return found;
}

// Right and bottom are exclusive. An empty or inside-out rectangle gives the empty set, which the
// fill cases with expected {} rely on.
Points RectPoints(const CRect& r)
{
    Points points;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) points.insert({x, y});
    return points;
}

} // namespace

TEST(Canvas, CreateFillsWithGreyAndKeepsTheSize)
{
    CCanvas canvas;
    canvas.Create(100, 50);
    ASSERT_NE(canvas.GetBits(), nullptr);
    EXPECT_EQ(canvas.GetSize(), CSize(100, 50));
    EXPECT_TRUE(Painted(canvas).empty());

    // One pixel is spoiled first, so the second Create passes only if it fills the picture again;
    // its size alone would not show that.
    canvas.GetBits()[0] = kInk;
    canvas.Create(3, 2);
    EXPECT_EQ(canvas.GetSize(), CSize(3, 2));
    EXPECT_TRUE(Painted(canvas).empty());
}

TEST(Canvas, CreateWithoutAreaLeavesNoPicture)
{
    // The last size is 2^40 pixels, far more than an int can count, and must be refused just as a
    // zero or negative side is. The good Create before each bad one shows that a refused size also
    // drops the picture already there.
    for (CSize size : {CSize(0, 50), CSize(50, 0), CSize(-4, 10), CSize(10, -1), CSize(1 << 20, 1 << 20)}) {
        CCanvas canvas;
        canvas.Create(10, 10);
        canvas.Create(size.cx, size.cy);
        EXPECT_EQ(canvas.GetBits(), nullptr) << size.cx << " x " << size.cy;
        EXPECT_EQ(canvas.GetSize(), CSize(0, 0));
        // The primitives have nowhere to draw and must not try.
        canvas.SetWindow(0, 0, {0, 0, 10, 10});
        canvas.FillRect(0, 0, 10, 10, 0, 0, 0, 0, kInk);
        canvas.DrawLine(0, 0, 9, 9, kInk);
    }
}

TEST(Canvas, SetZoomGivesFactorAndFlagAndRefusesNonPositive)
{
    // The factors are powers of two, which a float holds exactly, so they can be compared with
    // EXPECT_EQ. 4/4 counts as not zoomed, yet its numerator and denominator are kept as given and
    // not reduced to 1/1.
    struct Case { int num, den; float zoom; bool zoomed; };
    for (const Case& c : {Case{1, 8, 0.125f, true}, Case{4, 4, 1.0f, false}, Case{8, 1, 8.0f, true},
                          Case{1, 2, 0.5f, true}, Case{1, 1, 1.0f, false}}) {
        CCanvas canvas;
        canvas.SetZoom(c.num, c.den);
        EXPECT_EQ(canvas.GetZoom(), c.zoom) << c.num << "/" << c.den;
        EXPECT_EQ(canvas.IsZoomed(), c.zoomed);
        EXPECT_EQ(canvas.GetZoomNum(), c.num);
        EXPECT_EQ(canvas.GetZoomDen(), c.den);
        // A zero denominator and a negative numerator are both ignored, so the factor set before
        // them stays.
        canvas.SetZoom(1, 0);
        canvas.SetZoom(-2, 1);
        EXPECT_EQ(canvas.GetZoom(), c.zoom);
    }
}

// The third argument is the window's origin, taken off after zooming: 5 * 4 - 10 = 10. -3 * 0.5 is
// -1.5 and must give -1, where rounding down would give -2. 2^30 * 8 does not fit an int; the
// result expected is 2^30.
TEST(Canvas, ZoomCoordTruncatesTowardZero)
{
    EXPECT_EQ(CanvasZoomCoord(-3, 0.5f, 0), -1);
    EXPECT_EQ(CanvasZoomCoord(3, 0.5f, 0), 1);
    EXPECT_EQ(CanvasZoomCoord(3, 0.5f, 1), 0);
    EXPECT_EQ(CanvasZoomCoord(5, 4.0f, 10), 10);
    EXPECT_EQ(CanvasZoomCoord(1 << 30, 8.0f, 0), 1 << 30);
}

struct FillCase {
    const char* name;
    int num, den;
    // In zoomed coordinates, unlike rect. At zoom 2 a window starting at (10, 4) puts rect {6, 3,
    // 8, 4} at 12 - 10 = 2 to 16 - 10 = 6 across and 6 - 4 = 2 to 8 - 4 = 4 down.
    CRect window;
    CRect rect;
    // Added after zooming, so they count canvas pixels whatever the zoom. In RightEdgeOfAFrame
    // both x edges zoom to 20, and a left pad of -1 makes a strip one pixel wide, 19 to 20.
    CRect pads;     // left, top, right, bottom pads
    CRect expected; // canvas pixels filled
};

class CanvasFill : public testing::TestWithParam<FillCase> {};

TEST_P(CanvasFill, FillsExactlyTheZoomedPaddedClippedRectangle)
{
    const FillCase& c = GetParam();
    CCanvas canvas;
    canvas.Create(40, 30);
    canvas.SetZoom(c.num, c.den);
    canvas.SetWindow(0, 0, c.window);
    canvas.FillRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom,
                    c.pads.left, c.pads.top, c.pads.right, c.pads.bottom, kInk);
    EXPECT_EQ(Painted(canvas), RectPoints(c.expected));
    // Painted shows only that a pixel is no longer grey; this loop checks that it holds exactly
    // the ink. 40 is the width given to Create.
    for (auto [x, y] : RectPoints(c.expected)) {
        ASSERT_EQ(canvas.GetBits()[y * 40 + x], kInk) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasFill, testing::Values(
    FillCase{"Zoom4", 4, 1, {0, 0, 40, 30}, {2, 2, 4, 4}, {}, {8, 8, 16, 16}},
    FillCase{"Zoom1", 1, 1, {0, 0, 40, 30}, {2, 2, 4, 4}, {}, {2, 2, 4, 4}},
    FillCase{"LeftOfWindowClampsToZero", 1, 1, {100, 0, 140, 30}, {90, 2, 105, 4}, {}, {0, 2, 5, 4}},
    FillCase{"WindowSizeBoundsTheFill", 1, 1, {0, 0, 10, 5}, {2, 2, 40, 30}, {}, {2, 2, 10, 5}},
    FillCase{"ZoomedWindowOrigin", 2, 1, {10, 4, 40, 30}, {6, 3, 8, 4}, {}, {2, 2, 6, 4}},
    FillCase{"HalfZoomTruncates", 1, 2, {0, 0, 40, 30}, {3, 3, 7, 7}, {}, {1, 1, 3, 3}},
    FillCase{"TopEdgeOfAFrame", 4, 1, {0, 0, 40, 30}, {1, 1, 5, 1}, {0, 0, 0, 1}, {4, 4, 20, 5}},
    FillCase{"RightEdgeOfAFrame", 4, 1, {0, 0, 40, 30}, {5, 1, 5, 5}, {-1, 0, 0, 0}, {19, 4, 20, 20}},
    FillCase{"InsideOutIsNothing", 1, 1, {0, 0, 40, 30}, {5, 5, 2, 8}, {}, {}},
    FillCase{"WhollyOutsideIsNothing", 1, 1, {0, 0, 40, 30}, {50, 2, 60, 4}, {}, {}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    int num, den;
    CRect window;
    // Two end points kept in a CRect, not an area: Backwards has left greater than right, and the
    // order must survive because the line starts at the first point.
    CRect line; // x0, y0, x1, y1
    Points expected;
};

class CanvasLine : public testing::TestWithParam<LineCase> {};

TEST_P(CanvasLine, PlotsTheSteppedPoints)
{
    const LineCase& c = GetParam();
    CCanvas canvas;
    canvas.Create(20, 20);
    canvas.SetZoom(c.num, c.den);
    canvas.SetWindow(0, 0, c.window);
    canvas.DrawLine(c.line.left, c.line.top, c.line.right, c.line.bottom, kInk);
    EXPECT_EQ(Painted(canvas), c.expected);
}

// These cases pin the exact stepping. In ShallowFive the true height at x = 2 is 0.8 and the pixel
// is at 1, while at x = 4 it is 1.6 and the pixel is still at 1, so neither plain truncation nor
// rounding would pass. Direction matters too: Backwards joins the same ends as ShallowThree but
// passes through (2, 1) and (1, 1) instead of (1, 0) and (2, 0).
INSTANTIATE_TEST_SUITE_P(Cases, CanvasLine, testing::Values(
    LineCase{"ShallowThree", 1, 1, {0, 0, 20, 20}, {0, 0, 3, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    LineCase{"ShallowFive", 1, 1, {0, 0, 20, 20}, {0, 0, 5, 2},
             {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
    LineCase{"ExtentOnePlotsOnlyTheStart", 1, 1, {0, 0, 20, 20}, {0, 0, 1, 1}, {{0, 0}}},
    LineCase{"Backwards", 1, 1, {0, 0, 20, 20}, {3, 1, 0, 0}, {{3, 1}, {2, 1}, {1, 1}, {0, 0}}},
    LineCase{"ZoomedAndShifted", 2, 1, {4, 0, 20, 20}, {2, 1, 2, 3}, {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
    LineCase{"ClippedToTheWindow", 1, 1, {0, 0, 3, 20}, {0, 5, 6, 5}, {{0, 5}, {1, 5}, {2, 5}}},
    LineCase{"WhollyOutside", 1, 1, {0, 0, 20, 20}, {-9, -2, -1, -7}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

namespace {

struct TextCall {
    int x, y, pointTenths;
    uint32_t colour;
    WString text;
};

// Records each call instead of drawing. It leaves the pixels alone, so the text tests look at the
// arguments and the flush count, not at the picture.
class FakeText : public CCanvasTextRenderer {
public:
    void DrawText(uint32_t*, int, int, int x, int y, int pointTenths, uint32_t colour,
                  const WString& text) override
    {
        calls.push_back({x, y, pointTenths, colour, text});
    }
    void Flush() override { ++flushes; }
    std::vector<TextCall> calls;
    int flushes = 0;
};

class CanvasText : public testing::Test {
protected:
    void SetUp() override
    {
        SetCanvasTextRenderer(&text);
        canvas.Create(64, 64);
    }
    // The renderer is set for all canvases by pointer. It is cleared here, before the fixture's
    // members are destroyed, so neither the canvas's destructor nor a later test reaches a dead
    // FakeText.
    void TearDown() override { SetCanvasTextRenderer(nullptr); }
    FakeText text;
    CCanvas canvas;
};

} // namespace

// Size 0 makes no font, so the next call can still choose one. Size 10 then arrives as 120 tenths,
// and the later 20 changes nothing.
TEST_F(CanvasText, FirstNonZeroSizeMakesTheFontForGood)
{
    canvas.DrawString(0, 10, 0, kInk, u"a");
    EXPECT_EQ(canvas.GetFontSize(), 0);
    canvas.DrawString(0, 10, 10, kInk, u"b");
    canvas.DrawString(0, 10, 20, kInk, u"c");
    EXPECT_EQ(canvas.GetFontSize(), 10);
    ASSERT_EQ(text.calls.size(), 3u);
    EXPECT_EQ(text.calls[0].pointTenths, 0); // the host's default font
    EXPECT_EQ(text.calls[1].pointTenths, 120);
    EXPECT_EQ(text.calls[2].pointTenths, 120);
}

// The exchange shows in GetHostTextColour; the renderer gets the colour in its original byte
// order. Both lose the top byte: 0xFF123456 becomes 0x00563412 in the one and 0x00123456 in the
// other.
TEST_F(CanvasText, ColourIsHandedToTheHostWithRedAndBlueExchanged)
{
    canvas.DrawString(0, 10, 8, 0x00FF0000, u"r");
    EXPECT_EQ(canvas.GetTextColour(), 0x00FF0000u);
    EXPECT_EQ(canvas.GetHostTextColour(), 0x000000FFu);
    canvas.DrawString(0, 10, 8, 0xFF123456, u"s");
    EXPECT_EQ(canvas.GetTextColour(), 0xFF123456u);
    EXPECT_EQ(canvas.GetHostTextColour(), 0x00563412u);
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_EQ(text.calls[0].colour, 0x00FF0000u);
    EXPECT_EQ(text.calls[1].colour, 0x00123456u);
}

TEST_F(CanvasText, FirstColourMatchingTheStartValueDrawsInThatColour)
{
    // Red and blue are equal here, so this checks that the very first colour arrives at all, not
    // its byte order.
    canvas.DrawString(0, 10, 8, 0xFFFF00FF, u"m");
    ASSERT_EQ(text.calls.size(), 1u);
    EXPECT_EQ(text.calls[0].colour, 0x00FF00FFu);
}

TEST_F(CanvasText, PositionIsZoomedAndTheWholeTextHandedOn)
{
    canvas.SetZoom(2, 1);
    canvas.SetWindow(0, 0, {10, 20, 74, 84});
    const WString label = u"Ω\u00e9\u4e2d";
    canvas.DrawString(8, 15, 8, kInk, label);
    ASSERT_EQ(text.calls.size(), 1u);
    // 8 * 2 - 10 = 6 across and 15 * 2 - 20 = 10 down.
    EXPECT_EQ(text.calls[0].x, 6);
    EXPECT_EQ(text.calls[0].y, 10);
    EXPECT_EQ(text.calls[0].text, label);
}

TEST_F(CanvasText, TextModeLastsUntilEndTextOrEndDraw)
{
    // An empty string must neither enter text mode nor reach the renderer.
    canvas.DrawString(0, 10, 8, kInk, u"");
    EXPECT_FALSE(canvas.IsTextMode());
    EXPECT_TRUE(text.calls.empty());

    canvas.BeginDraw();
    canvas.DrawString(0, 10, 8, kInk, u"x");
    EXPECT_TRUE(canvas.IsTextMode());
    // Counted after the drawing, so the rise checked below can come only from EndText.
    const int flushes = text.flushes;
    canvas.EndText();
    EXPECT_FALSE(canvas.IsTextMode());
    EXPECT_GT(text.flushes, flushes);

    canvas.DrawString(0, 10, 8, kInk, u"y");
    // Text mode has to end even when there is no target to copy to.
    canvas.EndDraw({0, 0, 4, 4}, nullptr);
    EXPECT_FALSE(canvas.IsTextMode());
}

TEST_F(CanvasText, RecreatingOrDestroyingTheCanvasFlushesText)
{
    int flushes = text.flushes;
    canvas.DrawString(0, 10, 8, kInk, u"x");
    canvas.Create(32, 32);
    EXPECT_GT(text.flushes, flushes);
    EXPECT_FALSE(canvas.IsTextMode());
    EXPECT_EQ(canvas.GetFontSize(), 8); // the font outlives the picture

    flushes = text.flushes;
    { CCanvas other; other.Create(4, 4); }
    // More than one above the old count means at least two flushes over the life of a canvas that
    // drew no text: creating its picture and destroying it.
    EXPECT_GT(text.flushes, flushes + 1);
}

TEST(CanvasTextWithoutHost, KeepsTheStateButDrawsNothing)
{
    // Cleared explicitly, so the test does not depend on which tests ran before it.
    SetCanvasTextRenderer(nullptr);
    CCanvas canvas;
    canvas.Create(16, 16);
    canvas.DrawString(0, 10, 8, 0x00FF0000, u"abc");
    canvas.DrawString(0, 10, 12, 0x00FF0000, u"abc");
    EXPECT_EQ(canvas.GetFontSize(), 8);
    EXPECT_EQ(canvas.GetHostTextColour(), 0x000000FFu);
    EXPECT_TRUE(canvas.IsTextMode());
    EXPECT_TRUE(Painted(canvas).empty());
}

namespace {

struct Blit {
    // Borrowed from the canvas and only compared as an address, never read through.
    const uint32_t* bits;
    int width, height;
    CRect dest;
};

class FakeTarget : public CCanvasTarget {
public:
    void BlitCanvas(const uint32_t* bits, int width, int height, const CRect& dest) override
    {
        blits.push_back({bits, width, height, dest});
    }
    std::vector<Blit> blits;
};

} // namespace

// The copy is as large as dest or the picture, whichever is smaller on each axis, and keeps dest's
// top left even when that is negative. In the last case dest is 100 x 50 but the picture 40 x 30,
// so right becomes -5 + 40 = 35 and bottom 7 + 30 = 37.
TEST(CanvasEndDraw, CopiesTheBlockOfDestSizeFromTheTopLeft)
{
    struct Case { CSize canvas; CRect dest; CRect expected; };
    for (const Case& c : {Case{{40, 30}, {105, 60, 125, 70}, {105, 60, 125, 70}},
                          Case{{40, 30}, {0, 0, 40, 30}, {0, 0, 40, 30}},
                          // Never past the picture, whatever dest asks for.
                          Case{{40, 30}, {-5, 7, 95, 57}, {-5, 7, 35, 37}}}) {
        CCanvas canvas;
        canvas.Create(c.canvas.cx, c.canvas.cy);
        FakeTarget target;
        canvas.BeginDraw();
        canvas.EndDraw(c.dest, &target);
        ASSERT_EQ(target.blits.size(), 1u);
        EXPECT_EQ(target.blits[0].bits, canvas.GetBits());
        EXPECT_EQ(target.blits[0].width, c.canvas.cx);
        EXPECT_EQ(target.blits[0].height, c.canvas.cy);
        EXPECT_EQ(target.blits[0].dest, c.expected);
    }
}

TEST(CanvasEndDraw, CopiesNothingWithoutPictureOrArea)
{
    // Both canvases share this target, so the one check at the end covers a canvas without a
    // picture and a dest of zero width.
    FakeTarget target;
    CCanvas empty;
    empty.Create(0, 10);
    empty.EndDraw({0, 0, 10, 10}, &target);
    CCanvas canvas;
    canvas.Create(10, 10);
    canvas.EndDraw({5, 5, 5, 9}, &target);
    EXPECT_TRUE(target.blits.empty());
}
