// The view in a real window under the offscreen platform: File New's test pattern on the screen,
// the zoom pane, and the same pixels from the window and from the render of the same document.
#include <gtest/gtest.h>

#include "layers/layer.h"
#include "model/bitmap.h"
#include "view/renderdocument.h"
#include "viewwindow.h"

namespace {

// A window opened with File New's document.
class Window : public viewtest::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(Open());
    }
    std::vector<uint32_t> Screen(int* w, int* h) { return ViewWindow::Screen(view, w, h); }
};

TEST_F(Window, FileNewShowsTheTestPatternOverTheWholeClientArea)
{
    EXPECT_EQ(doc->m_sizeDocument, CSize(16, 16));
    EXPECT_EQ(view->GetTotalSize(), CSize(16, 16));   // no scroll bars
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = Screen(&w, &h);
    ASSERT_GT(w, 16);
    ASSERT_GT(h, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(pixels[size_t(y) * w + x], uint32_t(x) + ((uint32_t(y) & 0xFF) << 16)) << x << "," << y;
}


TEST_F(Window, RenderDrawsThePixelsTheWindowShows)
{
    // A document larger than the window, zoomed and scrolled, with a layer of its own parallax.
    doc->m_sizeDocument = CSize(400, 300);
    auto* far = new CLayer(doc);
    far->m_dParallaxX = 0.5;
    far->m_dParallaxY = 0.25;
    doc->m_layers.push_back(far);
    view->SetViewZoom(2, 1);
    view->ScrollToPosition(CPoint(37, 21));
    ASSERT_EQ(view->GetDeviceScrollPosition(), CPoint(37, 21));
    int w = 0, h = 0;
    const std::vector<uint32_t> screen = Screen(&w, &h);
    ASSERT_GT(w, 0);

    CRenderOptions options;
    options.zoomNum = 2;
    options.zoomDen = 1;
    options.size = CSize(w, h);
    options.scroll = view->GetDeviceScrollPosition();
    CBitmapData picture;
    ASSERT_EQ(RenderDocument(*doc, options, &picture), S_OK);
    ASSERT_EQ(picture.image.sizex, w);
    ASSERT_EQ(picture.image.sizey, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(uint32_t(picture.image.Pixel(x, y)), screen[size_t(y) * w + x]) << x << "," << y;
}

// A layer whose double-click opens a property sheet, as the map and object-map layers do, and
// notes whether the view still held the mouse while the sheet was up.
class SheetOnDoubleClick : public viewtest::RecordingLayer {
public:
    explicit SheetOnDoubleClick(CGessoDoc* doc) : RecordingLayer(doc, "Sheet", 1, 0, 0) {}
    bool OnRButtonDblClk(CLayerView* v, UINT, int, int) override
    {
        CPropertyPage page(IDD_PROP_MAPBLOCK);
        CPropertySheet sheet("Map Block Properties");
        sheet.AddPage(&page);
        AfxRunLater([&]() {
            m_bCapturedDuringSheet = GetCapture() == dynamic_cast<CGessoView*>(v);
            sheet.PressButton(PSBTN_CANCEL);
        });
        sheet.DoModal();
        return true;
    }
    bool m_bCapturedDuringSheet = true;
};

// A modal sheet opened from a double-click gets the mouse: the view's capture ends when it opens.
TEST_F(Window, SheetOpenedByADoubleClickTakesTheMouseFromTheView)
{
    auto* layer = new SheetOnDoubleClick(doc);
    Stack({new CLayer(doc), layer});
    Mouse(MouseEventKind::RButtonDown, CPoint(20, 20), MK_RBUTTON);
    Mouse(MouseEventKind::RButtonUp, CPoint(20, 20));
    Mouse(MouseEventKind::RButtonDblClk, CPoint(20, 20), MK_RBUTTON);
    EXPECT_FALSE(layer->m_bCapturedDuringSheet);
    Mouse(MouseEventKind::RButtonUp, CPoint(20, 20));
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
