// The framework on Qt under the offscreen platform: the main frame's menus from the tables,
// a child frame's scroll view taking real input, the splitter's linked panes, timers and a
// property sheet's Apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "host/qt/qtframe.h"
#include "host/qt/qttestdrive.h"

namespace {

// Drives the framework through real Qt widgets. The fixture registers one document template and
// loads a main frame; the tests open views through that template, send commands or mouse events to
// the windows, and check what the windows then report. Painting, timers and deferred work run
// while messages are pumped, so an action is usually followed by a pump before its result is read.
// Modal calls block, so the code that inspects and ends them is queued beforehand.
class GuiDoc : public CDocument {};

// Keeps the clicks and timer ticks it receives in public members, which the tests read back.
class GuiView : public CScrollView {
public:
    std::vector<CPoint> logicalClicks;
    int ticks = 0;
    void OnInitialUpdate() override
    {
        // The area is far larger than the 500 by 400 frame made by OpenView, so the small scroll
        // offsets used by the tests are not cut off at a limit.
        SetScrollSizes(MM_TEXT, CSize(2000, 1500));
        CScrollView::OnInitialUpdate();
    }
    void OnDraw(CDC*) override {}
    int OnCreate(CCreateContext* context) override
    {
        int r = CScrollView::OnCreate(context);
        // The window has to exist before a timer can be tied to it, so this follows the base call.
        // Id 100 is the one OnTimer counts and the timer test kills.
        SetTimer(100, 10);
        return r;
    }
    // The point arrives relative to the client area. Adding the scroll offset gives the place in
    // the document, which works without further conversion because MM_TEXT maps one unit to one
    // pixel.
    void OnLButtonDown(UINT, CPoint point) override { logicalClicks.push_back(point + GetDeviceScrollPosition()); }
    // The comparison adds 1 for timer 100 and 0 for another id.
    void OnTimer(UINT id) override { ticks += id == 100; }
};

class GuiChild : public CMDIChildWnd {
public:
    CSplitterWnd m_wndSplitter;
    // Fills the frame with a splitter instead of a single view. The context goes along so that the
    // splitter can create its panes from the template's view class. It allows at most 2 rows and 2
    // columns, and 10 by 10 is the smallest pane.
    bool OnCreateClient(CCreateContext* context) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context);
    }
};

class GuiMain : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    int OnCreate(CCreateContext* context) override
    {
        // The base class sets up the frame first, because both bars are created as its children.
        // Returning -1 makes the creation of the window fail.
        if (CMDIFrameWnd::OnCreate(context) == -1) return -1;
        // The order fixes the pane indexes: 0 is the separator, 1 the layer pane and 2 the zoom
        // pane, as the first test reads them.
        static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_LAYER, ID_INDICATOR_ZOOM};
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 3)) return -1;
        return 0;
    }
};

class GuiApp : public CWinApp {
public:
    // A single space is enough to tell a pane whose handler ran from one that has no text at all.
    void OnUpdateLayerPane(CCmdUI* ui) { ui->Enable(); ui->SetText(" "); }
    DECLARE_MESSAGE_MAP()
};

// The zoom indicator is left out on purpose of the test below, which expects its pane to stay
// empty.
BEGIN_MESSAGE_MAP(GuiApp, CWinApp)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LAYER, OnUpdateLayerPane)
END_MESSAGE_MAP()

class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxQtInitialize();
        app.LoadStdProfileSettings(4);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_GESSOTYPE, RUNTIME_CLASS(GuiDoc), RUNTIME_CLASS(GuiChild), RUNTIME_CLASS(GuiView)));
        main = new GuiMain;
        // A failed assertion leaves SetUp at once, before m_pMainWnd is set. GoogleTest then skips
        // the test body but still calls TearDown, which is why that checks the pointer.
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        AfxResizeWindow(main, 900, 700);
    }
    // Documents are closed while the main frame still exists, then the frame is destroyed. The
    // last pump lets deferred work finish before the next test builds its own windows.
    void TearDown() override
    {
        if (app.m_pMainWnd) {
            app.CloseAllDocuments(true);
            app.m_pMainWnd->DestroyWindow();
        }
        AfxPumpMessages();
    }
    // Opens an untitled document, since the path is null, and returns its first view. ASSERT
    // macros cannot be used in a function that returns a value, so a failure is recorded with
    // EXPECT and reported as null; callers assert the result before using it.
    GuiView* OpenView()
    {
        CDocument* doc = app.GetDocTemplates().front()->OpenDocumentFile(nullptr);
        EXPECT_NE(doc, nullptr);
        if (!doc) return nullptr;
        auto* view = dynamic_cast<GuiView*>(doc->GetViews().front());
        // A fixed size keeps the client area, and with it the scroll limits, independent of the
        // platform's default placement.
        AfxResizeWindow(view->GetParentFrame(), 500, 400);
        return view;
    }

    GuiApp app;
    GuiMain* main = nullptr;
};

TEST_F(Gui, MainFrameShowsItsMenuFromTheTableAndTheDocumentMenuWithAWindow)
{
    EXPECT_EQ(main->GetMenuBarTitles(), (std::vector<CString>{"&File", "&View", "&Help"}));
    // The status bar's texts come from update handlers, which this pass runs, so the panes are
    // read after it.
    AfxIdleUpdate();
    struct Case { UINT id; bool enabled; bool checked; } cases[] = {
        {ID_FILE_OPEN, true, false},          // the application's
        {ID_VIEW_TOOLBAR, true, true},        // the frame's toggle, bar shown
        {ID_FILE_NEW_PALETTE, false, false},  // nobody here handles it
        {ID_FILE_MRU_FILE1, false, false},    // no recent files yet
    };
    for (const Case& c : cases) {
        CMenuItemState s = main->GetMenuItemState(c.id);
        EXPECT_TRUE(s.found) << c.id;
        EXPECT_EQ(s.enabled, c.enabled) << c.id;
        EXPECT_EQ(s.checked, c.checked) << c.id;
    }
    EXPECT_EQ(main->GetMenuItemState(ID_FILE_MRU_FILE1).text, "Recent File");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(1), " ");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(2), "");   // no handler for the zoom pane

    ASSERT_TRUE(OpenView());
    AfxPumpMessages();
    EXPECT_EQ(main->GetMenuBarTitles(), (std::vector<CString>{"&File", "&Edit", "&View", "&Window", "&Help"}));
    AfxIdleUpdate();
    EXPECT_TRUE(main->GetMenuItemState(ID_FILE_SAVE).enabled);   // the document's
    EXPECT_TRUE(main->GetMenuItemState(ID_WINDOW_SPLIT).enabled);

    // The check mark is read straight after the command with no idle pass between, so the state
    // must be worked out when it is asked for.
    main->SendCommand(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(main->m_wndToolBar.IsWindowVisible());
    EXPECT_FALSE(main->GetMenuItemState(ID_VIEW_TOOLBAR).checked);
}

TEST_F(Gui, MouseClickReachesTheViewAtItsLogicalPointAfterScrolling)
{
    GuiView* view = OpenView();
    ASSERT_TRUE(view);
    AfxPumpMessages();
    // Makes sure that the click at (7, 9) falls well inside the client area.
    ASSERT_GT(view->GetClientRect().Width(), 100);
    view->ScrollToPosition(CPoint(30, 45));
    AfxSendMouseEvent(view, MouseEventKind::LButtonDown, CPoint(7, 9), 0);
    AfxSendMouseEvent(view, MouseEventKind::LButtonUp, CPoint(7, 9), 0);
    ASSERT_EQ(view->logicalClicks.size(), 1u);
    // Client point (7, 9) plus scroll offset (30, 45) gives (37, 54). Only the press is recorded,
    // so the release adds no second entry.
    EXPECT_EQ(view->logicalClicks[0], CPoint(37, 54));
}

TEST_F(Gui, SplitPanesOfARowScrollSidewaysTogetherAndOfAColumnUpAndDown)
{
    GuiView* view = OpenView();
    ASSERT_TRUE(view);
    AfxPumpMessages();
    // The cast holds because the template creates its frames from GuiChild. GetParentFrame looks
    // past the splitter that lies between view and frame.
    auto* child = static_cast<GuiChild*>(view->GetParentFrame());
    child->SendCommand(ID_WINDOW_SPLIT);
    AfxPumpMessages();
    CSplitterWnd& split = child->m_wndSplitter;
    ASSERT_EQ(split.GetRowCount(), 2);
    ASSERT_EQ(split.GetColumnCount(), 2);
    // The panes come from the template's view class, so they are GuiView objects. The lambda asks
    // the splitter anew at every call, which matters once a row has been closed.
    auto pane = [&](int r, int c) { return static_cast<GuiView*>(split.GetPane(r, c)); };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(pane(r, c)->GetDeviceScrollPosition(), CPoint(0, 0));
    pane(0, 0)->OnUserScroll(CSize(16, 24));   // what dragging its scroll bars does
    EXPECT_EQ(pane(0, 0)->GetDeviceScrollPosition(), CPoint(16, 24));
    EXPECT_EQ(pane(0, 1)->GetDeviceScrollPosition(), CPoint(16, 0));
    EXPECT_EQ(pane(1, 0)->GetDeviceScrollPosition(), CPoint(0, 24));
    EXPECT_EQ(pane(1, 1)->GetDeviceScrollPosition(), CPoint(0, 0));
    // Dragging the bar between the rows to the top closes the upper row.
    split.TrackRowBar(0, 2);
    EXPECT_EQ(split.GetRowCount(), 1);
    // Closing the upper row destroyed its two views, so the document drops from four views to two.
    // Pane (0, 0) is now one of the former lower row.
    EXPECT_EQ(pane(0, 0)->GetDocument()->GetViews().size(), 2u);
}

// The splitter's boxes and bars take real presses and releases of the mouse.
TEST_F(Gui, SplitterBoxesAndBarsAreDraggedWithTheMouse)
{
    GuiView* view = OpenView();
    ASSERT_TRUE(view);
    AfxPumpMessages();
    CSplitterWnd& split = static_cast<GuiChild*>(view->GetParentFrame())->m_wndSplitter;
    const CRect client = split.GetClientRect();
    // The drag below ends at y = 100, which needs clear space beneath it for the second row.
    ASSERT_GT(client.Height(), 200);
    AfxSendMouseEvent(&split, MouseEventKind::MouseMove, CPoint(client.Width() / 2, 2));
    AfxSendMouseEvent(&split, MouseEventKind::LButtonDown, CPoint(client.Width() / 2, 2), MK_LBUTTON);
    AfxSendMouseEvent(&split, MouseEventKind::MouseMove, CPoint(client.Width() / 2, 100), MK_LBUTTON);
    AfxSendMouseEvent(&split, MouseEventKind::LButtonUp, CPoint(client.Width() / 2, 100));
    ASSERT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(split.GetRowBarRect(0).top, 100);
    const CRect bar = split.GetRowBarRect(0);
    // Presses one pixel inside the bar and releases without a move between, so the release point
    // alone must decide. At y = 2 the upper row would be lower than the 10 pixel minimum.
    AfxSendMouseEvent(&split, MouseEventKind::LButtonDown, CPoint(client.Width() / 2, bar.top + 1), MK_LBUTTON);
    AfxSendMouseEvent(&split, MouseEventKind::LButtonUp, CPoint(client.Width() / 2, 2));
    EXPECT_EQ(split.GetRowCount(), 1);   // dragged to the top: the upper row closes
}

// Cascading keeps every window big enough to show its document, not just its title bar.
TEST_F(Gui, CascadedWindowsKeepARoomyClientArea)
{
    std::vector<GuiView*> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(OpenView());
        ASSERT_TRUE(views.back());
    }
    AfxPumpMessages();
    main->SendCommand(ID_WINDOW_CASCADE);
    AfxPumpMessages();
    for (GuiView* view : views) {
        const CRect client = view->GetParentFrame()->GetClientRect();
        EXPECT_GE(client.Width(), 200);
        EXPECT_GE(client.Height(), 150);
    }
}

// Windows of one document are told apart by their numbers, the first one included, while
// there is more than one.
TEST_F(Gui, EveryWindowOfADocumentShowsItsNumber)
{
    GuiView* view = OpenView();
    ASSERT_TRUE(view);
    AfxPumpMessages();
    CFrameWnd* first = view->GetParentFrame();
    // Taken while the document has one window, so it is the plain title without a number.
    const CString name = first->GetWindowText();
    main->SendCommand(ID_WINDOW_NEW);
    AfxPumpMessages();
    CDocument* doc = view->GetDocument();
    ASSERT_EQ(doc->GetViews().size(), 2u);
    // The new view is added at the end of the document's list, so back() leads to the second
    // window.
    CFrameWnd* second = doc->GetViews().back()->GetParentFrame();
    EXPECT_EQ(first->GetWindowText(), name + ":1");
    EXPECT_EQ(second->GetWindowText(), name + ":2");
    second->DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(first->GetWindowText(), name);   // alone again
}

TEST_F(Gui, ViewTimerTicksReachOnTimer)
{
    GuiView* view = OpenView();
    ASSERT_TRUE(view);
    AfxPumpMessages(80);
    // How many 10 ms ticks fit into the 80 ms depends on the machine's load, so the test asks only
    // for at least one.
    EXPECT_GT(view->ticks, 0);
    view->KillTimer(100);
    // The count is taken after KillTimer. The following 40 ms would hold several ticks if the
    // timer were still running.
    int seen = view->ticks;
    AfxPumpMessages(40);
    EXPECT_EQ(view->ticks, seen);
}

// Edits its own m_nX and hands the value to the caller's variable only in OnApply, so the tests
// can tell an edited value from an applied one. The target is held by reference and must outlive
// the page.
class PointPage : public CPropertyPage {
public:
    PointPage(int& target) : CPropertyPage(IDD_PROP_POINT), m_target(target) {}
    int m_nX = 3;
    int& m_target;
    // Runs in both directions, loading the control or reading it back. The range check directly
    // follows its own field, so a refusal points at control 1030.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 1030, m_nX);
        DDV_MinMaxInt(dx, m_nX, 0, 999);
    }
    bool OnApply() override
    {
        m_target = m_nX;
        return CPropertyPage::OnApply();
    }
};

// A message given while no window of the program is active (files named on the command line open
// before the window system has activated the main window) still belongs to the main window, and
// shows over it rather than in the middle of the screen.
TEST_F(Gui, AMessageWithNoActiveWindowBelongsToTheMainWindow)
{
    // Lets pending activation events arrive now; otherwise one could make a window active again
    // after the next line.
    AfxPumpMessages();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget* owner = nullptr;
    bool shown = false;
    // MessageBox does not return until the box is closed, so this is queued first and runs inside
    // the box's own event loop. It reads the parent before closing the box.
    AfxRunLater([&]() {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            owner = box->parentWidget();
            box->close();
        }
    });
    AfxGetHostServices()->MessageBox("Cannot open \"a.bmp\": the file is empty.", "Gesso", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, QtMainWindowOf(main));
}

struct Answers : CHeadlessServices {};

TEST_F(Gui, PropertySheetApplyWritesAndCancelKeepsWhatApplyWrote)
{
    Answers answers;
    CHostServices* qt = AfxGetHostServices();
    // The out-of-range message must be answered without a real box, which would wait for a user.
    // The Qt services are kept and put back at the end.
    AfxSetHostServices(&answers);
    int stored = 0;
    PointPage page(stored);
    CPropertySheet sheet("Point Properties");
    sheet.AddPage(&page);
    bool ran = false;
    // Runs inside DoModal, once the page has loaded its controls. The flag ran proves that these
    // checks were made at all.
    AfxRunLater([&]() {
        ran = true;
        EXPECT_EQ(page.GetItemText(1030), "3");   // loaded when the sheet opened
        EXPECT_FALSE(sheet.IsApplyEnabled());
        page.SetItemText(1030, "5000");
        page.SetModified();
        EXPECT_TRUE(sheet.IsApplyEnabled());
        // 5000 is above the limit of 999, so validation fails before OnApply and the target keeps
        // 0. The one message counted is that refusal.
        EXPECT_FALSE(sheet.PressButton(PSBTN_APPLYNOW));   // out of range: nothing written
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(answers.m_nMessageCount, 1);
        page.SetItemText(1030, "42");
        EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
        EXPECT_EQ(stored, 42);
        EXPECT_FALSE(sheet.IsApplyEnabled());
        // Ends the modal loop, so DoModal can return.
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
    // Cancel drops later edits but does not take back the 42 that Apply has already written.
    EXPECT_EQ(stored, 42);
    AfxSetHostServices(qt);
}

}  // namespace
