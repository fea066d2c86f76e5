// CChildFrame: a document window holding a dynamic splitter of up to 2 x 2 views.
#pragma once

#include "host/frame.h"
#include "host/splitter.h"

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;

    bool OnCreateClient(CCreateContext* context) override;
    // The first showing opens it at the zoom that shows the whole document, sized to it.
    void ActivateFrame(int cmdShow = -1) override;

    // The largest zoom at which the whole document fits the main window's area, and the window
    // sized to it (a maximized one keeps its size).
    void FitToDocument();

    CSplitterWnd m_wndSplitter;

private:
    bool m_bFitted = false;
};
