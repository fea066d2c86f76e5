// The view in a real window under the offscreen platform: File New's test pattern on the screen,
// the zoom pane, and the same pixels from the window and from the render of the same document.
#include <gtest/gtest.h>

#include "document/gessodoc.h"
#include "host/qt/qtgrab.h"
#include "host/qt/qthost.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "view/gessoview.h"
#include "view/renderdocument.h"

namespace {

class TestChild : public CMDIChildWnd {
public:
    CSplitterWnd m_wndSplitter;
    bool OnCreateClient(CCreateContext* context) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context);
    }
};

class TestMain : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    int OnCreate(CCreateContext* context) override
    {
        if (CMDIFrameWnd::OnCreate(context) == -1)
            return -1;
        static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_LAYER, ID_INDICATOR_FRAME, ID_INDICATOR_ZOOM};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 4))
            return -1;
        return 0;
    }
};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxQtInitialize();
        app.AddDocTemplate(new CMultiDocTemplate(IDR_GESSOTYPE, RUNTIME_CLASS(CGessoDoc), RUNTIME_CLASS(TestChild),
                                                 RUNTIME_CLASS(CGessoView)));
        main = new TestMain;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        AfxResizeWindow(main, 700, 500);
        AfxPumpMessages();
        doc = dynamic_cast<CGessoDoc*>(app.GetDocTemplates().front()->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->GetViews().empty());
        view = static_cast<CGessoView*>(doc->GetViews().front());
        AfxPumpMessages(50);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        app.m_pMainWnd = nullptr;
        AfxPumpMessages();
    }
    std::vector<uint32_t> Screen(int* w, int* h)
    {
        view->Invalidate(false);
        AfxPumpMessages(20);
        return AfxGrabClientArea(view, w, h);
    }

    CWinApp app;
    TestMain* main = nullptr;
    CGessoDoc* doc = nullptr;
    CGessoView* view = nullptr;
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

TEST_F(Window, ZoomPaneShowsTheLastZoomCommand)
{
    AfxIdleUpdate();
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(3), " ");
    ASSERT_TRUE(AfxRouteCommand(view, ID_ZOOM_12));
    AfxIdleUpdate();
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(3), "12.5%");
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

}  // namespace
