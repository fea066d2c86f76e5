// The view without a display: zoom texts, coordinates, the scroll area, the canvas size and the tiled repaint.
#include <gtest/gtest.h>

#include "support/standin.h"
#include "view/gessoview.h"
#include "support/casename.h"

namespace {

// The Default layer's value at a point of the zoomed plane.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>(x) + ((static_cast<uint32_t>(y) & 0xFF) << 16); }

TEST(Zoom, CommandsWriteTheirTextIntoTheZoomPane)
{
    // In the order of ZoomLevels(), since the loop pairs the two by index.
    const char* const texts[] = {"800%", "400%", "200%", "100%", "50%", "25%", "12.5%"};
    // An ASSERT, so that a table of another length ends the test before the loop can index past
    // the end of texts.
    ASSERT_EQ(ZoomLevels().size(), std::size(texts));
    CHeadlessDocument host;
    CGessoView* view = host.AddView(40, 40);
    for (size_t i = 0; i < ZoomLevels().size(); ++i) {
        const CZoomLevel& level = ZoomLevels()[i];
        // One routed command has to change two places: the text kept by the document and the ratio
        // kept by the view's canvas.
        ASSERT_TRUE(AfxRouteCommand(view, level.command));
        EXPECT_EQ(host.doc->m_strZoomText, texts[i]);
        EXPECT_EQ(view->m_canvas.GetZoomNum(), level.num);
        EXPECT_EQ(view->m_canvas.GetZoomDen(), level.den);
    }
}

struct PointCase {
    int num, den;
    CPoint logical;
    CPoint document;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PointCase; without it a case has no readable form in the output.
void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << "zoom " << c.num << " " << c.den << " at " << c.logical.x << " " << c.logical.y;
}

class ClientToDocument : public ::testing::TestWithParam<PointCase> {};

// Each coordinate becomes value * den / num. At 8/1 the point (-9, 17) gives -1.125 and 2.125,
// which truncate to (-1, 2); at 1/2 the point (15, 7) doubles to (30, 14).
TEST_P(ClientToDocument, DividesByTheZoomAndTruncatesTowardZero)
{
    const PointCase& c = GetParam();
    CGessoView view;
    view.m_canvas.SetZoom(c.num, c.den);
    EXPECT_EQ(view.ClientToDocument(c.logical), c.document);
}

// Negative points tell truncation from rounding down: at 8/1 a coordinate of -1 gives 0, where a
// floor would give -1.
INSTANTIATE_TEST_SUITE_P(Zooms, ClientToDocument, ::testing::Values(
    PointCase{8, 1, {-1, -1}, {0, 0}},
    PointCase{8, 1, {-9, 17}, {-1, 2}},
    PointCase{1, 2, {15, 7}, {30, 14}},
    PointCase{1, 1, {-1, -1}, {-1, -1}},
    PointCase{1, 8, {-1, 3}, {-8, 24}}),
    PrintedCaseName());

struct RectCase {
    int num, den;
    CRect pixels;
    CRect pads;
    CRect client;
};

void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << "zoom " << c.num << " " << c.den << " rect " << c.pixels.left << " " << c.pixels.top << " "
        << c.pixels.right << " " << c.pixels.bottom << " pads " << c.pads.left << " " << c.pads.right;
}

class DocumentToClient : public ::testing::TestWithParam<RectCase> {};

// The way back from ClientToDocument, as layers and the document repaint what they changed.
TEST_P(DocumentToClient, MultipliesByTheZoomAddsThePadsAndTruncatesTowardZero)
{
    // The pads are client pixels, added after the zoom has been applied and truncated. At 1/8 a
    // right edge of 9 becomes 1 and its pad makes it 2; adding the pad first would give 10 / 8 =
    // 1.
    const RectCase& c = GetParam();
    CGessoView view;
    view.m_canvas.SetZoom(c.num, c.den);
    EXPECT_EQ(view.DocumentToClient(c.pixels, c.pads), c.client);
    // The base class is called without pads, so its result can be compared only in the cases whose
    // pads are all zero.
    if (c.pads == CRect()) {
        EXPECT_EQ(static_cast<const CLayerView&>(view).DocumentToClient(c.pixels), c.client);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, DocumentToClient, ::testing::Values(
    RectCase{8, 1, {1, 2, 3, 4}, {}, {8, 16, 24, 32}},
    RectCase{1, 2, {-3, 5, 7, 9}, {}, {-1, 2, 3, 4}},
    RectCase{1, 8, {-1, 3, 9, 17}, {0, 0, 1, 1}, {0, 0, 2, 3}},
    RectCase{2, 1, {10, 20, 15, 25}, {-1, -1, 1, 1}, {19, 39, 31, 51}}),
    PrintedCaseName());

struct AreaCase {
    CSize document;
    int num, den;
    CSize area;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.document.cx << " x " << c.document.cy << " zoom " << c.num << " " << c.den;
}

class ScrollArea : public ::testing::TestWithParam<AreaCase> {};

// Sides are scaled separately as size * num / den, so 320 x 200 at 1/8 gives 40 x 25. A zero side
// takes the client's size unzoomed: 120 stays 120 at 4/1.
TEST_P(ScrollArea, IsTheZoomedDocumentSizeOrTheClientSizeForAZeroSide)
{
    const AreaCase& c = GetParam();
    CHeadlessDocument host;
    host.doc->m_sizeDocument = c.document;
    CGessoView* view = host.AddView(120, 10);
    view->SetViewZoom(c.num, c.den);
    EXPECT_EQ(view->GetTotalSize(), c.area);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ScrollArea, ::testing::Values(
    AreaCase{{320, 200}, 8, 1, {2560, 1600}},
    AreaCase{{320, 200}, 4, 1, {1280, 800}},
    AreaCase{{320, 200}, 2, 1, {640, 400}},
    AreaCase{{320, 200}, 1, 1, {320, 200}},
    AreaCase{{320, 200}, 1, 2, {160, 100}},
    AreaCase{{320, 200}, 1, 4, {80, 50}},
    AreaCase{{320, 200}, 1, 8, {40, 25}},
    AreaCase{{16, 16}, 1, 1, {16, 16}},
    AreaCase{{0, 0}, 4, 1, {120, 16}}),   // the client is 120 x 10; a side takes at least 16
    PrintedCaseName());

// The minimum holds for each side by itself: 20 x 10 grows to 32 on both, while 300 x 31 keeps its
// width and only the height is raised.
TEST(CanvasSize, FollowsTheClientAreaAndIsAtLeastThirtyTwoSquare)
{
    CHeadlessDocument host;
    CGessoView* view = host.AddView(20, 10);
    EXPECT_EQ(view->m_canvas.GetSize(), CSize(32, 32));
    view->MoveWindow(CRect(0, 0, 300, 31));
    EXPECT_EQ(view->m_canvas.GetSize(), CSize(300, 32));
}

// The near layer keeps its initial parallax and gets the clip box unchanged. At 0.5 the far
// layer's offset is half the scroll position, (50, 25), and is taken off the box: 120 - 50 = 70
// and 60 - 25 = 35.
TEST(Repaint, EachLayerDrawsTheClipBoxInItsOwnParallaxPlane)
{
    CHeadlessDocument host;
    CStandInLayer* near = host.AddLayer(DocumentKind::Bitmap);
    CStandInLayer* far = host.AddLayer(DocumentKind::Bitmap);
    far->m_dParallaxX = far->m_dParallaxY = 0.5;
    CCanvas canvas;
    canvas.Create(200, 100);
    DrawDocument(*host.doc, canvas, CPoint(100, 50), CRect(120, 60, 140, 70), nullptr);
    EXPECT_EQ(near->m_windows, (std::vector<CRect>{{120, 60, 140, 70}}));
    EXPECT_EQ(far->m_windows, (std::vector<CRect>{{70, 35, 90, 45}}));
    EXPECT_EQ(far->m_nOffsetX, 50);
    EXPECT_EQ(far->m_nOffsetY, 25);
}

TEST(Repaint, DefaultLayerShowsExactlyWhereNothingOpaqueCoversIt)
{
    CHeadlessDocument host;
    // A new document already holds its Default layer at the front; AddLayer appends behind it.
    CLayer* fallback = host.doc->m_layers.front();
    CStandInLayer* objects = host.AddLayer(DocumentKind::ObjectMap);   // not opaque
    CCanvas canvas;
    canvas.Create(8, 8);
    // Starting from Hidden shows that DrawDocument works the state out anew and does not just
    // leave it alone.
    fallback->m_nState = CLayer::Hidden;
    DrawDocument(*host.doc, canvas, CPoint(), CRect(0, 0, 8, 8), nullptr);
    EXPECT_EQ(fallback->m_nState, CLayer::Normal);
    CStandInLayer* picture = host.AddLayer(DocumentKind::Bitmap);
    DrawDocument(*host.doc, canvas, CPoint(), CRect(0, 0, 8, 8), nullptr);
    EXPECT_EQ(fallback->m_nState, CLayer::Hidden);
    // A hidden layer covers nothing, opaque or not, so the Default layer has to come back.
    picture->m_nState = CLayer::Hidden;
    DrawDocument(*host.doc, canvas, CPoint(), CRect(0, 0, 8, 8), nullptr);
    EXPECT_EQ(fallback->m_nState, CLayer::Normal);
    // One window for each of the three DrawDocument calls: the object layer is drawn whether or
    // not the Default layer is hidden.
    EXPECT_EQ(objects->m_windows.size(), 3u);
}

// The pattern belongs to the zoomed plane, so client pixel (x, y) shows the value at (x + 30, y +
// 20) with no division by the zoom of 2.
TEST(Repaint, NewDocumentFillsTheScrolledClientAreaWithTheTestPattern)
{
    CHeadlessDocument host;
    host.doc->m_sizeDocument = CSize(400, 400);
    CGessoView* view = host.AddView(60, 40);
    view->SetViewZoom(2, 1);
    view->ScrollToPosition(CPoint(30, 20));
    // Pattern leaves the top byte zero at these points, so a pixel that was never painted cannot
    // pass for a right one.
    CImageDC dc(60, 40, 0xDEADBEEF);
    view->OnPaint(&dc);
    for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 60; x += 7)
            ASSERT_EQ(dc.Pixel(x, y), Pattern(x + 30, y + 20)) << x << "," << y;
}

// A page of 100 x 100 at 96 an inch: a header of 19 rows with a rule under it and a gap of 16, then
// the 40 x 30 document, larger than the 32 x 32 canvas, two dots a pixel and centred: 80 x 60 at
// (10, 38). Only the document's area is drawn; the rest of the page keeps what it had.
TEST(Printing, PageShowsTheDocumentAreaScaledTileByTile)
{
    // The area below the gap is rows 36 to 100. The whole dots that fit are the smaller of 100 /
    // 40 and 64 / 30, so 2; the 4 rows left over put the picture's top at 36 + 2 = 38.
    CHeadlessDocument host;
    host.doc->m_sizeDocument = CSize(40, 30);
    CGessoView* view = host.AddView(20, 10);   // a 32 x 32 canvas
    // A zoom unlike the one printed at, so that the checks after OnEndPrinting can tell whether
    // the view got its own back.
    view->SetViewZoom(1, 4);
    view->ScrollToPosition(CPoint(5, 5));      // printing ignores the scroll position
    CImageDC page(100, 100, 0xDEADBEEF);
    page.SetPrinting(true);
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 100, 100);
    info.m_nDotsPerInch = 96;
    view->OnBeginPrinting(&page, &info);
    view->OnPrint(&page, &info);
    view->OnEndPrinting(&page, &info);
    EXPECT_EQ(view->m_canvas.GetZoomNum(), 1);
    EXPECT_EQ(view->m_canvas.GetZoomDen(), 4);
    const CRect picture(10, 38, 90, 98);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Halving the distance from the picture's corner gives the document pixel, as each
            // covers 2 x 2 dots. Pixels from 32 on, at page column 74 and beyond, lie outside the
            // first canvas width, so a misplaced tile shows here.
            const uint32_t expected = picture.PtInRect(CPoint(x, y)) ? Pattern((x - 10) / 2, (y - 38) / 2)
                                    : y == 19                        ? 0x000000u   // the header's rule
                                                                     : 0xDEADBEEFu;
            ASSERT_EQ(page.Pixel(x, y), expected) << x << "," << y;
        }
}

struct AutoScrollCase {
    int num, den;
    CPoint document;
    int directions;
};

void PrintTo(const AutoScrollCase& c, std::ostream* os)
{
    *os << "zoom " << c.num << " " << c.den << " at " << c.document.x << " " << c.document.y;
}

class AutoScroll : public ::testing::TestWithParam<AutoScrollCase> {};

// The document point is zoomed before it is compared: at 2/1 (71, 30) becomes (142, 60), past the
// right edge of 140, and at 1/2 (79, 39) becomes (39, 19), beyond both the left and the top edge.
TEST_P(AutoScroll, ComparesTheZoomedPointWithTheVisibleArea)
{
    const AutoScrollCase& c = GetParam();
    CHeadlessDocument host;
    // Large enough that the scroll position (40, 20) is within range at 1/2 too, where the area is
    // 500 x 500.
    host.doc->m_sizeDocument = CSize(1000, 1000);
    CGessoView* view = host.AddView(100, 50);
    view->SetViewZoom(c.num, c.den);
    view->ScrollToPosition(CPoint(40, 20));   // visible logical area (40, 20, 140, 70)
    view->UpdateAutoScroll(c.document.x, c.document.y);
    EXPECT_EQ(view->m_nAutoScroll, c.directions);
}

// The directions are flags, one for each axis at most here, and 0 means no scrolling.
INSTANTIATE_TEST_SUITE_P(Points, AutoScroll, ::testing::Values(
    AutoScrollCase{1, 1, {90, 40}, 0},
    AutoScrollCase{1, 1, {140, 70}, 0},   // the edges themselves are inside
    AutoScrollCase{1, 1, {141, 10}, CGessoView::kScrollRight | CGessoView::kScrollUp},
    AutoScrollCase{1, 1, {39, 71}, CGessoView::kScrollLeft | CGessoView::kScrollDown},
    AutoScrollCase{2, 1, {71, 30}, CGessoView::kScrollRight},
    AutoScrollCase{1, 2, {79, 39}, CGessoView::kScrollLeft | CGessoView::kScrollUp}),
    PrintedCaseName());

}  // namespace
