// Zooming a window as desktop editors do, through real events: Ctrl and the wheel about the
// cursor, the Zoom menu's check mark at the current zoom, the zoom and frame panes from the
// moment a window opens.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <cstdlib>

#include "support/scratchdir.h"
#include "model/bitmap.h"
#include "model/objectmap.h"
#include "host/qt/qtpeer.h"
#include "view/viewwindow.h"

namespace viewtest {
namespace {

class ZoomInAWindow : public ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(Open());
        Stack({new CLayer(doc), new RecordingLayer(doc, "Big", DrawMode::Select, 0, 0)});
    }
    void Wheel(CPoint client, int delta, UINT keys = MK_CONTROL)
    {
        AfxSendMouseWheel(view, client, delta, keys);
        AfxPumpMessages();
    }
    CPoint DocumentPointAt(CPoint client) const { return view->ClientToDocument(client + view->GetDeviceScrollPosition()); }
    std::string ZoomNow() const { return ZoomText(view->GetCanvas().GetZoomNum(), view->GetCanvas().GetZoomDen()); }
    // The one checked item of the Zoom menu, 0 for none.
    UINT CheckedZoom()
    {
        UINT checked = 0;
        for (const CZoomLevel& level : ZoomLevels()) {
            CMenuItemState s = Item(level.command);
            EXPECT_TRUE(s.enabled) << level.command;
            if (s.checked) {
                EXPECT_EQ(checked, 0u) << "two items checked";
                checked = level.command;
            }
        }
        return checked;
    }
};

TEST_F(ZoomInAWindow, CtrlWheelStepsThroughTheSevenZoomsKeepingThePointUnderTheCursor)
{
    view->ScrollToPosition(CPoint(1200, 1000));
    const CPoint cursor(150, 90);
    const CPoint under = DocumentPointAt(cursor);
    ASSERT_EQ(under, CPoint(1350, 1090));
    // Below 100 % a screen pixel covers several document pixels: the point stays within one.
    auto expectKept = [&](const char* zoom) {
        const float slack = 1.0f / view->GetCanvas().GetZoom();
        const CPoint now = DocumentPointAt(cursor);
        EXPECT_LE(std::abs(now.x - under.x), slack) << zoom;
        EXPECT_LE(std::abs(now.y - under.y), slack) << zoom;
    };
    const char* in[] = {"200%", "400%", "800%", "800%"};   // and no further
    for (const char* expected : in) {
        Wheel(cursor, WHEEL_DELTA);
        EXPECT_EQ(ZoomNow(), expected);
        EXPECT_EQ(DocumentPointAt(cursor), under) << expected;
    }
    const char* out[] = {"400%", "200%", "100%", "50%", "25%"};
    for (const char* expected : out) {
        Wheel(cursor, -WHEEL_DELTA);
        EXPECT_EQ(ZoomNow(), expected);
        expectKept(expected);
    }
    // At 12.5 % the document is about as small as the window: the scroll area's edge holds it.
    Wheel(cursor, -2 * WHEEL_DELTA);
    EXPECT_EQ(ZoomNow(), "12.5%");   // and no further out
}

// Each scroll bar's thumb is to its track as the window is to the document, at every zoom.
TEST_F(ZoomInAWindow, ScrollBarThumbsShowTheShareOfTheDocumentInView)
{
    auto* peer = dynamic_cast<QtWndPeer*>(view->GetPeer());
    auto* area = peer ? qobject_cast<QAbstractScrollArea*>(peer->Widget()) : nullptr;
    ASSERT_NE(area, nullptr);
    for (UINT zoom : {UINT(ID_ZOOM_100), UINT(ID_ZOOM_400)}) {
        ASSERT_TRUE(main->SendCommand(zoom));
        AfxPumpMessages();
        const CRect client = view->GetClientRect();
        const CSize total = view->GetTotalSize();
        const QScrollBar* bars[] = {area->horizontalScrollBar(), area->verticalScrollBar()};
        const int shown[] = {client.Width(), client.Height()};
        const int whole[] = {total.cx, total.cy};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(bars[i]->pageStep(), shown[i]) << zoom << " bar " << i;
            EXPECT_EQ(bars[i]->maximum() + bars[i]->pageStep(), whole[i]) << zoom << " bar " << i;
        }
    }
}

TEST_F(ZoomInAWindow, WheelWithoutCtrlScrollsAndSmallTurnsAddUpToANotch)
{
    Wheel({100, 100}, -WHEEL_DELTA, 0);
    EXPECT_EQ(ZoomNow(), "100%");
    EXPECT_GT(view->GetDeviceScrollPosition().y, 0);   // Qt's own scrolling, down
    for (int i = 0; i < 3; ++i) {
        Wheel({100, 100}, 40);   // a touchpad's small steps
        EXPECT_EQ(ZoomNow(), i < 2 ? "100%" : "200%");
    }
}

TEST_F(ZoomInAWindow, TheZoomMenuChecksTheCurrentZoomAndThePaneShowsItFromTheStart)
{
    EXPECT_EQ(main->Pane(Main::Zoom), "100%");
    EXPECT_EQ(CheckedZoom(), UINT(ID_ZOOM_100));
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_12));
    EXPECT_EQ(main->Pane(Main::Zoom), "12.5%");
    EXPECT_EQ(CheckedZoom(), UINT(ID_ZOOM_12));
    Wheel({50, 50}, 2 * WHEEL_DELTA);
    EXPECT_EQ(main->Pane(Main::Zoom), "50%");
    EXPECT_EQ(CheckedZoom(), UINT(ID_ZOOM_50));

    // A second window of the document has a zoom of its own, and the pane follows the active one.
    ASSERT_TRUE(main->SendCommand(ID_WINDOW_NEW));
    AfxPumpMessages();
    EXPECT_EQ(main->Pane(Main::Zoom), "100%");
    EXPECT_EQ(CheckedZoom(), UINT(ID_ZOOM_100));
}

// The frame pane shows the frame of an object map as soon as its window opens; a bitmap has no
// frames to show.
TEST_F(ZoomInAWindow, TheFramePaneShowsTheFrameOfAnObjectMapFromTheStart)
{
    ScratchDir dir;
    CAnimation map;
    map.frames.resize(3);
    ASSERT_EQ(map.SaveXml(dir.Path("level.xml")), S_OK);
    CBitmapData picture;
    picture.image.Resize(8, 8, 8);
    ASSERT_EQ(picture.SaveFile(dir.Path("picture.bmp")), S_OK);

    ASSERT_TRUE(Open(dir.Name("level.xml").c_str()));
    EXPECT_EQ(main->Pane(Main::Frame), "Frame 1/3");
    EXPECT_EQ(main->Pane(Main::Zoom), "100%");
    ASSERT_TRUE(Open(dir.Name("picture.bmp").c_str()));
    EXPECT_EQ(main->Pane(Main::Frame), " ");
}

}  // namespace
}  // namespace viewtest
