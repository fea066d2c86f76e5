// CMainFrame: the main window with its three toolbars, the six-pane status bar and the toggles
// of the drawing and animation toolbars.
#pragma once

#include "host/frame.h"

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Puts the three toolbars side by side in the top row; done once the window is shown.
    void DockToolBars();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;    // main
    CToolBar m_wndDrawBar;    // drawing
    CToolBar m_wndAnimBar;    // animation

protected:
    int OnCreate(CCreateContext* context) override;

    void OnViewDrawToolbar();
    void OnUpdateViewDrawToolbar(CCmdUI* cmdUI);
    void OnViewAnimToolbar();
    void OnUpdateViewAnimToolbar(CCmdUI* cmdUI);

private:
    void ToggleBar(CControlBar& bar);

    DECLARE_MESSAGE_MAP()
};
