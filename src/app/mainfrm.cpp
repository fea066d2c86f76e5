// The main frame: bars made from the resources, docked in one row, and two of them toggled here.
#include "app/mainfrm.h"

#include <span>
#include <vector>

#include "resources/resources.h"

// The two toggles pair a command with an update handler, so each menu check mark follows its bar's
// visibility.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_VIEW_DRAWTOOLBAR, OnViewDrawToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DRAWTOOLBAR, OnUpdateViewDrawToolbar)
    ON_COMMAND(ID_VIEW_ANIMTOOLBAR, OnViewAnimToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ANIMTOOLBAR, OnUpdateViewAnimToolbar)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(CCreateContext* context)
{
    if (CMDIFrameWnd::OnCreate(context) == -1)
        return -1;

    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    // Holds references to the member bars, so both loops below act on the bars themselves.
    struct { CToolBar& bar; UINT resource; } toolbars[] = {
        {m_wndToolBar, IDR_MAINFRAME},
        {m_wndDrawBar, IDR_DRAWTOOLBAR},
        {m_wndAnimBar, IDR_ANIMTOOLBAR},
    };
    // Create runs before LoadToolBar for each bar, and the first failure ends the frame's creation
    // with -1.
    for (auto& t : toolbars)
        if (!t.bar.Create(this, barStyle, AFX_IDW_TOOLBAR) || !t.bar.LoadToolBar(t.resource))
            return -1;

    std::span<const int> indicators = StatusIndicators();
    // StatusIndicators gives ints while SetIndicators is handed UINTs, hence the copy.
    std::vector<UINT> ids(indicators.begin(), indicators.end());
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(ids.data(), static_cast<int>(ids.size())))
        return -1;

    for (auto& t : toolbars)
        t.bar.SetBarStyle(t.bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    return 0;
}

void CMainFrame::DockToolBars()
{
    // Docking has to be allowed on both sides, by each bar and by the frame, before DockControlBar
    // can place a bar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndDrawBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndAnimBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    // Each bar docked at the animation bar's place goes in front of it: main, drawing, animation.
    DockControlBar(&m_wndAnimBar, AFX_IDW_DOCKBAR_TOP);
    // Measured only once the animation bar is docked, because both later calls reuse this
    // rectangle. Docking the main bar before the drawing bar would swap those two.
    CRect rect;
    m_wndAnimBar.GetWindowRect(&rect);
    DockControlBar(&m_wndDrawBar, AFX_IDW_DOCKBAR_TOP, &rect);
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP, &rect);
}

// The new state is the opposite of what is visible now, with no flag kept beside it; false asks
// for the change without delay.
void CMainFrame::ToggleBar(CControlBar& bar) { ShowControlBar(&bar, !bar.IsWindowVisible(), false); }

void CMainFrame::OnViewDrawToolbar() { ToggleBar(m_wndDrawBar); }

void CMainFrame::OnUpdateViewDrawToolbar(CCmdUI* cmdUI) { cmdUI->SetCheck(m_wndDrawBar.IsWindowVisible()); }

void CMainFrame::OnViewAnimToolbar() { ToggleBar(m_wndAnimBar); }

void CMainFrame::OnUpdateViewAnimToolbar(CCmdUI* cmdUI) { cmdUI->SetCheck(m_wndAnimBar.IsWindowVisible()); }
